/*
 * Tests a list box that spreads the rows of one model over column lists placed side by side. The
 * plain tests build a box without a window and call it directly to check layout, index mapping,
 * scrolling and key handling. The fixture tests put a box into a host window and send it keys,
 * wheel notches, clicks and pointer moves. In both, a recording model notes the item index that a
 * column or the box passes on, and a fixed scroll bar width makes the number of rows per column
 * predictable.
 */
#include "InWindowFixture.h"
#include "host_ui/MultiColumnListBox.h"

namespace
{
/** A list of n rows that records what the columns forward to it. */
struct RecordingModel : juce::ListBoxModel
{
    explicit RecordingModel (int rows) : numRows (rows) {}

    int getNumRows() override { return numRows; }
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    void listBoxItemClicked (int row, const juce::MouseEvent&) override { clicked.add (row); }
    void returnKeyPressed (int row) override { returned.add (row); }
    // Puts the index into the text, so a test can tell whether a column passed on its own row
    // number or the item's index in the whole list.
    juce::String getTooltipForRow (int row) override { return "row " + juce::String (row); }

    int numRows;
    juce::Array<int> clicked, returned;
};

/** Opens the owner's settings to the tests. */
struct TestListBox : MultiColumnListBox
{
    using MultiColumnListBox::border;
    using MultiColumnListBox::keyboardNavigation;
    using MultiColumnListBox::MultiColumnListBox;
    using MultiColumnListBox::selectOnMouseDown;
};

/** A look whose scroll bars are 20 pixels wide, so that the overflow layout is known. */
struct WideScrollBarLook : juce::LookAndFeel_V4
{
    int getDefaultScrollbarWidth() override { return 20; }
};

/** A box of columns 100 wide with rows 10 high over a recording model, laid out at a size. */
struct LaidOutBox
{
    // The look and the border are set before the size, so that the layout made by setSize already
    // uses them.
    LaidOutBox (int items, int width, int height, int border = 0) : model (items)
    {
        box.setLookAndFeel (&look);
        box.border = border;
        box.setSize (width, height);
    }

    // The model and the look come before the box, which points to both, so that the box is
    // destroyed first.
    RecordingModel model;
    WideScrollBarLook look;
    TestListBox box{ &model, 100, 10 };
};

// Asks each column's own model, left to right, so 23 items in columns of ten give 10, 10, 3.
juce::Array<int> RowsOfColumns (MultiColumnListBox& box)
{
    juce::Array<int> rows;

    for (int i = 0; i < box.GetNumColumns(); ++i)
        rows.add (box.GetColumnList (i)->getModel()->getNumRows());

    return rows;
}

/** The selected item of every column list, -1 where none is selected. */
juce::Array<int> SelectedRows (MultiColumnListBox& box)
{
    juce::Array<int> rows;

    for (int i = 0; i < box.GetNumColumns(); ++i)
        rows.add (box.GetColumnList (i)->getSelectedRow());

    return rows;
}
} // namespace

