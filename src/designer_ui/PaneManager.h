#pragma once

#include "designer_ui/PaneManagerRow.h"

/**
    Arranges the docked panes of the designer's main window in rows stacked from top to bottom,
    filling the whole of a parent component, with resizer bars between rows and between panes.
    It carries out the panes' title-bar buttons, drags and menu, and moves panes into windows of
    their own and back.
*/
class CPaneManager : public CBasePane::Listener, public CPaneResizerBar::Listener, public CPaneManagerRow::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnPaneClosed() {}
        virtual void OnPaneMaximized() {}
        virtual void OnPaneRestored() {}
        virtual void OnPaneDetached (CBasePane*) {}

        /** The listener makes the pane a visible child of the managed area again. */
        virtual void OnPaneReattached (CBasePane*) {}
        virtual void OnDetachedPaneMinimizeStateChanged (CBasePane*, bool) {}
    };

    /** Marks the drag start while no title-bar drag is in progress. */
    static constexpr int noDrag = 9999;

    /** Title-bar menu item ids. */
    enum MenuItem
    {
        hideItem = 1,
        detachItem = 2,
        maximizeItem = 3,
        restoreItem = 4,
        moveRowUpItem = 5,
        moveRowDownItem = 6,
        moveLeftItem = 7,
        moveRightItem = 8
    };

    CPaneManager (juce::Component* parent, juce::Component* windowAnchor = nullptr);
    ~CPaneManager() override;

    void AddListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void RemoveListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

    void SetCommandTarget (juce::ApplicationCommandTarget* target) { commandTarget = target; }
    void SetCommandManager (juce::ApplicationCommandManager* manager) { commandManager = manager; }

    /** The window that detached pane windows are centred on; none centres them by default. */
    void SetWindowAnchor (juce::Component* anchor) { windowAnchor = anchor; }

    void AddRow (double heightProportion);

    /** Takes every pane out of the layout: the rows, their bars and the detached records go;
        the panes stay with their owner. */
    void RemoveAllRows();
    void AddPane (CBasePane* pane, int rowIndex, double widthProportion);

    void UpdateSizesAndPositions();
    void InitializeVerticalPositions (bool useCurrentHeights);
    void UpdateVerticalPositions();
    void AddOrRemoveResizerBarsAsNeeded();
    void MoveVerticalResizerBarsToMatchRowPositions();

    void OnPaneMaximized (CBasePane* pane);
    void OnPaneRestored (CBasePane* pane);

    /** Closes an open pane or shows a closed one; hides or shows a detached pane's window. */
    void TogglePaneVisibility (CBasePane* pane);

    void DetachPane (CBasePane* pane, bool bRestoring);

    /** The title-bar menu for the pane, in order; empty when no row holds the pane. */
    juce::PopupMenu BuildTitleBarMenu (CBasePane* pane);

    /** Carries out a title-bar menu choice for the pane. */
    void PerformTitleBarMenuItem (CBasePane* pane, int itemId);

    void buttonClicked (CBasePane* pane, CBasePane::TTitleBarButtonType type) override;
    void OnNewDragPosition (CBasePane* pane, int dx, int dy, bool bFinished) override;
    void OnPaneTitleBarContextClicked (CBasePane* pane, int x, int y) override;
    void PaneShouldBehaveAsIfMaximized (CBasePane* pane, bool& result) override;
    void OnDetachedWindowClosing (CBasePane* pane) override;
    void OnDetachedWindowMinimizeStateChanged (CBasePane* pane, bool bMinimised) override;
    void OnDragPositionChanged (CPaneResizerBar* bar) override;
    void OnLastPaneRemovedFromRow (CPaneManagerRow* row) override;
    void OnDetachPane (CBasePane* pane, CPaneManagerRow* row) override;

    /** The row holding the pane among its open panes, or null. */
    CPaneManagerRow* FindRowOfOpenPane (const CBasePane* pane) const;

    juce::Component* GetParent() const { return parent; }
    const juce::OwnedArray<CPaneManagerRow>& GetRows() const { return rows; }
    const juce::OwnedArray<CPaneResizerBar>& GetResizerBars() const { return resizerBars; }
    const juce::OwnedArray<TDetachedPane>& GetDetachedPanes() const { return detachedPanes; }
    juce::Point<int> GetDragStart() const { return { dragStartX, dragStartY }; }

    /** Begins the keys under which the designer's settings keep the layout. */
    juce::String name{ "main" };

    /** Scratch lists for the designer's settings code. */
    juce::OwnedArray<juce::Array<int>> savedPaneIndices;
    juce::OwnedArray<juce::Array<int>> savedPanePreHideIndices;

private:
    bool IsVisibleWithOpenPane (const CPaneManagerRow& row) const { return row.bVisible && ! row.openPanes.isEmpty(); }
    int CountOpenPanes() const;
    void ShowOtherRows (CPaneManagerRow* row);

    template <typename Function> void CallListeners (Function&& function)
    {
        for (int i = listeners.size(); --i >= 0;)
            if (i < listeners.size())
                function (*listeners.getUnchecked (i));
    }

    juce::Component* parent;
    juce::ApplicationCommandTarget* commandTarget = nullptr;
    juce::ApplicationCommandManager* commandManager = nullptr;
    juce::OwnedArray<CPaneManagerRow> rows;
    juce::OwnedArray<CPaneResizerBar> resizerBars;
    juce::Array<Listener*> listeners;
    int dragStartX = noDrag;
    int dragStartY = noDrag;
    juce::OwnedArray<TDetachedPane> detachedPanes;
    juce::Component* windowAnchor;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CPaneManager)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CPaneManager)
};
