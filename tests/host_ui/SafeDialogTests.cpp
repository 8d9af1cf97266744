/*
 * Shows dialogs over a host component and checks their geometry, painting, focus, dragging,
 * resizing and closing. The window tests drive a dialog through its methods or through X events,
 * and after an event they wait for the resulting state, because it arrives later. A recording
 * listener answers the dialog's questions about size limits and closing and notes what it is told.
 * The last two tests need no window: one looks up the cabinet manager in a component tree, the
 * other checks how a container places its child.
 */
#include "InWindowFixture.h"
#include "host_ui/CellContainer.h"
#include "host_ui/SafeDialog.h"
#include "patch/CabinetMgr.h"

namespace
{
struct Recorder : SafeDialogListener
{
    juce::StringArray closes;
    juce::Array<juce::Rectangle<int>> resizes;
    bool allowClose = true;
    bool vertical = true;
    int shows = 0;
    juce::Rectangle<int> minSize{ 0, 0, 32767, 32767 };
    juce::Rectangle<int> maxSize{ 0, 0, 32767, 32767 };
    juce::Component* content = nullptr;

    juce::Rectangle<int> GetMaxSize() override { return maxSize; }
    juce::Rectangle<int> GetMinSize() override { return minSize; }
    bool CanResizeVertically() override { return vertical; }

    // The bounds describe the content area, not the frame. With content set, the listener passes
    // the new size on to it, as the owner of a resizable dialog would.
    void OnDialogUserResize (juce::Rectangle<int> bounds) override
    {
        resizes.add (bounds);

        if (content != nullptr)
            content->setSize (bounds.getWidth(), bounds.getHeight());
    }
    void OnSafeDialogShow() override { ++shows; }

    // Records the tag even when it refuses, so closes counts the requests and not the dialogs
    // closed.
    bool OnDialogClose (juce::String tag) override
    {
        closes.add (tag);
        return allowClose;
    }
};

struct Messages : juce::ActionListener
{
    juce::StringArray received;
    void actionListenerCallback (const juce::String& message) override { received.add (message); }
};

// Content with two focus stops, so that the Tab key has somewhere to go inside the dialog.
struct TwoButtons : juce::Component
{
    TwoButtons()
    {
        for (auto* b : { &first, &second })
        {
            addAndMakeVisible (b);
            b->setWantsKeyboardFocus (true);
        }

        first.setBounds (10, 10, 60, 24);
        second.setBounds (80, 10, 60, 24);
        setSize (300, 200);
    }

    juce::TextButton first{ "First" }, second{ "Second" };
};
} // namespace