TEST (MultiColumnListBox, ColumnsFillTopToBottomThenLeftToRight)
{
    // Components need JUCE's message manager; declared first, this object outlives every box made
    // in the test.
    const juce::ScopedJuceInitialiser_GUI gui;

    struct Case
    {
        const char* what;
        int items, width, height, border;
        // Whole rows that fit the available height, but at least one. A height of 100 gives 10
        // rows; with the scroll bar it is (100 - 20) / 10 = 8; a height of 19 gives 1, and a
        // height of 5 is raised from 0 to 1.
        int rowsPerColumn;
        juce::Array<int> columnRows;
        // The available height less the scroll bar where there is one: 3 columns need 300 pixels,
        // so a width of 150 overflows and leaves 100 - 20 = 80.
        int contentHeight;
    };

    // Column width 100, row height 10, scroll bars 20 wide.
    const Case cases[] = {
        { "23 items, 10 a column", 23, 300, 100, 0, 10, { 10, 10, 3 }, 100 },
        { "an exact fit", 20, 200, 100, 0, 10, { 10, 10 }, 100 },
        { "the outline is left out", 23, 300, 102, 1, 10, { 10, 10, 3 }, 100 },
        { "too narrow: rows above the scroll bar", 23, 150, 100, 0, 8, { 8, 8, 7 }, 80 },
        { "no items, one empty column", 0, 300, 100, 0, 10, { 0 }, 100 },
        { "lower than a row, one a column", 3, 300, 5, 0, 1, { 1, 1, 1 }, 5 },
        { "one row's room counts as one", 2, 300, 19, 0, 1, { 1, 1 }, 19 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LaidOutBox laidOut (c.items, c.width, c.height, c.border);
        auto& box = laidOut.box;

        EXPECT_EQ (box.GetRowsPerColumn(), c.rowsPerColumn);
        EXPECT_EQ (RowsOfColumns (box), c.columnRows);

        const auto columns = c.columnRows.size();
        // The outline takes its width off both sides: 102 - 2 x 1 = 100.
        const auto available = c.height - 2 * c.border;
        auto* content = box.GetViewport().getViewedComponent();
        ASSERT_NE (content, nullptr);
        EXPECT_EQ (content->getWidth(), columns * 100);
        EXPECT_EQ (content->getHeight(), c.contentHeight);
        EXPECT_EQ (box.GetViewport().getBounds(),
                   juce::Rectangle<int> (c.border, c.border, c.width - 2 * c.border, available));

        for (int i = 0; i < columns; ++i)
        {
            auto* list = box.GetColumnList (i);
            EXPECT_EQ (list->getName(), "list box " + juce::String (i));
            // The lists keep the full available height even where the scroll bar shortens the
            // content: 100 against 80 in the case that is too narrow.
            EXPECT_EQ (list->getBounds(), juce::Rectangle<int> (i * 100, 0, 100, available));
            EXPECT_EQ (list->getParentComponent(), content);
        }
    }
}

TEST (MultiColumnListBox, ColumnsForwardWithTheirFirstIndexAndKeepIndicesOverANewLayout)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    LaidOutBox laidOut (23, 300, 100);
    auto& box = laidOut.box;

    // The third column starts at item 20, so its row 2 is item 22 and its row 1 is item 21.
    auto* third = box.GetColumnList (2)->getModel();
    EXPECT_EQ (third->getTooltipForRow (2), "row 22");
    third->returnKeyPressed (1);
    EXPECT_EQ (laidOut.model.returned, juce::Array<int> (21));

    // The selection survives a new layout; the rows move with the new column height.
    box.selectItem (12, true, true);
    // A height of 60 holds 6 rows, so 23 items now take 4 columns, which fit into 400 pixels
    // without a scroll bar.
    box.setSize (400, 60);
    EXPECT_EQ (box.GetRowsPerColumn(), 6);
    EXPECT_EQ (box.GetSelectedIndex(), 12);

    // Past the last column nothing changes; a negative index clears.
    box.selectItem (12, true, true);
    // With 6 rows a column, item 12 is row 0 of the column at index 2.
    EXPECT_EQ (SelectedRows (box), juce::Array<int> ({ -1, -1, 0, -1 }));
    // Item 40 would belong to column 40 / 6 = 6, but the last column has index 3.
    box.selectItem (40, true, false);
    EXPECT_EQ (box.GetSelectedIndex(), 12);
    box.selectItem (-1, true, false);
    EXPECT_EQ (box.GetSelectedIndex(), -1);
}

TEST (MultiColumnListBox, SelectingScrollsOnlyWhenTheItemIsOutOfView)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    LaidOutBox laidOut (100, 200, 120); // 10 columns of 10 above the scroll bar, two in view
    auto& box = laidOut.box;

    struct Case
    {
        int viewX, index, expectedViewX;
    };

    // First visible column f and v = 1 visible column: items up to (f + 2) x 10 stay where they are.
    const Case cases[] = {
        { 0, 15, 0 },     { 0, 20, 0 },     { 0, 21, 200 },   { 0, 95, 800 },
        { 300, 29, 200 }, { 300, 30, 300 }, { 250, 30, 250 }, { 240, 15, 100 },
    };

    // Item 21 lies past the limit of 20 for a view at 0, so its column 2 is brought to the left
    // edge at 200. Item 95 is in column 9, but 900 is cut to 800, as the content is 1000 wide and
    // the view shows 200. From 300, item 29 lies to the left in column 2, which takes the view
    // back to 200.
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("view at " + juce::String (c.viewX) + ", item " + juce::String (c.index));
        // The cases share one box, so each must set its own starting view instead of inheriting
        // the last one.
        box.GetViewport().setViewPosition (c.viewX, 0);
        box.selectItem (c.index, false, true);
        EXPECT_EQ (box.GetViewport().getViewPositionX(), c.expectedViewX);
        EXPECT_EQ (box.GetSelectedIndex(), c.index);
    }

    box.GetViewport().setViewPosition (0, 0);
    // With true as the second argument the view stays at 0, although item 95 is far out of sight.
    box.selectItem (95, true, true);
    EXPECT_EQ (box.GetViewport().getViewPositionX(), 0);
}

