/*
 * Lays out one row of panes side by side across the parent's width and keeps the bars between them
 * in step. InitializeHorizontalSizesAndPositions divides the width by weight, while
 * UpdateHorizontalSizesAndPositions works from the bar positions and runs after a bar drag, a
 * close or a reopening. The second hands over to the first when the number of bars has changed,
 * because a new bar has no meaningful x yet. Pane records move between openPanes and closedPanes,
 * and the bar-driven layout pairs bar i with open pane i. Set y and height through
 * SetVerticalSizeAndPosition beforehand, since new bars and the weighted layout read them.
 */
#include "PaneManagerRow.h"

CPaneManagerRow::CPaneManagerRow (juce::Component* parentComponent, double proportion)
    : parent (parentComponent), heightProportion (proportion)
{
}

// Takes the bars out of the parent before deleting them. The panes are not owned, so they are
// neither deleted nor removed from the parent here; only their records go.
CPaneManagerRow::~CPaneManagerRow()
{
    for (auto* bar : resizerBars)
    {
        bar->RemoveListener (this);

        if (parent != nullptr)
            parent->removeChildComponent (bar);
    }

    resizerBars.clear();
}

int CPaneManagerRow::IndexOfOpenPane (const CBasePane* pane) const
{
    for (int i = 0; i < openPanes.size(); ++i)
        if (openPanes.getUnchecked (i)->pane == pane)
            return i;

    return -1;
}

int CPaneManagerRow::IndexOfClosedPane (const CBasePane* pane) const
{
    for (int i = 0; i < closedPanes.size(); ++i)
        if (closedPanes.getUnchecked (i)->pane == pane)
            return i;

    return -1;
}

int CPaneManagerRow::GetLargestMinimumHeight() const
{
    int largest = 0;

    for (auto* record : openPanes)
        largest = juce::jmax (largest, record->pane->GetMinimumHeight());

    return largest;
}

int CPaneManagerRow::GetTotalBarWidth() const
{
    int total = 0;

    for (auto* bar : resizerBars)
        total += bar->getWidth();

    return total;
}

void CPaneManagerRow::SetPanesAndBarsVisible (bool shouldBeVisible)
{
    for (auto* record : openPanes)
        record->pane->setVisible (shouldBeVisible);

    for (auto* bar : resizerBars)
        bar->setVisible (shouldBeVisible);
}

// Only ever enables: a row with fewer than two open panes keeps whatever button state its pane
// already has.
void CPaneManagerRow::EnableTitleButtonsIfShared()
{
    if (openPanes.size() >= 2)
        for (auto* record : openPanes)
            record->pane->GetTitleBar().SetTitleButtonsEnabled (true);
}

void CPaneManagerRow::AddPane (CBasePane* pane, double widthProportion, int index)
{
    if (pane == nullptr)
        return;

    // The unique_ptr holds the record until one of the two arrays below takes ownership through
    // release().
    auto record = std::make_unique<TPane>();
    record->pane = pane;
    record->widthProportion = widthProportion;

    if (index < 0 || index > openPanes.size())
        openPanes.add (record.release());
    else
        openPanes.insert (index, record.release());

    EnableTitleButtonsIfShared();
}

// Moves the pane's record from the open to the closed list. A pane that is not open here changes
// neither list, but the row is still laid out again.
void CPaneManagerRow::OnPaneClosed (CBasePane* pane)
{
    auto index = IndexOfOpenPane (pane);

    if (index >= 0)
    {
        pane->setVisible (false);
        auto* record = openPanes.removeAndReturn (index);
        // The index is taken before the removal, so with A, B, C open, closing B saves 1 and
        // reopening it inserts it between A and C again.
        record->savedIndex = index;
        closedPanes.add (record);

        if (openPanes.isEmpty())
        {
            // Counts down and checks the index again each time, so a listener may remove itself or
            // others during the call.
            for (int i = listeners.size(); --i >= 0;)
                if (i < listeners.size())
                    listeners.getUnchecked (i)->OnLastPaneRemovedFromRow (this);
        }
        else
        {
            EnableTitleButtonsIfShared();
        }
    }

    UpdateHorizontalSizesAndPositions();
}

