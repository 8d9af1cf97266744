/*
 * Exercises a designer pane in a test window: where its scroll bars and title bar items stand, how
 * mouse and wheel input turn into offsets, states and listener calls, and which settings it saves.
 * Show puts the fixture's pane into a parent that counts the wheel events handed up to it, and a
 * recording listener collects the pane's callbacks. The expected positions follow from a title bar
 * 20 pixels high and scroll bars 16 pixels thick. Some changes arrive by message, so tests pump
 * the message loop between input and checks.
 */
#include "PaneTestSupport.h"

namespace
{
class BasePaneTest : public DesignerUiTest
{
protected:
    /** Shows the pane alone at the given size. */
    TestPane& Show (int width, int height)
    {
        window = std::make_unique<UiDriver::TestWindow> (holder, width, height, juce::Point<int> (40, 40));
        holder.addAndMakeVisible (pane);
        pane.setBounds (0, 0, width, height);
        return pane;
    }

    // Counts the wheel events that the pane does not use. juce::Component's default handler passes
    // such events up to the parent.
    struct Parent : public juce::Component
    {
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
        int wheels = 0;
    };

    // Members are destroyed in reverse order: pane, window, holder. The window is built around
    // holder and the pane becomes its child, so holder is declared first and goes last.
    Parent holder;
    std::unique_ptr<UiDriver::TestWindow> window;
    // 100 and 300 are the width and height the pane comes back to when it is restored from a
    // smaller size. The name becomes part of its settings keys.
    TestPane pane{ "Controls", 100, 300 };
};

// Keeps the callbacks in call order so that a test can compare whole lists. Those with an empty
// body leave no trace.
struct RecordingListener : public CBasePane::Listener
{
    void buttonClicked (CBasePane*, CBasePane::TTitleBarButtonType type) override { buttons.add ((int) type); }
    void OnButtonClicked (CBasePane*, juce::Uuid id) override { textButtons.add (id); }
    void OnNewDragPosition (CBasePane*, int, int, bool) override {}
    void OnPaneTitleBarContextClicked (CBasePane*, int x, int y) override { contextClicks.add ({ x, y }); }
    // The answer travels back through the reference, so a test sets behaveAsMaximised and the
    // title bar takes it up at its next update.
    void PaneShouldBehaveAsIfMaximized (CBasePane*, bool& result) override { result = behaveAsMaximised; }
    void OnNewTabSelected (int index, const juce::String&) override { tabs.add (index); }
    void OnDetachedWindowClosing (CBasePane*) override {}
    void OnDetachedWindowMinimizeStateChanged (CBasePane*, bool) override { ++minimiseChanges; }

    juce::Array<int> buttons, tabs;
    juce::Array<juce::Uuid> textButtons;
    juce::Array<juce::Point<int>> contextClicks;
    bool behaveAsMaximised = false;
    int minimiseChanges = 0;
};
} // namespace

TEST_F (BasePaneTest, ScrollBarsAppearOnlyWhereTheContentDoesNotFit)
{
    auto& p = Show (400, 300);
    auto& h = p.GetHorizontalScrollBar();
    auto& v = p.GetVerticalScrollBar();

    // The body is 400 by 280, what the 20 pixel title leaves of 300, so 300 by 200 fits both ways.
    p.SetBodyViewableAreaSize (300, 200);
    EXPECT_FALSE (h.isVisible());
    EXPECT_FALSE (v.isVisible());
    EXPECT_EQ (p.GetBody().getBounds(), juce::Rectangle<int> (0, 20, 400, 280));

    // Wider but lower than the body: the horizontal bar along the bottom.
    p.SetBodyViewableAreaSize (800, 200);
    EXPECT_TRUE (h.isVisible());
    EXPECT_FALSE (v.isVisible());
    // The bar takes its 16 pixels from the body: 280 - 16 = 264, and 20 + 264 = 284 is where the
    // bar begins.
    EXPECT_EQ (h.getBounds(), juce::Rectangle<int> (0, 284, 400, 16));
    EXPECT_EQ (p.GetBody().getBounds(), juce::Rectangle<int> (0, 20, 400, 264));
    EXPECT_TRUE (h.bRightEdge);

    // Taller too: both bars, the corner filled and the inner edge lines left out.
    p.SetBodyViewableAreaSize (800, 600);
    EXPECT_TRUE (h.isVisible());
    EXPECT_TRUE (v.isVisible());
    // With both bars, the vertical one starts at 400 - 16 = 384 and the horizontal one is cut to
    // 384 wide, so they do not overlap.
    EXPECT_EQ (v.getBounds(), juce::Rectangle<int> (384, 20, 16, 264));
    EXPECT_EQ (h.getBounds(), juce::Rectangle<int> (0, 284, 384, 16));
    EXPECT_FALSE (h.bRightEdge);
    EXPECT_FALSE (v.bBottomEdge);
    // This is the middle of the 16 by 16 corner that starts at 384, 284 and is covered by neither
    // bar.
    EXPECT_EQ (PixelOf (p, 392, 292), juce::Colour (0xff4c4c4c));
}

