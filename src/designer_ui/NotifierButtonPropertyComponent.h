/*
 * Puts a text button into a property row. Clicks come in through juce::Button::Listener and go out
 * to the row's own listeners with its Uuid, so one listener can tell several rows apart.
 */
#pragma once

#include "designer_ui/PropertyPanel.h"

/** A property row with a fixed-text button that only tells its listeners it was clicked. */
class CNotifierButtonPropertyComponent : public CPropertyComponentBase, public juce::Button::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnButtonComponentClicked (CNotifierButtonPropertyComponent* row, juce::Uuid rowId) = 0;
    };

    CNotifierButtonPropertyComponent (const juce::String& propertyName, bool triggerOnMouseDown,
                                      const juce::String& buttonText, juce::Uuid rowId, const juce::String& tooltip);
    ~CNotifierButtonPropertyComponent() override;

    /* Stores the bare pointer without owning it, so the listener has to stay alive as long as the
       row can be clicked. */
    void addListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }

    /* Nothing to update: the row shows no value, and its text is set in the constructor. */
    void refresh() override {}
    void buttonClicked (juce::Button* button) override;

    juce::TextButton& GetButton() { return button; }
    juce::Uuid GetRowId() const { return rowId; }

private:
    juce::Array<Listener*> listeners;
    juce::TextButton button;
    juce::Uuid rowId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CNotifierButtonPropertyComponent)
};
