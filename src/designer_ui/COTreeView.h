#pragma once

#include "COTreeViewItem.h"

class COTreeViewport;
class COTreeViewContentComponent;

/**
    The designer's scrolling tree: one row per visible COTreeViewItem inside a viewport, rows
    selected by mouse and keys, items opened and closed with their buttons, rows dragged out.
    The tree does not own its root item.
*/
class COTreeView : public juce::Component, public juce::SettableTooltipClient
{
public:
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

private:
    void reopenRoot();
    void selectAndShow (COTreeViewItem* item);

    std::unique_ptr<COTreeViewport> viewport;
    juce::CriticalSection nodeAlterationLock;
    COTreeViewItem* rootItem = nullptr;
    // Negative means the default of 20 pixels.
    int indentSize = -1;
    bool defaultOpenness = false;
    bool needsRecalculating = true;
    bool rootItemVisible = true;
    bool multiSelectEnabled = false;
    bool openCloseButtonsVisible = true;

    JUCE_DECLARE_NON_COPYABLE (COTreeView)
};
