/*
 * Checks how panes share a row and rows share the area: first layout, bar drags, closing,
 * minimising, maximising and reordering by title bar. Each test opens an area, adds rows with a
 * height share and then panes with a width share, and compares pixel bounds after simulated input
 * or direct handler calls. Many sizes are chosen so that the 4-pixel bars leave round numbers:
 * 1008 is two bars and 1000 pixels of panes. Pane states appear as numbers: 0 normal, 1 minimised,
 * 2 maximised and 3 closed.
 */
#include "PaneTestSupport.h"

namespace
{
struct HorizontalCase
{
    int parentWidth;
    std::vector<double> proportions;
    std::vector<std::pair<int, int>> expected; // x and width of each pane
};
} // namespace

TEST_F (PaneManagerTest, FirstLayoutFollowsTheProportions)
{
    // Bars are taken off first, then each share is truncated. In the third case 1000 - 12 leaves
    // 988: 0.15 gives 148.2, so 148, and 0.35 gives 345.8, so 345. The last pane starts at 653 and
    // takes the remaining 347.
    const std::vector<HorizontalCase> cases{
        { 1000, { 1.0 }, { { 0, 1000 } } },
        { 1008, { 0.25, 0.5, 0.25 }, { { 0, 250 }, { 254, 500 }, { 758, 250 } } },
        { 1000, { 0.15, 0.35, 0.15, 0.35 }, { { 0, 148 }, { 152, 345 }, { 501, 148 }, { 653, 347 } } },
        // The last pane takes what truncation leaves.
        { 1006, { 1.0, 1.0, 1.0 }, { { 0, 332 }, { 336, 332 }, { 672, 334 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parentWidth);
        // The manager lets go of its panes when it goes: it goes first.
        manager.reset();
        panes.clear();
        Open (c.parentWidth, 600);
        manager->AddRow (1.0);

        for (size_t i = 0; i < c.proportions.size(); ++i)
            Add (0, c.proportions[i], "p" + juce::String ((int) i));

        // An assert, because the bar loop below pairs each bar with the pane of the same index.
        ASSERT_EQ (Row (0).resizerBars.size(), (int) c.proportions.size() - 1);

        // Panes are kept in the order they were added, which here is also their order from left to
        // right.
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_EQ (panes[(int) i]->getX(), c.expected[i].first) << i;
            EXPECT_EQ (panes[(int) i]->getWidth(), c.expected[i].second) << i;
            EXPECT_EQ (panes[(int) i]->getHeight(), 600);
        }

        for (int b = 0; b < Row (0).resizerBars.size(); ++b)
        {
            auto* bar = Row (0).resizerBars[b];
            EXPECT_EQ (bar->getX(), panes[b]->getRight());
            EXPECT_EQ (bar->getWidth(), 4);
        }
    }
}

TEST_F (PaneManagerTest, TwoRowsShareTheHeightWithABarBetween)
{
    Open (1000, 1004);
    manager->AddRow (0.8);
    manager->AddRow (0.2);
    auto* top = Add (0, 1.0, "top");
    auto* bottom = Add (1, 1.0, "bottom");

    ASSERT_EQ (manager->GetResizerBars().size(), 1);
    auto* bar = manager->GetResizerBars()[0];
    // One bar leaves 1000 of the 1004 pixels, split 0.8 to 0.2 into 800 and 200.
    EXPECT_EQ (top->getBounds(), juce::Rectangle<int> (0, 0, 1000, 800));
    EXPECT_EQ (bar->getBounds(), juce::Rectangle<int> (0, 800, 1000, 4));
    EXPECT_EQ (bottom->getBounds(), juce::Rectangle<int> (0, 804, 1000, 200));

    // A row with one pane has no bar of its own.
    EXPECT_TRUE (Row (0).resizerBars.isEmpty());

    // Dragging the bar between rows moves the boundary, within the minimum heights.
    Drag ({ 500, 802 }, { 500, 702 });
    // The press at 802 lands inside the bar, which spans 800 to 803. Moving up by 100 takes the
    // top row from 800 to 700, and the bottom row gains the same 100.
    EXPECT_EQ (top->getHeight(), 700);
    EXPECT_EQ (bottom->getBounds(), juce::Rectangle<int> (0, 704, 1000, 300));

    // Moving down by 288 would make the top row 988 high and leave 12 for the bottom one. The
    // minimum of 100 stops the top row at 900.
    Drag ({ 500, 702 }, { 500, 990 });
    EXPECT_EQ (bottom->getHeight(), 100);
    EXPECT_EQ (top->getHeight(), 900);

    // The parent growing gives the last row the rest.
    area.setSize (1000, 1104);
    // Lays the rows out for the new height. The top row keeps 900 and the bar 4, so 1104 - 904 =
    // 200 goes to the last row.
    manager->UpdateSizesAndPositions();
    EXPECT_EQ (top->getHeight(), 900);
    EXPECT_EQ (bottom->getHeight(), 200);
}

TEST_F (PaneManagerTest, DraggingABarKeepsBothPanesAtLeastAtTheirMinimum)
{
    Open (1008, 600);
    manager->AddRow (1.0);
    auto* left = Add (0, 0.25, "left", 100);
    auto* middle = Add (0, 0.5, "middle", 100);
    auto* right = Add (0, 0.25, "right", 100);
    // The bar between left and middle. It starts at 250, so the press at 252 hits it; the panes
    // start at 0, 254 and 758.
    auto* bar = Row (0).resizerBars[0];

    Drag ({ 252, 300 }, { 52, 300 });
    // A move of 200 to the left would leave 50 pixels, so the minimum of 100 holds. The middle
    // pane keeps its right edge at 754 and grows to 754 - 104 = 650.
    EXPECT_EQ (left->getWidth(), 100);
    EXPECT_EQ (bar->getX(), 100);
    EXPECT_EQ (middle->getX(), 104);
    EXPECT_EQ (middle->getWidth(), 650);

    Drag ({ 102, 300 }, { 950, 300 });
    // The middle pane keeps its minimum; the growth stops there.
    EXPECT_EQ (middle->getWidth(), 100);
    // The middle pane's right edge stays at 754, so its minimum of 100 puts its left edge at 654
    // and the bar at 650. The right pane is not pushed.
    EXPECT_EQ (left->getWidth(), 650);
    EXPECT_EQ (right->getX(), 758);
    EXPECT_EQ (right->getWidth(), 250);
}

TEST_F (PaneManagerTest, ClosingAndShowingAPaneKeepsItsPlace)
{
    Open (1008, 600);
    manager->AddRow (1.0);
    auto* a = Add (0, 0.25, "a");
    auto* b = Add (0, 0.5, "b");
    auto* c = Add (0, 0.25, "c");

    ClickTitleButton (*b, CTitleBarButton::closeButton);
    EXPECT_FALSE (b->isVisible());
    EXPECT_EQ (b->GetState(), 3);
    EXPECT_EQ (closed, 1);
    EXPECT_EQ (Order (0), "a,c");
    EXPECT_EQ (Row (0).resizerBars.size(), 1);
    EXPECT_EQ (a->getX(), 0);
    EXPECT_EQ (c->getRight(), 1008);
    // The two remaining panes fill the 1008 pixels with one bar of 4 between them.
    EXPECT_EQ (c->getX(), a->getRight() + 4);

    manager->TogglePaneVisibility (b);
    EXPECT_TRUE (b->isVisible());
    EXPECT_EQ (b->GetState(), 0);
    EXPECT_EQ (Order (0), "a,b,c");
    EXPECT_EQ (Row (0).resizerBars.size(), 2);
    // The old width of 500 comes back as well as the old position, although the other two had
    // shared its space.
    EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (254, 0, 500, 600));
}

