/*
 * Drives a combo box with simulated clicks and typing and checks what its listener hears and when
 * its drop-down closes. A test fills the box, may give it a parent for the pop-up, puts the main
 * component in a window and opens the list with a click. The clicks and keys then act on the list
 * or the search bar, and the recording listener keeps the reported values. Since parts of this run
 * through the message loop, the tests pump messages until a condition holds before they look at
 * the result.
 */
#include "DesignerUiTest.h"

#include "designer_ui/FancyComboBox.h"

namespace
{
struct Chosen : public CFancyComboBox::Listener
{
    explicit Chosen (CFancyComboBox& b) : box (b) {}

    void OnItemSelected (int index, const juce::Uuid& id, const juce::String& text) override
    {
        indices.add (index);
        ids.add (id);
        texts.add (text);
        // Asked during the callback, so it tells whether the drop-down was still open at the
        // moment of reporting. The field starts as true, so a false value also proves that a
        // callback ran.
        wasOpen = box.IsShowingDropdown();
    }

    void OnExtraButtonClicked (const TExtraButtonInfo& info) override
    {
        buttons.add (info.text);
        wasOpen = box.IsShowingDropdown();
    }

    CFancyComboBox& box;
    juce::Array<int> indices;
    juce::Array<juce::Uuid> ids;
    juce::StringArray texts, buttons;
    bool wasOpen = true;
};

/** The main interface stand-in the drop-down opens in. */
class FancyComboBoxTest : public DesignerUiTest
{
protected:
    FancyComboBoxTest()
    {
        main.setSize (800, 600);
        main.addAndMakeVisible (box);
        box.setBounds (50, 40, 200, 24);
        box.listeners.add (&chosen);
    }

    // Call this before Open. It adds each text both to the combo box's own items and to the
    // drop-down's model, in the same order, so that an index means the same item in both and
    // ids[n] belongs to item n.
    void Fill (const juce::StringArray& texts, int picture = 0, int minimumWidth = 80)
    {
        box.pictureWidth = box.pictureHeight = picture;
        box.minimumItemWidth = minimumWidth;
        auto& list = box.GetOrCreateDropdown();

        for (auto& t : texts)
        {
            ids.add (juce::Uuid());
            // The id is incremented before use because JUCE reserves item id 0 for "nothing
            // selected".
            box.addItem (t, ++box.nextItemId);
            list.model.AddItem (t, {}, ids.getLast(), 0);
        }
    }

    void Open()
    {
        // The point is relative to the box. A failed wait ends only this helper, not the calling
        // test, so the tests check the container or the open state again where they rely on it.
        UiDriver::Click (box, { 10, 10 });
        ASSERT_TRUE (PumpUntil ([this] { return box.IsShowingDropdown(); }));
        PumpFor (20);
    }

    /** Clicks the cell showing the index-th shown item. */
    void ClickCell (int index)
    {
        auto& list = *box.dropdown;
        // Items run down a column before the next one starts: with 5 rows, index 7 would be column
        // 1, row 2, and with 20 rows index 3 is column 0, row 3.
        auto* column = list.GetColumnList (index / list.GetRowsPerColumn());
        ASSERT_NE (column, nullptr);
        auto centre = column->getRowPosition (index % list.GetRowsPerColumn(), true).getCentre();
        UiDriver::Click (*column, centre);
    }

    juce::Component main;
    CFancyComboBox box;
    Chosen chosen{ box };
    juce::Array<juce::Uuid> ids;
};

// Only items 2 and 7 contain a "b", so typing that letter leaves exactly two rows.
juce::StringArray Numbered (int count)
{
    juce::StringArray texts;

    for (int i = 0; i < count; ++i)
        texts.add ((i == 2 || i == 7 ? "b item " : "a item ") + juce::String (i));

    return texts;
}
} // namespace

TEST_F (FancyComboBoxTest, ChoosingACellReportsItsIndexAndCloses)
{
    Fill (Numbered (20));
    box.popupParent = &main;
    UiDriver::TestWindow window (main, 800, 600);

    Open();
    ASSERT_NE (box.container, nullptr);
    EXPECT_EQ (box.container->getName(), "Dropdown Container");
    EXPECT_EQ (box.container->getParentComponent(), &main);
    // Passing false asks whether it is modal at all, not whether it is the foremost modal
    // component.
    EXPECT_TRUE (box.container->isCurrentlyModal (false));
    // Opens below the box, aligned with its left edge; text items use up to 20 rows.
    EXPECT_EQ (box.container->getPosition(), juce::Point<int> (50, 64));
    EXPECT_EQ (box.dropdown->GetRowsPerColumn(), 20);
    EXPECT_EQ (box.dropdown->getBounds(), box.container->getLocalBounds());

    ClickCell (3);
    ASSERT_EQ (chosen.indices, juce::Array<int> ({ 3 }));
    EXPECT_EQ (chosen.ids[0], ids[3]);
    EXPECT_EQ (chosen.texts[0], "a item 3");
    EXPECT_FALSE (chosen.wasOpen);
    EXPECT_FALSE (box.container->isVisible());
    EXPECT_EQ (box.container->getParentComponent(), nullptr);
}

