/*
 * Tests the multi-column list on its own, without the combo box around it. Items go into a model,
 * a search text decides which of them are shown, and the shown ones are spread over several list
 * boxes, one for each column. Tests therefore turn a shown index into a column and a row before
 * they click. Listeners write into one shared log, which makes the order of their calls visible,
 * while sizes and painting are checked by numbers and single pixels.
 */
#include "DesignerUiTest.h"

#include "designer_ui/FancyDropdown.h"

namespace
{
// Writes each call to a log shared with other listeners, prefixed with its own name, so that one
// comparison checks both content and order. The log is held by reference and must outlive this
// object.
struct Picks : public CFancyDropdown::Listener
{
    Picks (juce::StringArray& log, const juce::String& name) : calls (log), me (name) {}

    void OnItemSelected (int row, const juce::Uuid& id, const juce::String& text) override
    {
        calls.add (me + " " + juce::String (row) + " " + text);
        lastId = id;
    }

    void OnClickOutsideDropdown (const juce::MouseEvent&) override { calls.add (me + " outside"); }
    void OnFocusLost (juce::Component::FocusChangeType) override { calls.add (me + " focus"); }

    juce::StringArray& calls;
    juce::String me;
    juce::Uuid lastId;
};

class FancyDropdownTest : public DesignerUiTest
{
protected:
    /** A text list with these items. */
    std::unique_ptr<CFancyDropdown> MakeList (const juce::StringArray& texts, int pictureHeight = 0)
    {
        // One value serves as both picture width and height; 60 is the minimum item width and
        // false means no search bar.
        auto list = std::make_unique<CFancyDropdown> (pictureHeight, pictureHeight, 60, false);

        for (auto& t : texts)
        {
            ids.add (juce::Uuid());
            list->model.AddItem (t, {}, ids.getLast(), 0);
        }

        // An empty search text matches every item, so the returned list shows all of them.
        list->model.SetSearchText ({});
        return list;
    }

    static juce::StringArray Shown (CFancyDropdown& list)
    {
        juce::StringArray texts;

        for (auto* item : list.model.shownItems)
            texts.add (item->text);

        return texts;
    }

    /** The column list and row showing a shown item. */
    static std::pair<juce::ListBox*, int> CellOf (CFancyDropdown& list, int index)
    {
        // With 10 rows per column, shown index 12 gives column 1, row 2. The result depends on the
        // current layout, so look it up again after a filter or size change.
        auto rows = list.GetRowsPerColumn();
        return { list.GetColumnList (index / rows), index % rows };
    }

    juce::Array<juce::Uuid> ids;
    juce::StringArray calls;
};
} // namespace

TEST_F (FancyDropdownTest, SearchKeepsItemsContainingTheTextIgnoringCase)
{
    auto list = MakeList ({ "small knob", "Slider", "Knob 2", "Oboe", "", "two words" });

    list->model.SetSearchText ("KNOB");
    EXPECT_EQ (Shown (*list), juce::StringArray ("small knob", "Knob 2"));

    list->model.SetSearchText ("ob");
    // "Oboe" matches through its capital "Ob", and both knobs through their last two letters.
    EXPECT_EQ (Shown (*list), juce::StringArray ("small knob", "Knob 2", "Oboe"));

    list->model.SetSearchText (" ");
    // A single space is searched for literally and not trimmed away; the item with empty text
    // drops out.
    EXPECT_EQ (Shown (*list), juce::StringArray ("small knob", "Knob 2", "two words"));

    list->model.SetSearchText ({});
    EXPECT_EQ (Shown (*list).size(), 6);
    EXPECT_EQ (Shown (*list)[1], "Slider");
}

