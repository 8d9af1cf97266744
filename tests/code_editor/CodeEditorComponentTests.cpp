/*
 * Drives a code editor component with real key presses, clicks, clipboard text and direct calls,
 * then checks the document text, caret, scroll position, listener records and painted pixels. The
 * fixture tests share a pattern: load a text, mark lines, place the caret or a selection, send a
 * key and read the state back. Line marks follow the load because they belong to the lines of the
 * loaded text. The painting tests at the end use an editor on no desktop, whose gathered repaints
 * update a kept image that must match a fresh paint of everything.
 */
#include "EditorTestRig.h"
#include "support/RepaintRecorder.h"
#include "support/ScreenPixels.h"

namespace
{
const int command = juce::ModifierKeys::commandModifier;
const int shift = juce::ModifierKeys::shiftModifier;

/** The colour painted at a point of the component. */
juce::Colour PixelAt (juce::Component& c, int x, int y)
{
    // The snapshot is taken at scale 1, so component coordinates are also image coordinates. Each
    // call paints the whole component again, so a colour read after a state change needs no
    // separate repaint.
    auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    return image.getPixelAt (x, y);
}
} // namespace

TEST_F (EditorTest, LayoutColumnsAndScrolling)
{
    Load ("a\nb\nc");
    EXPECT_EQ (Comp().getFirstLineOnScreen(), 0);
    EXPECT_EQ (CaretLine(), 0);
    EXPECT_EQ (CaretIndex(), 0);
    // The numbers fix the layout of an 800 by 400 editor: a gutter 42 wide, text from x = 44 after
    // a gap of 2, and a scroll bar from 784 to 800 that stops 16 pixels above the bottom.
    EXPECT_EQ (Comp().getGutterComponent()->getBounds(), juce::Rectangle<int> (0, 0, 42, 400));
    EXPECT_EQ (Comp().getCharacterBounds (CKorvaleCodeDocument::Position (Doc(), 0, 0)).getX(), 44);
    EXPECT_EQ (Comp().getVerticalScrollBar().getBounds(), juce::Rectangle<int> (784, 0, 16, 384));

    Load ("\tab\n");
    // With tab stops every four columns the leading tab fills columns 0 to 3, so index 1 is at
    // column 4 and index 2 at column 5. Going back, column 2 lies inside the tab and gives the
    // tab's own index, 0.
    EXPECT_EQ (Comp().indexToColumn (0, 1), 4);
    EXPECT_EQ (Comp().indexToColumn (0, 2), 5);
    EXPECT_EQ (Comp().columnToIndex (0, 2), 0);
    EXPECT_EQ (Comp().columnToIndex (0, 4), 1);

    Load ("0\n1\n2\n3\n4\n5\n6\n7\n8\n9");
    // Scrolling clamps to the ten lines: -5 becomes 0 and 1000 becomes 9, so the last line may
    // stand at the top of the view.
    Comp().scrollToLine (-5);
    EXPECT_EQ (Comp().getFirstLineOnScreen(), 0);
    Comp().scrollToLine (1000);
    EXPECT_EQ (Comp().getFirstLineOnScreen(), 9);

    Comp().MoveCaretToLineNumber (-1);
    Comp().MoveCaretToLineNumber (10);
    EXPECT_EQ (Comp().getFirstLineOnScreen(), 9);
    // The focus is dropped first so that finding it on the editor afterwards shows that moving to
    // a line takes it. The wait below repeats the move at each poll, because a single request may
    // lose to another window.
    Comp().giveAwayKeyboardFocus();
    Comp().MoveCaretToLineNumber (0);
    EXPECT_EQ (Comp().getFirstLineOnScreen(), 0);

    // Other windows on the shared test display may hold the focus for a moment.
    EXPECT_TRUE (PumpUntil (
        [&]
        {
            Comp().MoveCaretToLineNumber (0);
            return Comp().hasKeyboardFocus (true);
        }));
}

