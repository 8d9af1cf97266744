/*
 * Drives COruListbox by text messages, direct calls and simulated mouse input, and checks the row
 * order, numbering, selection and listener reports. The model keeps a record for each row, while
 * the list shows separate components for the visible ones; RequestUpdateContent brings these into
 * line after the records change. Tests that touch row components therefore call Show first, and
 * those that change rows from another thread or by moving them pump the message loop before
 * looking at the result.
 */
#include "DesignerUiTest.h"

#include "designer_ui/OruListbox.h"

#include <thread>

namespace
{
// selected and selectedIds grow together, so entries at the same index describe the same
// selection.
struct RecordingListener : public COruListbox::Listener
{
    void OnNewRowSelected (COruListbox*, int row, juce::Uuid id, const juce::String& text) override
    {
        selected.push_back ({ row, text });
        selectedIds.add (id);
    }

    void OnListBoxItemClicked (COruListbox*, int row, const juce::MouseEvent&) override { clicked.add (row); }
    void OnItemDraggedToNewPosition (int row, int offset) override { moved.push_back ({ row, offset }); }

    std::vector<std::pair<int, juce::String>> selected;
    juce::Array<juce::Uuid> selectedIds;
    juce::Array<int> clicked;
    std::vector<std::pair<int, int>> moved;
};

class OruListboxTest : public DesignerUiTest
{
protected:
    OruListboxTest() { list.AddListener (&listener); }
    // The listener is declared after the list and destroyed before it, so it must be unregistered
    // here or the list would keep a dangling pointer.
    ~OruListboxTest() override { list.RemoveListener (&listener); }

    // Row i gets the text "row i" and the id ids[i]. The id is stored first because AppendItem
    // reads it back with getLast().
    void Fill (int count)
    {
        for (int i = 0; i < count; ++i)
            ids.add (juce::Uuid()), list.GetModel()->AppendItem ("row " + juce::String (i), ids.getLast(), nullptr);

        list.RequestUpdateContent();
    }

    void Show()
    {
        // At 21 pixels a row, about 14 rows fit into the 300 pixel window. Item() relies on the
        // row having a component, so it suits rows that are on screen.
        list.setRowHeight (21);
        window = std::make_unique<UiDriver::TestWindow> (list, 200, 300);
    }

    juce::String Texts()
    {
        juce::StringArray texts;

        for (auto* row : list.GetModel()->rows)
            texts.add (row->text);

        return texts.joinIntoString (",");
    }

    // A record stores its own index in row. Moving or removing rows must bring these numbers back
    // into line with the positions in the array.
    bool Numbered()
    {
        for (int i = 0; i < list.GetModel()->rows.size(); ++i)
            if (list.GetModel()->rows[i]->row != i)
                return false;

        return true;
    }

    /** The row component the list shows for a row. */
    COruListBoxItem& Item (int row) { return *dynamic_cast<COruListBoxItem*> (list.getComponentForRowNumber (row)); }

    /** A row's area in the list's coordinates. */
    juce::Rectangle<int> RowArea (int row) { return list.getLocalArea (&Item (row), Item (row).getLocalBounds()); }

    COruListbox list{ "list" };
    RecordingListener listener;
    juce::Array<juce::Uuid> ids;
    // Declared last, so the window is destroyed before the list it shows.
    std::unique_ptr<UiDriver::TestWindow> window;
};

// The y value is relative to the row being dragged over and decides between its upper and lower
// half.
juce::DragAndDropTarget::SourceDetails DragAt (juce::Component* source, int y)
{
    return { juce::var ("ListBoxItem"), source, { 10, y } };
}
} // namespace

