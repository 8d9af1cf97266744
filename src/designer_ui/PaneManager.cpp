/*
 * Keeps a stack of pane rows in step with the resizer bars between them. Bar positions serve as
 * the working record of row heights: UpdateSizesAndPositions first matches the number of bars to
 * the visible rows, then shares the height out by proportion if a bar is new, or else reads the
 * heights back from the bars. Code that reorders rows therefore has to realign the bars before
 * that pass. Title-bar buttons, menu choices and drags arrive as listener callbacks, change the
 * rows' open panes or visibility, and lead to a new layout. A detached pane leaves its row for a
 * window, while a record in detachedPanes keeps the row, column and width proportion used to put
 * it back.
 */
#include "PaneManager.h"

#include "designer_ui/DetachedWindow.h"
#include "host_ui/DialogLayer.h"
#include "prefs/LogLine.h"

CPaneManager::CPaneManager (juce::Component* parentComponent, juce::Component* anchor)
    : parent (parentComponent), windowAnchor (anchor)
{
}

CPaneManager::~CPaneManager()
{
    // The panes belong to someone else and may outlive the manager, so they must not keep a
    // pointer to it as a listener.
    RemoveAllRows();
}

void CPaneManager::RemoveAllRows()
{
    // Closed panes are still registered, so both lists are walked. This has to happen before
    // rows.clear(), which deletes the rows and the lists being read here.
    for (auto* row : rows)
        for (auto* list : { &row->openPanes, &row->closedPanes })
            for (auto* record : *list)
                record->pane->RemoveListener (this);

    // A detached pane is no longer among its row's open panes but is still registered with the
    // manager, so it needs a loop of its own.
    for (auto* record : detachedPanes)
        if (record->pane != nullptr)
            record->pane->RemoveListener (this);

    rows.clear();

    for (auto* bar : resizerBars)
    {
        bar->RemoveListener (this);

        if (parent != nullptr)
            parent->removeChildComponent (bar);
    }

    resizerBars.clear();
    detachedPanes.clear();
}

void CPaneManager::AddRow (double heightProportion)
{
    auto* row = rows.add (new CPaneManagerRow (parent, heightProportion));
    // Registered before the row gets any pane, so its callbacks about a last pane removed or a
    // pane to detach reach the manager from the start.
    row->AddListener (this);
}

void CPaneManager::AddPane (CBasePane* pane, int rowIndex, double widthProportion)
{
    if (! juce::isPositiveAndBelow (rowIndex, rows.size()))
        return;

    // The last argument is the column, which OnDetachedWindowClosing fills in when a pane returns
    // to its old place; -1 names no column.
    rows.getUnchecked (rowIndex)->AddPane (pane, widthProportion, -1);

    // This registration lasts while the pane is detached. A returning pane goes through the row's
    // own AddPane instead of this method, so the manager does not register again.
    if (pane != nullptr)
        pane->AddListener (this);

    UpdateSizesAndPositions();
}

CPaneManagerRow* CPaneManager::FindRowOfOpenPane (const CBasePane* pane) const
{
    for (auto* row : rows)
        if (row->IndexOfOpenPane (pane) >= 0)
            return row;

    return nullptr;
}

// Rows hidden by a maximized pane count too, since only the open lists are looked at and not
// bVisible.
int CPaneManager::CountOpenPanes() const
{
    int count = 0;

    for (auto* row : rows)
        count += row->openPanes.size();

    return count;
}

// Reverses the hiding done by OnPaneMaximized. Only visibility changes here; heights and bars stay
// as they were until a layout pass follows.
void CPaneManager::ShowOtherRows (CPaneManagerRow* row)
{
    for (auto* other : rows)
    {
        if (other != row)
        {
            other->bVisible = true;
            other->SetPanesAndBarsVisible (true);
        }
    }
}