TEST_F (InWindowTest, CentredFrameGeometryPaintAndBroadcasts)
{
    CabinetMgr cabinets (nullptr, false);
    // The cabinet manager has to be inside the host, as its action listeners are the ones that
    // hear of the dialog showing and closing.
    host->addAndMakeVisible (cabinets);
    Messages messages;
    cabinets.addActionListener (&messages);

    juce::Component content;
    content.setSize (300, 200);
    SafeDialog frame (true, false, false);
    frame.ShowCentered (host.get(), &content, "Settings", "tagA");

    // The frame adds 1 pixel left, right and below and 30 above: 302 x 231 around 300 x 200. In a
    // host of 1000 x 800, x is (1000 - 302) / 2 = 349, and y is (800 - 29 - 231) / 2 = 270, a
    // little above the exact middle.
    EXPECT_EQ (frame.getBounds(), juce::Rectangle<int> (349, 270, 302, 231));
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (1, 30, 300, 200));
    // The button is 29 pixels square and ends at 301, which leaves the 1 pixel outline on the
    // right uncovered.
    EXPECT_EQ (frame.GetCloseButton()->getBounds(), juce::Rectangle<int> (272, 0, 29, 29));
    EXPECT_EQ (frame.getParentComponent(), frame.GetBackground());
    EXPECT_EQ (frame.GetBackground()->getBounds(), host->getLocalBounds());
    EXPECT_EQ (frame.GetHost(), host.get());
    ASSERT_TRUE (WaitFor ([&] { return messages.received.contains ("safedialog_showing"); }));

    // The frame draws with the host style's colour ids; the background dims the host.
    auto picture = frame.createComponentSnapshot (frame.getLocalBounds());
    // The three samples hit the title bar, the body, where the plain content paints nothing of its
    // own, and the outline at x = 0.
    EXPECT_EQ (picture.getPixelAt (150, 3).getARGB(), 0xFFFEE600u);
    EXPECT_EQ (picture.getPixelAt (150, 100).getARGB(), 0xFF282828u);
    EXPECT_EQ (picture.getPixelAt (0, 100).getARGB(), 0xFF808080u);

    // Sampled right of the cabinet manager, which paints its own backdrop.
    ASSERT_GE (host->getWidth() - 20, cabinets.getRight());
    auto dimmed = host->createComponentSnapshot ({ host->getWidth() - 20, 0, 20, 20 }).getPixelAt (10, 10);
    EXPECT_EQ (dimmed.getRed(), 0x55);
    // 153 is 60 % of 255; the tolerance allows for rounding in the picture.
    EXPECT_NEAR (dimmed.getAlpha(), 153, 2);

    frame.CloseDialog();
    EXPECT_FALSE (frame.isShowing());
    // Closing only detaches the content, which is a local variable of the test and must not be
    // deleted by the dialog.
    EXPECT_EQ (content.getParentComponent(), nullptr);
    EXPECT_EQ (frame.GetBackground()->getParentComponent(), nullptr);
    EXPECT_TRUE (WaitFor ([&] { return messages.received.contains ("safedialog_closing"); }));
    // messages is declared after cabinets and so destroyed before it; it must be unregistered
    // while it still exists.
    cabinets.removeActionListener (&messages);
}

TEST_F (InWindowTest, EscapeAsksTheListenerWithTheTag)
{
    Recorder recorder;
    recorder.allowClose = false;
    juce::Component content;
    content.setSize (200, 100);
    SafeDialog frame (true, false, false);
    frame.listener = &recorder;
    frame.ShowCentered (host.get(), &content, "Keep", "keepTag");
    ASSERT_TRUE (WaitFor ([&] { return recorder.shows == 1; }));

    PressKey (XEvents::escapeKey);
    ASSERT_TRUE (WaitFor ([&] { return recorder.closes.size() == 1; }));
    EXPECT_EQ (recorder.closes[0], "keepTag");
    // A refusal leaves the dialog open and able to ask again, which the second Escape relies on.
    EXPECT_TRUE (frame.isShowing());

    recorder.allowClose = true;
    PressKey (XEvents::escapeKey);
    ASSERT_TRUE (WaitFor ([&] { return ! frame.isShowing(); }));
    EXPECT_EQ (recorder.closes.size(), 2);
    EXPECT_EQ (content.getParentComponent(), nullptr);

    // Clicking the cross does the same.
    frame.ShowCentered (host.get(), &content, "Again", "again");
    ASSERT_TRUE (WaitFor ([&] { return recorder.shows == 2; }));
    Click (*frame.GetCloseButton(), { 14, 14 });
    ASSERT_TRUE (WaitFor ([&] { return ! frame.isShowing(); }));
    // The third request overall, after two Escapes; it carries the tag of the latest ShowCentered
    // call.
    EXPECT_EQ (recorder.closes[2], "again");
}

