#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class COTreeView;

/**
    A node of a COTreeView: owns its sub-items, knows whether it is open and selected, caches where
    its row lies in the tree's content, and paints its row, its open/close button and its open
    subtree. Subclasses say what the row shows and how it reacts.
*/
class COTreeViewItem
{
public:
    enum Openness
    {
        opennessDefault = 0,
        opennessClosed = 1,
        opennessOpen = 2
    };

    COTreeViewItem();
    virtual ~COTreeViewItem();

    virtual bool mightContainSubItems() = 0;
    virtual juce::String getUniqueName() const { return {}; }
    virtual void itemOpennessChanged (bool /*isNowOpen*/) {}
    /** A negative width makes the row as wide as the view. */
    virtual int getItemWidth() const { return -1; }
    virtual int getItemHeight() const { return 20; }
    virtual bool canBeSelected() const { return true; }
    virtual std::unique_ptr<juce::Component> createItemComponent() { return nullptr; }
    virtual void paintItem (juce::Graphics&, int /*width*/, int /*height*/) {}
    virtual void paintOpenCloseButton (juce::Graphics&, const juce::Rectangle<float>& area,
                                       juce::Colour backgroundColour, bool isMouseOver);
    virtual void paintHorizontalConnectingLine (juce::Graphics&, const juce::Line<float>&);
    virtual void paintVerticalConnectingLine (juce::Graphics&, const juce::Line<float>&);
    virtual void itemClicked (const juce::MouseEvent&) {}
    virtual void itemDoubleClicked (const juce::MouseEvent&);
    virtual void itemSelectionChanged (bool /*isNowSelected*/) {}
    virtual void ownerViewChanged (COTreeView* /*newOwner*/) {}
    virtual juce::String getTooltip() { return {}; }
    /** What a drag of the row carries; void or an empty string means the row cannot be dragged. */
    virtual juce::var getDragSourceDescription() { return {}; }
    virtual bool isInterestedInFileDrag (const juce::StringArray&) { return false; }
    virtual void filesDropped (const juce::StringArray&, int /*insertIndex*/) {}
    virtual bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails&) { return false; }
    virtual void itemDropped (const juce::DragAndDropTarget::SourceDetails&, int /*insertIndex*/) {}

    /** Takes ownership; a negative position or one past the end appends. */
    void addSubItem (COTreeViewItem* newItem, int insertPosition = -1);
    void removeSubItem (int index, bool deleteItem = true);
    void clearSubItems();

    int getNumSubItems() const { return subItems.size(); }
    COTreeViewItem* getSubItem (int index) const { return subItems[index]; }
    COTreeViewItem* getParentItem() const { return parentItem; }
    COTreeView* getOwnerView() const { return ownerView; }

    bool isOpen() const;
    Openness getOpenness() const { return openness; }
    void setOpenness (Openness newOpenness);
    void setOpen (bool shouldBeOpen) { setOpenness (shouldBeOpen ? opennessOpen : opennessClosed); }
    /** Closes an open item and opens a closed one. */
    void toggleOpenness() { setOpen (! isOpen()); }

    bool isSelected() const { return selected; }
    void setSelected (bool shouldBeSelected, bool deselectOtherItemsFirst);
    void deselectAllRecursively (COTreeViewItem* itemToIgnore);
    /** The index-th selected item of this subtree in depth-first order, closed branches included. */
    COTreeViewItem* getSelectedItemWithIndex (int index);
    /** A negative depth counts the whole subtree. */
    int countSelectedItemsRecursively (int depth) const;

    int getNumRows() const;
    int getRowNumberInTree() const;
    /** Row 0 is this item; the rows of an open item's sub-items follow in order. */
    COTreeViewItem* getItemOnRow (int index);

    void treeHasChanged() const;
    void repaintItem() const;

    /** The row's x, its row top, its width and the height of its subtree. */
    juce::Rectangle<int> getItemPosition (bool relativeToTreeViewTopLeft) const;
    int getIndentX() const;
    int getRowTop() const { return y; }
    int getRowHeight() const { return itemHeight; }
    int getSubtreeHeight() const { return totalHeight; }
    int getTotalWidth() const { return totalWidth; }
    int getUid() const { return uid; }
    bool isLastOfSiblings() const;
    /** 0 without a parent. */
    int getIndexInParent() const { return parentItem != nullptr ? parentItem->subItems.indexOf (this) : 0; }
    bool areAllParentsOpen() const;

private:
    friend class COTreeView;
    friend class COTreeViewContentComponent;

    void setOwnerView (COTreeView* newOwner);
    void updatePositions (int newY);
    void paintRecursively (juce::Graphics&, int width);
    void paintButtonColumn (juce::Graphics&);
    COTreeViewItem* findItemRecursively (int targetY);
    COTreeViewItem* findSelected (int& remaining);
    int getNumAncestors() const;
    int getButtonLevel() const;
    bool linesDrawn() const { return linesSet && linesInside; }

    COTreeView* ownerView = nullptr;
    COTreeViewItem* parentItem = nullptr;
    juce::OwnedArray<COTreeViewItem> subItems;
    int y = 0;
    int itemHeight = 0;
    int totalHeight = 0;
    int itemWidth = 0;
    int totalWidth = 0;
    // Pairs the item with its row component in the tree view.
    int uid;
    bool selected = false;
    bool linesSet = false;
    bool linesInside = false;
    bool drawsInLeftMargin = false;
    bool drawsInRightMargin = false;
    Openness openness = opennessDefault;

    JUCE_DECLARE_NON_COPYABLE (COTreeViewItem)
};