//==============================================================================
void CPaneManager::AddOrRemoveResizerBarsAsNeeded()
{
    int visibleRows = 0;

    for (auto* row : rows)
        if (IsVisibleWithOpenPane (*row))
            ++visibleRows;

    // One bar fewer than visible rows, and never below zero: three rows need 2 bars, while one row
    // or none needs 0.
    auto wanted = juce::jmax (visibleRows, 1) - 1;

    while (resizerBars.size() < wanted)
    {
        auto* bar = resizerBars.add (new CPaneResizerBar (false));
        // The negative position marks the bar as not yet placed. UpdateSizesAndPositions looks for
        // it and then lays the rows out by proportion, because such a bar has no meaningful height
        // to read back.
        bar->setTopLeftPosition (-1, -1);
        bar->setSize (parent != nullptr ? parent->getWidth() : 0, CPaneManagerRow::resizerBarThickness);
        bar->AddListener (this);

        if (parent != nullptr)
            parent->addAndMakeVisible (bar);
    }

    // Surplus bars are taken from the end, so the remaining ones keep their index and position.
    while (resizerBars.size() > wanted)
    {
        if (parent != nullptr)
            parent->removeChildComponent (resizerBars.getLast());

        resizerBars.removeLast();
    }
}

// Shares the parent's height, less the bars, among the visible rows that have open panes. The
// weights are the current heights or the stored proportions; they need not add up to 1, because
// each is divided by their total.
void CPaneManager::InitializeVerticalPositions (bool useCurrentHeights)
{
    if (parent == nullptr || rows.isEmpty())
        return;

    auto parentHeight = parent->getHeight();

    if (rows.size() == 1)
    {
        rows.getFirst()->SetVerticalSizeAndPosition (0, parentHeight);
        return;
    }

    AddOrRemoveResizerBarsAsNeeded();

    auto available = parentHeight;

    for (auto* bar : resizerBars)
        available -= bar->getHeight();

    double total = 0.0;

    for (auto* row : rows)
        if (IsVisibleWithOpenPane (*row))
            total += useCurrentHeights ? (double) row->height : row->heightProportion;

    // With no visible open row, or with weights of zero, there is nothing to divide by, so the
    // positions are left alone.
    if (total <= 0.0)
        return;

    int y = 0;

    for (int i = 0; i < rows.size(); ++i)
    {
        auto* row = rows.getUnchecked (i);

        if (! IsVisibleWithOpenPane (*row))
            continue;

        auto weight = useCurrentHeights ? (double) row->height : row->heightProportion;
        // With a parent 610 high, one bar of 10 and weights 1 and 2, available is 600 and total is
        // 3: the rows get 200 and 400, the bar sits at 200 and the second row starts at 210.
        // Fractions of a pixel are dropped.
        auto height = (int) ((double) available / total * weight);
        row->SetVerticalSizeAndPosition (y, height);
        y += height;

        if (auto* bar = resizerBars[i])
        {
            bar->setBounds (0, y, parent->getWidth(), bar->getHeight());
            y += bar->getHeight();
        }
    }
}

// Works from the bars to the rows: a row reaches from the running y down to its bar, within the
// limits of the minimum heights. The bar is then put back at the row's real bottom edge, which
// undoes any part of a drag that went too far.
void CPaneManager::UpdateVerticalPositions()
{
    if (parent == nullptr)
        return;

    auto parentHeight = parent->getHeight();
    int y = 0;

    for (int i = 0; i < rows.size(); ++i)
    {
        auto* row = rows.getUnchecked (i);

        if (! IsVisibleWithOpenPane (*row))
            continue;

        row->y = y;
        row->MovePanesAndBarsVertically (y, row->height);

        auto* bar = resizerBars[i];

        // Indexing past the end of the bar array gives null, so a row without a bar takes all the
        // height that is left and ends the pass.
        if (bar == nullptr)
        {
            row->SetVerticalSizeAndPosition (y, parentHeight - y);
            return;
        }

        auto oldHeight = row->height;
        auto newHeight = juce::jmax (row->GetLargestMinimumHeight(), bar->GetPosition() - y);

        if (newHeight > oldHeight && i < rows.size() - 1)
        {
            auto* next = rows.getUnchecked (i + 1);
            auto nextMinimum = next->GetLargestMinimumHeight();

            // The row may grow only by what the next row can give up. With an old height of 200, a
            // next row of 150 whose minimum is 100, and the bar dragged to ask for 280, the next
            // row would fall to 70, so the new height becomes 200 + 150 - 100 = 250.
            if (next->height - (newHeight - oldHeight) < nextMinimum)
                newHeight = oldHeight + next->height - nextMinimum;
        }

        row->SetVerticalSizeAndPosition (y, newHeight);
        bar->setBounds (0, row->y + row->height, parent->getWidth(), bar->getHeight());
        y = bar->getBottom();
    }
}