TEST_F (PaneManagerTest, MinimisedLastPaneIsAStripAtTheRightEdge)
{
    Open (1008, 600);
    manager->AddRow (1.0);
    auto* a = Add (0, 0.25, "a");
    auto* b = Add (0, 0.5, "b");
    auto* c = Add (0, 0.25, "c");
    // Minimising is switched on for this pane by hand. The buttons do not follow the flag by
    // themselves here, so they are updated before the click.
    c->GetTitleBar().allowedButtons |= CBasePaneTitleBar::allowMinimise;
    c->GetTitleBar().UpdateButtonStatesAndPositions();

    ClickTitleButton (*c, CTitleBarButton::minimiseButton);
    EXPECT_EQ (c->GetState(), 1);
    // The strip is 24 wide and keeps the row's height: 1008 - 24 = 984.
    EXPECT_EQ (c->getBounds(), juce::Rectangle<int> (984, 0, 24, 600));
    EXPECT_EQ (a->getWidth(), 250);
    EXPECT_EQ (b->getX(), 254);
    // The pane beside the strip takes the freed space up to 984, so 984 - 254 = 730. No gap is
    // left for the bar, which still exists but is hidden.
    EXPECT_EQ (b->getWidth(), 730);
    EXPECT_FALSE (Row (0).resizerBars[1]->isVisible());

    // A minimised pane shows only its restore button.
    EXPECT_TRUE (c->GetTitleBar().GetButton (CTitleBarButton::restoreButton).isVisible());
    EXPECT_FALSE (c->GetTitleBar().GetButton (CTitleBarButton::closeButton).isVisible());

    ClickTitleButton (*c, CTitleBarButton::restoreButton);
    EXPECT_EQ (c->GetState(), 0);
    // Just the minimum and the right edge are checked; the exact width after restoring is left
    // open.
    EXPECT_GE (c->getWidth(), 100);
    EXPECT_EQ (c->getRight(), 1008);
}

