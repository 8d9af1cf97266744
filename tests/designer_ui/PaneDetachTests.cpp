/*
 * Checks a pane's title-bar menu and its trip into a window of its own and back. The menu is first
 * read as a list of item ids for panes in different places and states, then opened by a right
 * click whose answer was queued beforehand. Detaching stores row, column and width in the pane's
 * detach record, takes the pane out of its row and makes it the content of a window; closing the
 * window puts it back from that record. Later tests write the record by hand and send key presses
 * to a detached window.
 */
#include "PaneTestSupport.h"

#include "designer_ui/DetachedWindow.h"

namespace
{
// Ids come in menu order, because the comparisons check position as well as presence. The iterator
// is left at its default of not entering submenus.
std::vector<int> ItemIds (const juce::PopupMenu& menu)
{
    std::vector<int> ids;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        ids.push_back (it.getItem().itemID);

    return ids;
}
} // namespace

TEST_F (PaneManagerTest, TitleBarMenuOffersWhatThePaneCanDo)
{
    Open (1008, 1004);
    manager->AddRow (0.8);
    manager->AddRow (0.2);
    // The last argument makes a pane detachable. The other two are added without it, so their
    // expected menus have no detachItem.
    auto* a = Add (0, 0.5, "a", 100, 100, true);
    auto* b = Add (0, 0.5, "b");
    auto* out = Add (1, 1.0, "out");

    using M = CPaneManager;
    // As the first pane of the upper row, a can move right and down but not left or up. The menus
    // of b and out follow from their places in the same way.
    EXPECT_EQ (ItemIds (manager->BuildTitleBarMenu (a)),
               (std::vector<int>{ M::detachItem, M::hideItem, M::maximizeItem, M::moveRowDownItem, M::moveRightItem }));
    EXPECT_EQ (ItemIds (manager->BuildTitleBarMenu (b)),
               (std::vector<int>{ M::hideItem, M::maximizeItem, M::moveRowDownItem, M::moveLeftItem }));
    EXPECT_EQ (ItemIds (manager->BuildTitleBarMenu (out)),
               (std::vector<int>{ M::hideItem, M::maximizeItem, M::moveRowUpItem }));

    // Maximised: restore instead of hide, never maximise; nothing above or beside is visible.
    manager->OnPaneMaximized (a);
    EXPECT_EQ (ItemIds (manager->BuildTitleBarMenu (a)), (std::vector<int>{ M::detachItem, M::restoreItem }));
    // Needed before the next step: while a is maximised its neighbours are hidden, and the move
    // items would be absent for that reason alone.
    manager->OnPaneRestored (a);

    // Minimised: hide but not maximise.
    a->SetState (1);
    EXPECT_EQ (ItemIds (manager->BuildTitleBarMenu (a)),
               (std::vector<int>{ M::detachItem, M::hideItem, M::moveRowDownItem, M::moveRightItem }));
    a->SetState (0);

    // The only open pane of all rows cannot be detached; a pane no row holds gets no menu.
    manager->TogglePaneVisibility (b);
    manager->TogglePaneVisibility (out);
    // With b and out closed, a already fills the area, so maximise and the moves drop out together
    // with detach.
    EXPECT_EQ (ItemIds (manager->BuildTitleBarMenu (a)), (std::vector<int>{ M::hideItem }));
    EXPECT_TRUE (ItemIds (manager->BuildTitleBarMenu (b)).empty());
}