TEST_F (FancyComboBoxTest, SearchReportsTheFullListPositionAndReopensUnfiltered)
{
    Fill (Numbered (20));
    box.popupParent = &main;
    box.showSearchBar = true;
    UiDriver::TestWindow window (main, 800, 600);

    Open();
    ASSERT_NE (box.searchBar, nullptr);
    EXPECT_TRUE (box.searchBar->isShowing());
    EXPECT_EQ (box.searchBar->getBounds(), juce::Rectangle<int> (0, 0, box.container->getWidth(), 24));
    EXPECT_EQ (box.dropdown->getY(), 24);

    ASSERT_TRUE (UiDriver::Focus (box.searchBar->GetSearchLabel()));
    UiDriver::TypeText ("b");
    // The typed text reaches the model by way of the message loop, so the row count is awaited,
    // not read at once.
    ASSERT_TRUE (PumpUntil ([this] { return box.dropdown->model.getNumRows() == 2; }));

    ClickCell (1);
    // Shown row 1 is the second "b" item, which is item 7 of the full list; the box reports that
    // position and not the filtered row.
    ASSERT_EQ (chosen.indices, juce::Array<int> ({ 7 }));
    EXPECT_EQ (chosen.texts[0], "b item 7");

    Open();
    EXPECT_EQ (box.dropdown->model.getNumRows(), 20);
    EXPECT_TRUE (box.searchBar->GetSearchLabel().getText().isEmpty());
    EXPECT_TRUE (box.searchBar->GetSearchText().isEmpty());
    // The choice made while filtered is still selected by its full position once all 20 rows are
    // back.
    EXPECT_EQ (box.dropdown->GetSelectedIndex(), 7);

    // The action message closes it too.
    box.sendActionMessage ("KillDropdown");
    // JUCE delivers action messages asynchronously, so the drop-down is still open until the loop
    // has run.
    ASSERT_TRUE (PumpUntil ([this] { return ! box.IsShowingDropdown(); }));
}

TEST_F (FancyComboBoxTest, PressInTheSearchBarKeepsItOpenElsewhereCloses)
{
    Fill (Numbered (20));
    box.popupParent = &main;
    box.showSearchBar = true;
    UiDriver::TestWindow window (main, 800, 600);

    Open();
    UiDriver::Click (*box.searchBar, { 20, 5 });
    EXPECT_TRUE (box.IsShowingDropdown());

    UiDriver::Click (main, { 700, 550 });
    EXPECT_FALSE (box.IsShowingDropdown());
    // Closing by a press elsewhere must not count as a choice.
    EXPECT_TRUE (chosen.indices.isEmpty());
}

TEST_F (FancyComboBoxTest, ExtraButtonClosesFirstThenReports)
{
    // Wide picture items, so that the container leaves room for the button beside the search field.
    Fill (Numbered (20), 32, 150);
    box.popupParent = &main;
    box.showSearchBar = true;
    box.AddExtraButton ({ "Browse", juce::Uuid(), true, "skin" });
    UiDriver::TestWindow window (main, 800, 600);

    Open();
    ASSERT_EQ (box.searchBar->GetNumExtraButtons(), 1);
    auto* browse = box.searchBar->GetExtraButton (0);
    UiDriver::Click (*browse, { 5, 5 });

    EXPECT_EQ (chosen.buttons, juce::StringArray ("Browse"));
    EXPECT_FALSE (chosen.wasOpen);
    EXPECT_FALSE (box.IsShowingDropdown());
}

TEST_F (FancyComboBoxTest, PictureListsUseAtMostFiveRows)
{
    Fill (Numbered (20), 32);
    box.popupParent = &main;
    UiDriver::TestWindow window (main, 800, 600);

    Open();
    EXPECT_EQ (box.dropdown->GetRowsPerColumn(), 5);
    // A row is 42 pixels higher than its picture, here 74. At 5 rows the 20 items need 4 columns.
    EXPECT_EQ (box.dropdown->GetRowHeight(), 32 + 42);
    box.KillDropdown();
    box.KillDropdown(); // closing a closed box does no harm
    EXPECT_FALSE (box.IsShowingDropdown());
}

TEST_F (FancyComboBoxTest, WithoutParentTheDropdownIsAWindowOfItsOwn)
{
    Fill (Numbered (4));
    UiDriver::TestWindow window (main, 800, 600);

    Open();
    ASSERT_NE (box.container, nullptr);
    EXPECT_TRUE (box.container->isOnDesktop());
    // Without a popupParent the position is compared in screen coordinates: directly below the
    // box, which is 24 pixels high.
    EXPECT_EQ (box.container->getScreenPosition(), box.getScreenPosition() + juce::Point<int> (0, 24));

    ClickCell (1);
    EXPECT_EQ (chosen.indices, juce::Array<int> ({ 1 }));
    EXPECT_FALSE (box.container->isOnDesktop());

    // The framework's own pop-up state is cleared, so the next click opens it again.
    Open();
    EXPECT_TRUE (box.IsShowingDropdown());
    box.KillDropdown();
}
