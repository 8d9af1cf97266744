#pragma once

#include "designer_ui/BasePane.h"
#include "designer_ui/PaneResizerBar.h"

/**
    One horizontal row of docked panes, with an upright resizer bar between neighbours. The row
    lays its panes out from their width proportions first and from the bar positions afterwards,
    keeps closed panes aside to show them again where they were, and shows minimised panes as
    narrow strips.
*/
class CPaneManagerRow : public CPaneResizerBar::Listener
{
public:
    /** One pane of the row; the pane itself is not owned. */
    struct TPane
    {
        CBasePane* pane = nullptr;
        double widthProportion = 0.0;

        /** The pane's index among the open panes when it was closed. */
        int savedIndex = -1;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnLastPaneRemovedFromRow (CPaneManagerRow* row) = 0;
        virtual void OnDetachPane (CBasePane* pane, CPaneManagerRow* row) = 0;
    };

    /** Width of the bars between panes and rows, and of a minimised pane. */
    static constexpr int resizerBarThickness = 4;
    static constexpr int minimisedPaneWidth = 24;

    CPaneManagerRow (juce::Component* parent, double heightProportion);
    ~CPaneManagerRow() override;

    void AddListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void RemoveListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }
    const juce::Array<Listener*>& GetListeners() const { return listeners; }

    /** Inserts the pane at index, or appends it when the index is negative or past the end. */
    void AddPane (CBasePane* pane, double widthProportion, int index);

    /** Hides the pane and keeps it among the closed panes. */
    void OnPaneClosed (CBasePane* pane);

    /** Shows a closed pane of this row or closes an open one; false when the row does not hold it. */
    bool TogglePaneVisibility (CBasePane* pane);

    void InitializeHorizontalSizesAndPositions (bool useCurrentWidths);
    void UpdateHorizontalSizesAndPositions();

    /** Makes one bar per gap between open panes; true when bars were added or removed. */
    bool AddOrDeleteResizerBarsAsNeeded();

    void SetVerticalSizeAndPosition (int y, int height);

    void OnDragPositionChanged (CPaneResizerBar* bar) override;

    /** The index of the pane among the open panes, or -1. */
    int IndexOfOpenPane (const CBasePane* pane) const;
    int IndexOfClosedPane (const CBasePane* pane) const;

    /** The largest minimum height among the open panes; 0 without any. */
    int GetLargestMinimumHeight() const;

    /** Shows or hides every open pane and bar of the row. */
    void SetPanesAndBarsVisible (bool shouldBeVisible);

    /** Enables the title buttons of every open pane once the row holds two or more. */
    void EnableTitleButtonsIfShared();

    /** Moves each open pane and bar to y with the given height, keeping x and width. */
    void MovePanesAndBarsVertically (int y, int height);

    /** Packs the open panes that have a bar after them from x 0, each keeping its width. */
    void PackPanesFromLeft (bool includeLastPane);

    /** The total width of the row's bars. */
    int GetTotalBarWidth() const;

    juce::Component* parent;
    juce::OwnedArray<TPane> openPanes;
    juce::OwnedArray<TPane> closedPanes;
    juce::OwnedArray<CPaneResizerBar> resizerBars;
    double heightProportion;
    int y = 0;
    int height = 0;

    /** False while a pane of another row is maximised. */
    bool bVisible = true;

    /** The row's height before one of its panes was maximised. */
    int savedHeight = 0;

    /** The pane whose title bar is being dragged. */
    int dragIndex = -1;

private:
    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CPaneManagerRow)
};
