/*
 * Passes the click of a property row's button on to the row's listeners, together with the row's
 * Uuid.
 */
#include "NotifierButtonPropertyComponent.h"

CNotifierButtonPropertyComponent::CNotifierButtonPropertyComponent (const juce::String& propertyName,
                                                                    bool triggerOnMouseDown,
                                                                    const juce::String& buttonText, juce::Uuid id,
                                                                    const juce::String& tooltip)
    : CPropertyComponentBase (propertyName), rowId (id)
{
    tooltipText = tooltip;
    addAndMakeVisible (button);
    button.setButtonText (buttonText);
    button.setTriggeredOnMouseDown (triggerOnMouseDown);
    button.addListener (this);
}

CNotifierButtonPropertyComponent::~CNotifierButtonPropertyComponent()
{
    button.removeListener (this);
}

void CNotifierButtonPropertyComponent::buttonClicked (juce::Button* clicked)
{
    // Taking the focus away first lets a field that is still being edited handle its focus loss
    // before the listeners act.
    juce::Component::unfocusAllComponents();

    for (int i = listeners.size(); --i >= 0;)
        listeners.getUnchecked (i)->OnButtonComponentClicked (this, rowId);

    // The button is used again after the listeners ran, so a listener must not delete this row
    // during the call.
    if (clicked != nullptr)
    {
        clicked->setState (juce::Button::buttonNormal);
        clicked->repaint();
    }
}
