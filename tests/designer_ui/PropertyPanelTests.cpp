/*
 * Checks a property panel on a test window: its empty message, how it stacks, numbers and colours
 * rows within sections, how headers fold them, and how it scrolls. MakeRows builds rows,
 * addSection passes them to the panel, and the checks read back bounds or snapshot pixels. A
 * header is 22 high and a default row 25, and the expected positions build on these two. Rows
 * count the calls they get, so a test can tell one numbering or refresh from several.
 */
#include "DesignerUiTest.h"

#include "designer_ui/DesignerColourIds.h"
#include "designer_ui/PropertyPanel.h"

namespace
{
/** A row that counts what the panel does to it. */
class TestRow : public CPropertyComponentBase
{
public:
    explicit TestRow (const juce::String& name, int height = 25) : CPropertyComponentBase (name, height) {}

    void refresh() override { ++refreshes; }

    void SetRowNumber (int n) override
    {
        // The call has to be passed on: the row number the tests read back is kept by the base
        // class.
        ++numberings;
        CPropertyComponentBase::SetRowNumber (n);
    }

    int refreshes = 0, numberings = 0;
};

// Nothing in these tests deletes the rows; each array goes straight to addSection. The pointers
// copied into made are the same rows, so use them while their section still exists.
juce::Array<CPropertyComponentBase*> MakeRows (int count, juce::Array<TestRow*>* made = nullptr, int height = 25)
{
    juce::Array<CPropertyComponentBase*> rows;

    for (int i = 0; i < count; ++i)
    {
        auto* row = new TestRow ("row " + juce::String (i), height);
        rows.add (row);

        if (made != nullptr)
            made->add (row);
    }

    return rows;
}

class PropertyPanelTest : public DesignerUiTest
{
protected:
    CPropertyPanel panel;
};
} // namespace

TEST_F (PropertyPanelTest, EmptyPanelShowsItsMessageUntilASectionComes)
{
    UiDriver::TestWindow window (panel, 300, 200);

    EXPECT_TRUE (panel.isEmpty());
    EXPECT_EQ (panel.GetMessageWhenEmpty(), juce::translate ("(nothing selected)"));

    // The message is drawn in translucent black over the window's own background.
    auto withMessage = panel.createComponentSnapshot ({ 0, 0, 300, 30 });
    auto darkPixels = 0;

    // A snapshot starts out transparent, so a pixel with any alpha was painted. More than 20 of
    // them is enough to show text without tying the test to a font.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 300; ++x)
            darkPixels += withMessage.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

    EXPECT_GT (darkPixels, 20);

    panel.clear(); // nothing to clear: stays empty without fuss
    EXPECT_TRUE (panel.isEmpty());

    panel.addSection ("Knob", MakeRows (2));
    EXPECT_FALSE (panel.isEmpty());

    panel.clear();
    EXPECT_TRUE (panel.isEmpty());
    EXPECT_EQ (panel.getNumSections(), 0);
}

TEST_F (PropertyPanelTest, RowsAreNumberedPerSectionColouredAndStacked)
{
    UiDriver::TestWindow window (panel, 300, 400);
    juce::Array<TestRow*> first, second;

    panel.addSection ("First", MakeRows (3, &first));
    panel.addSection ("Second", MakeRows (2, &second), false, 0); // flag and index change nothing

    ASSERT_EQ (panel.getNumSections(), 2);
    auto* s1 = panel.getSection (0);
    auto* s2 = panel.getSection (1);
    EXPECT_EQ (s1->getName(), "First");
    EXPECT_EQ (s2->getName(), "Second");
    EXPECT_TRUE (s2->IsOpen());

    const juce::Colour even (0xFF363636), odd (0xFF282828);

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (first[i]->GetRowNumber(), i);
        EXPECT_EQ (first[i]->numberings, 1);
        EXPECT_EQ (first[i]->refreshes, 1);
        EXPECT_EQ (first[i]->findColour (juce::Label::outlineColourId), i % 2 == 0 ? even : odd);
        // Rows sit one pixel in from each side and follow the header: row 2 is at y = 22 + 50 = 72
        // and is 298 wide in a 300 wide section.
        EXPECT_EQ (first[i]->getBounds(), juce::Rectangle<int> (1, 22 + 25 * i, s1->getWidth() - 2, 25));
    }

    EXPECT_EQ (second[0]->GetRowNumber(), 0);
    EXPECT_EQ (second[1]->GetRowNumber(), 1);

    EXPECT_EQ (s1->getBounds(), juce::Rectangle<int> (0, 0, 300, 22 + 75));
    // The second section starts where the first ends, 22 + 75 = 97, and its own 72 bring the
    // scrolled content to 169.
    EXPECT_EQ (s2->getBounds(), juce::Rectangle<int> (0, 97, 300, 22 + 50));
    EXPECT_EQ (panel.getViewport().getViewedComponent()->getHeight(), 97 + 72);
}

