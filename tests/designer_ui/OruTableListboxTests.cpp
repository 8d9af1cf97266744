/*
 * Drives a table list box with text, picture and image columns, partly through its model and
 * painting calls and partly through simulated clicks in a window. The fixture fills three rows,
 * and the table subclass hands out its choice arrays when a drop-down is opened, so a test fills
 * those arrays before it clicks. Text choices take a queued menu answer and arrive later, which is
 * why those tests pump messages; picture choices open a container whose state is checked straight
 * after the click. The table's fields are read directly to check selection, layout and cell
 * content.
 */
#include "DesignerUiTest.h"

#include "designer_ui/OruTableListbox.h"

namespace
{
/** A table whose column 2 offers texts and column 3 pictures. */
class ChoiceTable : public COruTableListBox
{
public:
    // Each entry in columnInfos names its column by id. Column 1 has no entry and so serves as the
    // plain text column.
    ChoiceTable()
    {
        getHeader().addColumn ("Name", 1, 100);
        getHeader().addColumn ("Type", 2, 100);
        getHeader().addColumn ("Skin", 3, 100);
        getHeader().addColumn ("Picture", 4, 100);
        columnInfos.add ({ 2, TTableColumnInfo::textChoice });
        columnInfos.add ({ 3, TTableColumnInfo::pictureChoice });
        columnInfos.add ({ 4, TTableColumnInfo::image });
    }

    void FillTextDropdown (juce::Array<TTextDropdownInfo>& choices, int, int) override { choices.addArray (texts); }

    // Row and column are ignored, so every row offers the same pictures. The array is read again
    // at each opening, which lets a test add a choice between two clicks.
    void FillFancyDropdown (juce::Array<ChooserItem>& choices, int, int) override { choices.addArray (pictures); }

    juce::Array<TTextDropdownInfo> texts;
    juce::Array<ChooserItem> pictures;
};

// Joins row, column and text into one string per call, so a single comparison checks the arguments
// as well as the number of calls. The id is kept apart because it is random in each run.
struct PictureChoices : public COruTableListBox::Listener
{
    void OnFancyDropdownItemSelected (int row, int columnId, const juce::Uuid& id, const juce::String& text) override
    {
        seen.add (juce::String (row) + "/" + juce::String (columnId) + "/" + text);
        lastId = id;
    }

    juce::StringArray seen;
    juce::Uuid lastId;
};

// Row ids are kept in their first row order, so a test can still name a row after removals have
// shifted the indexes.
class TableTest : public DesignerUiTest
{
protected:
    TableTest()
    {
        thumbnail = juce::Image (juce::Image::ARGB, 40, 30, true);
        thumbnail.clear (thumbnail.getBounds(), juce::Colours::orange);

        for (int i = 0; i < 3; ++i)
        {
            rowIds.add (juce::Uuid());
            table.model.AppendRow (rowIds.getLast());
            table.model.SetItemText (i, 1, "row " + juce::String (i));
        }
    }

    // Index 1 is named Knob and the others skin 0, skin 2 and so on, which gives one name to look
    // up by text. The items point at the fixture's thumbnail; it is declared before table and
    // therefore outlives the table's array of pictures.
    void AddPictures (int count, bool withImages = true)
    {
        for (int i = 0; i < count; ++i)
            table.pictures.add (
                { i == 1 ? "Knob" : "skin " + juce::String (i), juce::Uuid(), withImages ? &thumbnail : nullptr });
    }

    // Relative to the table, which is what the clicks expect. Desktop coordinates need the table's
    // screen position added.
    juce::Point<int> CellCentre (int row, int columnId) { return table.GetCellBounds (row, columnId).getCentre(); }

    juce::Image thumbnail;
    ChoiceTable table;
    juce::Array<juce::Uuid> rowIds;
};
} // namespace

TEST_F (TableTest, RowsAndCells)
{
    COruListviewModel model;
    // A new model starts at index 0, while the fixture's table already holds rows 0 to 2 and so
    // returns 3.
    EXPECT_EQ (model.AppendRow ({}), 0);
    EXPECT_EQ (table.model.AppendRow ({}), 3);

    table.model.SetItemText (0, 2, "same");
    table.model.SetItemText (0, 2, "same");
    EXPECT_EQ (table.model.rows[0]->cells.size(), 2); // the name cell and one type cell

    juce::Uuid chosen;
    table.model.SetItemInfo (0, 2, "other", chosen);
    EXPECT_EQ (table.model.GetCell (0, 2)->text, "other");
    EXPECT_EQ (table.model.GetCell (0, 2)->id, chosen);

    // Invalid rows are ignored.
    table.model.SetItemText (-1, 1, "x");
    table.model.SetItemText (99, 1, "x");
    table.model.RemoveRowByIndex (99);
    EXPECT_EQ (table.model.getNumRows(), 4);
}

