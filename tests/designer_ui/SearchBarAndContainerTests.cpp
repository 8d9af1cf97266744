/*
 * Exercises a drop-down's search bar, the computation that sizes and places the drop-down, and the
 * containers that hold it. Typing or clearing in the bar ends in an action message, while extra
 * buttons report through a separate listener list. Action messages arrive through the message
 * loop, so tests pump until the expected number has come before reading them. Placement works on
 * an Input alone and is checked against a table. The self-closing container is driven by setting
 * pointer and button state and calling its timer by hand.
 */
#include "DesignerUiTest.h"

#include "designer_ui/DropdownContainer.h"
#include "designer_ui/FancyDropdownSearchControl.h"

namespace
{
/** Collects action messages. */
struct Messages : public juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { received.add (message); }
    juce::StringArray received;
};

struct ExtraButtons : public CFancyDropdownSearchControl::Listener
{
    void OnExtraButtonClicked (TExtraButtonInfo info) override { clicked.add (info); }
    juce::Array<TExtraButtonInfo> clicked;
};

class SearchBarTest : public DesignerUiTest
{
protected:
    SearchBarTest()
    {
        bar.setSize (50, 24);
        bar.addActionListener (&messages);
    }

    // messages is declared after bar and so is destroyed first; it must leave the bar's listeners
    // before that.
    ~SearchBarTest() override { bar.removeActionListener (&messages); }

    CFancyDropdownSearchControl bar;
    Messages messages;
};
} // namespace

TEST_F (SearchBarTest, TypingSendsTheTextAndClearingEmptiesIt)
{
    UiDriver::TestWindow window (bar, 300, 24);
    bar.OnShow();
    ASSERT_TRUE (UiDriver::Focus (bar.GetSearchLabel()));
    EXPECT_FALSE (bar.GetClearButton().isVisible());

    UiDriver::TypeText ("a");
    UiDriver::TypeText ("b");
    ASSERT_TRUE (PumpUntil ([&] { return messages.received.size() == 2; }));
    EXPECT_EQ (messages.received, juce::StringArray ("SearchTextChanged:a", "SearchTextChanged:ab"));
    EXPECT_EQ (bar.GetSearchText(), "ab");
    EXPECT_TRUE (bar.GetClearButton().isVisible());

    UiDriver::Click (bar.GetClearButton(), { 7, 7 });
    ASSERT_TRUE (PumpUntil ([&] { return messages.received.size() == 3; }));
    EXPECT_EQ (messages.received[2], "SearchTextChanged:");
    EXPECT_TRUE (bar.GetSearchLabel().getText().isEmpty());
    EXPECT_FALSE (bar.GetClearButton().isVisible());
}

TEST_F (SearchBarTest, LayoutOfA300PixelBar)
{
    juce::Identifier browseProperty ("skin"), noneProperty ("none");
    bar.setSize (300, 24);
    bar.AddButtonToSearchBar ("Browse", juce::Uuid(), true, browseProperty);
    bar.AddButtonToSearchBar ("None", juce::Uuid(), false, noneProperty);

    // Extra buttons are 150 wide with a gap of 16, so the second starts at 262 + 150 + 16 = 428,
    // beyond the bar's 300 pixels: they are not squeezed to fit.
    EXPECT_EQ (bar.GetExtraButton (0)->getBounds(), juce::Rectangle<int> (262, 4, 150, 15));
    EXPECT_EQ (bar.GetExtraButton (1)->getX(), 262 + 150 + 16);

    // Adding a button gives it a y of 4 and a height of 15; a layout run then sets 2 and 20.
    // setSize ran before the buttons existed, so resized is called by hand.
    bar.resized();
    EXPECT_EQ (bar.GetClearButton().getBounds(), juce::Rectangle<int> (231, 4, 15, 15));
    EXPECT_EQ (bar.GetSearchLabel().getBounds(), juce::Rectangle<int> (2, 2, 223, 20));
    EXPECT_EQ (bar.GetExtraButton (0)->getBounds(), juce::Rectangle<int> (262, 2, 150, 20));
    EXPECT_EQ (bar.GetExtraButton (1)->getBounds(), juce::Rectangle<int> (428, 2, 150, 20));
}

TEST_F (SearchBarTest, ExtraButtonReportsItsRecord)
{
    juce::Identifier browseProperty ("skin"), noneProperty ("none");
    juce::Uuid browseId, noneId;
    bar.setSize (600, 24);
    bar.AddButtonToSearchBar ("Browse", browseId, true, browseProperty);
    bar.AddButtonToSearchBar ("None", noneId, false, noneProperty);
    ExtraButtons first, second;
    bar.listeners.add (&first);
    bar.listeners.add (&second);
    UiDriver::TestWindow window (bar, 600, 24);

    UiDriver::Click (*bar.GetExtraButton (1), { 5, 5 });

    ASSERT_EQ (first.clicked.size(), 1);
    ASSERT_EQ (second.clicked.size(), 1);
    EXPECT_EQ (first.clicked[0].text, "None");
    EXPECT_EQ (first.clicked[0].id, noneId);
    EXPECT_FALSE (first.clicked[0].flag);
    EXPECT_EQ (first.clicked[0].identifier, noneProperty);
}