bool CPaneManagerRow::TogglePaneVisibility (CBasePane* pane)
{
    auto closedIndex = IndexOfClosedPane (pane);

    // The closed list is searched first; removeAndReturn hands the record over without deleting
    // it, so it must go into openPanes at once.
    if (closedIndex >= 0)
    {
        auto* record = closedPanes.removeAndReturn (closedIndex);

        // Other panes may have closed meanwhile, leaving the saved index past the end; the pane is
        // then appended.
        if (record->savedIndex >= 0 && record->savedIndex <= openPanes.size())
            openPanes.insert (record->savedIndex, record);
        else
            openPanes.add (record);

        // Both flags have to be set before the layout: it returns early while bVisible is false,
        // and the weighted pass skips invisible panes.
        pane->setVisible (true);
        bVisible = true;
        UpdateHorizontalSizesAndPositions();

        if (pane->GetState() == 3)
            pane->SetState (0);
        else
            pane->GetTitleBar().UpdateButtonStatesAndPositions();

        return true;
    }

    if (IndexOfOpenPane (pane) >= 0)
    {
        OnPaneClosed (pane);
        return true;
    }

    return false;
}

bool CPaneManagerRow::AddOrDeleteResizerBarsAsNeeded()
{
    // The inner maximum keeps an empty row at 0 bars instead of -1; three open panes give 2 bars.
    auto wanted = juce::jmax (openPanes.size(), 1) - 1;
    bool changed = false;

    while (resizerBars.size() < wanted)
    {
        auto* bar = resizerBars.add (new CPaneResizerBar (true));
        // The x of 0 is only a placeholder until a layout places the bar, but the width counts at
        // once in GetTotalBarWidth.
        bar->setBounds (0, y, resizerBarThickness, height);
        bar->AddListener (this);

        if (parent != nullptr)
            parent->addAndMakeVisible (bar);

        changed = true;
    }

    while (resizerBars.size() > wanted)
    {
        auto* bar = resizerBars.getLast();

        if (parent != nullptr)
            parent->removeChildComponent (bar);

        resizerBars.removeLast();
        changed = true;
    }

    return changed;
}

// Shares the parent's width, less the bars, among the visible open panes by weight: their current
// widths or their stored proportions. Dividing by the total means the weights need not add up to
// 1. With a width of 1000, proportions 0.5, 0.25, 0.25 and two bars of 4, 992 is shared out as
// 496, 248 and 248.
void CPaneManagerRow::InitializeHorizontalSizesAndPositions (bool useCurrentWidths)
{
    if (parent == nullptr || openPanes.isEmpty() || ! bVisible)
        return;

    AddOrDeleteResizerBarsAsNeeded();
    auto parentWidth = parent->getWidth();
    auto available = parentWidth - GetTotalBarWidth();

    double total = 0.0;

    for (auto* record : openPanes)
        if (record->pane->isVisible())
            total += useCurrentWidths ? (double) record->pane->getWidth() : record->widthProportion;

    // Without any weight the division below would be by zero, so the panes keep their bounds.
    if (total <= 0.0)
        return;

    int x = 0;
    int barIndex = 0;

    for (int i = 0; i < openPanes.size(); ++i)
    {
        auto* record = openPanes.getUnchecked (i);
        auto* pane = record->pane;

        if (! pane->isVisible())
            continue;

        auto weight = useCurrentWidths ? (double) pane->getWidth() : record->widthProportion;
        // The last pane takes whatever is left, which absorbs the pixels lost when the other
        // widths are cut to whole numbers.
        auto width = i == openPanes.size() - 1 ? parentWidth - x : (int) ((double) available / total * weight);
        pane->setBounds (x, y, width, height);
        x += width;

        if (barIndex < resizerBars.size())
        {
            auto* bar = resizerBars.getUnchecked (barIndex++);
            bar->setBounds (x, y, bar->getWidth(), height);
            bar->setVisible (true);
            x += bar->getWidth();
        }
    }
}