TEST_F (InWindowTest, FocusStaysInsideAndReturnsOnClose)
{
    juce::TextEditor editor;
    host->addAndMakeVisible (editor);
    editor.setBounds (10, 10, 100, 24);
    // Gives the dialog an earlier focus owner to return to.
    editor.grabKeyboardFocus();
    ASSERT_TRUE (WaitFor ([&] { return editor.hasKeyboardFocus (false); }));

    TwoButtons content;
    SafeDialog frame (true, false, false);
    frame.ShowCentered (host.get(), &content, "Focus", "focus");
    ASSERT_TRUE (WaitFor ([&] { return content.first.hasKeyboardFocus (false); }));

    // More presses than the content has buttons, so the focus has to move on from the last one and
    // still stay inside the frame.
    for (int i = 0; i < 3; ++i)
    {
        PressKey (XEvents::tabKey);
        EXPECT_TRUE (frame.isParentOf (juce::Component::getCurrentlyFocusedComponent()));
    }

    frame.CloseDialog();
    // Checked without waiting: the focus must be back by the time CloseDialog returns.
    EXPECT_TRUE (editor.hasKeyboardFocus (false));

    // A previously focused component that is hidden by now keeps nothing.
    frame.ShowCentered (host.get(), &content, "Focus", "focus");
    ASSERT_TRUE (WaitFor ([&] { return frame.isParentOf (juce::Component::getCurrentlyFocusedComponent()); }));
    editor.setVisible (false);
    frame.CloseDialog();
    EXPECT_FALSE (editor.hasKeyboardFocus (false));
}

TEST_F (InWindowTest, TitleDragKeepsTheFrameReachable)
{
    juce::Component content;
    content.setSize (300, 200);
    SafeDialog frame (true, false, false);
    frame.ShowCentered (host.get(), &content, "Move me", "move");

    struct Case
    {
        juce::Point<int> to;
        juce::Point<int> expected;
    };

    // x stays within [40 - 302, 40 - 302 + 1000 + 302 - 80]; y within [0, 800 - 29].
    const Case cases[] = {
        { { -2000, 280 }, { -262, 270 } }, { { 3000, 280 }, { 960, 270 } }, { { 400, -500 }, { 349, 0 } },
        { { 400, 2000 }, { 349, 771 } },   { { 450, 330 }, { 399, 320 } },
    };

    // The drag grabs the title bar 51 pixels right of and 10 below the frame's corner, so a drop
    // at (450, 330) puts the corner at (399, 320). Far to the left, x stops at -262, where 40 of
    // the 302 pixels still show; far to the right it stops at 960, again with 40 showing. At the
    // bottom, y stops at 771, which keeps the 29 pixels of the title bar in view.
    for (auto& c : cases)
    {
        // The cases share one frame, and the grab point only hits the title bar if the frame is
        // back at its starting place.
        frame.setTopLeftPosition (349, 270);
        XEvents::Drag (*host, { 400, 280 }, c.to);
        ASSERT_TRUE (WaitFor ([&] { return frame.getPosition() == c.expected; }, 2000))
            << c.to.toString() << " gave " << frame.getPosition().toString();
        EXPECT_EQ (frame.getWidth(), 302);
    }
}

