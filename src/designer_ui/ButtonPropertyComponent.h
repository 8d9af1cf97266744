#pragma once

#include "designer_ui/PropertyPanel.h"

/** A property row with one text button; a subclass says what the button reads and what a click does. */
class CButtonPropertyComponent : public CPropertyComponentBase
{
public:
    CButtonPropertyComponent (const juce::String& propertyName, bool triggerOnMouseDown);
    ~CButtonPropertyComponent() override = default;

    /** Shows the text getButtonText gives. */
    void refresh() override;

    virtual void buttonClicked() = 0;
    virtual juce::String getButtonText() const = 0;

    juce::TextButton& GetButton() { return button; }

private:
    juce::TextButton button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CButtonPropertyComponent)
};