// Goes from left to right with x as the next free position. Strips get a fixed width, full panes
// end at their bars, and the last full pane fills the remaining room. Heights are kept, and a
// maximised pane short-circuits all of this.
void CPaneManagerRow::UpdateHorizontalSizesAndPositions()
{
    if (openPanes.isEmpty() || ! bVisible || parent == nullptr)
        return;

    auto parentWidth = parent->getWidth();

    // State 2 means maximised: the first such pane covers the whole width and hides its neighbours
    // and the bars. Their widths stay untouched.
    for (auto* record : openPanes)
    {
        if (record->pane->GetState() != 2)
            continue;

        auto* maximised = record->pane;
        maximised->setBounds (0, maximised->getY(), parentWidth, maximised->getHeight());

        for (auto* other : openPanes)
            if (other->pane != maximised)
                other->pane->setVisible (false);

        for (auto* bar : resizerBars)
            bar->setVisible (false);

        return;
    }

    auto barsChanged = AddOrDeleteResizerBarsAsNeeded();

    if (openPanes.size() == 1)
    {
        auto* pane = openPanes.getFirst()->pane;
        pane->setBounds (0, pane->getY(), parentWidth, pane->getHeight());
    }

    if (barsChanged)
    {
        // The bar count already fits by now, so the call inside finds nothing to add or remove.
        InitializeHorizontalSizesAndPositions (false);
        return;
    }

    auto isMinimised = [this] (int index) { return openPanes.getUnchecked (index)->pane->GetState() == 1; };

    // Finds the last pane that is not minimised; -1 means all of them are strips.
    int last = -1;

    for (int i = openPanes.size(); --i >= 0;)
    {
        if (! isMinimised (i))
        {
            last = i;
            break;
        }
    }

    // Room kept for the strips after the last full pane: with four panes and the last two
    // minimised, last is 1 and tail is 24 * 2 = 48.
    auto tail = minimisedPaneWidth * (openPanes.size() - 1 - last);
    auto rowY = openPanes.getFirst()->pane->getY();

    int dragged = -1;

    for (int j = 0; j < resizerBars.size(); ++j)
    {
        if (resizerBars.getUnchecked (j)->IsDragging())
        {
            dragged = j;
            break;
        }
    }

    int x = 0;

    for (int i = 0; i < openPanes.size(); ++i)
    {
        auto* pane = openPanes.getUnchecked (i)->pane;
        // The array gives nullptr for an index past its end, which is how the last pane turns out
        // to have no bar.
        auto* bar = resizerBars[i];

        if (isMinimised (i))
        {
            pane->setBounds (x, pane->getY(), minimisedPaneWidth, pane->getHeight());
            x += minimisedPaneWidth;

            if (bar != nullptr)
            {
                // The bar is hidden after a strip in first place and after the strips at the right
                // end; x then advances by the strip alone.
                if (i == 0 || i > last)
                {
                    bar->setVisible (false);
                }
                else
                {
                    bar->setTopLeftPosition (x, bar->getY());
                    bar->setVisible (true);
                    x += bar->getWidth();
                }
            }

            continue;
        }

        pane->toFront (false);
        pane->setTopLeftPosition (x, rowY);

        if (bar == nullptr)
        {
            pane->setSize (parentWidth - x, pane->getHeight());
            return;
        }

        auto oldWidth = pane->getWidth();
        auto newWidth = oldWidth;
        CBasePane* next = i + 1 < openPanes.size() ? openPanes.getUnchecked (i + 1)->pane : nullptr;

        // With no drag, or one further left, the pane's right edge stays at its own bar. If bar 0
        // is dragged from 300 to 350, pane 1 starts at 354 and, with its bar at 600, becomes 246
        // wide.
        if (dragged < 0 || dragged < i)
        {
            newWidth = juce::jmax (pane->GetMinimumWidth(), bar->GetPosition() - x);
        }
        else
        {
            // A dragged bar further right, across minimised panes, governs the last full pane before it.
            int lastBeforeBar = -1;

            for (int k = dragged; k >= 0; --k)
            {
                if (! isMinimised (k))
                {
                    lastBeforeBar = k;
                    break;
                }
            }

            // Full panes further left than this one keep their old width during the drag.
            if (lastBeforeBar == i)
            {
                int nextFull = -1;

                for (int k = dragged + 1; k < openPanes.size(); ++k)
                {
                    if (! isMinimised (k))
                    {
                        nextFull = k;
                        break;
                    }
                }

                auto adjustment = nextFull >= 0 ? -minimisedPaneWidth * (nextFull - i - 1) : 0;
                // The full pane beyond the strips is the one that gives up room, so the limit
                // below has to be checked against it.
                next = nextFull >= 0 ? openPanes.getUnchecked (nextFull)->pane : nullptr;
                newWidth = juce::jmax (pane->GetMinimumWidth(),
                                       resizerBars.getUnchecked (dragged)->GetPosition() - x + adjustment);
            }
        }

        // Growth stops where the neighbour reaches its minimum. Growing from 300 to 400 beside a
        // pane 200 wide with a minimum of 150 is cut to 300 + 200 - 150 = 350. This relies on the
        // neighbour still having its old width, as it is laid out later in the loop.
        if (newWidth > oldWidth && next != nullptr &&
            next->getWidth() - (newWidth - oldWidth) < next->GetMinimumWidth())
            newWidth = oldWidth + next->getWidth() - next->GetMinimumWidth();

        // Only strips follow, so the bar's position is ignored and the pane reaches up to them: at
        // a width of 800 with a tail of 48 it ends at 752.
        if (i >= last)
        {
            pane->setSize (parentWidth - x - tail, pane->getHeight());
            x = parentWidth - tail;
            bar->setVisible (false);
        }
        else
        {
            pane->setSize (newWidth, pane->getHeight());
            bar->setTopLeftPosition (pane->getRight(), bar->getY());
            bar->setVisible (true);
            x = bar->getRight();
        }
    }
}

