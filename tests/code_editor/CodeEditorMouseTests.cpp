/*
 * Feeds the editor component mouse clicks, drags and commands, and checks the caret, selection,
 * context menu, breakpoints and search hits that result. Tests load a text, send events at points
 * worked out from a line and an index, and read the outcome from the component, the document or
 * the listener's record of breakpoint changes. Menu requests go to a scripted responder and may
 * arrive late, so the tests pump messages before looking at them. Within a test, steps build on
 * the caret, selection and breakpoints left by the step before, so their order matters.
 */
#include "EditorTestRig.h"
#include "support/ScriptedResponder.h"

namespace
{
const juce::ModifierKeys rightButton (juce::ModifierKeys::rightButtonModifier);

/** Whether the menu item with that id is enabled; false when the menu lacks it. */
bool ItemEnabled (const juce::PopupMenu& menu, int id)
{
    // The iterator does not descend into submenus by default, so an item inside one counts as
    // absent.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().itemID == id)
            return it.getItem().isEnabled;

    // Absent and disabled items give the same answer, so an EXPECT_FALSE on this helper cannot
    // tell them apart.
    return false;
}
} // namespace

TEST_F (EditorTest, ClicksDragsAndDoubleClicks)
{
    Load ("alpha beta\ngamma\n");
    Click (PointAt (1, 2));
    EXPECT_EQ (CaretLine(), 1);
    EXPECT_EQ (CaretIndex(), 2);

    Click (PointAt (0, 8),
           juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (Comp().getHighlightedRegion(), juce::Range<int> (8, 13));

    Drag (PointAt (0, 0), PointAt (0, 5));
    EXPECT_EQ (Comp().getHighlightedRegion(), juce::Range<int> (0, 5));

    // A Ctrl-click is a Command-click, never a menu.
    ScriptedResponder responder (true);
    Click (PointAt (1, 1),
           juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    // A menu request can arrive after the click returns, so the count of zero means something only
    // once messages have been pumped for a while.
    PumpFor (20);
    EXPECT_EQ (responder.GetNumRequests(), 0);
    EXPECT_EQ (CaretLine(), 1);

    auto* peer = editor->getPeer();
    auto at = PointAt (0, 7).toFloat();
    // Starting 100 seconds ahead keeps these presses from being counted together with the earlier
    // clicks, which would change the click count.
    auto t = juce::Time::currentTimeMillis() + 100000;

    // A left-button state is a press and 0 a release, so this sends press, release, press, release
    // at one point. The 20 ms steps put the two presses 40 ms apart, close enough for a
    // double-click inside "beta" (indices 6 to 10).
    for (int mods :
         { (int) juce::ModifierKeys::leftButtonModifier, 0, (int) juce::ModifierKeys::leftButtonModifier, 0 })
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys (mods), 0.0f,
                                0.0f, t += 20);

    EXPECT_EQ (Comp().getTextInRange (Comp().getHighlightedRegion()), "beta");
}

TEST_F (EditorTest, ContextMenuOnTheRightButton)
{
    ScriptedResponder responder (true);
    Load ("first word\nGEN\n\n\n\n\n\n\n\n\n\nline ten\n");
    SetReadOnly ({ 1 });

    Click (PointAt (0, 7), rightButton);
    // This stops the test on failure because the next lines read the last request, which needs one
    // to exist.
    ASSERT_TRUE (PumpUntil ([&] { return responder.GetNumRequests() == 1; }));
    EXPECT_EQ (Comp().getTextInRange (Comp().getHighlightedRegion()), "word") << "the word under the mouse is selected";
    auto& menu = responder.GetLastRequest().menu;
    EXPECT_TRUE (ItemEnabled (menu, juce::StandardApplicationCommandIDs::cut));
    EXPECT_TRUE (ItemEnabled (menu, CKorvaleCodeEditorComponent::toggleBreakpointCommandID));

    // With a selection in generated code, editing items are off but Copy stays.
    Select (1, 0, 1, 3);
    // The answer is queued before the click, so it is ready when the menu asks for a choice.
    responder.PushMenuItem ("Copy");
    Click (PointAt (1, 1), rightButton);
    ASSERT_TRUE (PumpUntil ([&] { return responder.GetNumRequests() == 2; }));
    auto& second = responder.GetLastRequest().menu;
    EXPECT_FALSE (ItemEnabled (second, juce::StandardApplicationCommandIDs::cut));
    EXPECT_FALSE (ItemEnabled (second, juce::StandardApplicationCommandIDs::paste));
    EXPECT_FALSE (ItemEnabled (second, juce::StandardApplicationCommandIDs::del));
    EXPECT_TRUE (ItemEnabled (second, juce::StandardApplicationCommandIDs::copy));
    // The copy takes effect only after the menu's answer has been handled, so the clipboard is
    // polled rather than read once.
    EXPECT_TRUE (PumpUntil ([] { return juce::SystemClipboard::getTextFromClipboard() == "GEN"; }));
    EXPECT_EQ (Comp().getHighlightedRegion().getLength(), 3) << "a selection stays as it was";

    // The toggle command acts on the right-clicked line until the next click or key press.
    CaretTo (0, 0);
    Click (PointAt (11, 1), rightButton);
    PumpUntil ([&] { return responder.GetNumRequests() == 3; });
    CaretTo (0, 0);
    EnsureFocus();
    Comp().performCommand (CKorvaleCodeEditorComponent::toggleBreakpointCommandID);
    EXPECT_TRUE (Doc().getLineObject (11)->hasBreakpoint);
    EXPECT_FALSE (Doc().getLineObject (0)->hasBreakpoint);

    Key (juce::KeyPress::rightKey);
    EnsureFocus();
    Comp().performCommand (CKorvaleCodeEditorComponent::toggleBreakpointCommandID);
    EXPECT_TRUE (Doc().getLineObject (0)->hasBreakpoint);
    ASSERT_EQ (listener.breakpoints.size(), 2);
    EXPECT_EQ (listener.breakpoints[0], std::make_pair (11, true));
}

TEST_F (EditorTest, GutterTogglesBreakpoints)
{
    Load ("a\nb\nc");
    auto h = Comp().getLineHeight();
    // Aims at the middle of a row, 10 pixels from the left edge. It assumes an unscrolled view,
    // since row 0 is taken to start at y = 0.
    auto gutterPoint = [&] (int row) { return juce::Point<int> (10, row * h + h / 2); };

    Click (gutterPoint (1));
    EXPECT_TRUE (Doc().getLineObject (1)->hasBreakpoint);
    Click (gutterPoint (1));
    EXPECT_FALSE (Doc().getLineObject (1)->hasBreakpoint);
    Click (gutterPoint (2), rightButton);
    Click (gutterPoint (10));
    EXPECT_FALSE (Doc().getLineObject (2)->hasBreakpoint);
    EXPECT_EQ (listener.breakpoints.size(), 2);
    EXPECT_EQ (listener.breakpoints[1], std::make_pair (1, false));

    // Dot, arrow and number: the number (line 1) is drawn over both markers.
    Comp().setColour (CKorvaleCodeEditorComponent::breakpointMarkerColourId, juce::Colours::red);
    // Sets the flag directly, so only the painting is tested and the listener is not involved.
    Doc().getLineObject (0)->hasBreakpoint = true;
    PumpFor (20);
    auto image = Comp().createComponentSnapshot (Comp().getLocalBounds());
    // Samples the middle of the first row. With a line height of 20 that is x = 4 + 8 = 12 and y =
    // 10.
    EXPECT_EQ (image.getPixelAt (4 + (h - 4) / 2, h / 2), juce::Colours::red);
}

TEST_F (EditorTest, BreakpointProhibition)
{
    Load ("switch (x) {\n"     // 0
          "  case 1:\n"        // 1
          "  {\n"              // 2
          "  case 2: y = 3;\n" // 3
          "  default:\n"       // 4
          "  case \"s\": {\n"  // 5
          "}\n"                // 6
          "void f()\n"         // 7
          "{\n"                // 8
          "  a = 1;\n"         // 9
          "\n"                 // 10
          "  case 4:\n"        // 11
          "\n");               // 12: empty line after a case label; 13: empty last line

    // The check works on the parse lines passed to it, so their tokens are rebuilt from the loaded
    // text first.
    Comp().rebuildLineTokens (&Comp().getParseLines(), true);
    auto* lines = &Comp().getParseLines();
    // Prohibited are a bare case label, a brace or empty line following one, and a label that only
    // opens a block. A label with a statement behind it (3), "default:" (4), a method's brace (8)
    // and an empty line after a statement (10) are allowed. Lines outside the text also give
    // false.
    const std::pair<int, bool> cases[] = { { 1, true },  { 2, true },   { 3, false },  { 4, false },
                                           { 5, true },  { 8, false },  { 10, false }, { 12, true },
                                           { 13, true }, { 99, false }, { -1, false } };

    for (auto& [line, prohibited] : cases)
        EXPECT_EQ (Comp().ShouldProhibitBreakpointsAtLine (line, lines), prohibited) << "line " << line;

    EXPECT_FALSE (Comp().ShouldProhibitBreakpointsAtLine (1, nullptr));
}

TEST_F (EditorTest, SteppingThroughSearchHits)
{
    Load ("aaaa\nxx\nxaa\n");
    editor->SetSearchText ("aa");
    EXPECT_EQ (Comp().getHighlightedRegion(), juce::Range<int> (0, 2)) << "the next hit from the caret is selected";

    // First hit of line 0 selected (caret at 2): the second one does not start after the caret.
    Comp().IncrementSearchResultSelection (true, false, false);
    EXPECT_EQ (CaretLine(), 2);
    EXPECT_EQ (Comp().getHighlightedRegion(), juce::Range<int> (9, 11));
    Comp().IncrementSearchResultSelection (true, false, false);
    EXPECT_EQ (Comp().getHighlightedRegion(), juce::Range<int> (0, 2)) << "wraps to the first line";
    // With false as the first argument the step goes backwards, and from the first hit it wraps to
    // the last one.
    Comp().IncrementSearchResultSelection (false, false, false);
    EXPECT_EQ (Comp().getHighlightedRegion(), juce::Range<int> (9, 11));

    editor->SetSearchText ("");
    EXPECT_EQ (Doc().getLineObject (0)->searchHitRanges.size(), 0);
    EXPECT_EQ (Comp().getHighlightedRegion(), juce::Range<int> (9, 11)) << "an empty text does not move the selection";

    editor->SetSearchText ("zz");
    CaretTo (1, 0);
    // With no hits at all, a step must end and leave the caret where it was.
    Comp().IncrementSearchResultSelection (true, false, false);
    EXPECT_EQ (CaretLine(), 1);

    Load ("a b\nb\n");
    editor->SetSearchText ("b");
    CaretTo (0, 0);
    Comp().IncrementSearchResultSelection (true, false, false);
    EXPECT_EQ (CaretLine(), 1) << "a single hit on the caret line counts as the current one";

    // Typing refreshes the hits of the edited lines.
    editor->SetSearchText ("q");
    CaretTo (0, 3);
    Type ("q");
    EXPECT_EQ (Doc().getLineObject (0)->searchHitRanges.size(), 1);
}