TEST (MultiColumnListBox, ArrowKeysMoveAcrossColumns)
{
    const juce::ScopedJuceInitialiser_GUI gui;

    struct Case
    {
        int from;
        int key;
        int to; // -1: the key is not consumed
    };

    // 23 items in columns of 10, 10 and 3.
    const Case cases[] = {
        { 0, juce::KeyPress::upKey, 22 },     { -1, juce::KeyPress::upKey, 22 },
        { 5, juce::KeyPress::upKey, 4 },      { 22, juce::KeyPress::downKey, 0 },
        { 9, juce::KeyPress::downKey, 10 },   { -1, juce::KeyPress::downKey, 0 },
        { 15, juce::KeyPress::leftKey, 5 },   { 5, juce::KeyPress::leftKey, -1 },
        { 22, juce::KeyPress::leftKey, 12 },  { 5, juce::KeyPress::rightKey, 15 },
        { 15, juce::KeyPress::rightKey, 22 }, // shorter last column
        { 21, juce::KeyPress::rightKey, -1 }, { 5, 'a', -1 },
        { 5, juce::KeyPress::returnKey, -1 },
    };

    // Up from the first item or from no selection wraps to 22, and down from 22 wraps to 0. Right
    // from 15 aims at 25, which does not exist, and lands on the last item, 22. Left from the
    // first column and right from the last one have no target, so the key is not consumed.
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("from " + juce::String (c.from) + " key " + juce::String (c.key));
        // A fresh box and model for each case, so that returned holds only what this one key
        // caused.
        LaidOutBox laidOut (23, 300, 100);
        auto& box = laidOut.box;
        auto& model = laidOut.model;
        box.keyboardNavigation = true;
        box.selectItem (c.from, true, true);

        EXPECT_EQ (box.keyPressed (juce::KeyPress (c.key)), c.to >= 0);
        EXPECT_EQ (box.GetSelectedIndex(), c.to >= 0 ? c.to : c.from);

        if (c.to >= 0)
        {
            // A move by arrow key is also reported to the model through returnKeyPressed, with the
            // index of the new item.
            EXPECT_EQ (model.returned, juce::Array<int> (c.to));
            // Item 22 must show as row 2 of column 2. Once that entry is overwritten with -1, the
            // whole array must be -1, which proves that the column left behind was cleared.
            auto selected = SelectedRows (box);
            EXPECT_EQ (selected[c.to / 10], c.to % 10);
            selected.set (c.to / 10, -1);
            EXPECT_EQ (selected, juce::Array<int> ({ -1, -1, -1 }));
        }
        else
        {
            EXPECT_TRUE (model.returned.isEmpty());
        }
    }
}

//==============================================================================
namespace
{
/** The box's parent; records the keys that reach it. */
struct KeyCatcher : juce::Component
{
    // A key gets here only if the components below did not consume it; returning true ends its
    // journey.
    bool keyPressed (const juce::KeyPress& key) override
    {
        keys.add (key.getKeyCode());
        return true;
    }

    juce::Array<int> keys;
};

class MultiColumnListBoxWindowTest : public InWindowTest
{
protected:
    void SetUp() override
    {
        InWindowTest::SetUp();

        // A fatal assertion in the base SetUp returns only from that function, so this one has to
        // stop by itself before it uses host.
        if (HasFatalFailure())
            return;

        host->addAndMakeVisible (parent);
        parent.setBounds (0, 0, 600, 400);
        parent.addAndMakeVisible (box);
        box.setLookAndFeel (&look);
        box.setBounds (10, 10, 200, 100); // 6 columns of 8 above the scroll bar, two in view
        ASSERT_TRUE (WaitFor ([this] { return box.isShowing(); }));
    }

    // The box leaves the window and lets go of the look before the base class takes the window
    // down.
    void TearDown() override
    {
        parent.removeChildComponent (&box);
        box.setLookAndFeel (nullptr);
        InWindowTest::TearDown();
    }

    /** The centre of a row of a column list, in the list's coordinates. */
    juce::Point<int> RowCentre (int column, int row)
    {
        return box.GetColumnList (column)->getRowPosition (row, true).getCentre();
    }

    RecordingModel model{ 47 };
    WideScrollBarLook look;
    KeyCatcher parent;
    TestListBox box{ &model, 100, 10 };
};
} // namespace