// Works the other way round from UpdateVerticalPositions: the rows' heights are taken as correct,
// and the bars and the tops of the following rows are moved to fit them.
void CPaneManager::MoveVerticalResizerBarsToMatchRowPositions()
{
    if (! rows.isEmpty())
    {
        // The first row starts at the top; after rows were re-ordered it may not be there yet.
        auto* first = rows.getFirst();
        first->SetVerticalSizeAndPosition (0, first->height);
    }

    // Each step relies on the one before: a bar goes to the bottom of its row, and the next row
    // starts at the bottom of that bar.
    for (int i = 0; i < rows.size() && i < resizerBars.size(); ++i)
    {
        auto* row = rows.getUnchecked (i);
        auto* bar = resizerBars.getUnchecked (i);
        bar->setTopLeftPosition (0, row->y + row->height);

        if (i + 1 < rows.size())
        {
            auto* next = rows.getUnchecked (i + 1);
            next->SetVerticalSizeAndPosition (bar->getBottom(), next->height);
        }
    }
}

void CPaneManager::UpdateSizesAndPositions()
{
    AddOrRemoveResizerBarsAsNeeded();

    bool unplaced = false;

    for (auto* bar : resizerBars)
        if (bar->getY() < 0)
            unplaced = true;

    // A single new bar is enough to drop the heights read from bars and lay out every row by
    // proportion, since one unplaced bar would give its row a wrong height.
    if (unplaced)
        InitializeVerticalPositions (false);
    else
        UpdateVerticalPositions();

    // Widths are settled after the heights. The bars are then raised above the panes so they stay
    // visible and can be grabbed; passing false keeps the keyboard focus where it is.
    for (auto* row : rows)
    {
        row->UpdateHorizontalSizesAndPositions();

        for (auto* bar : row->resizerBars)
            bar->toFront (false);
    }

    for (auto* bar : resizerBars)
        bar->toFront (false);
}

//==============================================================================
void CPaneManager::OnPaneMaximized (CBasePane* pane)
{
    auto* row = FindRowOfOpenPane (pane);

    if (row == nullptr || parent == nullptr)
        return;

    // The state is set first so that the horizontal layout on the next line already sees the pane
    // as maximized.
    pane->SetState (2);
    row->UpdateHorizontalSizesAndPositions();
    // Has to be saved before the row is stretched to the parent's height below; OnPaneRestored
    // reads it back.
    row->savedHeight = row->height;

    for (auto* other : rows)
    {
        if (other != row)
        {
            other->bVisible = false;
            other->SetPanesAndBarsVisible (false);
        }
    }

    row->SetVerticalSizeAndPosition (row->y, parent->getHeight());
    // With the other rows hidden, no bars are wanted, so this pass removes them and the remaining
    // row fills the parent from the top.
    UpdateSizesAndPositions();

    CallListeners ([] (Listener& l) { l.OnPaneMaximized(); });
}

void CPaneManager::OnPaneRestored (CBasePane* pane)
{
    auto* row = FindRowOfOpenPane (pane);

    if (row == nullptr || parent == nullptr)
        return;

    auto parentHeight = parent->getHeight();

    // Only a row as high as the parent can be keeping other rows hidden. Otherwise just the pane's
    // own state and its row's widths need restoring.
    if (row->bVisible && row->height == parentHeight)
    {
        int rowsWithPanes = 0;
        int minimumHeights = 0;

        // Counts rows by their open panes and ignores bVisible, because the rows to bring back are
        // hidden at this point.
        for (auto* each : rows)
        {
            if (! each->openPanes.isEmpty())
            {
                ++rowsWithPanes;
                minimumHeights += each->GetLargestMinimumHeight();
            }
        }

        // The other rows return only if every minimum height and the bars between them fit. If the
        // window has become too small for that, they stay hidden, though the pane still leaves its
        // maximized state.
        if (rowsWithPanes >= 2 &&
            minimumHeights + CPaneManagerRow::resizerBarThickness * (rowsWithPanes - 1) <= parentHeight)
        {
            ShowOtherRows (row);
            row->SetVerticalSizeAndPosition (row->y, juce::jmax (row->savedHeight, row->GetLargestMinimumHeight()));
            UpdateSizesAndPositions();
        }
    }

    pane->SetState (0);
    row->SetPanesAndBarsVisible (true);
    row->UpdateHorizontalSizesAndPositions();

    CallListeners ([] (Listener& l) { l.OnPaneRestored(); });
}

