/*
 * Keeps the item tree behind the view: parents own their sub-items, and each item caches the
 * position and size that layout, hit testing and painting share. Changes to the sub-items or to
 * the openness call treeHasChanged, which asks the tree view for a later relayout; updatePositions
 * then refreshes the cached values from the top down. findItemRecursively and paintRecursively
 * rely on those values, so they have to run after it. An item can also exist without a view;
 * isOpen and getRowNumberInTree then have fallback answers.
 */
#include "COTreeViewItem.h"

#include "COTreeView.h"
#include "COTreeViewport.h"

namespace
{
std::atomic<int> nextItemUid{ 0 };
}

COTreeViewItem::COTreeViewItem() : uid (nextItemUid++) {}

COTreeViewItem::~COTreeViewItem()
{
    for (int i = subItems.size(); --i >= 0;)
        subItems.remove (i, true);
}

void COTreeViewItem::paintOpenCloseButton (juce::Graphics& g, const juce::Rectangle<float>& area,
                                           juce::Colour backgroundColour, bool isMouseOver)
{
    if (ownerView != nullptr)
        ownerView->getLookAndFeel().drawTreeviewPlusMinusBox (g, area, backgroundColour, isOpen(), isMouseOver);
}

void COTreeViewItem::paintHorizontalConnectingLine (juce::Graphics& g, const juce::Line<float>& line)
{
    g.setColour (ownerView->findColour (juce::TreeView::linesColourId));
    g.drawLine (line);
}

void COTreeViewItem::paintVerticalConnectingLine (juce::Graphics& g, const juce::Line<float>& line)
{
    g.setColour (ownerView->findColour (juce::TreeView::linesColourId));
    g.drawLine (line);
}

void COTreeViewItem::itemDoubleClicked (const juce::MouseEvent&)
{
    if (mightContainSubItems())
        toggleOpenness();
}

// Takes ownership of newItem. A negative or too large position appends: with three sub-items, -1
// and 7 both become 3.
void COTreeViewItem::addSubItem (COTreeViewItem* newItem, int insertPosition)
{
    if (newItem == nullptr)
        return;

    newItem->parentItem = nullptr;
    // The view is set before the item is asked about its state, since isOpen() depends on it for
    // default openness. Items below newItem get ownerViewChanged from this call, newItem itself
    // does not.
    newItem->setOwnerView (ownerView);
    newItem->y = 0;
    newItem->totalHeight = 0;
    newItem->totalWidth = 0;
    newItem->itemHeight = newItem->getItemHeight();
    newItem->itemWidth = newItem->getItemWidth();
    newItem->parentItem = this;

    if (insertPosition < 0 || insertPosition >= subItems.size())
        insertPosition = subItems.size();

    if (ownerView != nullptr)
    {
        const juce::ScopedLock lock (ownerView->getNodeAlterationLock());
        subItems.insert (insertPosition, newItem);
        treeHasChanged();

        // An item that arrives open gets the callback here, since setOpenness does not report a
        // state the item already has. The lock is still held; a callback that adds sub-items can
        // take it again on this thread.
        if (newItem->isOpen())
            newItem->itemOpennessChanged (true);
    }
    else
    {
        subItems.insert (insertPosition, newItem);

        if (newItem->isOpen())
            newItem->itemOpennessChanged (true);
    }
}

// An index out of range gives null from the array and nothing happens. With deleteItem false the
// caller becomes the owner.
void COTreeViewItem::removeSubItem (int index, bool deleteItem)
{
    auto* item = subItems[index];

    if (item == nullptr)
        return;

    if (ownerView != nullptr)
    {
        const juce::ScopedLock lock (ownerView->getNodeAlterationLock());
        item->parentItem = nullptr;
        subItems.remove (index, deleteItem);
        treeHasChanged();
    }
    else
    {
        item->parentItem = nullptr;
        subItems.remove (index, deleteItem);
    }
}