TEST_F (OruListboxTest, NewListAndRowsStartEmpty)
{
    auto* model = list.GetModel();
    ASSERT_NE (model, nullptr);
    EXPECT_EQ (model->owner, &list);
    EXPECT_FALSE (model->bReorderable);
    EXPECT_EQ (model->getNumRows(), 0);
    EXPECT_FALSE (list.getModel() == nullptr);

    auto tree = juce::ValueTree ("data").setProperty ("x", 1, nullptr);
    // AppendItem returns the index of the new row. Without a tree the row gets an empty one of
    // type "lbitem".
    EXPECT_EQ (model->AppendItem ("a", {}, nullptr), 0);
    EXPECT_EQ (model->AppendItem ("b", {}, &tree), 1);
    EXPECT_TRUE (model->rows[0]->tree.hasType ("lbitem"));
    EXPECT_EQ (model->rows[0]->tree.getNumProperties(), 0);
    EXPECT_TRUE (model->rows[1]->tree.isEquivalentTo (tree));
    // A ValueTree is a handle to shared data, so a plain assignment would make this change visible
    // in the row as well. The row still reads 1, hence it holds a copy.
    tree.setProperty ("x", 2, nullptr);
    EXPECT_EQ ((int) model->rows[1]->tree["x"], 1);
}

TEST_F (OruListboxTest, SelectMessagesFollowTheProtocol)
{
    Fill (20);
    Show();

    struct Case
    {
        const char* message;
        int expectedRow; // -1: none selected
    };

    // The cases run in order on one list, so an ignored message must leave the selection of the
    // case before it. Text that is no number selects row 0, and 99 is past the last of the 20
    // rows, so nothing stays selected.
    const Case cases[]{
        { "listbox.select.row.12", 12 }, { "listbox.select.row.x", 0 },
        { "listbox.select.row.5", 5 },   { "listbox.select.row.99", -1 },
        { "listbox.select.row.3", 3 },   { "listbox.select.row3", 3 }, // no final point: ignored
        { "something else", 3 },
    };

    for (const auto& c : cases)
    {
        list.actionListenerCallback (c.message);
        EXPECT_EQ (list.getSelectedRow(), c.expectedRow) << c.message;
        EXPECT_LE (list.getNumSelectedRows(), 1);
    }

    // Selecting by message tells the listeners the row's id and text.
    EXPECT_EQ (listener.selected.back(), std::make_pair (3, juce::String ("row 3")));
    EXPECT_EQ (listener.selectedIds.getLast(), ids[3]);
}

TEST_F (OruListboxTest, ClearDeletesTheRowObjects)
{
    Fill (3);
    Show();
    // The SafePointer turns null when the record is deleted, which shows that clearing destroys
    // the records and does not merely take them out of the array.
    juce::Component::SafePointer<COruListBoxItem> record (list.GetModel()->rows[1]);

    list.actionListenerCallback ("clear.listbox");
    EXPECT_EQ (record, nullptr);
    EXPECT_EQ (list.GetModel()->getNumRows(), 0);
    EXPECT_EQ (list.getComponentForRowNumber (0), nullptr);
}

TEST_F (OruListboxTest, DragMarkersFollowTheHalfOfTheRow)
{
    Fill (3);
    Show();
    auto& target = Item (1);
    ASSERT_EQ (target.getHeight(), 21);

    // Half of 21 is 10 in whole numbers: y = 9 is still the upper half and y = 10 already the
    // lower.
    target.itemDragEnter (DragAt (&Item (0), 9));
    EXPECT_TRUE (target.bDropAbove);
    EXPECT_FALSE (target.bDropBelow);
    target.itemDragMove (DragAt (&Item (0), 10));
    EXPECT_FALSE (target.bDropAbove);
    EXPECT_TRUE (target.bDropBelow);
    // y = 19 is close to the bottom of the 21 pixel row, where the line for dropping below is
    // drawn.
    EXPECT_EQ (PixelOf (target, 50, 19), list.findColour (listboxDropLineColourId));

    target.itemDragExit (DragAt (&Item (0), 10));
    EXPECT_FALSE (target.bDropAbove);
    EXPECT_FALSE (target.bDropBelow);
}

TEST_F (OruListboxTest, RefreshFromAWorkerThreadRunsOnTheMessageThread)
{
    Show();
    list.GetModel()->AppendItem ("only", {}, nullptr);

    std::thread worker ([&] { list.RequestUpdateContent(); });
    worker.join();
    // The message loop has not run since the worker called, so the row must not be visible yet.
    // Its component appears once the loop is pumped below.
    EXPECT_EQ (list.getComponentForRowNumber (0), nullptr);

    ASSERT_TRUE (PumpUntil ([&] { return list.getComponentForRowNumber (0) != nullptr; }));
    EXPECT_EQ (Item (0).text, "only");
}