TEST_F (EditorTest, RowShadingAndSearchHits)
{
    // Each kind of row and mark gets a colour of its own, so one pixel tells which of several
    // overlapping ones was painted last.
    Comp().setColour (CKorvaleCodeEditorComponent::caretLineColourId, juce::Colours::red);
    Comp().setColour (CKorvaleCodeEditorComponent::readOnlyLineColourId, juce::Colours::green);
    Comp().setColour (CKorvaleCodeEditorComponent::executionLineColourId, juce::Colours::blue);
    Comp().setColour (CKorvaleCodeEditorComponent::searchHitColourId, juce::Colours::yellow);
    Comp().setColour (CKorvaleCodeEditorComponent::highlightColourId, juce::Colours::black);
    Load ("caret\nro\nro caret\npaused\nplain hit\n");
    // Rows 2 and 3 are read-only as well as being the caret row and the paused row. Those overlaps
    // are what the order of precedence is tested on.
    SetReadOnly ({ 1, 2, 3 });
    Doc().getLineObject (3)->isExecutionLine = true;
    editor->SetSearchText ("hit");
    CaretTo (2, 0);
    Comp().rebuildLineTokens (nullptr, true);

    auto h = Comp().getLineHeight();
    auto rowColour = [&] (int row) { return PixelAt (Comp(), 600, row * h + h / 2); };
    EXPECT_EQ (rowColour (0), juce::Colours::white);
    EXPECT_EQ (rowColour (1), juce::Colours::green);
    EXPECT_EQ (rowColour (2), juce::Colours::red) << "the caret row wins over read-only";
    EXPECT_EQ (rowColour (3), juce::Colours::blue) << "the paused row wins over everything";

    // In "plain hit" the match covers indices 6 to 8, so index 7 is in its middle. The same point
    // is read three times: with the find bar closed, with it open, and under a selection.
    auto hit = PointAt (4, 7);
    EXPECT_NE (PixelAt (Comp(), hit.x, hit.y), juce::Colours::yellow) << "hits show only while the find bar is open";
    globals.searchOpen = true;
    globals.searchText = "hit";
    EXPECT_EQ (PixelAt (Comp(), hit.x, hit.y), juce::Colours::yellow);

    Select (4, 0, 4, 9);
    Comp().rebuildLineTokens (nullptr, true);
    EXPECT_EQ (PixelAt (Comp(), hit.x, hit.y), juce::Colours::black) << "selection over hits";
}

TEST_F (EditorTest, TypingUndoAndInactivity)
{
    Load ("");
    Click (PointAt (0, 0));
    Type ("int x;");
    EXPECT_EQ (Text(), "int x;");
    EXPECT_EQ (listener.typed, "int x;");
    EXPECT_TRUE (Doc().hasChangedSinceSavePoint());
    EXPECT_EQ (Doc().getUndoManager().getUndoDescription(), "edit source");

    // Six typed characters give one notification, sent after the typing stops. The 3000 is how
    // long the wait may last, not the delay expected.
    EXPECT_TRUE (PumpUntil ([&] { return listener.inactivity > 0; }, 3000));
    EXPECT_EQ (listener.inactivity, 1);

    // Moving about never creates a notification.
    Key (juce::KeyPress::leftKey);
    EXPECT_FALSE (Comp().IsInactivityTimerPending());
    PumpFor (1200);
    EXPECT_EQ (listener.inactivity, 1);

    // Closing the current transaction separates the typing from what follows. The single undo
    // after it empties the document, so the six characters were gathered into one undo step.
    Comp().newTransaction();
    Key ('z', command);
    EXPECT_EQ (Text(), "");
    // Redo answers to two keys, Shift with the undo key and Y, so the undo is repeated between
    // them to give the second one something to restore.
    Key ('z', command | shift);
    EXPECT_EQ (Text(), "int x;");
    Key ('z', command);
    Key ('y', command);
    EXPECT_EQ (Text(), "int x;");

    // The second argument decides the fate of the undo history: false keeps it and true clears
    // both undo and redo. The replaced text counts as saved even when the history is kept.
    Comp().loadContent ("kept", false);
    EXPECT_TRUE (Doc().getUndoManager().canUndo());
    EXPECT_FALSE (Doc().hasChangedSinceSavePoint());
    Comp().loadContent ("fresh", true);
    EXPECT_FALSE (Doc().getUndoManager().canUndo());
    EXPECT_FALSE (Doc().getUndoManager().canRedo());
}