TEST_F (InWindowTest, ResizeEdgesFollowTheListener)
{
    Recorder recorder;
    recorder.vertical = false;
    recorder.minSize = { 0, 0, 200, 100 };
    recorder.maxSize = { 0, 0, 600, 500 };

    juce::Component content;
    content.setSize (300, 200);
    recorder.content = &content;
    SafeDialog frame (false, false, true);
    frame.listener = &recorder;
    frame.ShowAt (host.get(), &content, "Keys", { 100, 100, 300, 229 }, "kbd");
    // A resizable frame has 7 pixel edges: 7 + 300 + 7 = 314 wide and 30 + 200 + 7 = 237 high.
    ASSERT_EQ (frame.getBounds(), juce::Rectangle<int> (100, 100, 314, 237));
    EXPECT_EQ (content.getPosition(), juce::Point<int> (7, 30));
    EXPECT_EQ (frame.getParentComponent(), host.get());
    EXPECT_TRUE (frame.isAlwaysOnTop());

    // Waits for the move to arrive (a loaded display can be slow), then reports where it landed.
    auto locationAt = [&] (juce::Point<int> local, int expected)
    {
        XEvents::MouseMove (frame, local);
        WaitFor ([&] { return frame.GetMouseLocation() == expected; }, 2000);
        return frame.GetMouseLocation();
    };

    EXPECT_EQ (locationAt ({ 150, 10 }, SafeDialog::MOUSE_TITLE_BAR), SafeDialog::MOUSE_TITLE_BAR);
    EXPECT_EQ (locationAt ({ 150, 235 }, SafeDialog::MOUSE_NONE),
               SafeDialog::MOUSE_NONE); // bottom edge: no vertical resizing
    EXPECT_EQ (locationAt ({ 312, 235 }, SafeDialog::MOUSE_RIGHT_EDGE),
               SafeDialog::MOUSE_RIGHT_EDGE); // the corner acts as the right edge
    EXPECT_EQ (frame.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::RightEdgeResizeCursor));
    EXPECT_EQ (locationAt ({ 3, 150 }, SafeDialog::MOUSE_LEFT_EDGE), SafeDialog::MOUSE_LEFT_EDGE);

    // The left edge keeps the right edge in place and stops at the minimum width.
    XEvents::Drag (*host, { 103, 250 }, { 253, 250 });
    // Dragging by 150 would leave the content 300 - 150 = 150 wide, below the minimum of 200. The
    // frame therefore stops at 200 + 14 = 214, and with the right edge fixed at 414 its x becomes
    // 200.
    ASSERT_TRUE (WaitFor ([&] { return frame.getX() == 200; }, 2000)) << frame.getBounds().toString();
    EXPECT_EQ (frame.getRight(), 414);
    ASSERT_FALSE (recorder.resizes.isEmpty());
    // The content area in host coordinates: 200 + 7 and 100 + 30. The height stays at 200, as
    // vertical resizing is off.
    EXPECT_EQ (recorder.resizes.getLast(), juce::Rectangle<int> (207, 130, 200, 200));

    // The right edge widens up to the maximum.
    XEvents::Drag (*host, { 411, 250 }, { 1000, 250 });
    // The drag of 589 pixels would make the content 789 wide; the listener's maximum holds it at
    // 600 and so the frame at 614.
    ASSERT_TRUE (WaitFor ([&] { return recorder.resizes.getLast().getWidth() == 600; }, 2000));
    EXPECT_EQ (frame.getBounds(), juce::Rectangle<int> (200, 100, 614, 237));
}

TEST_F (InWindowTest, HostResizeRecentresOrPullsBack)
{
    juce::Component centredContent, looseContent;
    centredContent.setSize (300, 200);
    looseContent.setSize (100, 50);

    SafeDialog centred (true, false, false);
    centred.ShowCentered (host.get(), &centredContent, "Centred", "c");
    SafeDialog loose (false, false, false);
    loose.ShowAt (host.get(), &looseContent, "Loose", { 900, 700, 100, 79 }, "l");
    ASSERT_EQ (loose.getPosition(), juce::Point<int> (900, 700));

    host->setSize (600, 500);
    // The centring formula again for the new size: (600 - 302) / 2 = 149 and (500 - 29 - 231) / 2
    // = 120.
    EXPECT_EQ (centred.getPosition(), juce::Point<int> (149, 120));
    // A loose frame is not centred but pulled back just far enough for 40 pixels to stay in view
    // each way: 600 - 40 and 500 - 40.
    EXPECT_EQ (loose.getPosition(), juce::Point<int> (560, 460));

    juce::Component edgeContent;
    edgeContent.setSize (100, 50);
    SafeDialog resizable (false, false, true);
    resizable.ShowAt (host.get(), &edgeContent, "Edge", { 580, 100, 100, 79 }, "e");
    // The limit already applies when the dialog is shown: the requested 580 becomes 554, and a
    // resizable frame keeps 46 pixels in view instead of 40.
    EXPECT_EQ (resizable.getX(), 600 - 46);

    // EnsureVisible pulls a frame wholly inside.
    loose.EnsureVisible (true);
    EXPECT_EQ (loose.getBounds().getRight(), 600);
}