TEST_F (PaneManagerTest, RightClickOnTheTitleBarOpensTheMenu)
{
    Open (1008, 1004);
    manager->AddRow (0.8);
    manager->AddRow (0.2);
    auto* a = Add (0, 0.5, "a");
    auto* b = Add (0, 0.5, "b");
    auto* out = Add (1, 1.0, "out");

    // A left click or a Ctrl-click opens nothing.
    UiDriver::Click (area, TitleOf (*a));
    UiDriver::Click (area, TitleOf (*a), false,
                     juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    // Gives a menu that opens late time to show up; without it the count of 0 would prove little.
    PumpFor (20);
    EXPECT_EQ (responder.GetNumRequests(), 0);

    // Queued before the click, since the menu takes its answer when it opens. The panes are
    // reordered in a later message, so the test waits for the new order.
    responder.PushMenuItem ("popup.pane.move right");
    UiDriver::Click (area, TitleOf (*a), false, juce::ModifierKeys::rightButtonModifier);
    ASSERT_TRUE (PumpUntil ([&] { return Order (0) == "b,a"; }));
    EXPECT_EQ (responder.GetLastRequest().kind, DialogLayer::Kind::popupMenu);
    EXPECT_EQ (b->getX(), 0);
    EXPECT_EQ (a->getRight(), 1008);

    responder.PushMenuItem ("popup.pane.move row up");
    UiDriver::Click (area, TitleOf (*out), false, juce::ModifierKeys::rightButtonModifier);
    ASSERT_TRUE (PumpUntil ([&] { return manager->GetRows()[0]->IndexOfOpenPane (out) == 0; }));
    // The rows swap places and keep their heights.
    EXPECT_EQ (out->getBounds(), juce::Rectangle<int> (0, 0, 1008, 200));
    // The row of out takes 0 to 200 and the bar 4 pixels, so a starts at 204 and its 800 pixels
    // end at 1004.
    EXPECT_EQ (a->getY(), 204);
    EXPECT_EQ (a->getBottom(), 1004);

    responder.PushMenuItem ("popup.pane.hide");
    UiDriver::Click (area, TitleOf (*out), false, juce::ModifierKeys::rightButtonModifier);
    ASSERT_TRUE (PumpUntil ([&] { return ! out->isVisible(); }));
    EXPECT_EQ (closed, 1);
    // Hiding out leaves its row without an open pane, so the other row gets the full height,
    // including the bar's 4 pixels.
    EXPECT_EQ (a->getBounds().getHeight(), 1004);

    // No choice does nothing.
    responder.PushResult (0);
    UiDriver::Click (area, TitleOf (*a), false, juce::ModifierKeys::rightButtonModifier);
    PumpFor (30);
    // Index 1, because moving the row of out up made the row of a and b the second one.
    EXPECT_EQ (Order (1), "b,a");
}

TEST_F (PaneManagerTest, DetachedPaneReturnsToItsPlaceWhenTheWindowCloses)
{
    Open (1000, 600);
    manager->AddRow (1.0);
    // Two bars of 4 leave 992 of the 1000 pixels, and 396 + 200 + 396 is 992. Each share therefore
    // equals a width in pixels, and b gets exactly 200.
    auto* a = Add (0, 396, "a");
    auto* b = Add (0, 200, "b", 100, 100, true);
    auto* c = Add (0, 396, "c");
    ASSERT_EQ (b->getWidth(), 200);

    manager->DetachPane (b, false);
    EXPECT_EQ (detached, 1);
    EXPECT_TRUE (b->IsDetached());
    ASSERT_NE (b->GetDetachedWindow(), nullptr);
    EXPECT_TRUE (b->GetDetachedWindow()->isOnDesktop());
    EXPECT_EQ (b->GetDetachedWindow()->getDesktopWindowStyleFlags(), 0xf9);
    EXPECT_EQ (b->GetDetachedWindow()->getContentComponent(), b);
    EXPECT_FALSE (b->GetTitleBar().isVisible());
    EXPECT_EQ (b->GetDetachRecord().row, 0);
    EXPECT_EQ (b->GetDetachRecord().column, 1);
    // The share is measured against the full parent width: 200 / 1000 is 0.2, while 200 / 992
    // would not be.
    EXPECT_DOUBLE_EQ (b->GetDetachRecord().widthProportion, 0.2);
    EXPECT_EQ (b->GetDetachRecord().width, 200);
    ASSERT_EQ (manager->GetDetachedPanes().size(), 1);

    // The gap is closed.
    EXPECT_EQ (Order (0), "a,c");
    EXPECT_EQ (Row (0).resizerBars.size(), 1);
    EXPECT_EQ (c->getRight(), 1000);
    EXPECT_EQ (c->getX(), a->getRight() + 4);

    // Hiding twice shows the window again.
    manager->TogglePaneVisibility (b);
    // For a detached pane the toggle acts on the window, and the pane stays detached.
    EXPECT_FALSE (b->GetDetachedWindow()->isVisible());
    EXPECT_TRUE (b->IsHiddenWhileDetached());
    manager->TogglePaneVisibility (b);
    EXPECT_TRUE (b->GetDetachedWindow()->isVisible());
    EXPECT_FALSE (b->IsHiddenWhileDetached());

    // A detached pane gets no title-bar menu.
    EXPECT_TRUE (ItemIds (manager->BuildTitleBarMenu (b)).empty());

    // Stands for the user closing the window. The recorded column 1 puts b back between a and c.
    b->GetDetachedWindow()->userTriedToCloseWindow();
    EXPECT_EQ (reattached, 1);
    EXPECT_FALSE (b->IsDetached());
    // The window object survives the close and is just taken off the desktop, so a non-null window
    // does not mean that the pane is detached; IsDetached tells that.
    EXPECT_FALSE (b->GetDetachedWindow()->isOnDesktop());
    EXPECT_TRUE (manager->GetDetachedPanes().isEmpty());
    EXPECT_EQ (b->getParentComponent(), &area);
    EXPECT_EQ (Order (0), "a,b,c");
    EXPECT_DOUBLE_EQ (Row (0).openPanes[1]->widthProportion, 0.2);
    EXPECT_EQ (Row (0).resizerBars.size(), 2);
    EXPECT_TRUE (b->GetTitleBar().isVisible());
    // The window state was kept for the next detach.
    EXPECT_TRUE (b->GetDetachRecord().windowState.isNotEmpty());
}

TEST_F (PaneManagerTest, RestoringDetachedPanesFromTheirRecords)
{
    Open (1000, 600);
    manager->AddRow (1.0);
    Add (0, 0.5, "a");
    auto* b = Add (0, 0.5, "b", 120, 90, true);

    {
        // A pane that was never detached has an unusable record and stays docked.
        LogCapture log;
        Row (0).GetListeners()[0]->OnDetachPane (b, &Row (0));
        // The last zero is formatted by juce::String as well, so the expected text follows the
        // library's way of writing a double.
        EXPECT_TRUE (log.Contains ("Restore detached pane error: row -1, col -1, w 0, w% " + juce::String (0.0)));
        EXPECT_FALSE (b->IsDetached());
        EXPECT_EQ (Order (0), "a,b");
    }

    {
        LogCapture log;
        manager->DetachPane (nullptr, false);
        EXPECT_TRUE (log.Contains ("detach pane error, pane null"));
    }

    // Saved as hidden: the window is made and hidden at once.
    auto& record = b->GetDetachRecord();
    // record refers to b's own record, so edits here change what OnDetachPane reads. Width and
    // share agree: 300 of 1000 pixels is 0.3.
    record.row = 0;
    record.column = 1;
    record.width = 300;
    record.widthProportion = 0.3;
    record.bStartHidden = true;

    LogCapture log;
    manager->OnDetachPane (b, &Row (0));
    EXPECT_TRUE (log.Contains ("restoring detached pane successful"));
    EXPECT_TRUE (b->IsDetached());
    ASSERT_NE (b->GetDetachedWindow(), nullptr);
    EXPECT_FALSE (b->GetDetachedWindow()->isVisible());
    EXPECT_TRUE (b->IsHiddenWhileDetached());
    EXPECT_EQ (Order (0), "a");

    // A saved position outside every display gives the window the pane's minimum size.
    b->GetDetachedWindow()->userTriedToCloseWindow();
    ASSERT_EQ (Order (0), "a,b");
    // Partly beyond the display's right and bottom edges.
    record.windowState = "1800 900 500 400";
    // The record is edited after the window has closed, because a close leaves a window state in
    // it. The saved size of 500 x 400 is given up with the position, and b gets its minimum of 120
    // x 90.
    record.bStartHidden = false;
    manager->OnDetachPane (b, &Row (0));
    ASSERT_TRUE (b->IsDetached());
    EXPECT_EQ (b->getWidth(), 120);
    EXPECT_EQ (b->getHeight(), 90);
    EXPECT_TRUE (b->GetDetachedWindow()->isVisible());
    b->GetDetachedWindow()->userTriedToCloseWindow();
}

TEST_F (PaneManagerTest, DetachedWindowKeysReachTheMainCommands)
{
    // A command target with the single command 42. It records each id it performs, so the test
    // sees how often a key press arrived.
    struct Target : public juce::ApplicationCommandTarget
    {
        juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
        void getAllCommands (juce::Array<juce::CommandID>& c) override { c.add (42); }
        void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
        {
            info.setInfo ("Answer", {}, {}, 0);
            info.commandID = id;
            // Registering the target turns this default key into a mapping in the command manager.
            info.addDefaultKeypress ('k', juce::ModifierKeys::commandModifier);
        }
        bool perform (const InvocationInfo& info) override
        {
            performed.add (info.commandID);
            return true;
        }
        juce::Array<int> performed;
    } target;

    juce::ApplicationCommandManager commands;
    commands.registerAllCommandsForTarget (&target);
    commands.setFirstCommandTarget (&target);

    Open (1000, 600);
    manager->SetCommandTarget (&target);
    manager->SetCommandManager (&commands);
    manager->AddRow (1.0);
    Add (0, 0.5, "a");
    auto* b = Add (0, 0.5, "b", 100, 100, true);
    manager->DetachPane (b, false);

    auto* window = b->GetDetachedWindow();
    // The mapped key is consumed and runs 42 once. The key j has no mapping, so keyPressed must
    // return false for it.
    EXPECT_TRUE (window->keyPressed (juce::KeyPress ('k', juce::ModifierKeys::commandModifier, 0), window));
    EXPECT_EQ (target.performed, juce::Array<int> (42));
    EXPECT_FALSE (window->keyPressed (juce::KeyPress ('j', juce::ModifierKeys::commandModifier, 0), window));

    // The target and the command manager are locals, while the pane manager belongs to the fixture
    // and lives longer. Its pointers are cleared before the locals go out of scope.
    window->userTriedToCloseWindow();
    manager->SetCommandTarget (nullptr);
    manager->SetCommandManager (nullptr);
}