TEST_F (OruListboxTest, MoveItemClampsAndRenumbers)
{
    struct Case
    {
        int index, offset;
        const char* expected;
        int selected; // -1: not selected
    };

    // The offset is added to the index and the result is kept within the list: 1 + 10 becomes 3
    // and 2 - 10 becomes 0. An offset of 0 or an index outside the list changes nothing and
    // selects nothing.
    const Case cases[]{
        { 0, 2, "1,2,0,3", 2 },   { 3, -3, "3,0,1,2", 0 }, { 1, 10, "0,2,3,1", 3 },
        { 2, -10, "2,0,1,3", 0 }, { 1, 0, "0,1,2,3", -1 }, { 7, 1, "0,1,2,3", -1 },
    };

    Show();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.index) + " " + juce::String (c.offset));
        // The rows are cleared and the selection dropped, so that no case sees what the previous
        // one left behind.
        list.actionListenerCallback ("clear.listbox");
        list.deselectAllRows();

        for (int i = 0; i < 4; ++i)
            list.GetModel()->AppendItem (juce::String (i), {}, nullptr);

        list.RequestUpdateContent();
        list.MoveItem (c.index, c.offset, true);
        PumpFor (20);

        EXPECT_EQ (Texts(), c.expected);
        EXPECT_TRUE (Numbered());
        EXPECT_EQ (list.getSelectedRow(), c.selected);
    }
}