TEST_F (EditorTest, WriteProtectedLinesRefuseEdits)
{
    const juce::String text ("edit one\nGENERATED\nedit two\n");
    Load (text);
    SetReadOnly ({ 1 });
    juce::SystemClipboard::copyTextToClipboard ("pasted");

    // The caret is in the middle of the protected line, so each of the six inputs that follow
    // would change it if let through: a character, a line break, a tab, a paste and a deletion in
    // either direction.
    CaretTo (1, 3);
    Type ("x");
    Key (juce::KeyPress::returnKey);
    Key (juce::KeyPress::tabKey);
    Key ('v', command);
    Key (juce::KeyPress::deleteKey);
    Key (juce::KeyPress::backspaceKey);
    EXPECT_EQ (Text(), text);

    Key (juce::KeyPress::upKey);
    EXPECT_EQ (CaretLine(), 0);
    Key (juce::KeyPress::downKey);
    Key (juce::KeyPress::homeKey);
    EXPECT_EQ (CaretLine(), 1);
    EXPECT_EQ (CaretIndex(), 0);
    Select (1, 0, 1, 4);
    Key ('c', command);
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "GENE");

    // Backspace at the start of the line after it, Delete at the end of the line before it.
    CaretTo (2, 0);
    // Either key would remove a line break and join the protected line to a neighbour. The caret
    // is on an editable line both times, so checking the caret's own line would not be enough to
    // refuse them.
    Key (juce::KeyPress::backspaceKey);
    CaretTo (0, 8);
    Key (juce::KeyPress::deleteKey);
    EXPECT_EQ (Text(), text);

    // A selection reaching into the protected line is trimmed to its editable part.
    Select (0, 5, 1, 4);
    Type ("Z");
    EXPECT_EQ (Text(), "edit Z\nGENERATED\nedit two\n");
    EXPECT_EQ (CaretLine(), 0);
    EXPECT_EQ (CaretIndex(), 6);

    Select (1, 2, 2, 4);
    Type ("Q");
    EXPECT_EQ (Text(), "edit Z\nGENERATED\nQ two\n");

    Select (0, 0, 2, 1);
    Key ('x', command);
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "edit Z\nGENERATED\nQ") << "copying is never restricted";
    EXPECT_EQ (Text(), "\nGENERATED\nQ two\n") << "only the first editable run is removed";
}

TEST_F (EditorTest, CommandsFollowWriteProtection)
{
    Load ("a\nGEN\nb");
    SetReadOnly ({ 1 });
    // Asks the component for a command's current state and reads the disabled flag, as a menu
    // would. The answer depends on the caret and selection at that moment, so these have to be set
    // before each call.
    auto active = [&] (int id)
    {
        juce::ApplicationCommandInfo info (id);
        Comp().getCommandInfo (id, info);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    };

    Select (1, 0, 1, 2);
    EXPECT_FALSE (active (juce::StandardApplicationCommandIDs::cut));
    EXPECT_FALSE (active (juce::StandardApplicationCommandIDs::del));
    EXPECT_FALSE (active (juce::StandardApplicationCommandIDs::paste));
    EXPECT_TRUE (active (juce::StandardApplicationCommandIDs::copy));

    CaretTo (1, 1);
    EXPECT_FALSE (active (juce::StandardApplicationCommandIDs::paste));
    Select (0, 0, 1, 2);
    EXPECT_TRUE (active (juce::StandardApplicationCommandIDs::cut));

    juce::Array<juce::CommandID> ids;
    Comp().getAllCommands (ids);
    // Array equality compares the order as well as the contents, so moving a command within the
    // list fails here too.
    EXPECT_EQ (ids, juce::Array<juce::CommandID> ({ 0x1003, 0x1004, 0x1005, 0x1002, 0x1006, 0x1008, 0x1009 }));
    EXPECT_FALSE (Comp().performCommand (juce::StandardApplicationCommandIDs::deselectAll));
}

TEST_F (EditorTest, ReturnCopiesIndentation)
{
    Load ("        code\n");
    CaretTo (0, 12);
    Key (juce::KeyPress::returnKey);
    EXPECT_EQ (Doc().getLine (0), "        code\r\n");
    EXPECT_EQ (Doc().getLine (1), "        \n");
    EXPECT_EQ (CaretIndex(), 8);

    Load ("        code\n");
    CaretTo (0, 3);
    Key (juce::KeyPress::returnKey);
    EXPECT_EQ (Doc().getLine (1), "        code\n");
    EXPECT_EQ (Doc().getLine (0), "   \r\n");
}

TEST_F (EditorTest, TabsAndIndentation)
{
    Load ("abcdefX\n");
    // Tab fills up to the next stop instead of adding a fixed width: from column 6 the next stop
    // is 8, so two spaces go in.
    CaretTo (0, 6);
    Key (juce::KeyPress::tabKey);
    EXPECT_EQ (Doc().getLine (0), "abcdef  X\n");

    Comp().SetUseSpacesForTabs (false);
    Key (juce::KeyPress::tabKey);
    EXPECT_EQ (Doc().getLine (0), "abcdef  \tX\n");
    Comp().SetUseSpacesForTabs (true);

    Load ("a\n   \nb\n");
    // Indenting a selection adds four spaces to the lines with text and leaves the line of blanks
    // as it is.
    Select (0, 0, 2, 1);
    Key (']', command);
    EXPECT_EQ (Text(), "    a\n   \n    b\n");

    // The line has less than a full step of indentation, so unindenting removes the two spaces
    // there are. There is no selection, and the caret's line is the one changed.
    Load ("  x\n");
    Key ('[', command);
    EXPECT_EQ (Text(), "x\n");
}

