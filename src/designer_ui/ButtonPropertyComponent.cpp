/*
 * Hands the button's clicks to a subclass and reads its caption on refresh, because getButtonText
 * is pure virtual during construction.
 */
#include "ButtonPropertyComponent.h"

CButtonPropertyComponent::CButtonPropertyComponent (const juce::String& propertyName, bool triggerOnMouseDown)
    : CPropertyComponentBase (propertyName)
{
    addAndMakeVisible (button);
    button.setTriggeredOnMouseDown (triggerOnMouseDown);
    button.onClick = [this] { buttonClicked(); };
}

void CButtonPropertyComponent::refresh()
{
    button.setButtonText (getButtonText());
}