TEST_F (PaneManagerTest, MaximiseHidesTheRestAndRestoreBringsItBackWhenItFits)
{
    Open (1000, 1004);
    manager->AddRow (0.8);
    manager->AddRow (0.2);
    // The minimum heights matter on restore: 300 + 100 and a bar of 4 fit into 1004, so both rows
    // can come back.
    auto* a = Add (0, 0.5, "a", 100, 300);
    auto* b = Add (0, 0.5, "b", 100, 300);
    auto* out = Add (1, 1.0, "out", 100, 100);

    ClickTitleButton (*b, CTitleBarButton::maximiseButton);
    EXPECT_EQ (maximized, 1);
    EXPECT_EQ (b->GetState(), 2);
    EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (0, 0, 1000, 1004));
    EXPECT_FALSE (a->isVisible());
    EXPECT_FALSE (out->isVisible());
    EXPECT_FALSE (Row (1).bVisible);
    // With one row visible there is no boundary between rows, so their bar is gone as well.
    EXPECT_TRUE (manager->GetResizerBars().isEmpty());

    // Maximised: only the restore button shows, at the rightmost slot.
    auto& restoreButton = b->GetTitleBar().GetButton (CTitleBarButton::restoreButton);
    EXPECT_TRUE (restoreButton.isVisible());
    EXPECT_EQ (restoreButton.getX(), b->getWidth() - 16);
    EXPECT_FALSE (b->GetTitleBar().GetButton (CTitleBarButton::closeButton).isVisible());

    ClickTitleButton (*b, CTitleBarButton::restoreButton);
    EXPECT_EQ (restored, 1);
    EXPECT_EQ (b->GetState(), 0);
    EXPECT_TRUE (a->isVisible());
    EXPECT_TRUE (out->isVisible());
    EXPECT_TRUE (Row (1).bVisible);
    EXPECT_EQ (a->getHeight(), 800);
    EXPECT_EQ (out->getBounds(), juce::Rectangle<int> (0, 804, 1000, 200));
    EXPECT_EQ (b->getRight(), 1000);
}

TEST_F (PaneManagerTest, RestoredRowStaysAloneWhenTheOthersDoNotFit)
{
    Open (1000, 1004);
    manager->AddRow (0.5);
    manager->AddRow (0.5);
    auto* a = Add (0, 1.0, "a", 100, 300);
    // Minimum heights 300 + 720 and one bar exceed the 1004 pixels.
    auto* tall = Add (1, 1.0, "tall", 100, 720);

    // Calls the handlers directly instead of clicking the title buttons.
    manager->OnPaneMaximized (a);
    manager->OnPaneRestored (a);
    EXPECT_EQ (a->GetState(), 0);
    EXPECT_EQ (a->getHeight(), 1004);
    // 300 + 720 + 4 is 1024, so the second row stays hidden even though a is back in state 0.
    EXPECT_FALSE (Row (1).bVisible);
    EXPECT_FALSE (tall->isVisible());
}

TEST_F (PaneManagerTest, ClosingAMaximisedPaneAloneInItsRowShowsTheOtherRows)
{
    Open (1000, 1004);
    manager->AddRow (0.8);
    manager->AddRow (0.2);
    auto* a = Add (0, 1.0, "a");
    auto* out = Add (1, 1.0, "out");

    manager->OnPaneMaximized (out);
    EXPECT_FALSE (a->isVisible());

    // Its row has no other pane to show, so closing the maximised pane must bring back the hidden
    // row; otherwise the area would be empty.
    manager->buttonClicked (out, CBasePane::closeButtonType);
    EXPECT_TRUE (a->isVisible());
    EXPECT_TRUE (Row (0).bVisible);
    // The row of out now has no open pane and takes no height, so a gets all 1004 pixels instead
    // of its 0.8 share.
    EXPECT_EQ (a->getBounds(), juce::Rectangle<int> (0, 0, 1000, 1004));
    EXPECT_TRUE (manager->GetResizerBars().isEmpty());
}