TEST_F (OruListboxTest, ClicksSelectWithTheLeftButtonOnly)
{
    Fill (4);
    Show();

    UiDriver::Click (Item (2), { 20, 10 }, false, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (list.getSelectedRow(), -1);
    // A single argument to juce::Array<int> is an element, not a size: this is a list holding the
    // one row 2. The click is reported although the right button selected nothing.
    EXPECT_EQ (listener.clicked, juce::Array<int> (2));

    UiDriver::Click (Item (1), { 20, 10 });
    EXPECT_EQ (list.getSelectedRow(), 1);
    EXPECT_EQ (listener.selected.back(), std::make_pair (1, juce::String ("row 1")));

    list.bAnyButtonSelection = true;
    UiDriver::Click (Item (3), { 20, 10 }, false, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (list.getSelectedRow(), 3);
    EXPECT_EQ (listener.clicked, juce::Array<int> (2, 1, 3));

    // A disabled list ignores clicks.
    list.setEnabled (false);
    UiDriver::Click (Item (0), { 20, 10 });
    EXPECT_EQ (list.getSelectedRow(), 3);
    EXPECT_EQ (listener.clicked.size(), 3);
}

TEST_F (OruListboxTest, RemoveItemDeselectsAndRenumbers)
{
    Fill (4);
    Show();
    list.selectRow (1);

    list.RemoveItem (ids[1]);
    // The selection is dropped and does not pass to the row that moves up to index 1.
    EXPECT_EQ (list.getNumSelectedRows(), 0);
    EXPECT_EQ (Texts(), "row 0,row 2,row 3");
    EXPECT_TRUE (Numbered());

    // A new random id matches no row, so the call has no effect.
    list.RemoveItem (juce::Uuid());
    EXPECT_EQ (list.GetModel()->getNumRows(), 3);
}

TEST_F (OruListboxTest, DraggingRowsReordersAReorderableList)
{
    Fill (4);
    list.GetModel()->bReorderable = true;
    Show();

    // Presses on one row, moves in four steps to the last row and in four more to the target, then
    // releases. All points are in list coordinates and are worked out before the first event.
    auto drag = [&] (int from, int to, int yInTarget)
    {
        auto start = RowArea (from).getCentre();
        auto end = RowArea (to).getPosition() + juce::Point<int> (40, yInTarget);
        // By way of the last row, so that short drops are real drags too.
        auto via = RowArea (3).getCentre();
        UiDriver::MouseDown (list, start);

        for (int i = 1; i <= 4; ++i)
            UiDriver::MouseDrag (list, start + (via - start) * i / 4);

        for (int i = 1; i <= 4; ++i)
            UiDriver::MouseDrag (list, via + (end - via) * i / 4);

        UiDriver::MouseUp (list, end);

        // The drag image fades out before the same row can be dragged again.
        PumpFor (300);
    };

    // The last row onto the upper half of the first: it moves to the top and is selected.
    drag (3, 0, 4);
    EXPECT_EQ (Texts(), "row 3,row 0,row 1,row 2");
    ASSERT_EQ (listener.moved.size(), 1u);
    EXPECT_EQ (listener.moved[0], std::make_pair (3, -3));
    EXPECT_EQ (list.getSelectedRow(), 0);
    EXPECT_TRUE (Numbered());

    // Row 0 onto the upper half of row 2 lands at index 2.
    drag (0, 2, 4);
    EXPECT_EQ (Texts(), "row 0,row 1,row 3,row 2");
    EXPECT_EQ (listener.moved.back(), std::make_pair (0, 2));

    // Its own upper half, or the lower half of the row above: nothing happens.
    drag (1, 1, 4);
    drag (1, 0, 17);
    // Still the two moves from before, so neither of the last two drags was reported.
    EXPECT_EQ (listener.moved.size(), 2u);
    EXPECT_EQ (Texts(), "row 0,row 1,row 3,row 2");

    // Its own lower half: a refresh and a move by 0.
    drag (1, 1, 17);
    // Listeners are told of this move even though its offset is 0 and the order stays the same.
    EXPECT_EQ (listener.moved.back(), std::make_pair (1, 0));
    EXPECT_EQ (Texts(), "row 0,row 1,row 3,row 2");
}

TEST_F (OruListboxTest, NoDragStartsWithoutReorderOrDragOut)
{
    Fill (3);
    Show();

    auto start = RowArea (0).getCentre();
    UiDriver::MouseDown (list, start);
    UiDriver::MouseDrag (list, start + juce::Point<int> (0, 20));
    UiDriver::MouseDrag (list, start + juce::Point<int> (0, 40));
    // Checked before the button is released, because the release would end a drag and hide that
    // one had begun.
    EXPECT_FALSE (list.isDragAndDropActive());
    UiDriver::MouseUp (list, start + juce::Point<int> (0, 40));

    // Rows of another list are not accepted even by a reorderable one.
    COruListbox other ("other");
    other.GetModel()->AppendItem ("x", {}, nullptr);
    // A row that belongs to the other list. Whether a drag is accepted depends on the source's
    // list as well as on the target being reorderable.
    COruListBoxItem stranger (&other, 0);
    list.GetModel()->bReorderable = true;
    EXPECT_FALSE (Item (1).isInterestedInDragSource (DragAt (&stranger, 5)));
    EXPECT_TRUE (Item (1).isInterestedInDragSource (DragAt (&Item (0), 5)));
}

TEST_F (OruListboxTest, DragDescriptionDependsOnTheModel)
{
    Fill (3);
    auto* model = list.GetModel();
    juce::SparseSet<int> rows;
    // The end of a range is exclusive, so this adds rows 0 and 1, and the next call adds row 5.
    // The list has three rows, so row 5 is left out of the description below.
    rows.addRange ({ 0, 2 });
    rows.addRange ({ 5, 6 });

    // A void description tells the JUCE list box not to start a drag.
    EXPECT_TRUE (model->getDragSourceDescription (rows).isVoid());

    model->properties.allowDragOut = true;
    EXPECT_EQ (model->getDragSourceDescription (rows).toString(), "row 0, row 1");
    EXPECT_EQ (model->draggedRows, juce::Array<int> (0, 1));

    // Reordering takes precedence over dragging out: the description becomes a fixed text and the
    // remembered rows are cleared.
    model->bReorderable = true;
    EXPECT_EQ (model->getDragSourceDescription (rows).toString(), "row for dragging.ID");
    EXPECT_TRUE (model->draggedRows.isEmpty());
}