void COTreeViewItem::clearSubItems()
{
    const auto removeAll = [this]
    {
        for (int i = subItems.size(); --i >= 0;)
        {
            subItems.getUnchecked (i)->parentItem = nullptr;
            subItems.remove (i, true);
        }
    };

    if (ownerView == nullptr)
    {
        removeAll();
        return;
    }

    const juce::ScopedLock lock (ownerView->getNodeAlterationLock());

    if (subItems.isEmpty())
        return;

    removeAll();
    treeHasChanged();
}

bool COTreeViewItem::isOpen() const
{
    if (openness == opennessDefault)
        return ownerView != nullptr && ownerView->areItemsOpenByDefault();

    return openness == opennessOpen;
}

void COTreeViewItem::setOpenness (Openness newOpenness)
{
    // The effective state is compared, not the stored one: going from default to open in a tree
    // that opens by default stores the new value but triggers no relayout and no callback.
    const bool wasOpen = isOpen();
    openness = newOpenness;
    const bool isNowOpen = isOpen();

    if (isNowOpen != wasOpen)
    {
        // The relayout is posted, not run, so sub-items added by the callback are still included
        // in it.
        treeHasChanged();
        itemOpennessChanged (isNowOpen);
    }
}

void COTreeViewItem::setSelected (bool shouldBeSelected, bool deselectOtherItemsFirst)
{
    // Refused before the others are deselected, so a click on an unselectable item leaves the
    // selection as it was.
    if (shouldBeSelected && ! canBeSelected())
        return;

    if (deselectOtherItemsFirst)
    {
        auto* top = this;

        while (top->parentItem != nullptr)
            top = top->parentItem;

        top->deselectAllRecursively (this);
    }

    if (shouldBeSelected != selected)
    {
        selected = shouldBeSelected;

        if (ownerView != nullptr)
            ownerView->repaint();

        itemSelectionChanged (shouldBeSelected);
    }
}

void COTreeViewItem::deselectAllRecursively (COTreeViewItem* itemToIgnore)
{
    if (this != itemToIgnore && selected)
    {
        selected = false;

        if (ownerView != nullptr)
            ownerView->repaint();

        itemSelectionChanged (false);
    }

    for (auto* item : subItems)
        item->deselectAllRecursively (itemToIgnore);
}

// Walks items before their sub-items, closed branches included. The counter is shared by the whole
// walk: for index 1 the first selected item lowers it to 0 and the second one matches.
COTreeViewItem* COTreeViewItem::findSelected (int& remaining)
{
    if (selected && remaining-- == 0)
        return this;

    for (auto* item : subItems)
        if (auto* found = item->findSelected (remaining))
            return found;

    return nullptr;
}

COTreeViewItem* COTreeViewItem::getSelectedItemWithIndex (int index)
{
    return index < 0 ? nullptr : findSelected (index);
}

// Depth 0 counts this item alone and 1 adds its direct sub-items. A negative depth moves further
// away from 0, so it covers the whole branch.
int COTreeViewItem::countSelectedItemsRecursively (int depth) const
{
    int count = selected ? 1 : 0;

    if (depth != 0)
        for (auto* item : subItems)
            count += item->countSelectedItemsRecursively (depth - 1);

    return count;
}

int COTreeViewItem::getNumRows() const
{
    int rows = 1;

    if (isOpen())
        for (auto* item : subItems)
            rows += item->getNumRows();

    return rows;
}

int COTreeViewItem::getRowNumberInTree() const
{
    if (parentItem == nullptr || ownerView == nullptr)
        return 0;

    // An item inside a closed parent has no row of its own, so it reports the row of the ancestor
    // that hides it.
    if (! parentItem->isOpen())
        return parentItem->getRowNumberInTree();

    int row = 1 + parentItem->getRowNumberInTree();

    for (auto* sibling : parentItem->subItems)
    {
        if (sibling == this)
            break;

        row += sibling->getNumRows();
    }

    // A hidden root takes no row. The correction is made once, at its direct sub-items, and deeper
    // items inherit it through their parent: if the first sub-item has 3 rows, the second is on
    // row 1 + 0 + 3 - 1 = 3.
    if (parentItem == ownerView->getRootItem() && ! ownerView->isRootItemVisible())
        --row;

    return row;
}

