#pragma once

#include "ColorPicker.h"

/**
    A colour swatch: paints its colour (a checkerboard when random colours are asked for) and,
    released on, opens its own picker below itself. A pick becomes the swatch's colour and is
    announced by a change message. Owners read and write colour and isRandom directly.
*/
class ColorSquare : public juce::Component, public juce::ChangeBroadcaster, private juce::ChangeListener
{
public:
    ColorSquare (juce::Colour colour, juce::Colour hoverOutlineColour);
    ~ColorSquare() override;

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    juce::Colour colour;
    bool isRandom = false;
    juce::Colour hoverOutlineColour;
    bool isMouseOver = false;
    juce::Colour outlineColour{ 0xFF000000 };

    /** 0 or less: no outline. */
    int outlineThickness = 2;

    ColorPicker picker;

private:
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    JUCE_DECLARE_NON_COPYABLE (ColorSquare)
};
