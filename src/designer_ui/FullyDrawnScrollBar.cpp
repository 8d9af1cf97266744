/*
 * Paints a scroll bar in layers: the track colour over the whole area, then the enabled one-pixel
 * border lines, then the framework's own bar.
 */
#include "FullyDrawnScrollBar.h"

CFullyDrawnScrollBar::CFullyDrawnScrollBar (bool isVertical) : juce::ScrollBar (isVertical) {}

void CFullyDrawnScrollBar::paint (juce::Graphics& g)
{
    auto w = getWidth();
    auto h = getHeight();

    g.fillAll (findColour (juce::ScrollBar::trackColourId));
    g.setColour (findColour (juce::ScrollBar::backgroundColourId));

    if (bLeftEdge && bTopEdge && bRightEdge && bBottomEdge)
    {
        g.drawRect (0, 0, w, h, 1);
    }
    else
    {
        if (bLeftEdge)
            g.fillRect (0, 0, 1, h);

        if (bRightEdge)
            g.fillRect (w - 1, 0, 1, h);

        if (bTopEdge)
            g.fillRect (0, 0, w, 1);

        if (bBottomEdge)
            g.fillRect (0, h - 1, w, 1);
    }

    // Comes last, since the fill above would otherwise cover the thumb.
    juce::ScrollBar::paint (g);
}
