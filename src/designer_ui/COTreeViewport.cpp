/*
 * Filters wheel and key input before the framework's viewport handles it, and brings the tree's
 * content up to date when the visible area moves.
 */
#include "COTreeViewport.h"

#include "COTreeView.h"
#include "COTreeViewContentComponent.h"

void COTreeViewport::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.mods.isLeftButtonDown() || e.mods.isRightButtonDown() || e.mods.isMiddleButtonDown())
        return;

    juce::Viewport::mouseWheelMove (e, wheel);
}

bool COTreeViewport::keyPressed (const juce::KeyPress& key)
{
    if (auto* tree = findParentComponentOfClass<COTreeView>(); tree != nullptr && tree->keyPressed (key))
        return true;

    return juce::Viewport::keyPressed (key);
}

void COTreeViewport::visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea)
{
    if (auto* content = getViewedComponent())
    {
        // lastX starts at -1, so a first area at x 0 already counts as a sideways move and lays
        // the content out; a purely vertical scroll only updates the row components.
        if (newVisibleArea.getX() != lastX)
            content->resized();
        else if (auto* tree = findParentComponentOfClass<COTreeView>())
            tree->getContentComponent().updateComponents();
    }

    lastX = newVisibleArea.getX();
    repaint();
}
