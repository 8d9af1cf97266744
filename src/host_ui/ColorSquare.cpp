#include "ColorSquare.h"

ColorSquare::ColorSquare (juce::Colour first, juce::Colour second) : colour (first), secondColour (second) {}

ColorSquare::~ColorSquare()
{
    if (auto* open = picker.getComponent())
        open->removeChangeListener (this);
}

void ColorSquare::paint (juce::Graphics& g)
{
    auto area = getLocalBounds().toFloat();
    g.setColour (colour);
    g.fillRect (area);
    g.setColour (secondColour);
    g.drawRect (area, 1.0f);
}

void ColorSquare::mouseUp (const juce::MouseEvent& e)
{
    if (e.mouseWasClicked() && isEnabled())
        ShowPicker();
}

void ColorSquare::ShowPicker()
{
    auto selector = std::make_unique<juce::ColourSelector> (juce::ColourSelector::showColourspace);
    selector->setCurrentColour (colour, juce::dontSendNotification);
    selector->setSize (200, juce::jmax (60, pickerHeight));
    selector->addChangeListener (this);
    picker = selector.get();
    juce::CallOutBox::launchAsynchronously (std::move (selector), getScreenBounds(), nullptr);
}

void ColorSquare::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != picker.getComponent() || picker == nullptr)
        return;

    colour = picker->getCurrentColour();
    bRandom = false;
    repaint();
    sendChangeMessage();
}