TEST_F (SearchBarTest, PlaceholderShowsOnlyWhileTheTextIsEmpty)
{
    bar.setSize (300, 24);
    bar.resized();

    auto greyPixels = [this]
    {
        // The text field is transparent once shown, so the bar's own painting is what shows.
        auto image = bar.createComponentSnapshot ({ 8, 4, 60, 16 });
        // Red below 0xC0 counts as dark. A transparent pixel would count too, so a result of 0
        // also needs a light background painted over the whole strip.
        auto count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt (x, y).getRed() < 0xC0 ? 1 : 0;

        return count;
    };

    // OnShow is not called here, so the field is hidden to uncover what the bar paints under it.
    bar.GetSearchLabel().setVisible (false);
    EXPECT_GT (greyPixels(), 10);

    bar.actionListenerCallback ("SearchTextChanged:knob");
    EXPECT_EQ (greyPixels(), 0);
}

TEST_F (SearchBarTest, EchoOfTheFieldIsForwardedOnlyWhenTheTextChanges)
{
    UiDriver::TestWindow window (bar, 300, 24);
    bar.OnShow();
    bar.actionListenerCallback ("something else");
    bar.actionListenerCallback ("SearchTextChanged:knob");
    bar.actionListenerCallback ("SearchTextChanged:knob");
    // An unwanted extra message could still be on its way; the pause gives it time to arrive
    // before the list is compared.
    PumpFor (30);

    EXPECT_EQ (messages.received, juce::StringArray ("SearchTextChanged:knob"));
    EXPECT_TRUE (bar.GetClearButton().isVisible());
}

//==============================================================================
TEST (DropdownPlacement, SizesAndSidesFromTheRoomAround)
{
    struct Case
    {
        int items, rowsBelow, rowsAbove, columnsRight, columnsLeft;
        int width, height, rows, columns;
        bool above, left;
    };

    // Items of 100 x 30, limits 5, 5, 3, 3, scroll bar 8, no search bar, outline 1.
    const Case cases[] = {
        { 3, 20, 0, 10, 0, 102, 92, 3, 1, false, false },   // all fit: no room kept for the scroll bar
        { 30, 20, 0, 10, 0, 502, 160, 5, 5, false, false }, // 5 of the 6 columns: scroll bar room kept
        { 20, 2, 10, 10, 0, 402, 152, 5, 4, true, false },  // too little room below
        { 20, 1, 2, 10, 0, 502, 70, 2, 5, true, false },    // above, but only 2 rows there
        { 20, 3, 10, 10, 0, 502, 100, 3, 5, false, false }, // 3 rows below is the minimum: stays below
        { 20, 20, 0, 2, 4, 402, 152, 5, 4, false, true },   // opens to the left
        { 20, 20, 0, 3, 4, 302, 160, 5, 3, false, false },  // 3 columns right is enough
    };

    // Sizes are the items plus 2 for borders, and 8 more in height when some columns are not
    // shown. With 30 items in 5 rows, 6 columns are needed and 5 shown: 5 * 100 + 2 = 502 wide and
    // 5 * 30 + 2 + 8 = 160 high. With 20 items in 5 rows and room for 4 columns, the height stays
    // 152.
    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.items) + " items, below " + juce::String (c.rowsBelow) + ", right " +
                      juce::String (c.columnsRight));

        // An anchor 20 high at x = 1000, with an area giving exactly the wanted room.
        const int itemW = 100, itemH = 30, extra = 2 + 8;
        juce::Rectangle<int> anchor (1000, 2000, 50, 20);
        // Borders and scroll bar are added to the room, so that whole rows remain after taking
        // them off. For 2 rows below, bottom is 2020 + 10 + 60 = 2090.
        auto top = anchor.getY() - extra - c.rowsAbove * itemH;
        auto bottom = anchor.getBottom() + extra + c.rowsBelow * itemH;
        // Room to the left is measured from the anchor's right edge and room to the right from its
        // left edge, so the anchor's own width counts on both sides: 4 columns left give 1050 - 2
        // - 400 = 648.
        auto left = anchor.getRight() - 2 - c.columnsLeft * itemW;
        auto right = anchor.getX() + 2 + c.columnsRight * itemW;

        TDropdownPlacement::Input in;
        in.anchor = anchor;
        in.area = juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom);
        in.itemWidth = itemW;
        in.itemHeight = itemH;
        in.numItems = c.items;
        in.borders = 2;
        in.scrollBarThickness = 8;

        auto p = TDropdownPlacement::Compute (in);
        EXPECT_EQ (p.rows, c.rows);
        EXPECT_EQ (p.columns, c.columns);
        EXPECT_EQ (p.width, c.width);
        EXPECT_EQ (p.height, c.height);
        EXPECT_EQ (p.opensAbove, c.above);
        EXPECT_EQ (p.opensLeft, c.left);
    }
}