TEST_F (TableTest, RemovingTheSelectedRowSelectsTheNextOne)
{
    // Calls the model as the list box does after a selection change. The selection is remembered
    // by row id, not by index.
    table.model.selectedRowsChanged (1);
    EXPECT_EQ (table.model.selectedRowId, rowIds[1]);

    // Rows 0, 1, 2 become 0, 2, so index 1 now holds the former row 2 and the selection takes over
    // its id.
    table.model.RemoveRowByIndex (1);
    EXPECT_EQ (table.model.selectedRowId, rowIds[2]);

    table.model.RemoveRowByIndex (1); // the last row, selected
    EXPECT_TRUE (table.model.selectedRowId.isNull());

    // One row is left, so index 7 is out of range and must leave a null id.
    table.model.selectedRowsChanged (7);
    EXPECT_TRUE (table.model.selectedRowId.isNull());
}

TEST_F (TableTest, PaintingRowsCellsAndPictures)
{

    // Each call paints into a fresh transparent image, so the sampled pixel shows just what the
    // row background drew.
    auto paintRow = [&] (int row, bool selected)
    {
        juce::Image image (juce::Image::ARGB, 200, 24, true);
        juce::Graphics g (image);
        table.model.paintRowBackground (g, row, 200, 24, selected);
        return image.getPixelAt (5, 5);
    };

    // Two more rows make indexes 3 and 4 valid. Row 3 gets the lighter stripe and row 4 the darker
    // one; selection replaces the stripe, as row 1 shows.
    table.model.AppendRow ({});
    table.model.AppendRow ({});
    EXPECT_EQ (paintRow (3, false), juce::Colour (0xFF363636));
    EXPECT_EQ (paintRow (4, false), juce::Colour (0xFF282828));
    EXPECT_EQ (paintRow (1, true), juce::Colour (0xFFFEE600));

    // No row background is painted here, so an alpha of 0 means the cell left that pixel alone.
    // The large bold font is there for letters with fully covered pixels, which the exact colour
    // counts below need.
    auto paintCell = [&] (int row, int columnId, bool selected, int w = 200, int h = 24)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        g.setFont (juce::Font (20.0f, juce::Font::bold));
        table.model.paintCell (g, row, columnId, w, h, selected);
        return image;
    };

    // A 100 x 50 picture in a 200 x 24 cell shows 40 x 20 at (80, 2), and stays fitted.
    juce::Image source (juce::Image::ARGB, 100, 50, true);
    source.clear (source.getBounds(), juce::Colours::blue);
    table.model.SetItemImage (0, 4, source);
    auto picture = paintCell (0, 4, false);
    // A margin of 2 above and below leaves 20 of 24 pixels, so 100 x 50 is scaled by 0.4 to 40 x
    // 20 and centred at (200 - 40) / 2 = 80. It covers x 80 to 119, and the two transparent
    // samples lie just outside at 79 and 120.
    EXPECT_EQ (picture.getPixelAt (80, 2), juce::Colours::blue);
    EXPECT_EQ (picture.getPixelAt (118, 20), juce::Colours::blue);
    EXPECT_EQ (picture.getPixelAt (79, 2).getAlpha(), 0);
    EXPECT_EQ (picture.getPixelAt (120, 10).getAlpha(), 0);
    // The scaled picture is held beside the source, which keeps its full size.
    EXPECT_EQ (table.model.GetCell (0, 4)->shownImage.getWidth(), 40);
    EXPECT_EQ (table.model.GetCell (0, 4)->sourceImage.getWidth(), 100);

    // A choice cell shows the arrow at the right: (width - 24, 1, 23, 22) for 24-pixel rows.
    auto choice = paintCell (0, 2, false);
    // No text was set in this cell, so the arrow depends on the column kind alone. Its area starts
    // at x 176; 177 lies inside it and 174 to its left.
    EXPECT_EQ (choice.getPixelAt (200 - 24 + 1, 3), juce::Colour (0xFF7A7B7B));
    EXPECT_EQ (choice.getPixelAt (200 - 26, 3).getAlpha(), 0);

    // In the selected row a choice cell keeps the row colour, framed in the selection colour;
    // its text stays in the cell text colour, while plain cells use the selected text colour.
    table.model.SetItemText (1, 2, "MMMM");
    auto selectedChoice = paintCell (1, 2, true);
    // The top edge shows the frame. The point (150, 12) lies right of the text and left of the
    // arrow, so it shows the row colour.
    EXPECT_EQ (selectedChoice.getPixelAt (5, 0), juce::Colour (0xFFFEE600));
    EXPECT_EQ (selectedChoice.getPixelAt (150, 12), juce::Colour (0xFF363636));
    // Counts exact matches. Blended pixels at the edges of letters do not match, so the text
    // checks ask for more than 10 instead of a fixed number.
    auto count = [] (const juce::Image& image, juce::Colour c)
    {
        auto n = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += image.getPixelAt (x, y) == c ? 1 : 0;

        return n;
    };
    EXPECT_GT (count (selectedChoice, juce::Colour (0xFFFFFFFF)), 10);

    table.model.SetItemText (1, 1, "MMMM");
    auto selectedPlain = paintCell (1, 1, true);
    EXPECT_GT (count (selectedPlain, juce::Colour (0xFF000000)), 10);
    EXPECT_EQ (count (selectedPlain, juce::Colour (0xFFFFFFFF)), 0);
}