TEST_F (InWindowTest, FrameFollowsItsContent)
{
    juce::Component content;
    content.setSize (200, 100);
    SafeDialog frame (false, true, false);
    frame.ShowAt (host.get(), &content, "Cart", { 50, 60, 10, 10 }, "cart");
    // The requested size of 10 x 10 gives way to the size of the content plus the frame: 200 + 2
    // and 100 + 31.
    EXPECT_EQ (frame.getBounds(), juce::Rectangle<int> (50, 60, 202, 131));

    content.setSize (300, 150);
    EXPECT_EQ (frame.getBounds(), juce::Rectangle<int> (50, 60, 302, 181));
    content.setSize (120, 40);
    EXPECT_EQ (frame.getBounds(), juce::Rectangle<int> (50, 60, 122, 71));

    frame.CloseDialog();
    EXPECT_EQ (frame.getParentComponent(), nullptr);
    content.setSize (500, 500);
    // Once closed, the frame no longer follows its former content and keeps its last width of 120
    // + 2.
    EXPECT_EQ (frame.getWidth(), 122);
}

TEST_F (InWindowTest, ScaledReferenceKeepsNaturalSize)
{
    juce::Component zoomed;
    host->addAndMakeVisible (zoomed);
    zoomed.setBounds (100, 100, 200, 200);
    zoomed.setTransform (juce::AffineTransform::scale (2.0f));

    juce::Component content;
    content.setSize (100, 50);
    SafeDialog frame (true, false, false);
    frame.ShowAt (&zoomed, &content, "Zoomed", { 10, 20, 100, 80 }, "z");

    // The position follows the zoomed coordinates; the size stays in natural pixels.
    EXPECT_EQ (frame.GetHost(), host.get());
    // JUCE adds the component's offset before it applies the transform, so (10, 20) becomes (110,
    // 120) and then (220, 240).
    EXPECT_EQ (frame.getPosition(), host->getLocalPoint (&zoomed, juce::Point<int> (10, 20)));
    // The requested 100 x 80 grows by the 1 pixel outline on each side and is not doubled by the
    // zoom.
    EXPECT_EQ (frame.getWidth(), 102);
    EXPECT_EQ (frame.getHeight(), 82);
}

TEST (SafeDialog, FindsTheCabinetManagerByItsId)
{
    EXPECT_EQ (SafeDialog::GetCabinetMgr (nullptr), nullptr);

    juce::Component root, middle;
    CabinetMgr cabinets (nullptr, false);
    root.addAndMakeVisible (middle);
    middle.addAndMakeVisible (cabinets);
    // The manager is a grandchild of root here, so the search has to go below the direct children.
    EXPECT_EQ (SafeDialog::GetCabinetMgr (&root), &cabinets);

    // A direct child with the id that is not a cabinet manager ends the search.
    juce::Component impostor;
    impostor.setComponentID ("CABINET_MGR");
    root.addAndMakeVisible (impostor);
    EXPECT_EQ (SafeDialog::GetCabinetMgr (&root), nullptr);
}

TEST (CellContainer, CentresAndStretchesItsChild)
{
    auto* child = new juce::Component();
    child->setSize (20, 10);
    CellContainer plain (child, false, 40);
    plain.setSize (40, 36);
    // Centred both ways: (40 - 20) / 2 = 10 and (36 - 10) / 2 = 13.
    EXPECT_EQ (child->getBounds(), juce::Rectangle<int> (10, 13, 20, 10));

    auto* wide = new juce::Component();
    wide->setSize (20, 10);
    CellContainer stretched (wide, true, 40);
    stretched.setSize (100, 36);
    // Stretching leaves 2 pixels on either side, 100 - 4 = 96, and changes only the width; the
    // height stays at 10.
    EXPECT_EQ (wide->getBounds(), juce::Rectangle<int> (2, 13, 96, 10));
    stretched.setSize (30, 36);
    // A width of 30 would leave 26 for the child, but the 40 given to the constructor is the lower
    // limit, so the child becomes wider than its container.
    EXPECT_EQ (wide->getWidth(), 40);
}