void CPaneManager::buttonClicked (CBasePane* pane, CBasePane::TTitleBarButtonType type)
{
    // Looked up before the switch because closing takes the pane out of the open list, and the row
    // is still needed for the layout at the end.
    auto* row = FindRowOfOpenPane (pane);

    switch (type)
    {
        case CBasePane::maximiseButtonType:
            OnPaneMaximized (pane);
            break;

        case CBasePane::restoreButtonType:
            OnPaneRestored (pane);
            break;

        case CBasePane::closeButtonType:
            if (row != nullptr)
            {
                // When the only pane of a row that fills the parent closes, the hidden rows are
                // shown first; otherwise nothing would be left on screen.
                if (row->bVisible && parent != nullptr && row->height == parent->getHeight() &&
                    row->openPanes.size() == 1)
                    ShowOtherRows (row);

                row->OnPaneClosed (pane);
                CallListeners ([] (Listener& l) { l.OnPaneClosed(); });
            }
            break;

        case CBasePane::minimiseButtonType:
            break;
    }

    if (row != nullptr)
        row->UpdateHorizontalSizesAndPositions();
}

void CPaneManager::TogglePaneVisibility (CBasePane* pane)
{
    if (pane == nullptr)
        return;

    if (pane->IsDetached())
    {
        auto* window = pane->GetDetachedWindow();

        if (window == nullptr)
            return;

        // A minimized window counts as not showing, so toggling brings it back rather than hiding
        // it, whatever the hidden flag says.
        if (window->isMinimised())
        {
            window->setMinimised (false);
            pane->SetHiddenWhileDetached (false);
            window->setVisible (true);
            window->toFront (false);
        }
        else if (! pane->IsHiddenWhileDetached())
        {
            pane->SetHiddenWhileDetached (true);
            window->setVisible (false);
        }
        else
        {
            pane->SetHiddenWhileDetached (false);
            window->setVisible (true);
            window->toFront (false);
        }

        return;
    }

    for (auto* row : rows)
    {
        // Recorded before the toggle so that a row that has just gained its first open pane can be
        // told from one that already had some; only the former changes the vertical layout.
        auto hadOpenPanes = IsVisibleWithOpenPane (*row);

        if (! row->TogglePaneVisibility (pane))
            continue;

        if (IsVisibleWithOpenPane (*row))
        {
            if (! hadOpenPanes)
                UpdateSizesAndPositions();
        }
        else
        {
            OnLastPaneRemovedFromRow (row);
        }

        return;
    }
}

// True for the sole open pane of a visible row that is as high as the parent, even if its state
// was never set to maximized.
void CPaneManager::PaneShouldBehaveAsIfMaximized (CBasePane* pane, bool& result)
{
    result = false;

    if (pane == nullptr || parent == nullptr || ! pane->isVisible())
        return;

    if (auto* row = FindRowOfOpenPane (pane))
        result = row->bVisible && row->height == parent->getHeight() && row->openPanes.size() <= 1;
}

void CPaneManager::OnDragPositionChanged (CPaneResizerBar*)
{
    // A dragged bar changes neither the number of bars nor the panes' widths, so the vertical step
    // alone is enough.
    UpdateVerticalPositions();
}

void CPaneManager::OnLastPaneRemovedFromRow (CPaneManagerRow*)
{
    // The first call removes the bar that is no longer needed. The second shares the freed height
    // among the remaining rows by proportion, instead of leaving it all to the last one.
    UpdateSizesAndPositions();
    InitializeVerticalPositions (false);
}