TEST_F (BasePaneTest, ScrollRangeMapsOntoTheWholeOffsetSpan)
{
    auto& p = Show (1000, 300);
    auto& h = p.GetHorizontalScrollBar();
    p.SetBodyViewableAreaSize (2000, 100);
    ASSERT_TRUE (h.isVisible());
    // The range size fits body width squared over content width: 1000 * 1000 / 2000 = 500. The
    // start can then travel from 0 to 2000 - 500 = 1500, while the content offset goes from 0 to
    // 2000 - 1000 = 1000, so the two have to be scaled and not copied.
    EXPECT_EQ (h.getCurrentRangeSize(), 500.0);

    // Drag the thumb from its middle to the end of its travel.
    PumpFor (20);
    UiDriver::MouseDown (h, { 100, 8 });
    UiDriver::MouseDrag (h, { 600, 8 });
    UiDriver::MouseDrag (h, { 990, 8 });
    UiDriver::MouseUp (h, { 990, 8 });
    // A dragged scroll bar notifies its listeners asynchronously, so the offset has to be waited
    // for.
    ASSERT_TRUE (PumpUntil ([&] { return p.horizontalOffset == 1000.0; })) << p.horizontalOffset;
    EXPECT_EQ (h.getCurrentRangeStart(), 1500.0);

    // The synchronous notification updates the offset before the call returns. 750 is half of the
    // 1500 travel, so the offset is half of 1000.
    h.setCurrentRangeStart (750.0, juce::sendNotificationSync);
    EXPECT_EQ (p.horizontalOffset, 500.0);

    // Resizing keeps the bar at the same relative position.
    p.setSize (1200, 300);
    PumpFor (20);
    auto travel = h.getMaximumRangeLimit() - h.getCurrentRangeSize();
    // 1200 * 1200 / 2000 = 720. The travel shrinks with it, so the start must move to stay at the
    // half set above.
    EXPECT_EQ (h.getCurrentRangeSize(), 720.0);
    EXPECT_NEAR (h.getCurrentRangeStart() / travel, 0.5, 0.001);
}

TEST_F (BasePaneTest, WheelScrollsOnlyWithoutButtonsAndElseReachesTheParent)
{
    auto& p = Show (400, 300);
    p.SetBodyViewableAreaSize (400, 2000);
    auto& v = p.GetVerticalScrollBar();
    ASSERT_TRUE (v.isVisible());
    PumpFor (20);

    UiDriver::MouseDown (p, { 100, 100 });
    // The button is still held down here, so the wheel must not scroll.
    UiDriver::Wheel (p, { 100, 100 }, -0.5f);
    UiDriver::MouseUp (p, { 100, 100 });
    PumpFor (20);
    EXPECT_EQ (v.getCurrentRangeStart(), 0.0);

    UiDriver::Wheel (p, { 100, 100 }, -0.5f);
    PumpFor (20);
    EXPECT_GT (v.getCurrentRangeStart(), 0.0);
    // Still 0 after both wheel events: neither the one that scrolled nor the one with a button
    // held was handed up.
    EXPECT_EQ (holder.wheels, 0);

    // Now the content fits and there is nothing to scroll, so the same wheel event has to reach
    // the parent.
    p.SetBodyViewableAreaSize (100, 100);
    UiDriver::Wheel (p, { 100, 100 }, -0.5f);
    PumpFor (20);
    EXPECT_EQ (holder.wheels, 1);
}

