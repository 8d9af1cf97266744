#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CBasePane;

/** The area of a pane below its title bar; the pane draws into it and hears its clicks. */
class CBasePaneBody : public juce::Component
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnBodyMouseDown (const juce::MouseEvent& e) = 0;
    };

    explicit CBasePaneBody (CBasePane* owner);
    ~CBasePaneBody() override = default;

    void AddListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void RemoveListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    CBasePane* ownerPane;
    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CBasePaneBody)
};