//==============================================================================
void CPaneManager::OnNewDragPosition (CBasePane* pane, int dx, int, bool bFinished)
{
    auto* row = FindRowOfOpenPane (pane);

    // The first call of a drag finds the marker value and records where the panes stand. Later
    // calls measure dx from those positions.
    if (dragStartX == noDrag || dragStartY == noDrag)
    {
        dragStartX = pane->getX();
        dragStartY = pane->getY();

        if (row != nullptr)
        {
            row->dragIndex = row->IndexOfOpenPane (pane);

            for (auto* record : row->openPanes)
            {
                record->pane->dragStartX = record->pane->getX();
                record->pane->dragStartY = record->pane->getY();
            }

            pane->toFront (false);
        }
    }

    if (row != nullptr && juce::isPositiveAndBelow (row->dragIndex, row->openPanes.size()))
    {
        auto& open = row->openPanes;
        auto& bars = row->resizerBars;

        auto placeBarAfter = [&] (int barIndex, const CBasePane& p)
        {
            if (auto* bar = bars[barIndex])
                bar->setTopLeftPosition (p.getRight(), bar->getY());
        };

        // Every call starts again from the recorded layout, so the result depends only on the
        // current dx and not on the path of the mouse. Dragging back therefore returns neighbours
        // to their places.
        for (int i = 0; i < open.size(); ++i)
        {
            auto* p = open.getUnchecked (i)->pane;
            p->setTopLeftPosition (p->dragStartX, p->dragStartY);
            placeBarAfter (i, *p);
        }

        if (dx != 0 && row->bVisible && open.size() >= 2)
        {
            auto* dragged = open.getUnchecked (row->dragIndex)->pane;
            auto draggedX = dragged->dragStartX;
            auto draggedWidth = dragged->getWidth();
            auto draggedRight = draggedX + draggedWidth + dx;
            auto target = row->dragIndex;

            if (dx > 0)
            {
                int taken = 0;
                int place = draggedX;

                for (int k = row->dragIndex + 1; k < open.size(); ++k)
                {
                    auto* p = open.getUnchecked (k)->pane;
                    // A neighbour gives way once dx covers the dragged pane's width plus the space
                    // already passed, or once the dragged right edge reaches the neighbour's. With
                    // a dragged pane at 0, 100 wide, a bar of 4 and a neighbour from 104 to 154,
                    // that happens at dx = 54; the neighbour moves to 0 and the next place is 54.
                    auto qualifies = dx >= draggedWidth + taken || draggedRight >= p->dragStartX + p->getWidth();

                    if (! qualifies)
                        break;

                    p->setTopLeftPosition (place, p->getY());
                    placeBarAfter (target, *p);
                    ++target;

                    auto barWidth =
                        bars[k - 1] != nullptr ? bars[k - 1]->getWidth() : CPaneManagerRow::resizerBarThickness;
                    taken += p->getWidth() + barWidth;
                    place = p->getRight() + barWidth;
                }
            }
            else
            {
                int taken = 0;
                int takenCount = 0;

                for (int k = row->dragIndex - 1; k >= 0; --k)
                {
                    auto* p = open.getUnchecked (k)->pane;
                    // The leftmost pane gives way at half its width: if it is 200 wide and the
                    // dragged pane is right beside it, dx = -100 is enough.
                    auto width = k == 0 ? p->getWidth() / 2 : p->getWidth();
                    auto qualifies = -dx >= width + taken + CPaneManagerRow::resizerBarThickness * takenCount ||
                                     draggedRight <= p->dragStartX + p->getWidth();

                    if (! qualifies)
                        break;

                    // A passed pane moves right by the dragged pane's width and one bar, leaving
                    // room for both at its old position.
                    p->setTopLeftPosition (p->dragStartX + draggedWidth + CPaneManagerRow::resizerBarThickness,
                                           p->getY());

                    if (auto* bar = bars[k])
                        bar->setTopLeftPosition (p->dragStartX + draggedWidth, bar->getY());

                    --target;
                    taken += p->getWidth();
                    ++takenCount;
                }
            }

            if (! bFinished)
            {
                auto* lastPane = open.getLast()->pane;
                auto lastRight = lastPane->dragStartX + lastPane->getWidth();
                // While the drag goes on, the pane follows the mouse but stays between the left
                // edge and the last pane's original right edge. The order of the open list does
                // not change yet.
                dragged->setTopLeftPosition (juce::jmin (lastRight - draggedWidth, juce::jmax (0, draggedX + dx)),
                                             dragged->getY());
                return;
            }

            // The order is changed only on release. If the target is still the old index, nothing
            // more is needed, as the loop above has already put the panes back.
            if (target != row->dragIndex)
            {
                open.move (row->dragIndex, juce::jmin (target, open.size() - 1));
                row->PackPanesFromLeft (true);
            }
        }
    }

    if (bFinished)
    {
        dragStartX = noDrag;
        dragStartY = noDrag;
    }
}

