#pragma once

#include "designer_ui/PropertyPanel.h"

/** A property row with a toggle button bound to a boolean value. */
class CBooleanPropertyComponent : public CPropertyComponentBase
{
public:
    CBooleanPropertyComponent (const juce::Value& valueToControl, const juce::String& propertyName,
                               const juce::String& buttonText, const juce::String& tooltip);
    ~CBooleanPropertyComponent() override = default;

    void paint (juce::Graphics& g) override;
    void refresh() override;

    /** Sets the toggle state with a change notification, which writes the bound value. */
    virtual void setState (bool newState);
    virtual bool getState() const;

    juce::ToggleButton& GetButton() { return button; }

private:
    juce::ToggleButton button;
    juce::String onText, offText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CBooleanPropertyComponent)
};
