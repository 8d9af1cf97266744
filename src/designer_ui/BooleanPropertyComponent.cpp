/*
 * Keeps a toggle button and a boolean value in step in a property row. The button's toggle state
 * is bound to the value itself, so clicks and setState both write straight through it. A refresh
 * only brings the button and its caption up to date.
 */
#include "BooleanPropertyComponent.h"

#include "designer_ui/DesignerColourIds.h"

CBooleanPropertyComponent::CBooleanPropertyComponent (const juce::Value& valueToControl,
                                                      const juce::String& propertyName, const juce::String& buttonText,
                                                      const juce::String& tooltip)
    : CPropertyComponentBase (propertyName), onText (buttonText), offText (buttonText)
{
    addAndMakeVisible (button);
    tooltipText = tooltip;

    // The state refers to the bound value, so a click writes it and a change elsewhere shows at once.
    button.setClickingTogglesState (false);
    button.setButtonText (buttonText);
    button.getToggleStateValue().referTo (valueToControl);
    button.setClickingTogglesState (true);
}

void CBooleanPropertyComponent::setState (bool newState)
{
    button.setToggleState (newState, juce::sendNotification);
}

bool CBooleanPropertyComponent::getState() const
{
    return button.getToggleState();
}

void CBooleanPropertyComponent::refresh()
{
    // getState is virtual, so an override's answer reaches the button here, without a
    // notification.
    button.setToggleState (getState(), juce::dontSendNotification);
    button.setButtonText (button.getToggleState() ? onText : offText);
}

void CBooleanPropertyComponent::paint (juce::Graphics& g)
{
    juce::PropertyComponent::paint (g);

    // Rows alternate: row 3 takes JUCE's own background colour, row 4 the designer's even-row
    // colour.
    auto id = (rowNumber % 2) != 0 ? (int) juce::BooleanPropertyComponent::backgroundColourId
                                   : (int) propertyRowEvenBackgroundColourId;
    g.setColour (findColour (id));
    g.fillRect (button.getBounds());
}