TEST_F (BasePaneTest, TitleButtonsFollowStateAndAllowedBits)
{
    auto& p = Show (300, 200);
    auto& t = p.GetTitleBar();
    RecordingListener listener;
    p.AddListener (&listener);
    auto shown = [&] (CTitleBarButton::TButtonType type) { return t.GetButton (type).isVisible(); };
    auto x = [&] (CTitleBarButton::TButtonType type) { return t.GetButton (type).getX(); };

    t.UpdateButtonStatesAndPositions();
    EXPECT_TRUE (shown (CTitleBarButton::closeButton));
    // Visible buttons stand from the right in steps of 12: 284, 272 and, once minimise is allowed,
    // 260. Hidden ones take no place, and the text may run up to the leftmost visible button.
    EXPECT_EQ (x (CTitleBarButton::closeButton), 284);
    EXPECT_EQ (x (CTitleBarButton::maximiseButton), 272);
    EXPECT_FALSE (shown (CTitleBarButton::restoreButton));
    EXPECT_FALSE (shown (CTitleBarButton::minimiseButton));
    EXPECT_EQ (t.GetTextRightEdge(), 272);
    EXPECT_EQ (t.GetButton (CTitleBarButton::closeButton).getBounds(), juce::Rectangle<int> (284, 6, 8, 8));

    t.allowedButtons = 15;
    t.UpdateButtonStatesAndPositions();
    EXPECT_EQ (x (CTitleBarButton::minimiseButton), 260);

    // The listener's answer is asked for during the update, so changing the flag has no effect on
    // the buttons until the next call.
    listener.behaveAsMaximised = true;
    t.UpdateButtonStatesAndPositions();
    EXPECT_TRUE (shown (CTitleBarButton::closeButton));
    EXPECT_FALSE (shown (CTitleBarButton::maximiseButton));
    EXPECT_FALSE (shown (CTitleBarButton::minimiseButton));
    listener.behaveAsMaximised = false;
    t.UpdateButtonStatesAndPositions();

    // The buttons tell the listeners and change the state.
    UiDriver::Click (t.GetButton (CTitleBarButton::maximiseButton), { 4, 4 });
    EXPECT_EQ (p.GetState(), 2);
    EXPECT_TRUE (shown (CTitleBarButton::restoreButton));
    EXPECT_EQ (x (CTitleBarButton::restoreButton), 284);
    EXPECT_FALSE (shown (CTitleBarButton::closeButton));

    // Shrinks the pane below 100 by 300 first, so the size seen after the restore must come from
    // the pane's own values.
    p.setSize (80, 50);
    UiDriver::Click (t.GetButton (CTitleBarButton::restoreButton), { 4, 4 });
    EXPECT_EQ (p.GetState(), 0);
    EXPECT_EQ (p.GetPreviousState(), 0);
    EXPECT_EQ (p.getWidth(), 100);
    EXPECT_EQ (p.getHeight(), 300);

    UiDriver::Click (t.GetButton (CTitleBarButton::closeButton), { 4, 4 });
    EXPECT_EQ (p.GetState(), 3);
    EXPECT_FALSE (p.isVisible());
    EXPECT_EQ (listener.buttons, juce::Array<int> (1, 2, 3));
    // The listener is a local and the pane belongs to the fixture, which outlives it, so it has to
    // be taken off before the test ends.
    p.RemoveListener (&listener);
}

