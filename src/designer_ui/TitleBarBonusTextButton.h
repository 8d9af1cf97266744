#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A text button of a pane's title bar, carrying the id it was added with; it tells its listeners
    when it is clicked. The designer look-and-feel draws it disabled in its own way.
*/
class CTitleBarBonusTextButton : public juce::TextButton, public juce::Button::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnTextButtonClicked (juce::Button* button, juce::Uuid id) = 0;
    };

    CTitleBarBonusTextButton (const juce::String& text, juce::Uuid buttonId);
    ~CTitleBarBonusTextButton() override;

    void buttonClicked (juce::Button*) override;

    juce::Uuid id;
    juce::Array<Listener*> listeners;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CTitleBarBonusTextButton)
};