TEST_F (PropertyPanelTest, HeaderSquareClickAndHeaderDoubleClickOpenAndClose)
{
    UiDriver::TestWindow window (panel, 300, 400);
    juce::Array<TestRow*> rows;
    panel.addSection ("Module", MakeRows (3, &rows));
    auto* section = panel.getSection (0);
    auto* holder = panel.getViewport().getViewedComponent();

    // A single click right of the square does nothing.
    UiDriver::Click (*section, { 40, 10 });
    EXPECT_TRUE (section->IsOpen());

    UiDriver::Click (*section, { 10, 10 });
    EXPECT_FALSE (section->IsOpen());
    EXPECT_EQ (section->getHeight(), 22);
    // The holder has to shrink with its section, or the panel would go on scrolling over empty
    // space.
    EXPECT_EQ (holder->getHeight(), 22);
    EXPECT_FALSE (rows[0]->isVisible()); // hidden, not deleted
    EXPECT_EQ (section->GetNumRows(), 3);

    // A double click anywhere on the header toggles once.
    UiDriver::DoubleClick (*section, { 150, 10 });
    EXPECT_TRUE (section->IsOpen());
    EXPECT_EQ (section->getHeight(), 22 + 75);
    EXPECT_TRUE (rows[2]->isVisible());

    // Clicks on the rows below the header change nothing.
    UiDriver::DoubleClick (*section, { 10, 40 });
    EXPECT_TRUE (section->IsOpen());
}

TEST_F (PropertyPanelTest, UntitledSectionHasNoHeaderAndCannotClose)
{
    UiDriver::TestWindow window (panel, 300, 400);
    panel.addSection ({}, MakeRows (2));
    auto* section = panel.getSection (0);

    // With an empty title the rows start at 0, and two of them make up the whole height of 50.
    EXPECT_EQ (section->GetTitleHeight(), 0);
    EXPECT_EQ (section->getHeight(), 50);
    EXPECT_EQ (section->GetRow (0)->getY(), 0);

    UiDriver::DoubleClick (*section, { 5, 2 });
    EXPECT_TRUE (section->IsOpen());
}

TEST_F (PropertyPanelTest, ScrollBarAppearingNarrowsTheSections)
{
    UiDriver::TestWindow window (panel, 300, 100);
    panel.addSection ("Short", MakeRows (1));
    EXPECT_EQ (panel.getSection (0)->getWidth(), 300);

    // The first section needs 22 + 25 = 47 and fits in 100. This one adds 22 + 250 = 272, so the
    // content of 319 brings in the vertical scroll bar, and the earlier section has to be narrowed
    // too.
    panel.addSection ("Long", MakeRows (10));
    auto visibleWidth = panel.getViewport().getMaximumVisibleWidth();

    EXPECT_LT (visibleWidth, 300);
    EXPECT_EQ (panel.getSection (0)->getWidth(), visibleWidth);
    EXPECT_EQ (panel.getSection (1)->getWidth(), visibleWidth);
    EXPECT_EQ (panel.getSection (1)->GetRow (0)->getWidth(), visibleWidth - 2);
}

TEST_F (PropertyPanelTest, WheelScrollsOnlyWithNoButtonHeld)
{
    UiDriver::TestWindow window (panel, 300, 100);
    panel.addSection ("Long", MakeRows (12));
    auto* row = panel.getSection (0)->GetRow (1);

    // Twelve rows make 322 of content in a view 100 high, so there is room to scroll and a
    // position of 0 must come from the held button.
    UiDriver::MouseDown (*row, { 5, 5 });
    UiDriver::Wheel (*row, { 5, 5 }, -0.5f);
    EXPECT_EQ (panel.getViewport().getViewPositionY(), 0);
    UiDriver::MouseUp (*row, { 5, 5 });

    UiDriver::Wheel (*row, { 5, 5 }, -0.5f);
    EXPECT_GT (panel.getViewport().getViewPositionY(), 0);
}

TEST_F (PropertyPanelTest, RowTooltipIsItsOwnText)
{
    struct TipRow : public TestRow
    {
        // setTooltip is called later with other text, yet getTooltip has to go on returning this
        // field.
        TipRow() : TestRow ("tip") { tooltipText = "the row's tip"; }
    } row;

    row.setTooltip ("something else");
    EXPECT_EQ (row.getTooltip(), "the row's tip");
}

TEST_F (PropertyPanelTest, LineUnderAnOddLastRow)
{
    UiDriver::TestWindow window (panel, 300, 200);
    auto lineAt = [this] (int y)
    {
        auto image = panel.createComponentSnapshot (panel.getLocalBounds());
        return image.getPixelAt (150, y);
    };

    // Two rows: the last one is number 1, odd, and a separator line lies just under it.
    panel.addSection ("Two", MakeRows (2));
    // The section covers y = 0 to 71, so 73 lies just below it; three pixels further down has to
    // be clear again.
    auto under = 22 + 50 + 1;
    EXPECT_GT (lineAt (under).getAlpha(), 0);
    EXPECT_EQ (lineAt (under).getRed(), 0x7B);
    EXPECT_EQ (lineAt (under + 3).getAlpha(), 0);

    // Three rows: the last one is even and no line is drawn.
    panel.clear();
    panel.addSection ("Three", MakeRows (3));
    EXPECT_EQ (lineAt (22 + 75 + 1).getAlpha(), 0);
}
