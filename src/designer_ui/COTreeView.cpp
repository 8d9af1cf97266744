/*
 * Shows a tree of items as rows in a viewport and handles selection by keyboard and drops between
 * or into rows. Changes only mark the layout as stale through itemsChanged; recalculateIfNeeded
 * does the work once, and code that reads row positions calls it first. Drags and drops each build
 * an InsertPoint, which turns a mouse position into a parent item and a child index. The root item
 * is not owned here, so whoever supplies it must keep it alive until it is detached.
 */
#include "COTreeView.h"

#include "COTreeViewContentComponent.h"
#include "COTreeViewport.h"

namespace
{
// Home and End move by this many rows: far past any tree, yet safe to add to a row number.
constexpr int farRows = 0x3fffffff;
} // namespace

COTreeView::COTreeView (const juce::String& name)
    : juce::Component (name), viewport (std::make_unique<COTreeViewport>())
{
    addAndMakeVisible (*viewport);
    viewport->setViewedComponent (new COTreeViewContentComponent (*this), true); // owned by the viewport
    setWantsKeyboardFocus (true);
}

COTreeView::~COTreeView()
{
    // The item may outlive the view, so its pointer back to the view is cleared.
    if (rootItem != nullptr)
        rootItem->setOwnerView (nullptr);
}

COTreeViewContentComponent& COTreeView::getContentComponent() const
{
    // The cast holds because the constructor installs exactly this type as the viewed component.
    return *static_cast<COTreeViewContentComponent*> (viewport->getViewedComponent());
}

void COTreeView::setRootItem (COTreeViewItem* newRootItem)
{
    if (newRootItem == rootItem)
        return;

    // An item has one owner view. The former view lets go first, which clears the item's owner
    // before this view claims it.
    if (newRootItem != nullptr && newRootItem->getOwnerView() != nullptr)
        newRootItem->getOwnerView()->setRootItem (nullptr);

    if (rootItem != nullptr)
        rootItem->setOwnerView (nullptr);

    rootItem = newRootItem;

    if (rootItem != nullptr)
        rootItem->setOwnerView (this);

    needsRecalculating = true;
    recalculateIfNeeded();
    reopenRoot();
}

// The root of a tree whose rows start below it must be open; closing it first lets its item
// hear the change as it really happens.
void COTreeView::reopenRoot()
{
    // Only a visible root in a tree that is closed by default keeps its state; a hidden root is
    // always reopened, or no row could show.
    if (rootItem == nullptr || ! (defaultOpenness || ! rootItemVisible))
        return;

    rootItem->setOpen (false);
    rootItem->setOpen (true);
}

void COTreeView::setRootItemVisible (bool shouldBeVisible)
{
    rootItemVisible = shouldBeVisible;
    reopenRoot();
    itemsChanged();
}

void COTreeView::setDefaultOpenness (bool isOpenByDefault)
{
    if (defaultOpenness == isOpenByDefault)
        return;

    defaultOpenness = isOpenByDefault;
    itemsChanged();
}

void COTreeView::setOpenCloseButtonsVisible (bool shouldBeVisible)
{
    if (openCloseButtonsVisible == shouldBeVisible)
        return;

    openCloseButtonsVisible = shouldBeVisible;
    itemsChanged();
}

COTreeViewItem* COTreeView::getSelectedItem (int index) const
{
    return rootItem != nullptr ? rootItem->getSelectedItemWithIndex (index) : nullptr;
}

int COTreeView::getNumSelectedItems (int maximumDepth) const
{
    return rootItem != nullptr ? rootItem->countSelectedItemsRecursively (maximumDepth) : 0;
}

COTreeViewItem* COTreeView::getItemOnRow (int row) const
{
    // Rows count from the first one shown. With a hidden root, row 0 is the root's row 1, its
    // first child.
    return rootItem != nullptr ? rootItem->getItemOnRow (row + (rootItemVisible ? 0 : 1)) : nullptr;
}

