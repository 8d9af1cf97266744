/*
 * Paints a filled ellipse over the component's full bounds, then its border; a fully transparent
 * colour skips that step.
 */
#include "KorvaleEllipse.h"

void KorvaleEllipse::paint (juce::Graphics& g)
{
    auto w = (float) getWidth();
    auto h = (float) getHeight();
    auto b = (float) GetBorderSize();

    if (GetBackgroundColor().getAlpha() != 0)
    {
        g.setColour (GetBackgroundColor());
        g.fillEllipse (0.0f, 0.0f, w, h);
    }

    if (GetBorderColor().getAlpha() != 0 && GetBorderSize() >= 1)
    {
        g.setColour (GetBorderColor());
        // The stroke is centred on its path, so a border of 4 is inset by 2 and stays inside the
        // bounds.
        g.drawEllipse (b / 2.0f, b / 2.0f, w - b, h - b, b);
    }
}