//==============================================================================
juce::PopupMenu CPaneManager::BuildTitleBarMenu (CBasePane* pane)
{
    juce::PopupMenu menu;
    auto* row = FindRowOfOpenPane (pane);

    if (row == nullptr)
        return menu;

    auto r = rows.indexOf (row);
    auto i = row->IndexOfOpenPane (pane);
    auto state = pane->GetState();

    // Two open panes are required in all, so detaching from this menu cannot empty the managed
    // area.
    if (pane->CanBeDetached() && CountOpenPanes() >= 2)
        menu.addItem (detachItem, juce::translate ("popup.pane.detach"));

    // State 2 is set by OnPaneMaximized and 0 by OnPaneRestored, so a maximized pane is offered
    // restoring in place of hiding.
    if (state == 2)
        menu.addItem (restoreItem, juce::translate ("popup.pane.restore"));
    else
        menu.addItem (hideItem, juce::translate ("popup.pane.hide"));

    if (state == 0 && ! pane->ShouldBehaveAsIfMaximized())
        menu.addItem (maximizeItem, juce::translate ("popup.pane.maximize"));

    bool rowAbove = false;
    bool rowBelow = false;

    // Hidden and empty rows are passed over, so a move is offered only if it would change what the
    // user sees. While a pane is maximized, its row has no visible neighbours.
    for (int k = 0; k < rows.size(); ++k)
    {
        if (IsVisibleWithOpenPane (*rows.getUnchecked (k)))
        {
            rowAbove = rowAbove || k < r;
            rowBelow = rowBelow || k > r;
        }
    }

    if (rowAbove)
        menu.addItem (moveRowUpItem, juce::translate ("popup.pane.move row up"));

    if (rowBelow)
        menu.addItem (moveRowDownItem, juce::translate ("popup.pane.move row down"));

    bool paneLeft = false;
    bool paneRight = false;

    for (int k = 0; k < row->openPanes.size(); ++k)
    {
        if (row->openPanes.getUnchecked (k)->pane->isVisible())
        {
            paneLeft = paneLeft || k < i;
            paneRight = paneRight || k > i;
        }
    }

    if (i > 0 && paneLeft)
        menu.addItem (moveLeftItem, juce::translate ("popup.pane.move left"));

    if (paneRight)
        menu.addItem (moveRightItem, juce::translate ("popup.pane.move right"));

    return menu;
}

void CPaneManager::OnPaneTitleBarContextClicked (CBasePane* pane, int, int)
{
    if (FindRowOfOpenPane (pane) == nullptr)
        return;

    auto menu = BuildTitleBarMenu (pane);
    // The answer may come after the manager or the pane has been deleted, so both are held by
    // references that turn null. A result of 0 means the menu was dismissed.
    juce::WeakReference<CPaneManager> safeThis (this);
    juce::Component::SafePointer<CBasePane> safePane (pane);

    // No target component: the menu shows at the mouse.
    DialogLayer::Show (DialogLayer::MakePopupMenu (menu),
                       [safeThis, safePane] (const DialogLayer::Answer& answer)
                       {
                           if (safeThis != nullptr && safePane != nullptr && answer.result != 0)
                               safeThis->PerformTitleBarMenuItem (safePane.getComponent(), answer.result);
                       });
}