int COTreeView::getNumRowsInTree() const
{
    // A hidden root is counted by getNumRows but has no row of its own: 5 becomes 4.
    return rootItem != nullptr ? rootItem->getNumRows() - (rootItemVisible ? 0 : 1) : 0;
}

bool COTreeView::isMouseOverButton (const COTreeViewItem* item) const
{
    return getContentComponent().isMouseOverButton (item);
}

void COTreeView::itemsChanged()
{
    // Nothing is laid out here. Several changes in a row share one pending async update on the
    // content component.
    needsRecalculating = true;
    repaint();
    getContentComponent().triggerAsyncUpdate();
}

void COTreeView::recalculateIfNeeded()
{
    if (! needsRecalculating)
        return;

    // Cleared before the work starts, so a nested call made during the layout returns at once, and
    // a change made meanwhile sets it again.
    needsRecalculating = false;
    const juce::ScopedLock lock (nodeAlterationLock);
    auto& content = getContentComponent();

    if (rootItem == nullptr)
    {
        content.updateComponents();
        viewport->repaint();
        content.setSize (0, 0);
        return;
    }

    // A hidden root is placed above the content: with a height of 20 it starts at -20, so its
    // first child lands at 0.
    const int hiddenRootHeight = rootItemVisible ? 0 : rootItem->getItemHeight();
    rootItem->updatePositions (-hiddenRootHeight);
    content.updateComponents();
    viewport->repaint();
    // The content is at least as wide as the viewport's visible width, otherwise the widest item
    // plus 50: items 300 wide in a 200 view give 350. The hidden root's row is taken off the
    // height.
    content.setSize (juce::jmax (viewport->getMaximumVisibleWidth(), rootItem->getTotalWidth() + 50),
                     rootItem->getSubtreeHeight() - (rootItemVisible ? 0 : rootItem->getRowHeight()));
}

void COTreeView::scrollToKeepItemVisible (COTreeViewItem* item)
{
    if (item == nullptr || item->getOwnerView() != this)
        return;

    recalculateIfNeeded();

    // Ends with the closed ancestor nearest the root, since an item inside a closed one has no row
    // to scroll to.
    for (auto* p = item->getParentItem(); p != nullptr; p = p->getParentItem())
        if (! p->isOpen())
            item = p;

    const auto view = viewport->getViewArea();
    const int top = item->getRowTop();
    const int bottom = top + item->getRowHeight();

    // Scrolls by the least amount and leaves a fully visible row alone. With a view from 100 to
    // 300, a row from 310 to 330 moves the view's top to 130.
    if (top < view.getY())
        viewport->setViewPosition (view.getX(), top);
    else if (bottom > view.getBottom())
        viewport->setViewPosition (view.getX(), bottom - view.getHeight());
}

void COTreeView::selectAndShow (COTreeViewItem* item)
{
    item->setSelected (true, true);
    scrollToKeepItemVisible (item);
}

void COTreeView::moveSelectedRow (int delta)
{
    const int numRows = getNumRowsInTree();

    if (rootItem == nullptr || numRows <= 0)
        return;

    auto* first = getSelectedItem (0);
    // With nothing selected the count starts from row 0, so Down picks row 1. Clamping turns the
    // huge Home and End steps into the first and last row.
    int row = juce::jlimit (0, numRows - 1, (first != nullptr ? first->getRowNumberInTree() : 0) + delta);
    const int step = delta > 0 ? 1 : (delta < 0 ? -1 : 0);

    for (;;)
    {
        auto* item = getItemOnRow (row);

        if (item == nullptr)
            return;

        if (item->canBeSelected())
        {
            selectAndShow (item);
            return;
        }

        // Rows that can't be selected are skipped in the direction of travel. At either end the
        // clamp makes next equal to row, and the loop stops with the selection unchanged.
        const int next = juce::jlimit (0, numRows - 1, row + step);

        if (next == row)
            return;

        row = next;
    }
}

