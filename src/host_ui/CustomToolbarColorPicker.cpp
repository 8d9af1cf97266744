/*
 * Fills the picture area with the current colour and paints nothing outside it.
 */
#include "CustomToolbarColorPicker.h"

void CustomToolbarColorPicker::paint (juce::Graphics& g)
{
    g.setColour (colour);
    g.fillRect (pictureArea);
}