void CPaneManager::PerformTitleBarMenuItem (CBasePane* pane, int itemId)
{
    // Looked up afresh because the pane may have been closed or detached while the menu was open;
    // in that case the choice is dropped.
    auto* row = FindRowOfOpenPane (pane);

    if (row == nullptr)
        return;

    auto r = rows.indexOf (row);
    auto i = row->IndexOfOpenPane (pane);

    switch (itemId)
    {
        case detachItem:
            if (pane->CanBeDetached())
                DetachPane (pane, false);
            break;

        case restoreItem:
            OnPaneRestored (pane);
            break;

        case hideItem:
            row->TogglePaneVisibility (pane);
            CallListeners ([] (Listener& l) { l.OnPaneClosed(); });
            break;

        case maximizeItem:
            OnPaneMaximized (pane);
            break;

        case moveRowUpItem:
        case moveRowDownItem:
        {
            auto up = itemId == moveRowUpItem;
            int k = -1;

            // Finds the nearest visible row in the chosen direction. With rows A, B and C and B
            // hidden, moving C up gives k = 0 and the order C, A, B.
            for (int n = up ? r - 1 : r + 1; n >= 0 && n < rows.size(); n += up ? -1 : 1)
            {
                if (IsVisibleWithOpenPane (*rows.getUnchecked (n)))
                {
                    k = n;
                    break;
                }
            }

            if (k < 0)
                break;

            // Up: before row k; down: right after row k, which moves up one place once this row is out.
            rows.move (r, k);
            // Must come before the layout pass. Rows of 100 and 300 have their bar at 100; once
            // swapped, the 300 row would be read back as 100 high if the bar had not moved to 300
            // first.
            MoveVerticalResizerBarsToMatchRowPositions();
            UpdateSizesAndPositions();

            if (parent != nullptr)
                parent->repaint();

            break;
        }

        case moveLeftItem:
        case moveRightItem:
        {
            auto left = itemId == moveLeftItem;
            int j = -1;

            for (int n = left ? i - 1 : i + 1; n >= 0 && n < row->openPanes.size(); n += left ? -1 : 1)
            {
                if (row->openPanes.getUnchecked (n)->pane->isVisible())
                {
                    j = n;
                    break;
                }
            }

            if (j < 0)
                break;

            row->openPanes.move (i, j);
            row->PackPanesFromLeft (false);
            row->UpdateHorizontalSizesAndPositions();
            break;
        }

        default:
            break;
    }
}