TEST_F (MultiColumnListBoxWindowTest, ArrowKeysReachTheBoxOnlyWithKeyboardNavigation)
{
    ASSERT_EQ (box.GetNumColumns(), 6);
    box.selectItem (5, true, true);
    auto& viewport = box.GetViewport();
    // With the focus on the viewport, a key that is not consumed travels up from the viewport
    // through the box to the parent.
    viewport.setWantsKeyboardFocus (true);
    viewport.grabKeyboardFocus();
    ASSERT_TRUE (WaitFor ([&] { return viewport.hasKeyboardFocus (false); }));

    // Switched off, neither the viewport nor the box consumes the key: the parent gets it.
    PressKey (0xff54); // Down
    ASSERT_TRUE (WaitFor ([this] { return parent.keys.size() == 1; }));
    EXPECT_EQ (parent.keys[0], juce::KeyPress::downKey);
    EXPECT_EQ (box.GetSelectedIndex(), 5);

    box.keyboardNavigation = true;
    XEvents::PressKey (*host, 0xff53); // Right
    // With 8 rows a column, one column to the right of item 5 is item 5 + 8 = 13; the Up key then
    // gives 12, which is row 4 of column 1.
    ASSERT_TRUE (WaitFor ([this] { return box.GetSelectedIndex() == 13; }));
    XEvents::PressKey (*host, 0xff52); // Up
    ASSERT_TRUE (WaitFor ([this] { return box.GetSelectedIndex() == 12; }));
    EXPECT_EQ (model.returned, juce::Array<int> ({ 13, 12 }));
    EXPECT_EQ (SelectedRows (box), juce::Array<int> ({ -1, 4, -1, -1, -1, -1 }));
    // Still only the first Down key: the box consumed the other two.
    EXPECT_EQ (parent.keys.size(), 1);
}

TEST_F (MultiColumnListBoxWindowTest, OneWheelNotchScrollsOneColumnToABoundary)
{
    auto& viewport = box.GetViewport();
    ASSERT_TRUE (viewport.getHorizontalScrollBar().isVisible());
    auto* first = box.GetColumnList (0);

    XEvents::Wheel (*first, RowCentre (0, 2), false);
    // Waits for the first movement only; Settle then lets the scrolling finish, so that the final
    // position is compared and not one on the way.
    ASSERT_TRUE (WaitFor ([&] { return viewport.getViewPositionX() != 0; }));
    Settle();
    EXPECT_EQ (viewport.getViewPositionX(), 100);

    // Back by one column; off a boundary, the view snaps to the nearest one after the step.
    auto* second = box.GetColumnList (1);
    XEvents::Wheel (*second, RowCentre (1, 2), true);
    ASSERT_TRUE (WaitFor ([&] { return viewport.getViewPositionX() != 100; }));
    Settle();
    EXPECT_EQ (viewport.getViewPositionX(), 0);

    viewport.setViewPosition (40, 0);
    // One step from 40 leads to 140, and the nearest column boundary is 100.
    XEvents::Wheel (*first, RowCentre (0, 2), false);
    ASSERT_TRUE (WaitFor ([&] { return viewport.getViewPositionX() != 40; }));
    Settle();
    EXPECT_EQ (viewport.getViewPositionX(), 100);

    // A wheel outside the box leaves it alone.
    viewport.setViewPosition (0, 0);
    XEvents::Wheel (parent, { 400, 300 }, false);
    // No change is expected that could be waited for, so the event is just given time to arrive.
    Settle();
    EXPECT_EQ (viewport.getViewPositionX(), 0);
}

TEST_F (MultiColumnListBoxWindowTest, ClickingAnItemClearsEveryOtherColumn)
{
    box.selectItem (2, true, true);
    auto* second = box.GetColumnList (1);

    Click (*second, RowCentre (1, 3));
    ASSERT_TRUE (WaitFor ([this] { return model.clicked.size() == 1; }));
    // Row 3 of the column at index 1 is item 8 + 3 = 11.
    EXPECT_EQ (model.clicked[0], 11);
    EXPECT_EQ (SelectedRows (box), juce::Array<int> ({ -1, 3, -1, -1, -1, -1 }));
    // The click selects a row in the column's list and reaches the model, while the index kept by
    // the box itself is -1 afterwards.
    EXPECT_EQ (box.GetSelectedIndex(), -1);
}

TEST_F (MultiColumnListBoxWindowTest, HoverFollowsThePointerAcrossColumns)
{
    auto* second = box.GetColumnList (1);
    XEvents::MouseMove (*second, RowCentre (1, 4));
    // Row 4 of the column at index 1 is item 8 + 4 = 12.
    ASSERT_TRUE (WaitFor ([this] { return box.GetHoverIndex() == 12; }));

    // Row 7 is the last one above the scroll bar; in the first column the row number equals the
    // item index.
    XEvents::MouseMove (*box.GetColumnList (0), RowCentre (0, 7));
    ASSERT_TRUE (WaitFor ([this] { return box.GetHoverIndex() == 7; }));

    // Outside the box the global listener clears it.
    XEvents::MouseMove (parent, { 400, 300 });
    ASSERT_TRUE (WaitFor ([this] { return box.GetHoverIndex() == -1; }));
}