TEST_F (BasePaneTest, TitleTextTabsAndTextButtons)
{
    auto& p = Show (300, 200);
    auto& t = p.GetTitleBar();
    RecordingListener listener;
    p.AddListener (&listener);

    t.allowedButtons = 8;
    t.UpdateButtonStatesAndPositions();
    // The text area ends at 8 + 268 = 276, 8 pixels before the button at 284.
    EXPECT_EQ (t.GetTitleTextArea(), juce::Rectangle<int> (8, 4, 268, 12));

    juce::Uuid first, second;
    t.AddTextButton ("One", first);
    t.AddTextButton ("Two", second);
    auto* one = t.GetTextButtons()[0];
    auto* two = t.GetTextButtons()[1];
    // Text buttons fill up towards the right edge: the one added last stands 9 pixels before 284,
    // and the earlier one ends 2 pixels to its left.
    EXPECT_EQ (two->getRight(), 284 - 9);
    EXPECT_EQ (one->getRight(), two->getX() - 2);
    EXPECT_EQ (two->getHeight(), 12);
    EXPECT_EQ (two->getY(), 4);
    UiDriver::Click (*one, { 3, 3 });
    EXPECT_EQ (listener.textButtons, juce::Array<juce::Uuid> (first));

    // Two tabs in call order; the first call makes the tab bar.
    EXPECT_EQ (t.GetTabBar(), nullptr);
    t.AddTab ("First");
    ASSERT_NE (t.GetTabBar(), nullptr);
    t.AddTab ("Second");
    // Adding tabs can already report a selection, so the list is emptied to hold just the change
    // made below.
    listener.tabs.clear();
    EXPECT_EQ (t.GetTabBar()->getTabNames(), juce::StringArray ("First", "Second"));
    // The tab bar runs from 8 to 9 pixels before the leftmost text button, which gives the width
    // one->getX() - 9 - 8.
    EXPECT_EQ (t.GetTabBar()->getBounds(), juce::Rectangle<int> (8, 1, one->getX() - 9 - 8, 18));

    LogCapture log;
    t.GetTabBar()->setCurrentTabIndex (1);
    EXPECT_EQ (listener.tabs, juce::Array<int> (1));
    EXPECT_TRUE (log.GetLines()[0].startsWith ("New tab clicked, idx = 1"));

    // Context menu clicks: right button only.
    juce::Point<int> gap (one->getX() - 4, 10);
    UiDriver::Click (t, gap, false,
                     juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    EXPECT_TRUE (listener.contextClicks.isEmpty());
    UiDriver::Click (t, gap, false, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (listener.contextClicks, juce::Array<juce::Point<int>> (gap));
    EXPECT_TRUE (log.Contains (
        "num tabs = 2, parBounds: l,t = 8, 1    w,h = " + juce::String (t.GetTabBar()->getWidth()) + ", 18"));
    p.RemoveListener (&listener);
}

TEST_F (BasePaneTest, LayoutKeysRoundTrip)
{
    auto& p = Show (300, 400);
    juce::PropertiesFile file (home.GetFolder().getChildFile ("designer.settings"), {});

    p.SetState (1);
    p.SaveToPropertiesFile (file, "main");
    EXPECT_EQ (
        file.getAllProperties().getAllKeys(),
        juce::StringArray ("main.Controls.pane.width", "main.Controls.pane.state", "main.Controls.pane.detached"));
    EXPECT_EQ (file.getIntValue ("main.Controls.pane.width"), 300);

    TestPane other ("Controls", 100, 300);
    // Starts from another size, so the 300 checked below can only have come from the file. The
    // pane must bear the same name as the saved one, because the name is in the keys.
    other.setSize (50, 60);
    other.LoadFromPropertiesFile (file, "main");
    EXPECT_EQ (other.getWidth(), 300);
    EXPECT_EQ (other.GetState(), 1);

    // Missing keys leave the pane alone and log the missing state; narrow widths are ignored.
    {
        LogCapture log;
        TestPane fresh ("Other", 100, 300);
        fresh.setSize (150, 60);
        fresh.LoadFromPropertiesFile (file, "main");
        EXPECT_EQ (fresh.getWidth(), 150);
        EXPECT_EQ (fresh.GetState(), 0);
        EXPECT_TRUE (log.Contains ("Loading: invalid state for pane: -1"));

        // 80 is below the pane's 100 and is dropped, while the state beside it is still taken: the
        // keys are judged one by one.
        file.setValue ("main.Other.pane.width", 80);
        file.setValue ("main.Other.pane.state", 2);
        fresh.LoadFromPropertiesFile (file, "main");
        EXPECT_EQ (fresh.getWidth(), 150);
        EXPECT_EQ (fresh.GetState(), 2);
    }

    // Detached keys come back into the detach record, without detaching.
    p.SetDetached (true);
    p.SetHiddenWhileDetached (true);
    p.GetDetachRecord().row = 1;
    p.GetDetachRecord().column = 2;
    p.GetDetachRecord().width = 250;
    p.GetDetachRecord().widthProportion = 0.35;
    p.SaveToPropertiesFile (file, "main");
    // The file was written while the pane was detached, so attaching it again here does not touch
    // the saved keys.
    p.SetDetached (false);

    TestPane loaded ("Controls", 100, 300);
    LogCapture log;
    loaded.LoadFromPropertiesFile (file, "main");
    EXPECT_FALSE (loaded.IsDetached());
    EXPECT_EQ (loaded.GetState(), 0);
    EXPECT_EQ (loaded.GetDetachRecord().row, 1);
    EXPECT_EQ (loaded.GetDetachRecord().column, 2);
    EXPECT_EQ (loaded.GetDetachRecord().width, 250);
    EXPECT_DOUBLE_EQ (loaded.GetDetachRecord().widthProportion, 0.35);
    // The flag saved as hidden while detached returns as bStartHidden in the record, while the
    // loaded pane itself stays attached.
    EXPECT_TRUE (loaded.GetDetachRecord().bStartHidden);
    EXPECT_TRUE (log.Contains ("pane detached: , width = 250"));
}

TEST_F (BasePaneTest, NeverDetachedPaneIgnoresWindowEvents)
{
    auto& p = Show (300, 200);
    RecordingListener listener;
    p.AddListener (&listener);

    // Calls the window callback directly on a pane that has had no window of its own; the listener
    // must not hear of it.
    p.minimisationStateChanged (true);
    EXPECT_EQ (listener.minimiseChanges, 0);
    p.RemoveListener (&listener);
}