//==============================================================================
void CPaneManager::DetachPane (CBasePane* pane, bool bRestoring)
{
    if (pane == nullptr)
    {
        WriteLogLine ("detach pane error, pane null");
        return;
    }

    TDetachedPane record;
    CPaneManagerRow* row = nullptr;

    // A fresh detach describes the pane's present place in a new record, so the pane has to be
    // open in a row. Restoring uses the record the pane already carries, and the pane need not be
    // in any row.
    if (! bRestoring)
    {
        row = FindRowOfOpenPane (pane);

        if (row == nullptr)
            return;

        int total = row->GetTotalBarWidth();

        for (auto* each : row->openPanes)
            total += each->pane->getWidth();

        record.pane = pane;
        record.row = rows.indexOf (row);
        record.column = row->IndexOfOpenPane (pane);
        record.width = pane->getWidth();
        // The share is taken of all the open panes and bars in the row: 300 out of 1000 gives 0.3.
        // The fallback of 0.25 keeps the value above zero, which the restoring branch requires.
        record.widthProportion = total < 1 ? 0.25 : (double) pane->getWidth() / (double) total;

        if (record.widthProportion <= 0.0)
            record.widthProportion = 0.25;

        // Carried over from the pane's earlier record, so the window can reopen where it last
        // stood.
        record.windowState = pane->GetDetachRecord().windowState;
    }
    else
    {
        record = pane->GetDetachRecord();
        record.pane = pane;

        // An incomplete record is refused before anything has changed, so the pane stays as it
        // was.
        if (record.row < 0 || record.column < 0 || record.width < 1 || record.widthProportion <= 0.0)
        {
            WriteLogLine ("Restore detached pane error: row " + juce::String (record.row) + ", col " +
                          juce::String (record.column) + ", w " + juce::String (record.width) + ", w% " +
                          juce::String (record.widthProportion));
            return;
        }

        row = FindRowOfOpenPane (pane);
    }

    detachedPanes.add (new TDetachedPane (record));

    if (row != nullptr)
    {
        row->openPanes.remove (row->IndexOfOpenPane (pane));
        row->EnableTitleButtonsIfShared();
    }

    if (! bRestoring)
    {
        // The remaining rows keep their heights by moving the bars to match them before the pass
        // reads the bars. No layout is run here when restoring.
        MoveVerticalResizerBarsToMatchRowPositions();
        UpdateSizesAndPositions();
    }

    if (parent != nullptr)
        parent->repaint();

    pane->SetDetached (true);
    pane->GetDetachRecord() = record;
    pane->SetHiddenWhileDetached (false);
    pane->setOpaque (true);

    auto title = pane->GetTitleBar().titleText;
    pane->SetDetachedWindow (std::make_unique<CDetachedWindow> (title, pane, commandTarget, commandManager));
    auto* window = pane->GetDetachedWindow();

    // The window shows the pane without owning it, so deleting the window leaves the pane alive;
    // true makes the window take its size from the pane.
    window->setContentNonOwned (pane, true);
    // Detached windows stay top-level windows of their own, placed near the main window.
    window->addToDesktop (window->getDesktopWindowStyleFlags(), nullptr);
    window->setVisible (true);

    if (windowAnchor != nullptr)
        window->centreAroundComponent (windowAnchor, window->getWidth(), window->getHeight());

    window->toFront (true);

    if (auto* peer = window->getPeer())
        peer->setTitle (title);

    if (record.windowState.isNotEmpty())
    {
        window->restoreWindowStateFromString (record.windowState);

        auto bounds = window->getScreenBounds();
        bool onSomeDisplay = false;

        // The restored window has to lie wholly inside one display. One that straddles two
        // displays, or was saved on a display since removed, fails the test and is shrunk to the
        // minimum size and centred.
        for (auto& display : juce::Desktop::getInstance().getDisplays().displays)
            if (display.totalArea.contains (bounds))
                onSomeDisplay = true;

        if (! onSomeDisplay)
        {
            pane->setSize (pane->GetMinimumWidth(), pane->GetMinimumHeight());
            window->centreAroundComponent (windowAnchor, window->getWidth(), window->getHeight());
        }
    }

    pane->resized();

    // The window is fully built and placed even if it starts hidden, so TogglePaneVisibility only
    // has to show it later.
    if (record.bStartHidden)
    {
        window->setVisible (false);
        pane->SetHiddenWhileDetached (true);
    }
    else
    {
        window->setMouseClickGrabsKeyboardFocus (true);
        window->grabKeyboardFocus();
    }

    if (commandManager != nullptr && commandTarget != nullptr)
        window->addKeyListener (window);

    // Written a second time so that the pane ends up with this record, whatever the window set-up
    // above did to its copy.
    pane->GetDetachRecord() = record;
    pane->OnDetached();

    if (bRestoring)
        WriteLogLine ("restoring detached pane successful");

    CallListeners ([pane] (Listener& l) { l.OnPaneDetached (pane); });
}

void CPaneManager::OnDetachPane (CBasePane* pane, CPaneManagerRow*)
{
    DetachPane (pane, true);
}

void CPaneManager::OnDetachedWindowClosing (CBasePane* pane)
{
    if (pane == nullptr)
        return;

    int index = -1;

    for (int i = 0; i < detachedPanes.size(); ++i)
        if (detachedPanes.getUnchecked (i)->pane == pane)
            index = i;

    // A pane without a detached record is ignored, so a second closing call for the same pane does
    // nothing.
    if (index < 0)
        return;

    if (pane->isOnDesktop())
        pane->removeFromDesktop();

    pane->SetDetached (false);

    // Listeners make the pane a child of the managed area again, which has to happen before the
    // row takes it and lays it out.
    CallListeners ([pane] (Listener& l) { l.OnPaneReattached (pane); });

    auto* record = detachedPanes.getUnchecked (index);

    if (juce::isPositiveAndBelow (record->row, rows.size()))
        rows.getUnchecked (record->row)->AddPane (pane, record->widthProportion, record->column);

    UpdateSizesAndPositions();
    // Done last because this deletes the record, whose row, column and proportion were still
    // needed above.
    detachedPanes.removeObject (record);
}

void CPaneManager::OnDetachedWindowMinimizeStateChanged (CBasePane* pane, bool bMinimised)
{
    CallListeners ([pane, bMinimised] (Listener& l) { l.OnDetachedPaneMinimizeStateChanged (pane, bMinimised); });
}
