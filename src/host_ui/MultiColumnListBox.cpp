/*
 * Splits one list model into consecutive slices and gives each slice its own ListBox, side by side
 * in a viewport. OnNewSize works out rows per column and rebuilds every list and slice model;
 * selection, keys and hover then translate between a row in a column and an index in the real
 * model. Since each ListBox knows only its own selection, this code clears the others itself. A
 * global mouse listener, registered while the component is showing, supplies mouse moves from the
 * row components inside the lists.
 */
#include "MultiColumnListBox.h"

LimitedListModel::LimitedListModel (juce::ListBoxModel* realModel, MultiColumnListBox* ownerList, int first, int last)
    : model (realModel), owner (ownerList), firstIndex (first), lastIndex (last)
{
}

int LimitedListModel::getNumRows()
{
    // Both bounds are inclusive, so an empty model gives the slice 0 to -1, which has no rows.
    return lastIndex < firstIndex ? 0 : lastIndex - firstIndex + 1;
}

void LimitedListModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    model->paintListBoxItem (firstIndex + row, g, width, height, rowIsSelected);
}

void LimitedListModel::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    auto clicked = firstIndex + row;

    // At most one row is selected over all columns.
    for (int i = 0; i < owner->columnLists.size(); ++i)
    {
        auto* list = owner->columnLists.getUnchecked (i);
        auto selectedRow = list->getSelectedRow();

        if (selectedRow < 0)
            continue;

        // Compare real indexes, because the same row number occurs in several columns.
        auto item = owner->columnModels.getUnchecked (i)->firstIndex + selectedRow;

        if (item != clicked)
        {
            list->deselectAllRows();

            if (owner->selectedIndex == item)
                owner->selectedIndex = -1;
        }
    }

    model->listBoxItemClicked (clicked, e);
}

void LimitedListModel::listBoxItemDoubleClicked (int row, const juce::MouseEvent& e)
{
    model->listBoxItemDoubleClicked (firstIndex + row, e);
}

void LimitedListModel::deleteKeyPressed (int lastRowSelected)
{
    model->deleteKeyPressed (firstIndex + lastRowSelected);
}

void LimitedListModel::returnKeyPressed (int lastRowSelected)
{
    model->returnKeyPressed (firstIndex + lastRowSelected);
}

juce::String LimitedListModel::getTooltipForRow (int row)
{
    return model->getTooltipForRow (firstIndex + row);
}

//==============================================================================
MultiColumnListBox::MultiColumnListBox (juce::ListBoxModel* listModel, int width, int height)
    : model (listModel), columnWidth (width), rowHeight (height)
{
    // With false the viewport does not delete content, which is a member of this object.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, true, false, false);
    viewport.setSingleStepSizes (columnWidth, 1);
    addAndMakeVisible (viewport);
}

MultiColumnListBox::~MultiColumnListBox()
{
    // The desktop keeps a plain pointer to its listeners, so this one must go before the object
    // does.
    if (listeningGlobally)
        juce::Desktop::getInstance().removeGlobalMouseListener (this);

    ClearColumns();
}

void MultiColumnListBox::ClearColumns()
{
    // The lists point at their slice models, so they are deleted first, and the hover pointer must
    // not outlive its list.
    hoveredList = nullptr;
    columnLists.clear (true);
    columnModels.clear (true);
}