TEST_F (TableTest, ColumnsFitTheWidth)
{
    // 402 wide with the outline of 1: four columns of exactly 100 (the framework rounds shares).
    UiDriver::TestWindow window (table, 402, 200);
    table.ResizeTableListbox();

    auto total = 0;

    for (int id = 1; id <= 4; ++id)
        total += table.getHeader().getColumnWidth (id);

    EXPECT_EQ (total, 400);
    EXPECT_FALSE (table.getHeader().isStretchToFitActive());
}

TEST_F (TableTest, TextChoiceMenuWritesTheChosenText)
{
    table.texts.add ({ "Knob", 11, false, true });
    table.texts.add ({ "Slider", 12, true, true });
    table.texts.add ({ "Switch", 13, false, true });
    UiDriver::TestWindow window (table, 400, 200);

    // The answer is queued before the click because the menu takes it when it opens. The choice
    // comes back in a later message, hence the wait for the id.
    responder.PushMenuItem ("Switch");
    UiDriver::Click (table, CellCentre (1, 2));
    ASSERT_TRUE (PumpUntil ([&] { return table.lastTextChoiceId == 13; }));

    auto& request = responder.GetLastRequest();
    EXPECT_EQ (request.kind, DialogLayer::Kind::popupMenu);
    // Slider is the one entry whose third value is true, so its id 12 is both preselected and
    // scrolled into view.
    EXPECT_EQ (request.menuOptions.getInitiallySelectedItemId(), 12);
    EXPECT_EQ (request.menuOptions.getItemThatMustBeVisible(), 12);
    EXPECT_EQ (request.menuOptions.getMinimumWidth(), table.getHeader().getColumnWidth (2));
    EXPECT_EQ (request.menuOptions.getMaximumNumColumns(), 1);
    EXPECT_EQ (request.menuOptions.getStandardItemHeight(), table.getHeader().getHeight());
    EXPECT_EQ (table.model.GetItemText (1, 2), "Switch");

    // A dismissed menu changes nothing; a right click or a plain column opens nothing.
    responder.PushResult (0);
    UiDriver::Click (table, CellCentre (0, 2));
    // Gives a late callback time to arrive; without the wait, the unchanged text would prove
    // little.
    PumpFor (30);
    EXPECT_EQ (table.model.GetItemText (0, 2), "");

    auto requests = responder.GetNumRequests();
    UiDriver::Click (table, CellCentre (0, 2), false, juce::ModifierKeys::rightButtonModifier);
    UiDriver::Click (table, CellCentre (0, 1));
    PumpFor (30);
    EXPECT_EQ (responder.GetNumRequests(), requests);
}