TEST_F (FancyDropdownTest, ItemSizesFollowTheDefaultListLook)
{
    // The width is the larger of picture and minimum width plus 16: 100 + 16 = 116, and below 150
    // + 16 = 166. The height is the picture's plus 42, so 64 gives 106, while a list without
    // pictures has rows of 18.
    EXPECT_EQ (CFancyDropdown::ComputeItemSize (64, 64, 100), juce::Point<int> (116, 106));
    EXPECT_EQ (CFancyDropdown::ComputeItemSize (0, 0, 100), juce::Point<int> (116, 18));
    EXPECT_EQ (CFancyDropdown::ComputeItemSize (150, 64, 100).x, 166);

    auto font = CFancyDropdown::GetDefaultFont();
    EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_EQ (font.getHeight(), 14.0f);

    CFancyDropdown list (64, 64, 100, true);
    EXPECT_TRUE (list.hasSearchBar);
    EXPECT_TRUE (list.selectedId.isNull());
    EXPECT_EQ (list.GetRowHeight(), 106);
    EXPECT_EQ (list.model.properties.pictureHeight, 64);
    EXPECT_EQ (list.model.properties.backgroundColour, juce::Colour (0xFF282828));
}

TEST_F (FancyDropdownTest, ChoosingAFilteredCellReportsItsRowNewestListenerFirst)
{
    auto list = MakeList ({ "Slider", "small knob", "Switch", "Knob 2" });
    Picks a (calls, "A"), b (calls, "B");
    list->listeners.add (&a);
    list->listeners.add (&b);
    UiDriver::TestWindow window (*list, 300, 200);

    list->model.SetSearchText ("knob");
    // Lays the columns out for the two items left, before a cell is looked up in them.
    list->RefreshLayout();

    auto [column, row] = CellOf (*list, 1);
    ASSERT_NE (column, nullptr);
    auto cell = column->getRowPosition (row, true);

    // The cell is taken when the button is released over it.
    UiDriver::MouseDown (*column, cell.getCentre());
    EXPECT_TRUE (calls.isEmpty());
    UiDriver::MouseUp (*column, cell.getCentre());

    // Row 1 is the position among the shown items, although "Knob 2" is item 3 of the full list;
    // the id identifies it regardless of the filter. JUCE's ListenerList calls the last added
    // listener first, hence B before A.
    EXPECT_EQ (calls, juce::StringArray ("B 1 Knob 2", "A 1 Knob 2"));
    EXPECT_EQ (a.lastId, ids[3]);
    EXPECT_EQ (list->selectedId, ids[3]);
}

TEST_F (FancyDropdownTest, SelectItemHighlightsOrClears)
{
    auto list = MakeList ({ "a", "b", "c" });
    UiDriver::TestWindow window (*list, 300, 200);
    list->RefreshLayout();

    auto selectedRows = [&]
    {
        auto n = 0;

        // Every column is a list box with a selection of its own, so only the sum shows that a
        // single cell is highlighted.
        for (int c = 0; c < list->GetNumColumns(); ++c)
            n += list->GetColumnList (c)->getNumSelectedRows();

        return n;
    };

    list->SelectItem (ids[2]);
    EXPECT_EQ (list->GetSelectedIndex(), 2);
    EXPECT_EQ (selectedRows(), 1);

    // A default-constructed Uuid is a new random one, which no item has. It differs from the null
    // id below, which clears the selection.
    list->SelectItem (juce::Uuid()); // no such item: the highlight stays
    EXPECT_EQ (selectedRows(), 1);

    list->SelectItem (juce::Uuid::null());
    EXPECT_EQ (selectedRows(), 0);
    EXPECT_EQ (list->GetSelectedIndex(), -1);
    EXPECT_TRUE (list->selectedId.isNull());
}