void COTreeView::moveByPages (int numPages)
{
    auto* item = getSelectedItem (0);

    if (item == nullptr)
        return;

    recalculateIfNeeded();
    // One page is the view height less the height of the item's subtree. In a view 400 high, a 20
    // high item at 100 aims for 480 going down and -280 going up.
    const int targetY = item->getRowTop() + numPages * (getHeight() - item->getSubtreeHeight());
    int lastRow = item->getRowNumberInTree();

    for (;;)
    {
        // Goes row by row because rows may differ in height, until the selected row's top reaches
        // or passes the target.
        moveSelectedRow (numPages < 0 ? -1 : 1);
        item = getSelectedItem (0);

        if (item == nullptr)
            return;

        recalculateIfNeeded();

        if (numPages < 0 ? item->getRowTop() <= targetY : item->getRowTop() >= targetY)
            return;

        const int row = item->getRowNumberInTree();

        // The selection did not move, so there is no further row to select; without this check the
        // loop would never end.
        if (row == lastRow)
            return;

        lastRow = row;
    }
}

bool COTreeView::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    // Returning false lets the key travel on to other handlers, so modified keys are not consumed
    // here.
    if (rootItem == nullptr || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;

    const int code = key.getKeyCode();

    if (code == juce::KeyPress::upKey)
        moveSelectedRow (-1);
    else if (code == juce::KeyPress::downKey)
        moveSelectedRow (1);
    else if (code == juce::KeyPress::homeKey)
        moveSelectedRow (-farRows);
    else if (code == juce::KeyPress::endKey)
        moveSelectedRow (farRows);
    else if (code == juce::KeyPress::pageUpKey)
        moveByPages (-1);
    else if (code == juce::KeyPress::pageDownKey)
        moveByPages (1);
    else if (code == juce::KeyPress::returnKey)
    {
        auto* first = getSelectedItem (0);

        // Return is consumed only when it can open or close something.
        if (first == nullptr || ! first->mightContainSubItems())
            return false;

        first->toggleOpenness();
    }
    else if (code == juce::KeyPress::leftKey)
    {
        if (auto* first = getSelectedItem (0))
        {
            // Left first closes an open item; on a closed one it goes to the parent. A hidden root
            // is passed over, as it has no row to select.
            if (first->isOpen())
                first->setOpen (false);
            else if (auto* parent = first->getParentItem();
                     parent != nullptr && (parent != rootItem || rootItemVisible))
                selectAndShow (parent);
        }
    }
    else if (code == juce::KeyPress::rightKey)
    {
        if (auto* first = getSelectedItem (0))
        {
            // Right opens a closed item that may have children; otherwise it acts like Down, so
            // repeated presses walk into the tree.
            if (first->isOpen() || ! first->mightContainSubItems())
                moveSelectedRow (1);
            else
                first->setOpen (true);
        }
    }
    else
    {
        return false;
    }

    return true;
}

void COTreeView::enablementChanged()
{
    repaint();
}

void COTreeView::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::TreeView::backgroundColourId));
}

void COTreeView::resized()
{
    // The viewport takes its new size first because the layout reads its visible width. The layout
    // then runs at once and does not wait for the async update.
    viewport->setBounds (getLocalBounds());
    itemsChanged();
    recalculateIfNeeded();
}

void COTreeView::colourChanged()
{
    // An opaque component stops JUCE from painting what lies behind it, so the flag must follow
    // the background colour's alpha.
    setOpaque (findColour (juce::TreeView::backgroundColourId).isOpaque());
    repaint();
}

namespace
{
bool IsInterestedIn (COTreeViewItem& item, const juce::StringArray& files,
                     const juce::DragAndDropTarget::SourceDetails& details)
{
    // An empty file list means the drag comes from inside the application; both kinds share the
    // code below on that basis.
    return files.isEmpty() ? item.isInterestedInDragSource (details) : item.isInterestedInFileDrag (files);
}
} // namespace

