#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

/**
    A colour swatch: paints its colour and, clicked, opens a colour picker below itself. A pick
    becomes the swatch's colour (clearing its random flag) and is announced by a change message.
    The owner reads and writes the colour directly.
*/
class ColorSquare : public juce::Component, public juce::ChangeBroadcaster, private juce::ChangeListener
{
public:
    ColorSquare (juce::Colour colour, juce::Colour second);
    ~ColorSquare() override;

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** Opens the picker below the swatch. */
    void ShowPicker();

    /** The picker while it is open, or null. */
    juce::ColourSelector* GetPicker() const { return picker.getComponent(); }

    juce::Colour colour;
    juce::Colour secondColour;
    bool bRandom = true;

    /** Height of the picker's colour area. */
    int pickerHeight = 125;

private:
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    juce::Component::SafePointer<juce::ColourSelector> picker;

    JUCE_DECLARE_NON_COPYABLE (ColorSquare)
};