void MultiColumnListBox::OnNewSize()
{
    hoveredList = nullptr;

    auto w = getWidth();
    auto h = getHeight();
    auto n = model != nullptr ? model->getNumRows() : 0;

    auto available = h - 2 * border;

    if (available < 0)
        available = 1;

    auto rowsFor = [this] (int height)
    {
        // At least one row is returned, even for a row height of zero, which keeps the divisions
        // in columnsFor valid. A height of 100 with rows of 18 gives 5.
        auto r = rowHeight > 0 ? height / rowHeight : 0;
        return r < 2 ? 1 : r;
    };

    // Rounds up so that a partly filled column counts: 23 rows at 5 per column need 5 columns.
    auto columnsFor = [n] (int r) { return n / r + ((n % r) != 0 ? 1 : 0); };

    auto r = rowsFor (available);
    auto k = columnsFor (r);
    auto overflow = false;

    // The horizontal scroll bar takes height, so the rows are counted again. With 100 pixels, rows
    // of 18 and a bar of 12, 5 rows become 4 and 23 items need 6 columns instead of 5. One pass is
    // enough, as fewer rows never need fewer columns.
    if (k * columnWidth > w)
    {
        r = rowsFor (available - getLookAndFeel().getDefaultScrollbarWidth());
        k = columnsFor (r);
        overflow = true;
    }

    // An empty model still gets one column, which holds an empty list.
    if (k == 0)
        k = 1;

    rowsPerColumn = r;
    ClearColumns();

    for (int i = 0; i < k; ++i)
    {
        auto first = i * r;
        // The last slice ends at the model's last row: with 23 rows and 5 per column, column 4
        // holds 20 to 22.
        auto* columnModel = columnModels.add (new LimitedListModel (model, this, first, juce::jmin (first + r, n) - 1));
        auto* list = columnLists.add (new juce::ListBox ("list box " + juce::String (i), columnModel));
        list->addMouseListener (this, false);
        list->setRowHeight (juce::jmax (1, rowHeight));
        list->updateContent();
        list->setBounds (i * columnWidth, 0, columnWidth, available);
        list->setRowSelectedOnMouseDown (selectOnMouseDown);
        content.addAndMakeVisible (list);
    }

    auto contentHeight = available - (overflow ? viewport.getScrollBarThickness() : 0);
    content.setBounds (content.getX(), content.getY(), k * columnWidth, contentHeight);
    viewport.setBounds (border, border, juce::jmax (0, w - 2 * border), juce::jmax (0, h - 2 * border));
}

void MultiColumnListBox::UpdateAllColumns()
{
    for (auto* list : columnLists)
        list->updateContent();
}

void MultiColumnListBox::DeselectAll()
{
    for (auto* list : columnLists)
        list->deselectAllRows();

    selectedIndex = -1;
}

void MultiColumnListBox::selectItem (int index, bool dontScroll, bool deselectAllFirst)
{
    // Selecting a row clears only its own list, so without this an earlier selection in another
    // column stays.
    if (deselectAllFirst)
        DeselectAll();

    if (index < 0)
    {
        selectedIndex = -1;
        return;
    }

    // With 5 rows per column, index 13 is row 3 of column 2. An index past the last column finds
    // no list and selects nothing.
    auto column = rowsPerColumn >= 1 ? index / rowsPerColumn : 0;
    auto* list = columnLists[column];

    if (list == nullptr)
        return;

    list->selectRow (index - columnModels.getUnchecked (column)->firstIndex, false, true);

    if (! dontScroll && columnWidth > 0)
    {
        auto cw = columnWidth;
        // Rounds the scroll position to the nearest column. With columns of 120, a view 500 wide
        // at x = 130 gives a first column of 1 and 3 visible columns. At 5 rows per column,
        // indexes 5 to 25 then leave the view alone, and others bring their column to the left
        // edge.
        auto firstVisible = juce::jmax (0, (viewport.getViewPositionX() + cw / 2) / cw);
        auto visibleColumns = (viewport.getWidth() - cw / 2) / cw;

        if (index < firstVisible * rowsPerColumn || index > (firstVisible + visibleColumns + 1) * rowsPerColumn)
            viewport.setViewPosition (cw * column, 0);
    }

    selectedIndex = index;
}

void MultiColumnListBox::resized()
{
    // The lists are rebuilt on every resize, so pointers from GetColumnList do not survive one.
    OnNewSize();

    if (isShowing())
        UpdateAllColumns();
}

void MultiColumnListBox::parentHierarchyChanged()
{
    auto showing = isShowing();

    // The flag pairs each registration with one removal, however often the hierarchy changes.
    if (showing && ! listeningGlobally)
        juce::Desktop::getInstance().addGlobalMouseListener (this);
    else if (! showing && listeningGlobally)
        juce::Desktop::getInstance().removeGlobalMouseListener (this);

    listeningGlobally = showing;
}