COTreeView::InsertPoint::InsertPoint (COTreeView& view, const juce::StringArray& files,
                                      const juce::DragAndDropTarget::SourceDetails& details)
    : pos (details.localPosition)
{
    auto& content = view.getContentComponent();
    juce::Rectangle<int> contentArea;
    // Rows are looked up in content coordinates, which differ from the view's once the tree is
    // scrolled.
    auto* found = content.findItemAt (content.getLocalPoint (&view, pos).y, contentArea);
    const int indent = view.getIndentSize();

    if (found == nullptr)
    {
        if (auto* root = view.getRootItem())
        {
            // Below the last row, the drop is appended to the root's children.
            item = root;
            insertIndex = root->getNumSubItems();
            pos = root->getItemPosition (true).getBottomLeft().translated (indent, 0);
        }

        return;
    }

    auto area = found->getItemPosition (true);
    insertIndex = found->getIndexInParent();
    pos.y = area.getY();
    const int dragY = details.localPosition.y;

    // The middle half of a closed row drops into the item itself.
    if ((found->getNumSubItems() == 0 || ! found->isOpen()) && IsInterestedIn (*found, files, details) &&
        dragY > area.getY() + area.getHeight() / 4 && dragY < area.getBottom() - area.getHeight() / 4)
    {
        // For a row from y 100 to 120, drags from 106 to 114 land here and become the item's first
        // child. The outer quarters go before or after the row.
        item = found;
        insertIndex = 0;
        pos = { area.getX() + indent, area.getBottom() };
        return;
    }

    // In the lower half the drop goes after the row, so both the marker and the index move past
    // it.
    if (dragY > area.getY() + area.getHeight() / 2)
    {
        pos.y += found->getItemHeight();

        // Left of a last sub-item's indent, the drop goes after the group instead.
        while (found->isLastOfSiblings() && found->getParentItem() != nullptr &&
               found->getParentItem()->getParentItem() != nullptr && details.localPosition.x <= area.getX())
        {
            // Each pass moves one level out and stops at the root's children. If the last child of
            // a group at index 1 is under the mouse, the index becomes 1 here and 2 after the
            // increment below.
            found = found->getParentItem();
            area = found->getItemPosition (true);
            insertIndex = found->getIndexInParent();
        }

        ++insertIndex;
    }

    pos.x = area.getX();
    // This is null when the row is the root itself: a drag then shows no marker, and handleDrop
    // falls back to the root.
    item = found->getParentItem();
}

COTreeView::InsertPointHighlight::InsertPointHighlight()
{
    setSize (100, 12);
    setAlwaysOnTop (true);
    // The marker sits right under the mouse, so it must let mouse hits through to the tree.
    setInterceptsMouseClicks (false, false);
}

void COTreeView::InsertPointHighlight::setTargetPosition (const InsertPoint& insertPoint, int viewWidth)
{
    // handleDrag compares these to tell whether the marker is already in the right place.
    lastItem = insertPoint.item;
    lastIndex = insertPoint.insertIndex;
    const int h = getHeight();
    // Centres the ring on the insert point and runs the line to the view's right edge: a height of
    // 12 and a point at x 40 give a left edge of 34.
    const int x = insertPoint.pos.x - h / 2;
    setBounds (x, insertPoint.pos.y - h / 2, viewWidth - x, h);
}

void COTreeView::InsertPointHighlight::paint (juce::Graphics& g)
{
    const auto h = (float) getHeight();
    g.setColour (findColour (juce::TreeView::dragAndDropIndicatorColourId, true));
    g.drawEllipse (2.0f, 2.0f, h - 4.0f, h - 4.0f, 2.0f);
    // At a height of 12 the ring spans 2 to 10, and the line starts at 10 where the ring ends.
    g.drawLine (h - 2.0f, h / 2.0f, (float) getWidth(), h / 2.0f, 2.0f);
}

COTreeView::TargetGroupHighlight::TargetGroupHighlight()
{
    setAlwaysOnTop (true);
    setInterceptsMouseClicks (false, false);
}

void COTreeView::TargetGroupHighlight::setTargetPosition (COTreeViewItem* item)
{
    auto area = item->getItemPosition (true);
    // The frame is as high as the item's own row.
    area.setHeight (item->getItemHeight());
    setBounds (area.getX(), area.getY(), juce::jmax (0, area.getWidth()), juce::jmax (0, area.getHeight()));
}