// The index counts from this item, which is 0. With open sub-items of 3 rows and 1 row, index 4
// drops to 3, then to 0 after the first sub-item, and the second is returned.
COTreeViewItem* COTreeViewItem::getItemOnRow (int index)
{
    if (index == 0)
        return this;

    if (index > 0 && isOpen())
    {
        --index;

        for (auto* item : subItems)
        {
            const int rows = item->getNumRows();

            if (index < rows)
                return item->getItemOnRow (index);

            index -= rows;
        }
    }

    return nullptr;
}

void COTreeViewItem::treeHasChanged() const
{
    if (ownerView != nullptr)
        ownerView->itemsChanged();
}

bool COTreeViewItem::areAllParentsOpen() const
{
    return parentItem == nullptr || (parentItem->isOpen() && parentItem->areAllParentsOpen());
}

void COTreeViewItem::repaintItem() const
{
    if (ownerView == nullptr || ! areAllParentsOpen())
        return;

    const auto area = getItemPosition (true);
    // Stretched to the left edge so that the buttons and lines are redrawn as well.
    ownerView->getViewport()->repaint (area.withLeft (0));
}

int COTreeViewItem::getNumAncestors() const
{
    int count = 0;

    for (auto* p = parentItem; p != nullptr; p = p->parentItem)
        ++count;

    return count;
}

// The column of the item's button: a visible root has 0 and its sub-items 1; a hidden root has -1
// and its sub-items 0.
int COTreeViewItem::getButtonLevel() const
{
    const int rootShown = ownerView != nullptr && ownerView->isRootItemVisible() ? 1 : 0;
    return getNumAncestors() + rootShown - 1;
}

int COTreeViewItem::getIndentX() const
{
    if (ownerView == nullptr)
        return 0;

    const int buttonsShown = ownerView->areOpenCloseButtonsVisible() ? 1 : 0;
    return ownerView->getIndentSize() * (getButtonLevel() + buttonsShown);
}

juce::Rectangle<int> COTreeViewItem::getItemPosition (bool relativeToTreeViewTopLeft) const
{
    const int x = getIndentX();
    int width = itemWidth;

    if (width < 0)
        width = ownerView != nullptr ? juce::jmax (0, ownerView->getViewport()->getViewWidth() - x) : 0;

    juce::Rectangle<int> area (x, y, width, totalHeight);

    if (relativeToTreeViewTopLeft && ownerView != nullptr)
        area -= ownerView->getViewport()->getViewPosition();

    return area;
}

bool COTreeViewItem::isLastOfSiblings() const
{
    return parentItem == nullptr || parentItem->subItems.getLast() == this;
}

void COTreeViewItem::setOwnerView (COTreeView* newOwner)
{
    ownerView = newOwner;

    for (auto* item : subItems)
    {
        // The branch below is switched before the callback, so in ownerViewChanged an item's own
        // sub-items already have the new view.
        item->setOwnerView (newOwner);
        item->ownerViewChanged (newOwner);
    }
}

// newY is the top of this row in content coordinates. An open item at 0 with height 20 and two
// closed sub-items of 20 puts them at 20 and 40 and gets a totalHeight of 60.
void COTreeViewItem::updatePositions (int newY)
{
    y = newY;
    itemHeight = getItemHeight();
    totalHeight = itemHeight;
    itemWidth = getItemWidth();
    totalWidth = juce::jmax (itemWidth, 0) + getIndentX();

    // Sub-items of a closed item keep their old values, so isOpen() has to be checked before using
    // them.
    if (! isOpen())
        return;

    newY += itemHeight;

    for (auto* item : subItems)
    {
        item->updatePositions (newY);
        newY += item->totalHeight;
        totalHeight += item->totalHeight;
        totalWidth = juce::jmax (totalWidth, item->totalWidth);
    }
}