// Stores the values as well as applying them, so that bars made later and the weighted layout
// match the row.
void CPaneManagerRow::SetVerticalSizeAndPosition (int newY, int newHeight)
{
    y = newY;
    height = newHeight;
    MovePanesAndBarsVertically (newY, newHeight);
}

// Leaves the stored y and height alone, so a later weighted layout goes back to those. Closed
// panes are not moved.
void CPaneManagerRow::MovePanesAndBarsVertically (int newY, int newHeight)
{
    for (auto* record : openPanes)
        record->pane->setBounds (record->pane->getX(), newY, record->pane->getWidth(), newHeight);

    for (auto* bar : resizerBars)
        bar->setBounds (bar->getX(), newY, bar->getWidth(), newHeight);
}

void CPaneManagerRow::PackPanesFromLeft (bool includeLastPane)
{
    int x = 0;

    for (int i = 0; i < openPanes.size(); ++i)
    {
        auto* bar = resizerBars[i];

        // The last pane has no bar, so it stays where it is unless the caller asks for it.
        if (bar == nullptr && ! includeLastPane)
            break;

        auto* pane = openPanes.getUnchecked (i)->pane;
        pane->setTopLeftPosition (x, pane->getY());
        x += pane->getWidth();

        if (bar != nullptr)
        {
            bar->setTopLeftPosition (x, bar->getY());
            x += bar->getWidth();
        }
    }
}

void CPaneManagerRow::OnDragPositionChanged (CPaneResizerBar*)
{
    UpdateHorizontalSizesAndPositions();
}