void COTreeView::TargetGroupHighlight::paint (juce::Graphics& g)
{
    g.setColour (findColour (juce::TreeView::dragAndDropIndicatorColourId, true));
    g.drawRoundedRectangle (1.0f, 1.0f, (float) getWidth() - 2.0f, (float) getHeight() - 2.0f, 3.0f, 2.0f);
}

void COTreeView::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    fileDragMove (files, x, y);
}

void COTreeView::fileDragMove (const juce::StringArray& files, int x, int y)
{
    // Wraps a file drag in empty source details, so that it can take the same path as an item
    // drag.
    handleDrag (files, SourceDetails (juce::var(), this, { x, y }));
}

void COTreeView::fileDragExit (const juce::StringArray&)
{
    hideDragHighlight();
}

void COTreeView::filesDropped (const juce::StringArray& files, int x, int y)
{
    handleDrop (files, SourceDetails (juce::var(), this, { x, y }));
}

void COTreeView::itemDragEnter (const SourceDetails& details)
{
    itemDragMove (details);
}

void COTreeView::itemDragMove (const SourceDetails& details)
{
    handleDrag ({}, details);
}

void COTreeView::itemDragExit (const SourceDetails&)
{
    hideDragHighlight();
}

void COTreeView::itemDropped (const SourceDetails& details)
{
    handleDrop ({}, details);
}

void COTreeView::handleDrag (const juce::StringArray& files, const SourceDetails& details)
{
    // Scrolling comes first because it changes which row is under the mouse.
    const bool scrolled = viewport->autoScroll (details.localPosition.x, details.localPosition.y, 20, 10);
    const InsertPoint insertPoint (*this, files, details);

    if (insertPoint.item == nullptr)
    {
        hideDragHighlight();
        return;
    }

    // An unchanged target needs no update, except after a scroll, when the same item sits at
    // another position.
    if (! scrolled && dragInsertPointHighlight != nullptr && dragInsertPointHighlight->lastItem == insertPoint.item &&
        dragInsertPointHighlight->lastIndex == insertPoint.insertIndex)
        return;

    if (IsInterestedIn (*insertPoint.item, files, details))
        showDragHighlight (insertPoint);
    else
        hideDragHighlight();
}

void COTreeView::handleDrop (const juce::StringArray& files, const SourceDetails& details)
{
    hideDragHighlight();
    // Worked out afresh from the drop position, so the result does not depend on the last drag
    // move.
    const InsertPoint insertPoint (*this, files, details);
    auto* target = insertPoint.item != nullptr ? insertPoint.item : rootItem;

    if (target == nullptr)
        return;

    if (! files.isEmpty())
    {
        // The target is asked again, because the fallback to the root may not have been checked
        // during the drag.
        if (target->isInterestedInFileDrag (files))
            target->filesDropped (files, insertPoint.insertIndex);
    }
    else if (target->isInterestedInDragSource (details))
    {
        target->itemDropped (details, insertPoint.insertIndex);
    }
}

void COTreeView::showDragHighlight (const InsertPoint& insertPoint)
{
    // Repeats drag events every 100 ms while the mouse is held still, which keeps auto-scrolling
    // going near an edge.
    beginDragAutoRepeat (100);

    // Both highlights are created and removed together, so one null check covers the pair.
    if (dragInsertPointHighlight == nullptr)
    {
        dragInsertPointHighlight = std::make_unique<InsertPointHighlight>();
        dragTargetGroupHighlight = std::make_unique<TargetGroupHighlight>();
        addAndMakeVisible (*dragInsertPointHighlight);
        addAndMakeVisible (*dragTargetGroupHighlight);
    }

    dragInsertPointHighlight->setTargetPosition (insertPoint, viewport->getViewWidth());
    dragTargetGroupHighlight->setTargetPosition (insertPoint.item);
}

void COTreeView::hideDragHighlight()
{
    dragInsertPointHighlight.reset();
    dragTargetGroupHighlight.reset();
}
