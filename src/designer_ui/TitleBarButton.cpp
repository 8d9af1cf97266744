/*
 * Draws a title bar button from plain lines: its state picks one colour, then its type picks the
 * shape, scaled to the current bounds.
 */
#include "TitleBarButton.h"

#include "designer_ui/DesignerColourIds.h"

CTitleBarButton::CTitleBarButton (TButtonType type) : juce::Button ({}), buttonType (type) {}

void CTitleBarButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    int colourId = titleBarButtonNormalColourId;

    // The order matters: disabled wins over pressed, and pressed over hover, because a pressed
    // button can be highlighted too.
    if (! isEnabled())
        colourId = titleBarButtonDisabledColourId;
    else if (shouldDrawButtonAsDown)
        colourId = titleBarButtonPushedColourId;
    else if (shouldDrawButtonAsHighlighted)
        colourId = titleBarButtonHoverColourId;

    g.setColour (findColour (colourId));

    auto w = (float) getWidth();
    auto h = (float) getHeight();

    switch (buttonType)
    {
        case minimiseButton:
            g.drawLine (0.0f, h / 2.0f, w, h / 2.0f, lineThickness);
            break;

        case maximiseButton:
            g.drawLine (0.0f, h / 2.0f, w, h / 2.0f, lineThickness);
            g.drawLine (w / 2.0f, 0.0f, w / 2.0f, w, lineThickness);
            break;

        case restoreButton:
            g.drawRect (getLocalBounds().toFloat(), lineThickness);
            break;

        case closeButton:
            // The ends stay one unit inside the corners: at 16 by 16 the strokes run from 1,1 to
            // 15,15 and from 15,1 to 1,15.
            g.drawLine (1.0f, 1.0f, w - 1.0f, h - 1.0f, lineThickness);
            g.drawLine (w - 1.0f, 1.0f, 1.0f, h - 1.0f, lineThickness);
            break;
    }
}