TEST_F (TableTest, PictureChoiceOpensTheListAndWritesTheCell)
{
    AddPictures (4);
    PictureChoices listener;
    table.listeners.add (&listener);
    // Written in capitals to show that the current text finds its choice without regard to case.
    table.model.SetItemText (2, 3, "KNOB");
    UiDriver::TestWindow window (table, 400, 200);

    // The table has the focus, as after any click in it; the list taking it must not close it.
    ASSERT_TRUE (UiDriver::Focus (table));
    UiDriver::Click (table, CellCentre (2, 3));
    ASSERT_TRUE (table.IsShowingDropdown());
    ASSERT_NE (table.container, nullptr);
    EXPECT_TRUE (table.container->isOnDesktop());
    EXPECT_TRUE (table.container->IsWatchingMouse());
    EXPECT_FALSE (table.showSearchBar);
    EXPECT_EQ (table.editRow, 2);
    EXPECT_EQ (table.editColumnId, 3);
    EXPECT_EQ (table.dropdown->selectedId, table.pictures[1].id); // 'KNOB' pre-selects 'Knob'

    // Below the cell, aligned with its left edge.
    auto cell = table.GetCellBounds (2, 3) + table.getScreenPosition();
    EXPECT_EQ (table.container->getScreenPosition(), cell.getBottomLeft());

    // Row 2 of the first column is the third picture, skin 2. The listener and the cell must both
    // receive its text and id.
    auto* column = table.dropdown->GetColumnList (0);
    UiDriver::Click (*column, column->getRowPosition (2, true).getCentre());

    EXPECT_FALSE (table.IsShowingDropdown());
    EXPECT_FALSE (table.container->isOnDesktop());
    EXPECT_EQ (listener.seen, juce::StringArray ("2/3/skin 2"));
    EXPECT_EQ (listener.lastId, table.pictures[2].id);
    EXPECT_EQ (table.model.GetItemText (2, 3), "skin 2");
    EXPECT_EQ (table.model.GetCell (2, 3)->id, table.pictures[2].id);
}

TEST_F (TableTest, SearchBarFromFifteenChoicesCountingThoseWithoutPictures)
{
    AddPictures (14);
    UiDriver::TestWindow window (table, 400, 200);

    UiDriver::Click (table, CellCentre (0, 3));
    EXPECT_TRUE (table.IsShowingDropdown());
    EXPECT_FALSE (table.showSearchBar);
    table.KillDropdown();

    // Brings the total to 15. The entry without a picture counts towards the search bar but is
    // left out of the list, so allItems stays at 14.
    table.pictures.add ({ "no picture", juce::Uuid(), nullptr });
    UiDriver::Click (table, CellCentre (0, 3));
    EXPECT_TRUE (table.IsShowingDropdown());
    EXPECT_TRUE (table.showSearchBar);
    EXPECT_EQ (table.dropdown->model.allItems.size(), 14);
    ASSERT_NE (table.searchBar, nullptr);
    EXPECT_TRUE (table.searchBar->isShowing());

    // A press outside the container closes it ("kill dropdown").
    table.actionListenerCallback ("kill dropdown");
    EXPECT_FALSE (table.IsShowingDropdown());
    table.actionListenerCallback ("kill dropdown"); // again: harmless
}

TEST_F (TableTest, LongChoiceTextsAreMeasuredAtMost200Wide)
{
    table.pictures.add ({ juce::String::repeatedString ("W", 40), juce::Uuid(), &thumbnail });
    UiDriver::TestWindow window (table, 400, 200);

    UiDriver::Click (table, CellCentre (0, 3));
    // The measured width is stored without the limit; the limit of 200 is applied when the column
    // is laid out, giving 216, and the container adds 2 more for 218.
    EXPECT_GT (table.minimumItemWidth, 200);
    EXPECT_EQ (table.pictureWidth, 40);
    EXPECT_EQ (table.pictureHeight, 30);
    EXPECT_EQ (table.dropdown->GetColumnWidth(), 200 + 16);
    EXPECT_EQ (table.container->getWidth(), 200 + 16 + 2);
    table.KillDropdown();
}

TEST_F (TableTest, NoPicturesNoList)
{
    AddPictures (3, false);
    UiDriver::TestWindow window (table, 400, 200);

    UiDriver::Click (table, CellCentre (0, 3));
    EXPECT_FALSE (table.IsShowingDropdown());
    EXPECT_EQ (table.container, nullptr);
}
