/*
 * Paints a tree's rows and turns mouse input on them into selection, opening, drags and item
 * callbacks. Painting and hit testing first let the tree bring its layout up to date, then work in
 * content coordinates, with a hidden root treated as lying just above the top edge. A press leaves
 * what the later drag and release need in isDragging and selectOnMouseUp. Separately,
 * updateComponents keeps the records that own the row components in step with the rows near the
 * visible band.
 */
#include "COTreeViewContentComponent.h"

#include "COTreeView.h"
#include "COTreeViewport.h"

namespace
{
constexpr int minimumDragDistance = 5;
constexpr float dragImageAlpha = 0.6f;

// Shifts the event so that the item sees coordinates from its own corner: a click at (50, 65) on
// an item at (40, 60) arrives as (10, 5).
juce::MouseEvent RelativeTo (const juce::MouseEvent& e, juce::Rectangle<int> area)
{
    return e.withNewPosition (e.position - area.getPosition().toFloat());
}
} // namespace

COTreeViewContentComponent::COTreeViewContentComponent (COTreeView& ownerToUse) : owner (ownerToUse) {}

COTreeViewContentComponent::~COTreeViewContentComponent()
{
    cancelPendingUpdate();
    rowComponents.clear();
}

bool COTreeViewContentComponent::isPopupGesture (juce::ModifierKeys mods)
{
    return mods.isRightButtonDown() || mods.isCtrlDown();
}

void COTreeViewContentComponent::mouseMove (const juce::MouseEvent& e)
{
    updateButtonUnderMouse (e);
}

void COTreeViewContentComponent::mouseExit (const juce::MouseEvent& e)
{
    updateButtonUnderMouse (e);
}

void COTreeViewContentComponent::mouseDown (const juce::MouseEvent& e)
{
    updateButtonUnderMouse (e);
    isDragging = false;
    selectOnMouseUp = false;

    juce::Rectangle<int> area;
    auto* item = findItemAt (e.y, area);

    if (item == nullptr || ! isEnabled())
        return;

    if (e.x < area.getX() && owner.areOpenCloseButtonsVisible())
    {
        // With an indent of 20 and an item at x 40, a press at 20 to 39 hits the button and one at
        // 0 to 19 does nothing. Neither selects the row.
        if (e.x >= area.getX() - owner.getIndentSize())
            item->toggleOpenness();

        return;
    }

    if (owner.isMultiSelectEnabled())
    {
        // A press on an unselected row selects at once. On a selected row the choice waits for
        // mouseUp, because the press may start a drag and the other selected rows must survive it.
        if (! item->isSelected())
            selectBasedOnModifiers (item, e.mods);
        else if (! isPopupGesture (e.mods))
            selectOnMouseUp = true;
    }
    else
    {
        item->setSelected (true, true);
    }

    if (e.x >= area.getX())
        item->itemClicked (RelativeTo (e, area));
}

void COTreeViewContentComponent::mouseUp (const juce::MouseEvent& e)
{
    updateButtonUnderMouse (e);

    if (! selectOnMouseUp || e.mouseWasDraggedSinceMouseDown() || ! isEnabled())
        return;

    juce::Rectangle<int> area;

    if (auto* item = findItemAt (e.y, area))
        selectBasedOnModifiers (item, e.mods);
}

void COTreeViewContentComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    // A third quick click is delivered as a double click too; letting it through would toggle the
    // item a second time.
    if (e.getNumberOfClicks() == 3 || ! isEnabled())
        return;

    juce::Rectangle<int> area;
    auto* item = findItemAt (e.y, area);

    if (item == nullptr || (e.x < area.getX() && owner.areOpenCloseButtonsVisible()))
        return;

    item->itemDoubleClicked (RelativeTo (e, area));
}

void COTreeViewContentComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled() || isDragging || ! e.mouseWasDraggedSinceMouseDown() ||
        e.getDistanceFromDragStart() < minimumDragDistance || isPopupGesture (e.mods))
        return;

    // One drag per press, whether or not this one starts.
    isDragging = true;

    juce::Rectangle<int> area;
    // The pointer may already be over another row, so the item is looked up where the button went
    // down.
    auto* item = findItemAt (e.getMouseDownY(), area);

    if (item == nullptr || e.getMouseDownX() < area.getX())
        return;

    const auto description = item->getDragSourceDescription();

    if (description.isVoid() || (description.isString() && description.toString().isEmpty()))
        return;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    if (container == nullptr)
        return;

    // findItemAt gives the height of the whole open branch; the picture shows the item's own row.
    area.setHeight (item->getItemHeight());
    auto image = createComponentSnapshot (area.getIntersection (getLocalBounds()), true, 1.0f)
                     .convertedToFormat (juce::Image::ARGB);
    image.multiplyAllAlphas (dragImageAlpha);

    // Places the picture where the row is: with the row at (40, 60) and the pointer at (55, 66)
    // the offset is (-15, -6).
    const auto offset = area.getPosition() - e.getPosition();
    container->startDragging (description, &owner, juce::ScaledImage (image), true, &offset, &e.source);
}

void COTreeViewContentComponent::paint (juce::Graphics& g)
{
    auto* root = owner.getRootItem();

    if (root == nullptr)
        return;

    owner.recalculateIfNeeded();

    if (! owner.isRootItemVisible())
        g.setOrigin (0, -root->getRowHeight());

    root->paintRecursively (g, getWidth());
}

void COTreeViewContentComponent::resized()
{
    owner.itemsChanged();
}

juce::String COTreeViewContentComponent::getTooltip()
{
    juce::Rectangle<int> area;

    // An item under the mouse answers even when its tooltip is empty; the tree's own text is for
    // the space without items.
    if (auto* item = findItemAt (getMouseXYRelative().y, area))
        return item->getTooltip();

    return owner.getTooltip();
}

void COTreeViewContentComponent::handleAsyncUpdate()
{
    owner.recalculateIfNeeded();
}

// itemArea is left untouched when null is returned. Its height covers the item and its open
// sub-items, not just the row.
COTreeViewItem* COTreeViewContentComponent::findItemAt (int y, juce::Rectangle<int>& itemArea) const
{
    auto* root = owner.getRootItem();

    if (root == nullptr)
        return nullptr;

    owner.recalculateIfNeeded();

    // The search counts from the root's top: with a hidden root 20 high, y 5 becomes 25 and so
    // falls among the sub-items.
    if (! owner.isRootItemVisible())
        y += root->getRowHeight();

    auto* item = root->findItemRecursively (y);

    if (item != nullptr)
        itemArea = item->getItemPosition (false);

    return item;
}

COTreeViewContentComponent::RowComponent* COTreeViewContentComponent::findRecord (int uid) const
{
    // Matches by uid rather than by address, since a new item can be allocated where a deleted one
    // was.
    for (auto* record : rowComponents)
        if (record->uid == uid)
            return record;

    return nullptr;
}