// targetY is measured from the top of this item. With an own height of 20 and sub-items of 60 and
// 20, 85 becomes 65, then 5, which is inside the second one.
COTreeViewItem* COTreeViewItem::findItemRecursively (int targetY)
{
    if (targetY < 0 || targetY >= totalHeight)
        return nullptr;

    if (targetY < itemHeight)
        return this;

    if (! isOpen())
        return nullptr;

    targetY -= itemHeight;

    for (auto* item : subItems)
    {
        if (targetY < item->totalHeight)
            return item->findItemRecursively (targetY);

        targetY -= item->totalHeight;
    }

    return nullptr;
}

void COTreeViewItem::paintRecursively (juce::Graphics& g, int width)
{
    if (ownerView == nullptr)
        return;

    const int indent = getIndentX();
    const int rowWidth = (itemWidth < 0 || drawsInRightMargin) ? width - indent : itemWidth;

    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (indent, 0);

        // The clip keeps paintItem inside its row; drawsInLeftMargin extends it back over the
        // indent to x 0.
        if (g.reduceClipRegion (drawsInLeftMargin ? -indent : 0, 0, rowWidth + (drawsInLeftMargin ? indent : 0),
                                itemHeight))
        {
            if (selected)
                g.fillAll (ownerView->findColour (juce::TreeView::selectedItemBackgroundColourId));
            else
                g.fillAll (ownerView->findColour ((getRowNumberInTree() % 2 == 0) ? juce::TreeView::oddItemsColourId
                                                                                  : juce::TreeView::evenItemsColourId));

            paintItem (g, itemWidth < 0 ? width - indent : itemWidth, itemHeight);
        }
    }

    paintButtonColumn (g);

    if (! isOpen())
        return;

    const auto clip = g.getClipBounds();

    for (auto* item : subItems)
    {
        const int relY = item->y - y;

        // Sub-items are stacked from top to bottom: once one starts below the clip, the rest do
        // too.
        if (relY >= clip.getBottom())
            break;

        if (relY + item->totalHeight > clip.getY())
        {
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (0, relY);

            if (g.reduceClipRegion (0, 0, width, item->totalHeight))
                item->paintRecursively (g, width);
        }
    }
}

void COTreeViewItem::paintButtonColumn (juce::Graphics& g)
{
    int level = getButtonLevel();

    if (level < 0 || ! ownerView->areOpenCloseButtonsVisible())
        return;

    const int indentSize = ownerView->getIndentSize();
    const int h = itemHeight;
    const float halfH = (float) h * 0.5f;
    float x = ((float) level + 0.5f) * (float) indentSize;
    // Level 1 with an indent of 20 gives x 30, the middle of the column, and the line runs to 40,
    // where the content begins.
    const auto horizontal = juce::Line<float> (x, halfH, x + (float) (indentSize / 2), halfH);

    if (parentItem != nullptr && parentItem->linesDrawn())
    {
        // The last sub-item's line ends at mid height and forms a corner; the others run on to the
        // next row.
        paintVerticalConnectingLine (g, { x, 0.0f, x, isLastOfSiblings() ? halfH : (float) h });
        paintHorizontalConnectingLine (g, horizontal);
    }
    else if (parentItem == nullptr && linesDrawn())
    {
        paintHorizontalConnectingLine (g, horizontal);
    }

    // Goes one column left per ancestor and continues that ancestor's line through this row if it
    // has later siblings.
    for (auto* p = parentItem; p != nullptr && level > 0; p = p->parentItem)
    {
        --level;
        x -= (float) indentSize;

        if (p->parentItem != nullptr && p->parentItem->linesDrawn() && ! p->isLastOfSiblings())
            p->paintVerticalConnectingLine (g, { x, 0.0f, x, (float) h });
    }

    if (mightContainSubItems())
    {
        auto background = ownerView->findColour (juce::TreeView::backgroundColourId);

        if (background.isTransparent())
            background = juce::Colours::white;

        // The loop above has counted level down, so the button's column is asked for again.
        paintOpenCloseButton (
            g, juce::Rectangle<float> ((float) (getButtonLevel() * indentSize), 0.0f, (float) indentSize, (float) h),
            background, ownerView->isMouseOverButton (this));
    }
}