TEST (DropdownPlacement, DegenerateInputsStaySane)
{
    TDropdownPlacement::Input in;
    in.anchor = { 0, 0, 10, 10 };
    in.area = { 0, 0, 800, 600 };
    in.numItems = 4;
    in.itemHeight = 20;

    auto p = TDropdownPlacement::Compute (in); // item width 0
    EXPECT_EQ (p.width, 500);
    EXPECT_EQ (p.height, 400);
    EXPECT_FALSE (p.opensAbove);
    EXPECT_FALSE (p.opensLeft);

    // An anchor outside the area leaves room for no row: still one row, no division by zero.
    in.itemWidth = 50;
    in.area = { 0, 0, 800, 15 };
    // The anchor ends at 10 and the area at 15, so 5 pixels are left below and none above, less
    // than one item of 20.
    p = TDropdownPlacement::Compute (in);
    EXPECT_EQ (p.rows, 1);
    EXPECT_GE (p.columns, 1);
}

//==============================================================================
TEST_F (SearchBarTest, SelfClosingContainerWatchesTheMouse)
{
    CFancyDropdownContainer container ("Dropdown Container");
    Messages messages;
    container.addActionListener (&messages);
    UiDriver::TestWindow window (container, 200, 100, { 300, 300 });
    PumpFor (20);
    // Messages sent while the window opened were given time to arrive and are dropped, so the
    // counts below start at 0.
    messages.received.clear();

    auto kills = [&] { return messages.received.size(); };
    // The pointer may move with a delay, so this waits until the desktop reports the new position
    // and returns false if that takes too long.
    auto pointerTo = [&] (juce::Point<int> local)
    {
        auto screen = container.localPointToGlobal (local);
        juce::Desktop::setMousePosition (screen);
        return PumpUntil ([&] { return juce::Desktop::getMousePosition() == screen; }, 1000);
    };
    // Sets the button state that the container polls, without sending a mouse event.
    auto button = [] (bool down)
    { juce::ModifierKeys::currentModifiers = down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(); };

    // A press that starts inside (the edge counts as inside) and is dragged outside does not close it.
    ASSERT_TRUE (pointerTo ({ 200, 50 }));
    button (true);
    // This look must see the button down while the pointer is still inside; otherwise the next
    // one, outside, would take it for a fresh press there and close.
    container.timerCallback();
    ASSERT_TRUE (pointerTo ({ -40, 50 }));
    container.timerCallback();
    PumpFor (20);
    EXPECT_EQ (kills(), 0);

    // After release, a press outside closes it within one look.
    button (false);
    // A look with the button up ends the dragged press. Without it the next press would seem to
    // continue the old one.
    container.timerCallback();
    button (true);
    container.timerCallback();
    button (false);
    ASSERT_TRUE (PumpUntil ([&] { return kills() == 1; }));
    EXPECT_EQ (messages.received[0], "kill dropdown");

    // A press inside does not close it; a press reported left of its edge, focus loss and a click
    // on another component while it is modal do.
    UiDriver::MouseDown (container, { 10, 10 });
    UiDriver::MouseUp (container, { 10, 10 });
    PumpFor (20);
    EXPECT_EQ (kills(), 1);
    container.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { -3.0f, 5.0f }, {}, 0.0f,
                                           0.0f, 0.0f, 0.0f, 0.0f, &container, &container, {}, { -3.0f, 5.0f }, {}, 1,
                                           false));
    container.focusLost (juce::Component::focusChangedByMouseClick);
    container.inputAttemptWhenModal();
    // Each of the three direct calls above adds one message to the earlier one: 1 + 3 = 4.
    ASSERT_TRUE (PumpUntil ([&] { return kills() == 4; }));

    // The owner runs the watch only while the drop-down is open.
    container.StartWatchingMouse();
    EXPECT_TRUE (container.IsWatchingMouse());
    container.StopWatchingMouse();
    EXPECT_FALSE (container.IsWatchingMouse());

    container.removeActionListener (&messages);
}

TEST_F (SearchBarTest, ContainerPaintsDarkAndReportsResizing)
{
    CDropdownContainer container ("Dropdown Container");
    Messages resizes;
    container.addActionListener (&resizes);
    container.setSize (40, 30);

    EXPECT_EQ (PixelOf (container, 5, 5), juce::Colour (0xFF202020));
    // Going from no size to 40 x 30 is one change and gives one message, which starts with the
    // container's name.
    ASSERT_TRUE (PumpUntil ([&] { return resizes.received.size() == 1; }));
    EXPECT_EQ (resizes.received[0], "Dropdown Container Resized");
    container.removeActionListener (&resizes);
}