void MultiColumnListBox::paint (juce::Graphics& g)
{
    auto& lf = juce::LookAndFeel::getDefaultLookAndFeel();
    // Asking first avoids the assertion that findColour raises for a colour that was never set.
    auto colourOf = [&lf] (int id) { return lf.isColourSpecified (id) ? lf.findColour (id) : juce::Colours::black; };

    g.fillAll (colourOf (juce::ListBox::backgroundColourId));

    if (border >= 1)
    {
        g.setColour (colourOf (juce::ListBox::outlineColourId));
        g.drawRect (getLocalBounds(), border);
    }
}

bool MultiColumnListBox::keyPressed (const juce::KeyPress& key)
{
    if (! keyboardNavigation || model == nullptr)
        return false;

    auto s = selectedIndex;
    auto n = model->getNumRows();
    auto r = rowsPerColumn;
    auto column = r > 0 ? s / r : 0;
    auto next = s;

    // Up and down wrap around the ends. Left and right move by a whole column: with 23 items at 5
    // per column, right from 17 goes to 22, and right from 19 is cut from 24 to 22.
    if (key.isKeyCode (juce::KeyPress::upKey))
        next = s < 1 ? n - 1 : s - 1;
    else if (key.isKeyCode (juce::KeyPress::downKey))
        next = s < n - 1 ? s + 1 : 0;
    else if (key.isKeyCode (juce::KeyPress::leftKey))
        next = column > 0 ? s - r : s;
    else if (key.isKeyCode (juce::KeyPress::rightKey))
        next = column + 1 < columnLists.size() ? juce::jmin (s + r, n - 1) : s;

    // A key that moves nothing is not consumed, so it can travel on to the parent.
    if (next == s)
        return false;

    // The model hears of the move as a return key on the new index, before the selection changes.
    model->returnKeyPressed (next);
    selectItem (next, false, true);

    if (isShowing())
        UpdateAllColumns();

    return true;
}

void MultiColumnListBox::mouseMove (const juce::MouseEvent& e)
{
    juce::ListBox* list = nullptr;

    // The event usually comes from a row component, so climb to the list that contains it.
    for (auto* c = e.eventComponent; c != nullptr; c = c->getParentComponent())
    {
        if (auto* l = dynamic_cast<juce::ListBox*> (c))
        {
            list = l;
            break;
        }
    }

    // The global listener also reports moves over lists elsewhere in the application.
    if (list != nullptr && ! isParentOf (list))
        list = nullptr;

    auto previous = hoverIndex;
    auto* previousList = hoveredList;

    if (list == nullptr)
    {
        hoverIndex = -1;
    }
    else
    {
        auto p = e.getEventRelativeTo (list).getPosition();
        auto row = list->getRowContainingPosition (p.x, p.y);
        auto* limited = dynamic_cast<LimitedListModel*> (list->getModel());

        if (row >= 0 && limited != nullptr)
        {
            hoverIndex = limited->firstIndex + row;

            if (hoverIndex != previous || list != previousList)
                list->repaintRow (row);
        }
    }

    // The old row is repainted to remove its highlight. Its list is looked up first, and its row
    // is the old index less that list's first index.
    if (previous >= 0 && previousList != nullptr && columnLists.contains (previousList))
        if (auto* limited = dynamic_cast<LimitedListModel*> (previousList->getModel()))
            previousList->repaintRow (previous - limited->firstIndex);

    hoveredList = list;
}

void MultiColumnListBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto* origin = e.originalComponent;

    // Wheel events that began outside this component are ignored.
    if (origin == nullptr || ! (origin == this || isParentOf (origin)) || wheel.deltaY == 0.0f || columnWidth <= 0)
        return;

    auto step = wheel.deltaY > 0.0f ? -columnWidth : columnWidth;
    auto cw = (double) columnWidth;
    // Each event moves one column, whatever the wheel's delta, and lands on a column edge: from x
    // = 130 with columns of 120, a step right gives 250, which rounds to 240.
    auto x = (int) ((double) (viewport.getViewPositionX() + step) / cw + 0.5) * columnWidth;
    viewport.setViewPosition (x, 0);
}
