#pragma once

#include "COTreeViewItem.h"

class COTreeViewport;
class COTreeViewContentComponent;

/**
    The designer's scrolling tree: one row per visible COTreeViewItem inside a viewport, rows
    selected by mouse and keys, items opened and closed with their buttons, rows dragged out.
    The tree does not own its root item.
*/
class COTreeView : public juce::Component,
                   public juce::SettableTooltipClient,
                   public juce::FileDragAndDropTarget,
                   public juce::DragAndDropTarget
{
public:
    /** Where a drag over the tree would land: the item that receives it and the index there. */
    struct InsertPoint
    {
        InsertPoint (COTreeView& view, const juce::StringArray& files,
                     const juce::DragAndDropTarget::SourceDetails& details);

        // In the tree view's coordinates.
        juce::Point<int> pos;
        COTreeViewItem* item = nullptr;
        int insertIndex = 0;
    };

    /** The marker line at the insert position. */
    class InsertPointHighlight : public juce::Component
    {
    public:
        InsertPointHighlight();
        ~InsertPointHighlight() override = default;

        void setTargetPosition (const InsertPoint& insertPoint, int viewWidth);
        void paint (juce::Graphics&) override;

        COTreeViewItem* lastItem = nullptr;
        int lastIndex = 0;
    };

    /** The outline around the item that would receive the drop. */
    class TargetGroupHighlight : public juce::Component
    {
    public:
        TargetGroupHighlight();
        ~TargetGroupHighlight() override = default;

        void setTargetPosition (COTreeViewItem* item);
        void paint (juce::Graphics&) override;
    };

    explicit COTreeView (const juce::String& name = {});
    ~COTreeView() override;

    void setRootItem (COTreeViewItem* newRootItem);
    COTreeViewItem* getRootItem() const { return rootItem; }

    void setRootItemVisible (bool shouldBeVisible);
    bool isRootItemVisible() const { return rootItemVisible; }
    void setDefaultOpenness (bool isOpenByDefault);
    bool areItemsOpenByDefault() const { return defaultOpenness; }
    void setOpenCloseButtonsVisible (bool shouldBeVisible);
    bool areOpenCloseButtonsVisible() const { return openCloseButtonsVisible; }
    void setMultiSelectEnabled (bool canMultiSelect) { multiSelectEnabled = canMultiSelect; }
    bool isMultiSelectEnabled() const { return multiSelectEnabled; }

    /** The indent of one level in pixels. */
    int getIndentSize() const { return indentSize >= 0 ? indentSize : 20; }

    COTreeViewItem* getSelectedItem (int index) const;
    int getNumSelectedItems (int maximumDepth = -1) const;
    /** The item on a visible row; row 0 is the first visible row. */
    COTreeViewItem* getItemOnRow (int row) const;
    int getNumRowsInTree() const;

    /** Marks the layout stale, repaints and posts one asynchronous relayout for a batch of calls. */
    void itemsChanged();
    void recalculateIfNeeded();
    void scrollToKeepItemVisible (COTreeViewItem* item);
    void moveSelectedRow (int delta);
    void moveByPages (int numPages);

    COTreeViewport* getViewport() const { return viewport.get(); }
    COTreeViewContentComponent& getContentComponent() const;
    /** Held while positions are recomputed and while attached items change their sub-items. */
    const juce::CriticalSection& getNodeAlterationLock() const { return nodeAlterationLock; }
    bool isMouseOverButton (const COTreeViewItem* item) const;

    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void colourChanged() override;

    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    bool isInterestedInDragSource (const SourceDetails&) override { return true; }
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    /** An empty file list means an item drag. */
    void handleDrag (const juce::StringArray& files, const SourceDetails& details);
    void handleDrop (const juce::StringArray& files, const SourceDetails& details);

private:
    void showDragHighlight (const InsertPoint& insertPoint);
    void hideDragHighlight();
    void reopenRoot();
    void selectAndShow (COTreeViewItem* item);

    std::unique_ptr<COTreeViewport> viewport;
    juce::CriticalSection nodeAlterationLock;
    COTreeViewItem* rootItem = nullptr;
    // Only while a drag over the tree is shown.
    std::unique_ptr<InsertPointHighlight> dragInsertPointHighlight;
    std::unique_ptr<TargetGroupHighlight> dragTargetGroupHighlight;
    // Negative means the default of 20 pixels.
    int indentSize = -1;
    bool defaultOpenness = false;
    bool needsRecalculating = true;
    bool rootItemVisible = true;
    bool multiSelectEnabled = false;
    bool openCloseButtonsVisible = true;

    JUCE_DECLARE_NON_COPYABLE (COTreeView)
};