TEST_F (EditorTest, BackspaceAndHome)
{
    Load ("    \na   \n");
    // In front of the caret there is nothing but white space, so Backspace goes back a whole tab
    // stop, from 4 to 0. On the next line an "a" comes before the spaces, and a single one is
    // removed.
    CaretTo (0, 4);
    Key (juce::KeyPress::backspaceKey);
    EXPECT_EQ (Doc().getLine (0), "\n");
    CaretTo (1, 4);
    Key (juce::KeyPress::backspaceKey);
    EXPECT_EQ (Doc().getLine (1), "a  \n");

    Load ("    abc\n");
    // Home goes to the first character after the indentation, index 4, and from there toggles
    // between 4 and 0. From inside the indentation it goes straight to 0.
    CaretTo (0, 7);
    Key (juce::KeyPress::homeKey);
    EXPECT_EQ (CaretIndex(), 4);
    Key (juce::KeyPress::homeKey);
    EXPECT_EQ (CaretIndex(), 0);
    Key (juce::KeyPress::homeKey);
    EXPECT_EQ (CaretIndex(), 4);
    CaretTo (0, 2);
    Key (juce::KeyPress::homeKey);
    EXPECT_EQ (CaretIndex(), 0);
}

TEST_F (EditorTest, PasteDropsZeroWidthSpaces)
{
    Load ("");
    // The literal is split before the b because b is a hexadecimal digit: written in one piece,
    // the last escape would take it in.
    juce::SystemClipboard::copyTextToClipboard (juce::String (juce::CharPointer_UTF8 ("a\xe2\x80\x8b"
                                                                                      "b")));
    Key ('v', command);
    EXPECT_EQ (Text(), "ab");

    juce::SystemClipboard::copyTextToClipboard (juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x8b")));
    Key ('v', command);
    EXPECT_EQ (Text(), "ab");
}

TEST_F (EditorTest, KeysForAutoCompletionFindBarAndCommands)
{
    Load ("ab");
    CaretTo (0, 2);
    globals.autoCompleteVisible = true;

    // While the list is shown these keys belong to it: each is reported as used and passed to the
    // listener, and neither text nor caret changes. Backspace, further down, is passed on and also
    // edits the text.
    for (auto k :
         { juce::KeyPress::upKey, juce::KeyPress::downKey, juce::KeyPress::returnKey, juce::KeyPress::escapeKey })
        EXPECT_TRUE (Key (k));

    EXPECT_EQ (Text(), "ab");
    EXPECT_EQ (CaretIndex(), 2);
    EXPECT_EQ (listener.autoCompleteKeys.size(), 4);

    Key (juce::KeyPress::backspaceKey);
    EXPECT_EQ (Text(), "a");
    EXPECT_EQ (listener.autoCompleteKeys.getLast(), juce::KeyPress::backspaceKey);

    auto closesBefore = listener.closes;
    Type ("c");
    EXPECT_EQ (Text(), "ac");
    EXPECT_EQ (listener.closes, closesBefore) << "a typed character leaves the list open";
    Key (juce::KeyPress::leftKey);
    EXPECT_GT (listener.closes, closesBefore);
    // The list has to be marked closed before the find bar is tested, since Escape goes to the
    // list while that is visible.
    globals.autoCompleteVisible = false;

    globals.searchOpen = true;
    Key (juce::KeyPress::escapeKey);
    EXPECT_FALSE (globals.searchOpen);

    // A key that the globals claim as a command is reported as used and does not reach the text.
    globals.commandKey = juce::KeyPress ('b', command, 0);
    EXPECT_TRUE (Key ('b', command));
    EXPECT_EQ (Text(), "ac");

    EXPECT_GT (globals.hideTooltipCalls, 0);
    EXPECT_FALSE (globals.tooltipsArmed);
    EXPECT_FALSE (Key ('\x01', 0, 1)) << "control characters travel on";
}

TEST_F (EditorTest, BracketMatchingSkipsCommentsAndStrings)
{
    Load ("if (a) { /* } */ s = '}'; }\n}\n");
    // The brace at 7 is matched with the one at 26. Those at 12, in the comment, and 22, in the
    // character literal, are passed over; counting either would end the search too early.
    CaretTo (0, 7);
    Key ('}', juce::ModifierKeys::ctrlModifier | shift);
    EXPECT_EQ (CaretLine(), 0);
    EXPECT_EQ (CaretIndex(), 26);

    CaretTo (0, 6);
    Key ('}', juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ (CaretIndex(), 3) << "just after a ) the parenthesis is matched";

    CKorvaleCodeDocument::Position match;
    Load ("{\n  x\n}");
    EXPECT_TRUE (Comp().FindMatchingBracket (CKorvaleCodeDocument::Position (Doc(), 2, 0), match));
    EXPECT_EQ (match.getPosition(), 0);

    // Nested pairs are passed over in both directions, across lines.
    Load ("{ (a(b)) {\n} }");
    EXPECT_TRUE (Comp().FindMatchingBracket (CKorvaleCodeDocument::Position (Doc(), 0, 0), match));
    EXPECT_EQ (match.getPosition(), 13);
    EXPECT_TRUE (Comp().FindMatchingBracket (CKorvaleCodeDocument::Position (Doc(), 1, 2), match));
    EXPECT_EQ (match.getPosition(), 0);
    EXPECT_TRUE (Comp().FindMatchingBracket (CKorvaleCodeDocument::Position (Doc(), 0, 7), match));
    EXPECT_EQ (match.getPosition(), 2);

    // Both searches run off the text, backwards from the first brace and forwards from the last,
    // and have to report no match.
    Load ("}\n{");
    EXPECT_FALSE (Comp().FindMatchingBracket (CKorvaleCodeDocument::Position (Doc(), 0, 0), match));
    EXPECT_FALSE (Comp().FindMatchingBracket (CKorvaleCodeDocument::Position (Doc(), 1, 0), match));
}

TEST_F (EditorTest, CaretKeysMoveAndSelect)
{
    const int ctrl = juce::ModifierKeys::ctrlModifier;
    auto region = [&] { return Comp().getHighlightedRegion(); };
    Load ("abcdef\nab\nabcdefgh");

    // Up and down keep the column across a shorter line; up on the first line goes to the start.
    CaretTo (0, 5);
    Key (juce::KeyPress::downKey);
    EXPECT_EQ (std::make_pair (CaretLine(), CaretIndex()), std::make_pair (1, 2));
    Key (juce::KeyPress::downKey);
    EXPECT_EQ (std::make_pair (CaretLine(), CaretIndex()), std::make_pair (2, 5));
    Key (juce::KeyPress::upKey);
    Key (juce::KeyPress::upKey);
    EXPECT_EQ (std::make_pair (CaretLine(), CaretIndex()), std::make_pair (0, 5));
    Key (juce::KeyPress::upKey);
    EXPECT_EQ (CaretIndex(), 0);
    CaretTo (2, 1);
    Key (juce::KeyPress::downKey);
    EXPECT_EQ (CaretIndex(), 8) << "down on the last line goes to the end";

    // Shift extends from the caret; going back past the anchor turns the selection round.
    CaretTo (0, 2);
    Key (juce::KeyPress::rightKey, shift);
    Key (juce::KeyPress::rightKey, shift);
    EXPECT_EQ (region(), juce::Range<int> (2, 4));
    Key (juce::KeyPress::leftKey, shift);
    Key (juce::KeyPress::leftKey, shift);
    Key (juce::KeyPress::leftKey, shift);
    EXPECT_EQ (region(), juce::Range<int> (1, 2));
    EXPECT_EQ (CaretIndex(), 1);

    // A plain arrow collapses a selection to the side it points to.
    Key (juce::KeyPress::rightKey);
    EXPECT_EQ (CaretIndex(), 2);
    EXPECT_TRUE (region().isEmpty());
    Select (0, 1, 0, 4);
    Key (juce::KeyPress::leftKey);
    EXPECT_EQ (CaretIndex(), 1);

    // Word steps: Ctrl+Shift+Right selects a word; Ctrl+Delete removes the next one.
    CaretTo (0, 0);
    Key (juce::KeyPress::rightKey, ctrl | shift);
    EXPECT_EQ (region(), juce::Range<int> (0, 6));
    CaretTo (2, 0);
    Key (juce::KeyPress::deleteKey, ctrl);
    EXPECT_EQ (Text(), "abcdef\nab\n");

    Key ('a', command);
    EXPECT_EQ (Comp().getCaretPos().getPosition(), 0) << "select all leaves the caret at the start";
    // The earlier word deletion left "abcdef", "ab" and an empty last line, which with two line
    // breaks makes ten characters.
    EXPECT_EQ (region(), juce::Range<int> (0, 10));
}

TEST_F (EditorTest, PagesAndLineScrolling)
{
    juce::StringArray numbered;

    for (int i = 0; i < 100; ++i)
        numbered.add ("line " + juce::String (i));

    Load (numbered.joinIntoString ("\n"));
    // The page size follows from the font and the window height, so it is read here and not
    // written into the checks. The assertion guards against a view too small for them to mean
    // anything.
    const auto page = Comp().getNumLinesOnScreen();
    ASSERT_GT (page, 5);
    const int ctrl = juce::ModifierKeys::ctrlModifier;

    CaretTo (0, 3);
    Key (juce::KeyPress::pageDownKey);
    EXPECT_EQ (Comp().getFirstLineOnScreen(), page);
    EXPECT_EQ (std::make_pair (CaretLine(), CaretIndex()), std::make_pair (page, 3));
    Key (juce::KeyPress::pageUpKey);
    EXPECT_EQ (Comp().getFirstLineOnScreen(), 0);
    EXPECT_EQ (CaretLine(), 0);

    // Ctrl with up and down scroll by a line; the caret follows only when the view leaves it behind.
    Key (juce::KeyPress::downKey, ctrl);
    EXPECT_EQ (Comp().getFirstLineOnScreen(), 1);
    EXPECT_EQ (CaretLine(), 1);
    Key (juce::KeyPress::upKey, ctrl);
    EXPECT_EQ (Comp().getFirstLineOnScreen(), 0);
    EXPECT_EQ (CaretLine(), 1);

    // With the end of the text in view a page down moves only the caret, to the end.
    CaretTo (95, 0);
    Comp().scrollToLine (90);
    Key (juce::KeyPress::pageDownKey);
    EXPECT_EQ (Comp().getFirstLineOnScreen(), 90);
    EXPECT_EQ (std::make_pair (CaretLine(), CaretIndex()), std::make_pair (99, 7));
}

TEST_F (EditorTest, TextShrinkingAboveTheViewLeavesTheEditorWorking)
{
    // The code generators remove lines while the view may show the end of a long file; the
    // restart points then have to stop at the new end of the text, not search past it.
    juce::String text;

    for (int i = 0; i < 100; ++i)
        text << "int x" << i << ";\n";

    Load (text);
    Comp().scrollToLine (90);
    ASSERT_EQ (Comp().getFirstLineOnScreen(), 90);
    // Both line numbers are included, so 90 lines go. Of the 101 lines, counting the empty one
    // after the last break, 11 remain, and the view still starts at 90, far past the new end.
    Doc().RemoveLines (10, 99, false);
    ASSERT_EQ (Doc().getNumLines(), 11);

    Comp().rebuildLineTokens (nullptr, true);
    Comp().rebuildLineTokens (&Comp().getParseLines(), true);
    EXPECT_EQ (Comp().getParseLines().size(), 11);

    // The next caret key brings the text back into view.
    ASSERT_EQ (CaretLine(), 0);
    Key (juce::KeyPress::downKey);
    EXPECT_EQ (Comp().getFirstLineOnScreen(), 1);
    EXPECT_EQ (Comp().getDisplayLines()[0]->tokens[0].text, "int");
}

// The display keeps the tokens of rows an edit cannot change; after every kind of edit its rows
// must read exactly as a tokenization of the whole text does.
TEST_F (EditorTest, RowsKeptAfterAnEditReadAsTheWholeText)
{
    struct Edit
    {
        const char* what;
        int line, column;
        const char* text; // inserted; empty: one character removed
    };

    // Line 9 ends in white space before blank lines, whose type follows the token after them.
    const Edit edits[] = {
        { "a character inside a line", 12, 5, "x" },
        { "a comment opened above every row below", 4, 0, "/*" },
        { "the comment closed again further down", 20, 0, "*/" },
        { "the comment opener removed", 4, 0, "" },
        { "a string opened on one line", 14, 9, "\"" },
        { "a token after blank lines", 12, 0, "/* c */ " },
        { "a line broken in two", 16, 3, "\n" },
        { "a character removed from the last row", 39, 2, "" },
    };

    juce::String text;

    for (int i = 0; i < 60; ++i)
        text << (i == 9 ? "int a;   " : i == 10 || i == 11 ? "   " : "int x" + juce::String (i) + " = 1; // n") << "\n";

    Load (text);
    Comp().scrollToLine (3);
    Comp().rebuildLineTokens (nullptr, true);

    for (auto& edit : edits)
    {
        // The offset is worked out anew for each edit, as the earlier ones have moved the text
        // behind them.
        const auto at = CKorvaleCodeDocument::Position (Doc(), edit.line, edit.column).getPosition();

        if (juce::String (edit.text).isEmpty())
            Doc().remove (at, at + 1, false, false);
        else
            Doc().insert (edit.text, at, false, false, nullptr);

        // The first call refreshes the rows on display, which may keep tokens from before the
        // edit. The second fills the parse lines for the whole text, the reference the rows are
        // compared with.
        Comp().rebuildLineTokens (nullptr, true);
        Comp().rebuildLineTokens (&Comp().getParseLines(), true);

        const auto& rows = Comp().getDisplayLines();
        const auto& whole = Comp().getParseLines();

        // Display row i shows document line first + i, hence the offset on one side only. The
        // second bound ends the loop when the view has more rows than text.
        for (int i = 0; i < rows.size() && Comp().getFirstLineOnScreen() + i < whole.size(); ++i)
            EXPECT_TRUE (rows[i]->tokens == whole[Comp().getFirstLineOnScreen() + i]->tokens)
                << edit.what << ", row " << i;
    }
}

namespace
{
/** An editor on no desktop whose repaints are gathered and painted into one image, as a window
    would keep it: after any change the image must equal a fresh paint of the whole editor. */
struct RecordedEditor
{
    explicit RecordedEditor (const juce::String& text)
    {
        code.SetSpacesPerTab (4);
        code.loadContent (text, false);
        code.rebuildLineTokens (nullptr, true);
        // Loading has already asked for repaints. They are thrown away and the whole editor
        // painted once, so that later repaints stem from the change under test.
        recorder.TakeDirtyRegion();
        screen = recorder.PaintWhole();
    }

    /** The document rows the region reaches left of the scroll bar, first to last. */
    juce::Range<int> DirtyRows (juce::RectangleList<int> region) const
    {
        // The region is cut off at the scroll bar, whose own repaints would count as further rows.
        // The 1 and 2 below allow a pixel of overlap at each edge: with rows 20 high, an area from
        // 99 to 121 gives (99 + 1) / 20 = 5 and (121 - 2) / 20 = 5. The end of the range is the
        // last row itself, not one past it.
        region.clipTo (code.getLocalBounds().withWidth (code.getVerticalScrollBar().getX()));
        const auto area = region.getBounds();
        const auto h = code.getLineHeight();
        return { code.getFirstLineOnScreen() + (area.getY() + 1) / h,
                 code.getFirstLineOnScreen() + (area.getBottom() - 2) / h };
    }

    /** The whole editor painted with every row laid out anew. */
    juce::Image FreshPaint()
    {
        // Without this, a row layout that had gone stale would be painted into both images and the
        // comparison would find them equal.
        for (auto* row : code.getDisplayLines())
            row->paintedText.reset();

        return recorder.PaintWhole();
    }

    /** The editor at its size before the recorder takes it into a frame of that size. */
    struct SizedEditor : CCodeEditor
    {
        SizedEditor() : CCodeEditor (nullptr) { setBounds (0, 0, 800, 400); }
    };

    // The order of these members matters: the reference and the recorder are built from the
    // editor, so it must be declared before them, and it is destroyed after them.
    SizedEditor editor;
    CKorvaleCodeEditorComponent& code = *editor.component;
    RepaintRecorder recorder{ editor };
    juce::Image screen;
};

juce::String NumberedJava (int numLines)
{
    juce::String text;

    for (int i = 0; i < numLines; ++i)
        text << "    int value" << i << " = Compute (" << i << ", \"row\"); // note\n";

    return text;
}
} // namespace

// A key repaints the rows its edit changed and no more; what it leaves on the screen is what a
// paint of the whole editor shows, however many rows the edit re-coloured.
TEST (EditorPainting, KeysRepaintTheRowsTheyChangeAsAWholeRepaintWould)
{
    struct Step
    {
        const char* what;
        int line, index;
        juce::KeyPress key;
        int firstRow, lastRow; // the dirty rows; -1: down to the last row shown
    };

    // Each step starts from the text the one before it left. Steps with an empty name type the
    // second character of a comment mark, and that is when the rows below change their colour.
    const Step steps[] = {
        { "a character in a row", 5, 8, juce::KeyPress ('x', 0, 'x'), 5, 5 },
        { "a character removed", 5, 9, juce::KeyPress (juce::KeyPress::backspaceKey), 5, 5 },
        { "a comment opened over the rows below", 3, 4, juce::KeyPress ('/', 0, '/'), 3, 3 },
        { "", 3, 5, juce::KeyPress ('*', 0, '*'), 3, -1 },
        // Each row's piece of a comment carries the length of the whole comment.
        { "the comment closed further down", 9, 4, juce::KeyPress ('*', 0, '*'), 3, 9 },
        { "", 9, 5, juce::KeyPress ('/', 0, '/'), 3, -1 },
        { "a line broken in two above a breakpoint", 12, 6, juce::KeyPress (juce::KeyPress::returnKey), 12, -1 },
        { "the lines joined again", 13, 0, juce::KeyPress (juce::KeyPress::backspaceKey), 12, -1 },
    };

    RecordedEditor shown (NumberedJava (40));
    shown.code.getDocument().getLineObject (20)->hasBreakpoint = true;
    shown.code.rebuildLineTokens (nullptr, true);
    // Row numbers count from 0 and the last one is included, so this names the row after the full
    // ones, which is partly visible at the bottom edge.
    const auto lastRowShown = shown.code.getFirstLineOnScreen() + shown.code.getNumLinesOnScreen();

    for (auto& step : steps)
    {
        const juce::String what (step.what[0] != 0 ? step.what : "the second key of the one before");
        // Moving the caret causes repaints of its own. They are painted before the key is sent, so
        // the region measured afterwards comes from the key alone.
        shown.code.moveCaretTo (CKorvaleCodeDocument::Position (shown.code.getDocument(), step.line, step.index),
                                false);
        shown.recorder.PaintPending (shown.screen);

        const auto before = shown.screen.createCopy();
        ASSERT_TRUE (shown.code.keyPressed (step.key)) << what;
        const auto region = shown.recorder.PaintPending (shown.screen);
        const auto rows = shown.DirtyRows (region);

        EXPECT_EQ (rows.getStart(), step.firstRow) << what;
        EXPECT_EQ (rows.getEnd(), step.lastRow < 0 ? lastRowShown : step.lastRow) << what;
        EXPECT_EQ (ScreenPixels::CountDifferent (shown.screen, shown.FreshPaint(), 0), 0) << what;

        // The rows below an opened or closed comment take their new colour.
        if (step.lastRow < 0)
        {
            const auto h = shown.code.getLineHeight();
            const auto below =
                juce::Rectangle<int> (0, (step.line + 2 - shown.code.getFirstLineOnScreen()) * h, 800, h);
            EXPECT_GT (
                ScreenPixels::CountDifferent (shown.screen.getClippedImage (below), before.getClippedImage (below), 0),
                0)
                << what;
        }
    }
}

// The rows' laid-out text is kept between paints: a change of font or of the rows shown must
// not leave an old layout on the screen.
TEST (EditorPainting, KeptRowLayoutsFollowTheFontAndScrolling)
{
    struct Change
    {
        const char* what;
        std::function<void (CKorvaleCodeEditorComponent&)> apply;
    };

    // The changes are applied in turn to one editor and add up, so each starts with the layouts
    // the one before it left behind.
    const Change changes[] = {
        { "a larger font", [] (auto& c) { c.setFont (c.getFont().withHeight (15.0f)); } },
        { "scrolled by a line", [] (auto& c) { c.scrollToLine (c.getFirstLineOnScreen() + 1); } },
        { "scrolled to the right", [] (auto& c) { c.scrollToColumn (7); } },
        { "the caret's row",
          [] (auto& c) {
              c.moveCaretTo (CKorvaleCodeDocument::Position (c.getDocument(), c.getFirstLineOnScreen() + 2, 0), false);
          } },
        { "the same text scrolled in", [] (auto& c) { c.scrollToLine (c.getFirstLineOnScreen() + 60); } },
    };

    // The same 60 rows come twice, so the last change, scrolling by 60, brings up different lines
    // with the same text as those they replace.
    RecordedEditor shown (NumberedJava (60) + NumberedJava (60));

    for (auto& change : changes)
    {
        change.apply (shown.code);
        // Only the areas the change asked to repaint are updated, so a change that asks for too
        // little leaves old pixels for the comparison to find.
        shown.recorder.PaintPending (shown.screen);
        EXPECT_EQ (ScreenPixels::CountDifferent (shown.screen, shown.FreshPaint(), 0), 0) << change.what;
    }
}