TEST_F (PaneManagerTest, OnlyPaneOfOnlyVisibleRowBehavesAsMaximised)
{
    Open (800, 600);
    manager->AddRow (0.7);
    manager->AddRow (0.3);
    auto* a = Add (0, 1.0, "a");

    // The second row exists but is empty, so a already fills the area without being in state 2.
    EXPECT_TRUE (a->ShouldBehaveAsIfMaximized());
    a->GetTitleBar().UpdateButtonStatesAndPositions();
    auto& titleBar = a->GetTitleBar();
    EXPECT_TRUE (titleBar.GetButton (CTitleBarButton::closeButton).isVisible());
    EXPECT_EQ (titleBar.GetButton (CTitleBarButton::closeButton).getX(), 800 - 16);
    EXPECT_FALSE (titleBar.GetButton (CTitleBarButton::maximiseButton).isVisible());

    // Without close, the minimise button takes its place.
    titleBar.allowedButtons = CBasePaneTitleBar::allowMinimise | CBasePaneTitleBar::allowMaximise;
    // Changing allowedButtons shows no effect until this call. The rightmost slot, 16 pixels from
    // the edge, then goes to the minimise button.
    titleBar.UpdateButtonStatesAndPositions();
    EXPECT_FALSE (titleBar.GetButton (CTitleBarButton::closeButton).isVisible());
    EXPECT_TRUE (titleBar.GetButton (CTitleBarButton::minimiseButton).isVisible());
    EXPECT_EQ (titleBar.GetButton (CTitleBarButton::minimiseButton).getX(), 800 - 16);

    // A pane in the second row ends the special case, since a no longer has the area to itself.
    Add (1, 1.0, "b");
    EXPECT_FALSE (a->ShouldBehaveAsIfMaximized());
}

TEST_F (PaneManagerTest, TitleBarDragsReorderPanes)
{
    Open (1008, 600);
    manager->AddRow (1.0);
    auto* a = Add (0, 0.25, "a");
    auto* b = Add (0, 0.5, "b");
    auto* c = Add (0, 0.25, "c");

    // A few pixels: the panes go back to their places.
    Drag (TitleOf (*b), TitleOf (*b) + juce::Point<int> (6, 0));
    EXPECT_EQ (Order (0), "a,b,c");
    EXPECT_EQ (b->getX(), 254);
    // Both coordinates return to noDrag once the drag has ended, so no start point is left for
    // later mouse moves.
    EXPECT_EQ (manager->GetDragStart(), juce::Point<int> (CPaneManager::noDrag, CPaneManager::noDrag));

    // While dragging, the dragged pane follows the mouse and the passed pane makes room.
    auto start = TitleOf (*b);
    UiDriver::MouseDown (area, start);
    UiDriver::MouseDrag (area, start + juce::Point<int> (100, 0));
    UiDriver::MouseDrag (area, start + juce::Point<int> (200, 0));
    // The pane has moved by the mouse distance, 254 + 200 = 454, and c has not yet made way.
    EXPECT_EQ (b->getX(), 454);
    EXPECT_EQ (c->getX(), 758);
    UiDriver::MouseDrag (area, start + juce::Point<int> (300, 0));
    // At 300 pixels c jumps to 254, where b started, while the mouse button is still down.
    EXPECT_EQ (c->getX(), 254);
    UiDriver::MouseUp (area, start + juce::Point<int> (300, 0));
    PumpFor (10);

    EXPECT_EQ (Order (0), "a,c,b");
    EXPECT_EQ (a->getX(), 0);
    EXPECT_EQ (c->getX(), 254);
    // After the release b settles behind c: 250 + 4 + 250 + 4 = 508, and its 500 pixels end at
    // 1008.
    EXPECT_EQ (b->getX(), 508);
    EXPECT_EQ (b->getRight(), 1008);

    // The second pane dragged left by half the first pane's width goes to the front.
    Drag (TitleOf (*c), TitleOf (*c) - juce::Point<int> (125, 0));
    EXPECT_EQ (Order (0), "c,a,b");
    EXPECT_EQ (c->getX(), 0);
    EXPECT_EQ (a->getX(), 254);
}

TEST_F (PaneManagerTest, DraggingByItsOwnWidthSwaps)
{
    Open (1008, 600);
    manager->AddRow (1.0);
    auto* a = Add (0, 0.25, "a");
    auto* b = Add (0, 0.25, "b");
    auto* c = Add (0, 0.5, "c");
    ASSERT_EQ (b->getWidth(), 250);

    Drag (TitleOf (*b), TitleOf (*b) + juce::Point<int> (250, 0), 5);
    EXPECT_EQ (Order (0), "a,c,b");
    EXPECT_EQ (a->getX(), 0);
    EXPECT_EQ (c->getX(), 254);
    // Both panes keep their widths: c covers 254 to 754, the bar takes 4, and b starts at 758 with
    // its 250 pixels.
    EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (758, 0, 250, 600));
}