// Marks and sweeps: records start unwanted, the walk over the visible rows marks or creates those
// in the band, and the last loop places the marked ones and deals with the rest. It relies on item
// positions that are already up to date.
void COTreeViewContentComponent::updateComponents()
{
    auto* viewport = owner.getViewport();
    const int bandTop = -getY();
    const int bandBottom = bandTop + viewport->getHeight();

    for (auto* record : rowComponents)
        record->shouldKeep = false;

    if (auto* root = owner.getRootItem())
    {
        int y = owner.isRootItemVisible() ? 0 : -root->getRowHeight();

        for (auto* item = root; item != nullptr && y < bandBottom;)
        {
            y += item->getRowHeight();

            if (y >= bandTop)
            {
                if (auto* record = findRecord (item->getUid()))
                {
                    record->shouldKeep = true;
                }
                else if (auto component = item->createItemComponent())
                {
                    addAndMakeVisible (*component);
                    rowComponents.add (new RowComponent{ component.release(), item, item->getUid(), true });
                }
            }

            // Next visible item in display order.
            if (item->isOpen() && item->getNumSubItems() > 0)
            {
                item = item->getSubItem (0);
                continue;
            }

            // Climbs until an ancestor has a following sub-item; climbing past the root ends the
            // walk.
            while (item != nullptr)
            {
                auto* parent = item->getParentItem();

                if (parent == nullptr)
                {
                    item = nullptr;
                    break;
                }

                const int index = parent->subItems.indexOf (item);

                if (index + 1 < parent->getNumSubItems())
                {
                    item = parent->getSubItem (index + 1);
                    break;
                }

                item = parent;
            }
        }
    }

    for (int i = rowComponents.size(); --i >= 0;)
    {
        auto* record = rowComponents.getUnchecked (i);
        auto* component = record->component.get();

        // The marks were cleared at the start of this call, so one that is set here shows that the
        // walk met the item and record->item can be followed.
        if (component != nullptr && component->getParentComponent() == this && record->shouldKeep)
        {
            auto area = record->item->getItemPosition (false);
            area.setHeight (record->item->getRowHeight());

            if (area.getBottom() > bandTop && area.getY() < bandBottom)
                component->setBounds (area);

            continue;
        }

        // Deleting a component in the middle of its own mouse drag would cut the gesture off. It
        // is shrunk to nothing instead and left for a later pass to remove.
        if (component != nullptr && juce::Desktop::getInstance().getDraggingMouseSource (0) != nullptr)
        {
            auto* dragged = juce::Desktop::getInstance().getDraggingMouseSource (0)->getComponentUnderMouse();

            if (dragged != nullptr && (dragged == component || component->isParentOf (dragged)))
            {
                record->shouldKeep = true;
                component->setSize (0, 0);
                continue;
            }
        }

        rowComponents.remove (i);
    }
}

// The stored item may have been deleted since (a parent rebuilt its sub-items): it is only
// compared with the records until one of them shows it still has a row.
void COTreeViewContentComponent::repaintButtonArea (COTreeViewItem* item)
{
    for (auto* record : rowComponents)
        if (item != nullptr && record->item == item)
        {
            repaint (0, item->getRowTop(), item->getIndentX(), item->getItemHeight());
            return;
        }
}

void COTreeViewContentComponent::updateButtonUnderMouse (const juce::MouseEvent& e)
{
    COTreeViewItem* newItem = nullptr;

    if (owner.areOpenCloseButtonsVisible())
    {
        juce::Rectangle<int> area;
        auto* item = findItemAt (e.y, area);

        if (item != nullptr && e.x >= area.getX() - owner.getIndentSize() && e.x < area.getX() &&
            item->mightContainSubItems())
            newItem = item;
    }

    if (newItem == buttonUnderMouse)
        return;

    repaintButtonArea (buttonUnderMouse);
    buttonUnderMouse = newItem;
    repaintButtonArea (buttonUnderMouse);
}

void COTreeViewContentComponent::selectBasedOnModifiers (COTreeViewItem* item, juce::ModifierKeys mods)
{
    if (mods.isShiftDown() && owner.getNumSelectedItems() > 0)
    {
        // The range runs from the clicked row to one end of the selection. With rows 3 to 6
        // selected, row 8 adds 6 to 8, row 1 adds 1 to 3, and row 5 covers 3 to 5 again; nothing
        // is deselected.
        const int start = owner.getSelectedItem (0)->getRowNumberInTree();
        const int end = owner.getSelectedItem (owner.getNumSelectedItems() - 1)->getRowNumberInTree();
        const int row = item->getRowNumberInTree();
        const int otherEnd = row < end ? start : end;

        for (int r = juce::jmin (row, otherEnd); r <= juce::jmax (row, otherEnd); ++r)
            if (auto* onRow = owner.getItemOnRow (r))
                onRow->setSelected (true, false);
    }
    else if (mods.isCommandDown())
    {
        item->setSelected (! item->isSelected(), false);
    }
    else
    {
        item->setSelected (true, true);
    }
}
