/*
 * Paints a swatch and links it to a picker of its own. On release the swatch hands its state to
 * the picker and shows it; when the picker reports back, the state is copied into the swatch,
 * which repaints and tells its own listeners.
 */
#include "ColorSquare.h"

ColorSquare::ColorSquare (juce::Colour first, juce::Colour hoverOutline)
    : colour (first), hoverOutlineColour (hoverOutline)
{
    picker.addChangeListener (this);
}

ColorSquare::~ColorSquare()
{
    picker.removeChangeListener (this);

    // The picker may be shown in another component; it goes with the swatch.
    if (auto* parent = picker.getParentComponent())
        parent->removeChildComponent (&picker);
}

void ColorSquare::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds();

    if (isRandom)
    {
        constexpr int square = 5;

        for (int y = 0; y < area.getHeight(); y += square)
        {
            for (int x = 0; x < area.getWidth(); x += square)
            {
                // The sum of the offsets alternates the squares: (0, 0) gives 0 and white, (5, 0)
                // gives 1 and black, (5, 5) gives 2 and white again.
                g.setColour (((x + y) / square) % 2 == 0 ? juce::Colour (0xFFFFFFFF) : juce::Colour (0xFF000000));
                g.fillRect (x, y, square, square);
            }
        }
    }
    else
    {
        g.setColour (colour);
        g.fillRect (area);
    }

    if (outlineThickness >= 1)
    {
        g.setColour (isMouseOver ? hoverOutlineColour : outlineColour);
        g.drawRect (area, outlineThickness);
    }
}

void ColorSquare::mouseEnter (const juce::MouseEvent&)
{
    isMouseOver = true;

    // Hovering changes only the outline's colour, so without an outline there is nothing to
    // redraw.
    if (outlineThickness >= 1)
        repaint();
}

void ColorSquare::mouseExit (const juce::MouseEvent&)
{
    isMouseOver = false;

    if (outlineThickness >= 1)
        repaint();
}

void ColorSquare::mouseUp (const juce::MouseEvent&)
{
    // The picker starts from the swatch's state, so closing it without a pick brings the same
    // values back.
    picker.colour = colour;
    picker.isRandom = isRandom;
    picker.DoColorPicker (this, { 0, getHeight() });
}

void ColorSquare::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &picker)
    {
        colour = picker.colour;
        isRandom = picker.isRandom;
    }

    // Listeners are told even when the picker closed without a new choice.
    repaint();
    sendChangeMessage();
}
