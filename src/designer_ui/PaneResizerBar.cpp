/*
 * Turns mouse drags into a wished-for position and tells the listeners, without moving the bar
 * itself. While a drag lasts GetPosition gives that wish, and afterwards the place where the
 * owner's layout really put the bar.
 */
#include "PaneResizerBar.h"

#include "designer_ui/DesignerColourIds.h"

CPaneResizerBar::CPaneResizerBar (bool bMovesHorizontally) : bVertical (bMovesHorizontally)
{
    // The paint method looks different under the mouse, so entering and leaving must trigger a
    // repaint.
    setRepaintsOnMouseActivity (true);
    setMouseCursor (bVertical ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::UpDownResizeCursor);
}

int CPaneResizerBar::GetPosition() const
{
    if (bDragging)
        return dragPosition;

    return bVertical ? getX() : getY();
}

void CPaneResizerBar::mouseDown (const juce::MouseEvent&)
{
    bDragging = true;
    mouseDownPosition = bVertical ? getX() : getY();
}

void CPaneResizerBar::mouseDrag (const juce::MouseEvent& e)
{
    // Measured from where the bar stood at the press: pressed at 300 and pulled 25 to the right,
    // it reports 325, even if the owner stops it earlier.
    dragPosition = mouseDownPosition + (bVertical ? e.getDistanceFromDragStartX() : e.getDistanceFromDragStartY());

    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnDragPositionChanged (this);
}

void CPaneResizerBar::mouseUp (const juce::MouseEvent&)
{
    bDragging = false;
}

void CPaneResizerBar::paint (juce::Graphics& g)
{
    if (! isEnabled())
        g.fillAll (findColour (paneResizerDisabledColourId));
    else if (! isMouseOver() && ! bDragging)
        g.fillAll (findColour (paneResizerColourId));
    else
        getLookAndFeel().drawStretchableLayoutResizerBar (g, getWidth(), getHeight(), bVertical, isMouseOver(),
                                                          bDragging);
}