TEST_F (FancyDropdownTest, PicturesAreCentredAndTextAndSelectionDrawn)
{
    CFancyDropdown list (64, 64, 100, false);
    juce::Image narrow (juce::Image::ARGB, 20, 10, true), wide (juce::Image::ARGB, 200, 10, true);
    narrow.clear (narrow.getBounds(), juce::Colours::red);
    wide.clear (wide.getBounds(), juce::Colours::blue);
    list.model.AddItem ("narrow", narrow, {}, 0);
    list.model.AddItem ("wide", wide, {}, 0);
    list.model.SetSearchText ({});

    auto paint = [&] (int row, bool selected)
    {
        // The image starts fully transparent, so a pixel that painting never touched keeps an
        // alpha of 0. Its size is the item size for 64 by 64 pictures and a minimum width of 100.
        juce::Image image (juce::Image::ARGB, 116, 106, true);
        juce::Graphics g (image);
        list.model.paintListBoxItem (row, g, 116, 106, selected);
        return image;
    };

    // Narrow: centred; its top at (64 - 10) / 2 + 12.
    auto first = paint (0, false);
    // Horizontally the picture starts at (116 - 20) / 2 = 48, so 47 is the last pixel before it;
    // vertically at 27 + 12 = 39.
    EXPECT_EQ (first.getPixelAt (48, 39), juce::Colours::red);
    EXPECT_NE (first.getPixelAt (47, 39), juce::Colours::red);
    EXPECT_EQ (first.getPixelAt (1, 1), juce::Colour (0xFF282828));

    // Wide: starts at the left edge; selected cells get an outline in the selection colour.
    auto second = paint (1, true);
    // The picture is wider than the cell and would cover column 0 too, but the outline is drawn
    // over it there, so blue is first seen at x = 1.
    EXPECT_EQ (second.getPixelAt (1, 39), juce::Colours::blue);
    EXPECT_EQ (second.getPixelAt (0, 39), juce::Colour (0xFFFEE600));
    EXPECT_EQ (second.getPixelAt (50, 0), juce::Colour (0xFFFEE600));

    // Rows outside the list paint nothing.
    EXPECT_EQ (paint (5, false).getPixelAt (1, 1).getAlpha(), 0);
}

TEST_F (FancyDropdownTest, PressesOutsideAreReportedButNotOnTheEdge)
{
    auto list = MakeList ({ "a", "b" });
    Picks a (calls, "A");
    list->listeners.add (&a);
    UiDriver::TestWindow window (*list, 200, 100);

    juce::Component elsewhere;
    UiDriver::TestWindow other (elsewhere, 100, 100, { 500, 100 });

    // In a list 200 wide the last pixel is at 199, so 200 lies just beyond it.
    UiDriver::MouseDown (*list, { 200, 50 }); // the right edge counts as inside
    UiDriver::MouseUp (*list, { 200, 50 });
    EXPECT_TRUE (calls.isEmpty());

    UiDriver::MouseDown (elsewhere, { 50, 50 });
    UiDriver::MouseUp (elsewhere, { 50, 50 });
    EXPECT_EQ (calls, juce::StringArray ("A outside"));

    // Called directly, without moving the real focus, to check that the list passes the event on.
    list->focusLost (juce::Component::focusChangedDirectly);
    EXPECT_EQ (calls[1], "A focus");
}

//==============================================================================
TEST_F (FancyDropdownTest, MultiColumnLayout)
{
    juce::StringArray texts;

    for (int i = 0; i < 23; ++i)
        texts.add ("item " + juce::String (i));

    // 10 rows of 18 fit in 182 pixels less the outline (1 each side).
    auto list = MakeList (texts);
    UiDriver::TestWindow window (*list, 1000, 182);
    list->RefreshLayout();

    // 23 items at 10 rows per column fill two columns and leave 3 for the last.
    ASSERT_EQ (list->GetNumColumns(), 3);
    EXPECT_EQ (list->GetColumnList (0)->getModel()->getNumRows(), 10);
    EXPECT_EQ (list->GetColumnList (2)->getModel()->getNumRows(), 3);
    EXPECT_EQ (list->GetColumnList (1)->getName(), "list box 1");

    // Clicking in one column clears the selection shown in the others.
    list->SelectItem (ids[2]);
    auto* second = list->GetColumnList (1);
    // The top cell of the second column is item 10, while the highlight set before was on item 2
    // in the first column.
    UiDriver::Click (*second, second->getRowPosition (0, true).getCentre());
    EXPECT_EQ (list->GetColumnList (0)->getNumSelectedRows(), 0);
    EXPECT_EQ (second->getSelectedRow(), 0);

    // An empty list still gets one column.
    auto empty = MakeList ({});
    // Setting the size is enough to lay out the columns; neither a window nor RefreshLayout is
    // needed.
    empty->setSize (300, 100);
    EXPECT_EQ (empty->GetNumColumns(), 1);
    EXPECT_EQ (empty->GetColumnList (0)->getModel()->getNumRows(), 0);
}
