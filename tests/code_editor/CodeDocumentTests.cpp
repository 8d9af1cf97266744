/*
 * Exercises the code document from splitting text into line records, through edits, undo,
 * positions and listeners, to searching, word walks and saving. A line record holds its text
 * together with a read-only flag, a breakpoint and an optional key tree, and much of the checking
 * is about which record survives when lines are split, joined, added or removed. Several tests
 * hold a quick path against a plain one: position lookup against a hand count, written bytes
 * against a tree's bytes, the kept longest length against a recount, and whole-line adding against
 * inserting text. Pointers from getLineObject are fetched again after edits, since an edit may
 * replace the record.
 */
#include "code_editor/korvaleCodeDocument.h"
#include "core/ValueTreeWriter.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace
{
/** A document filled directly (no undo), as the code generators fill one. */
void Fill (CKorvaleCodeDocument& doc, const juce::String& text)
{
    // The two flags are undoable and whole-line mode, both off here, and the null pointer means
    // that the new lines get no key tree.
    doc.insert (text, 0, false, false, nullptr);
}

juce::ValueTree Key (const juce::String& id)
{
    // A juce::Identifier must not be empty, so an empty id takes "key" as the type name while the
    // ID property still holds the empty text.
    juce::ValueTree tree (juce::Identifier{ id.isEmpty() ? "key" : id });
    tree.setProperty ("ID", id, nullptr);
    return tree;
}

// Turns each notification into a short text, such as "+6:big " for an insert at 6 or "-0:8" for a
// deletion, so that comparing two string arrays checks kind, range and order together.
struct RecordingListener : public CKorvaleCodeDocument::Listener
{
    void codeDocumentTextInserted (const juce::String& text, int index) override
    {
        events.add ("+" + juce::String (index) + ":" + text);
    }

    void codeDocumentTextDeleted (int start, int end) override
    {
        events.add ("-" + juce::String (start) + ":" + juce::String (end));
    }

    void codeDocumentTextChanged (int start, int end) override
    {
        events.add ("~" + juce::String (start) + ":" + juce::String (end));
    }

    juce::StringArray events;
};
} // namespace

TEST (CodeDocument, LinesPositionsAndInvariants)
{
    CKorvaleCodeDocument doc;
    // An empty document has no line at all, whereas text that ends in a break has an empty last
    // line.
    EXPECT_EQ (doc.getNumLines(), 0);
    // This splits into "ab\r\n" at 0, "cd\r" at 4, "eF\n" at 7 and an empty line at 10: CR-LF is
    // one break, and a lone CR or LF is one too.
    Fill (doc, "ab\r\ncd\reF\n");

    ASSERT_EQ (doc.getNumLines(), 4);
    EXPECT_EQ (doc.getLine (0), "ab\r\n");
    EXPECT_EQ (doc.getLine (1), "cd\r");
    EXPECT_EQ (doc.getLine (3), "");
    EXPECT_EQ (doc.getLineObject (1)->startPosition, 4);
    EXPECT_EQ (doc.getLineObject (0)->lengthWithoutLineBreak, 2);
    EXPECT_EQ (doc.getLineObject (4), nullptr);
    EXPECT_EQ (doc.getLineObject (-1), nullptr);

    // Index 2 is the end of the text "ab", in front of the CR. A step of one character would stop
    // between CR and LF, so the move goes on to position 4.
    CKorvaleCodeDocument::Position p (doc, 0, 2);
    p.moveBy (1);
    EXPECT_EQ (p.getLineNumber(), 1) << "a CR-LF pair is stepped over in one move";

    CKorvaleCodeDocument::Position past (doc, 1000);
    EXPECT_EQ (past.getLineNumber(), 3);
    EXPECT_EQ (doc.getAllContent(), "ab\r\ncd\reF\n");
    // The longest length counts the line break: "ab\r\n" gives 4, although its text is 2 long.
    EXPECT_EQ (doc.getMaximumLineLength(), 4);
}

TEST (CodeDocument, AddLineEdgeCases)
{
    CKorvaleCodeDocument doc;
    EXPECT_EQ (doc.AddLine ("x", 0, false, nullptr, false), 0) << "empty document inserts at 0";
    // The last argument says whether a line feed is appended. Empty text without one leaves
    // nothing to insert, which is reported as -1.
    EXPECT_EQ (doc.AddLine ("", 0, false, nullptr, false), -1);

    CKorvaleCodeDocument two;
    Fill (two, "a\n");
    ASSERT_EQ (two.getNumLines(), 2);
    // Index -1 means the end of the text. That is the empty line after "a\n", so "b" fills it and
    // the count stays at 2.
    two.AddLine ("b", -1, false, nullptr, false);
    EXPECT_EQ (two.getNumLines(), 2);
    EXPECT_EQ (two.getLine (1), "b");

    CKorvaleCodeDocument six;
    Fill (six, "0\n1\n2\n3\n4\n5\n6");
    six.getLineObject (5)->hasBreakpoint = true;
    six.getLineObject (5)->readOnly = true;
    auto key = Key ("old");
    six.getLineObject (5)->properties = std::make_unique<juce::ValueTree> (key);

    auto newKey = Key ("new");
    // The line added at 5 pushes "5\n" down to 6. The breakpoint stays at its line number and so
    // passes to the new line, while the read-only flag and the old key move down with their text.
    // The result is the line number, not the character position, which would be 10.
    EXPECT_EQ (six.AddLine ("new", 5, true, &newKey, true), 5);
    EXPECT_EQ (six.getLine (5), "new\n");
    EXPECT_TRUE (six.getLineObject (5)->hasBreakpoint);
    EXPECT_EQ (six.getLineObject (5)->properties->getProperty ("ID").toString(), "new");
    EXPECT_EQ (six.getLine (6), "5\n");
    EXPECT_FALSE (six.getLineObject (6)->hasBreakpoint);
    EXPECT_TRUE (six.getLineObject (6)->readOnly);
    EXPECT_EQ (six.getLineObject (6)->properties->getProperty ("ID").toString(), "old");
}

TEST (CodeDocument, FindingLines)
{
    CKorvaleCodeDocument doc;
    Fill (doc, "a\n\t  //[user-imports]\nc\nd\n");
    EXPECT_EQ (doc.GetLineNumberStartingWithText ("//[user-imports]"), 1);
    EXPECT_EQ (doc.GetLineNumberStartingWithText (""), 0);
    EXPECT_EQ (doc.GetLineNumberStartingWithText ("zz"), -1);

    doc.getLineObject (1)->properties = std::make_unique<juce::ValueTree> (juce::Identifier ("noid"));
    auto numeric = Key ("x");
    numeric.setProperty ("n", 5, nullptr);
    doc.getLineObject (2)->properties = std::make_unique<juce::ValueTree> (numeric);

    EXPECT_EQ (doc.GetLineNumberContainingValue ("ID", juce::String()), 1) << "missing property reads as empty text";
    EXPECT_EQ (doc.GetLineNumberContainingValue ("ID", "x"), 2);
    EXPECT_EQ (doc.GetLineNumberContainingValue ("n", 5), 2);
    // The == of juce::var converts between numbers and text, so this lookup has to compare the
    // types as well.
    EXPECT_EQ (doc.GetLineNumberContainingValue ("n", "5"), -1) << "a text never equals a number";
}

TEST (CodeDocument, ReplaceLineKeepsAttributes)
{
    CKorvaleCodeDocument doc;
    Fill (doc, "one\ntwo\nthree");
    auto* line = doc.getLineObject (1);
    line->readOnly = true;
    line->hasBreakpoint = true;
    line->isExecutionLine = true;
    line->properties = std::make_unique<juce::ValueTree> (Key ("k"));

    // The new text comes without a line break; the line keeps the one it had.
    doc.ReplaceLine (1, "2", false);
    // Fetched again because the old pointer may refer to a record that the replacement discarded.
    // The read-only flag, the breakpoint and the key carry over, but the execution mark does not.
    line = doc.getLineObject (1);
    EXPECT_EQ (doc.getAllContent(), "one\n2\nthree");
    EXPECT_TRUE (line->readOnly);
    EXPECT_TRUE (line->hasBreakpoint);
    EXPECT_FALSE (line->isExecutionLine);
    EXPECT_EQ (line->properties->getProperty ("ID").toString(), "k");

    // With three lines, 7 and -1 are both out of range and leave the text alone.
    doc.ReplaceLine (7, "x", false);
    doc.ReplaceLine (-1, "x", false);
    EXPECT_EQ (doc.getAllContent(), "one\n2\nthree");
}

TEST (CodeDocument, RemovingWholeLines)
{
    CKorvaleCodeDocument doc;
    Fill (doc, "0\n1\n2\n3\n4\n");
    doc.getLineObject (1)->readOnly = true;
    doc.getLineObject (1)->properties = std::make_unique<juce::ValueTree> (Key ("one"));

    // First and last are both inclusive. A reversed range, -1 and the index one past the last line
    // are ignored.
    doc.RemoveLines (3, 1, false);
    doc.RemoveLine (-1, false);
    doc.RemoveLine (doc.getNumLines(), false);
    EXPECT_EQ (doc.getAllContent(), "0\n1\n2\n3\n4\n");

    doc.RemoveLine (0, false);
    EXPECT_EQ (doc.getLine (0), "1\n");
    EXPECT_EQ (doc.getLineObject (0)->startPosition, 0);
    EXPECT_TRUE (doc.getLineObject (0)->readOnly) << "the following line keeps its own record";
    EXPECT_EQ (doc.getLineObject (0)->properties->getProperty ("ID").toString(), "one");

    doc.RemoveLines (2, 4, false);
    EXPECT_EQ (doc.getAllContent(), "1\n2\n");

    CKorvaleCodeDocument single;
    Fill (single, "only");
    // Removing the sole line brings the document back to having no lines, not to one empty line.
    single.RemoveLine (0, false);
    EXPECT_EQ (single.getNumLines(), 0);
}

TEST (CodeDocument, SplittingAndJoiningLines)
{
    CKorvaleCodeDocument doc;
    Fill (doc, "abcd\nnext\n");
    auto* line = doc.getLineObject (0);
    line->hasBreakpoint = true;
    line->readOnly = true;
    line->properties = std::make_unique<juce::ValueTree> (Key ("k"));

    // A typed line feed: the upper part keeps the breakpoint and becomes editable without a tree.
    doc.insert ("\n", 2, true, false, nullptr);
    ASSERT_EQ (doc.getLine (0), "ab\n");
    EXPECT_TRUE (doc.getLineObject (0)->hasBreakpoint);
    EXPECT_FALSE (doc.getLineObject (0)->readOnly);
    EXPECT_EQ (doc.getLineObject (0)->properties, nullptr);
    // The lower part "cd\n" keeps the read-only flag and the key but loses the breakpoint, the
    // same division that AddLine makes when it pushes a line down.
    EXPECT_FALSE (doc.getLineObject (1)->hasBreakpoint);
    EXPECT_TRUE (doc.getLineObject (1)->readOnly);
    EXPECT_EQ (doc.getLineObject (1)->properties->getProperty ("ID").toString(), "k");

    // Whole-line mode keeps the following record; plain mode keeps the first with the joined text.
    CKorvaleCodeDocument a, b;
    for (auto* d : { &a, &b })
    {
        Fill (*d, "x\ny\nz");
        d->getLineObject (1)->readOnly = true;
    }

    // Both calls delete "x\n" and leave the same text. In whole-line mode the record of "y"
    // survives with its read-only flag; in plain mode the record of "x" survives and takes over
    // the text "y\n", so it stays editable.
    a.remove (0, 2, false, true);
    EXPECT_EQ (a.getLine (0), "y\n");
    EXPECT_TRUE (a.getLineObject (0)->readOnly);

    b.remove (0, 2, false, false);
    EXPECT_EQ (b.getLine (0), "y\n");
    EXPECT_FALSE (b.getLineObject (0)->readOnly);

    CKorvaleCodeDocument end;
    Fill (end, "ab");
    // A position past the end is pulled back to the end of the text.
    end.insert ("X", 500, false, false, nullptr);
    EXPECT_EQ (end.getAllContent(), "abX");
}

TEST (CodeDocument, RestoredLinesTakeAttributesOfTheLineTheyEnter)
{
    // Declared before the document, which is handed its address, so that it is destroyed after the
    // document.
    juce::UndoManager external;
    CKorvaleCodeDocument doc;
    doc.setExternalUndoManager (&external);
    Fill (doc, "a\nb\nc\n");
    auto* third = doc.getLineObject (2);
    third->hasBreakpoint = true;
    third->readOnly = true;
    third->properties = std::make_unique<juce::ValueTree> (Key ("c"));

    // Whole-line removal keeps the record of "c"; text put back in front of it (as an undo of a
    // deletion does) splits that record.
    doc.RemoveLines (0, 1, false);
    ASSERT_EQ (doc.getLine (0), "c\n");
    EXPECT_FALSE (external.canUndo()) << "line operations never enter the history";

    // Opens a transaction of its own, so the undo below takes back exactly this insert.
    external.beginNewTransaction();
    // The text goes in at the start of the record of "c", so that record is split: "a\n" becomes
    // the upper part with the breakpoint, and both "b\n" and "c\n" get the read-only flag and the
    // key. "b" had neither before it was removed, so putting text back does not bring its old
    // attributes back.
    doc.insert ("a\nb\n", 0, true, false, nullptr);
    EXPECT_TRUE (external.canUndo()) << "the external manager holds the record";
    ASSERT_EQ (doc.getAllContent(), "a\nb\nc\n");
    EXPECT_FALSE (doc.getLineObject (0)->readOnly);
    EXPECT_TRUE (doc.getLineObject (0)->hasBreakpoint);
    EXPECT_EQ (doc.getLineObject (0)->properties, nullptr);

    for (int i : { 1, 2 })
    {
        auto* line = doc.getLineObject (i);
        EXPECT_TRUE (line->readOnly) << i;
        EXPECT_FALSE (line->hasBreakpoint) << i;
        // An assertion rather than an expectation, as the next line dereferences the pointer.
        ASSERT_NE (line->properties, nullptr);
        EXPECT_EQ (line->properties->getProperty ("ID").toString(), "c");
    }

    // The undo is asked of the external manager and still changes the document, so the recorded
    // action acts on the document it came from.
    external.undo();
    EXPECT_EQ (doc.getAllContent(), "c\n");
    external.redo();
    EXPECT_EQ (doc.getAllContent(), "a\nb\nc\n");
}

TEST (CodeDocument, UndoableDeleteAndSavePoint)
{
    CKorvaleCodeDocument doc;
    Fill (doc, "hello\nworld");
    doc.setSavePoint();
    doc.getUndoManager().beginNewTransaction();
    // The end is exclusive: characters 2 to 7, "llo\nwo", go, which joins "he" and "rld" across
    // the removed break.
    doc.remove (2, 8, true, false);
    EXPECT_EQ (doc.getAllContent(), "herld");
    EXPECT_TRUE (doc.hasChangedSinceSavePoint());
    doc.getUndoManager().undo();
    EXPECT_EQ (doc.getAllContent(), "hello\nworld");
    // Undoing back to the state of the save point counts as unchanged again; the save point need
    // not be set anew.
    EXPECT_FALSE (doc.hasChangedSinceSavePoint());
}

TEST (CodeDocument, MaintainedPositionsAndListeners)
{
    CKorvaleCodeDocument doc;
    RecordingListener listener;
    doc.addListener (&listener);
    Fill (doc, "hello world");

    CKorvaleCodeDocument::Position p (doc, 6);
    p.setPositionMaintained (true);
    // Text inserted exactly at a maintained position pushes it along: 6 becomes 10, still in front
    // of "world". Deleting 8 characters before it then gives 2.
    doc.insert ("big ", 6, false, false, nullptr);
    EXPECT_EQ (p.getPosition(), 10);
    doc.remove (0, 8, false, false);
    EXPECT_EQ (p.getPosition(), 2);
    // The range is clipped to the 7 characters left and the position inside it falls to its start,
    // 0. Listeners are told the range as it was asked for, hence "-0:100".
    doc.remove (0, 100, false, false);
    EXPECT_EQ (p.getPosition(), 0);
    p.setPositionMaintained (false);

    EXPECT_EQ (listener.events, juce::StringArray ({ "+0:hello world", "+6:big ", "-0:8", "-0:100" }));
    // Inserting empty text returns -1, and neither it nor the empty range below reaches the
    // listeners, so the count stays at 4.
    EXPECT_EQ (doc.insert ("", 0, false, false, nullptr), -1);
    doc.remove (3, 3, false, false);
    EXPECT_EQ (listener.events.size(), 4);
    // The listener is declared after the document and destroyed first, so it has to be taken off
    // while both still exist.
    doc.removeListener (&listener);
}

TEST (CodeDocument, WordBreaksAndTokens)
{
    CKorvaleCodeDocument doc;
    Fill (doc, "a.b\nfoo  \nbar");

    CKorvaleCodeDocument::Position start, end;
    // A dot is no token character: at the dot the word that ends there is found.
    doc.findTokenContaining (CKorvaleCodeDocument::Position (doc, 0, 1), start, end);
    EXPECT_EQ (start.getPosition(), 0);
    EXPECT_EQ (end.getPosition(), 1);
    doc.findTokenContaining (CKorvaleCodeDocument::Position (doc, 0, 2), start, end);
    EXPECT_EQ (start.getPosition(), 2);
    EXPECT_EQ (end.getPosition(), 3);

    // From the last character before a line break the break is passed only as the first skip.
    auto afterFoo = doc.findWordBreakAfter (CKorvaleCodeDocument::Position (doc, 1, 2));
    // The walk starts on the last "o", passes it and the two spaces, and stops at index 5 in front
    // of the line feed. The next one starts at a break, passes it as its first step and ends at
    // the start of "foo".
    EXPECT_EQ (afterFoo.getLineNumber(), 1);
    EXPECT_EQ (afterFoo.getIndexInLine(), 5);
    auto fromBreak = doc.findWordBreakAfter (CKorvaleCodeDocument::Position (doc, 0, 3));
    EXPECT_EQ (fromBreak.getLineNumber(), 1);
    EXPECT_EQ (fromBreak.getIndexInLine(), 0);

    auto before = doc.findWordBreakBefore (CKorvaleCodeDocument::Position (doc, 2, 3));
    EXPECT_EQ (before.getIndexInLine(), 0);

    // The token search stays on its line and works on unassigned positions.
    CKorvaleCodeDocument words;
    Fill (words, "ab_1 cd\nef");
    // These positions belong to no document yet; the search has to assign both of them completely.
    CKorvaleCodeDocument::Position tokenStart, tokenEnd;
    words.findTokenContaining (CKorvaleCodeDocument::Position (words, 0, 2), tokenStart, tokenEnd);
    EXPECT_EQ (words.getTextBetween (tokenStart, tokenEnd), "ab_1");
    words.findTokenContaining (CKorvaleCodeDocument::Position (words, 0, 7), tokenStart, tokenEnd);
    EXPECT_EQ (words.getTextBetween (tokenStart, tokenEnd), "cd");
    words.findTokenContaining (CKorvaleCodeDocument::Position (words, 1, 0), tokenStart, tokenEnd);
    EXPECT_EQ (words.getTextBetween (tokenStart, tokenEnd), "ef");
    words.findTokenContaining (CKorvaleCodeDocument::Position (words, 0, 4), tokenStart, tokenEnd);
    EXPECT_EQ (words.getTextBetween (tokenStart, tokenEnd), "ab_1");
}

TEST (CodeDocument, PositionsAgreeWithALineByLineCount)
{
    // Many lines of varied lengths and all three kinds of line break, so the line lookup
    // narrows down through several halvings. No line is empty, so a lone carriage return
    // never meets the next line's line feed.
    CKorvaleCodeDocument doc;
    juce::String text;
    const char* const breaks[] = { "\n", "\r\n", "\r" };

    // Lengths repeat every 7 lines and breaks every 3, so over 200 lines each of the 21 pairings
    // occurs.
    for (int i = 0; i < 200; ++i)
        text << juce::String::repeatedString ("x", 1 + i % 7) << breaks[i % 3];

    text << "end";
    Fill (doc, text);
    ASSERT_EQ (doc.getNumLines(), 201);

    const auto total = doc.getNumCharacters();
    int line = 0, index = 0;

    // Starts below 0 and ends past the text to check that positions are clamped at both ends;
    // outside the text the hand count stands still.
    for (int p = -2; p <= total + 3; ++p)
    {
        // Walk the text by hand: the expected line and index of p, clamped out of line breaks.
        if (p > 0 && p <= total)
        {
            auto* l = doc.getLineObject (line);

            // The index moves one character and turns into index 0 of the next line once it
            // reaches the line's length, break included. For the first line "x\n", p = 1 gives 0:1
            // and p = 2 gives 1:0. The last line has no successor, so its index may stay at 3, the
            // end of "end".
            if (++index >= l->length && line + 1 < doc.getNumLines())
                ++line, index = 0;
        }

        auto* l = doc.getLineObject (line);
        const auto expectedIndex = juce::jmin (index, l->lengthWithoutLineBreak);
        CKorvaleCodeDocument::Position position (doc, p);
        ASSERT_EQ (position.getLineNumber(), line) << p;
        ASSERT_EQ (position.getIndexInLine(), expectedIndex) << p;
        ASSERT_EQ (position.getPosition(), l->startPosition + expectedIndex) << p;
    }

    // One step forwards from the end of a line's text always lands on the next line.
    for (int i = 0; i + 1 < doc.getNumLines(); ++i)
    {
        // The index 1000 is clamped to the end of the line's text, in front of its break,
        // whichever of the three kinds that is.
        CKorvaleCodeDocument::Position endOfText (doc, i, 1000);
        EXPECT_EQ (endOfText.movedBy (1).getLineNumber(), i + 1) << i;
        EXPECT_EQ (endOfText.movedBy (1).getIndexInLine(), 0) << i;
    }

    // With the line out of range the index asked for is not used: 2 becomes 3, the end of "end". A
    // negative index on a valid line becomes 0.
    CKorvaleCodeDocument::Position lastLine (doc, 500, 2);
    EXPECT_EQ (lastLine.getLineNumber(), 200) << "a line past the last is the end of the text";
    EXPECT_EQ (lastLine.getIndexInLine(), 3);
    EXPECT_EQ (CKorvaleCodeDocument::Position (doc, 3, -4).getIndexInLine(), 0);
    EXPECT_EQ (CKorvaleCodeDocument::Position (doc, 1, 0).movedByLines (2).getLineNumber(), 3);

    CKorvaleCodeDocument empty;
    // With no lines to point at, any line and index give position 0, and the character read there
    // is 0.
    CKorvaleCodeDocument::Position nowhere (empty, 7, 7);
    EXPECT_EQ (nowhere.getPosition(), 0);
    EXPECT_EQ (nowhere.getCharacter(), 0);
}

TEST (CodeDocument, IteratorWalksLinesAsTheTokenizerExpects)
{
    CKorvaleCodeDocument doc;
    Fill (doc, "ab\r\nc\n");
    CKorvaleCodeDocument::Iterator it (doc);
    juce::String read;
    juce::Array<int> lineAfterEach;

    // nextChar answers 0 at the end of the text, which ends the loop, so the text itself must hold
    // no zero character.
    while (auto c = it.nextChar())
    {
        read << juce::String::charToString (c);
        lineAfterEach.add (it.getLine());
    }

    EXPECT_EQ (read, "ab\r\nc\n");
    EXPECT_EQ (lineAfterEach, juce::Array<int> ({ 0, 0, 0, 1, 1, 2 }))
        << "the line moves on after a line's last character";
    EXPECT_EQ (it.getPosition(), 6);
    // Asked after the call that returned 0. The second iterator below also stands at the end of
    // the text, but it has merely peeked and is not yet at EOF.
    EXPECT_TRUE (it.isEOF());
    EXPECT_EQ (it.nextChar(), 0);
    EXPECT_EQ (it.getPosition(), 6);

    CKorvaleCodeDocument::Iterator peeking (doc);
    peeking.skipToEndOfLine();
    EXPECT_EQ (peeking.getPosition(), 4);
    EXPECT_EQ (peeking.getLine(), 1);
    EXPECT_EQ (peeking.peekNextChar(), 'c');
    peeking.skip();
    EXPECT_EQ (peeking.peekNextChar(), '\n');
    // A line feed counts as white space, so the walk runs on to the end of the text.
    peeking.skipWhitespace();
    EXPECT_EQ (peeking.peekNextChar(), 0);
    EXPECT_FALSE (peeking.isEOF()) << "the empty last line is still ahead";

    CKorvaleCodeDocument::Iterator fromPosition (CKorvaleCodeDocument::Position (doc, 1, 0));
    EXPECT_EQ (fromPosition.getPosition(), 4);
    EXPECT_EQ (fromPosition.nextChar(), 'c');

    // A line past the last gives the end of the text, so this iterator begins where there is
    // nothing left to read.
    CKorvaleCodeDocument::Iterator atEnd (CKorvaleCodeDocument::Position (doc, 99, 0));
    EXPECT_EQ (atEnd.getPosition(), doc.getNumCharacters());
    EXPECT_EQ (atEnd.nextChar(), 0);

    CKorvaleCodeDocument empty;
    CKorvaleCodeDocument::Iterator none (empty);
    EXPECT_TRUE (none.isEOF());
    EXPECT_EQ (none.peekNextChar(), 0);
    EXPECT_EQ (none.nextChar(), 0);
}

TEST (CodeDocument, WordBreakWalks)
{
    struct Case
    {
        const char* text;
        int line, index;             // where the walk starts
        int afterLine, afterIndex;   // findWordBreakAfter
        int beforeLine, beforeIndex; // findWordBreakBefore
    };

    // Forwards a walk passes a run of one kind and then the white space behind it; backwards it
    // passes white space first and then a run. From 0:4 in "foo bar" that gives 7 forwards, and
    // backwards the space and "foo", so 0. From 0:5 the start of "bar" at 4 is reached first.
    const Case cases[] = {
        { "foo bar", 0, 0, 0, 4, 0, 0 },
        { "foo bar", 0, 4, 0, 7, 0, 0 }, // a word, then the white space before it
        { "foo bar", 0, 5, 0, 7, 0, 4 },
        { "x_1+=y", 0, 0, 0, 3, 0, 0 }, // letters, digits and the underscore make one word
        { "x_1+=y", 0, 3, 0, 5, 0, 0 }, // operators make another
        { "a   b", 0, 1, 0, 4, 0, 0 },  // from white space only the white space is passed
        { "a   b", 0, 4, 0, 5, 0, 0 },
        { "ab\ncd", 0, 2, 1, 0, 0, 0 },     // the line break is passed as the first step
        { "ab\r\ncd", 0, 2, 1, 0, 0, 0 },   // a CR-LF pair is one step
        { "ab\ncd", 1, 0, 1, 2, 0, 2 },     // backwards the first step may cross the break
        { "ab  \ncd", 0, 0, 0, 4, 0, 0 },   // trailing white space, but not the break after it
        { "ab\n  cd", 1, 2, 1, 4, 1, 0 },   // backwards white space stops at the line start
        { "ab\n\n\ncd", 3, 0, 3, 2, 2, 0 }, // and never passes a second line break
    };

    for (auto& c : cases)
    {
        CKorvaleCodeDocument doc;
        Fill (doc, c.text);
        CKorvaleCodeDocument::Position from (doc, c.line, c.index);
        auto after = doc.findWordBreakAfter (from);
        auto before = doc.findWordBreakBefore (from);
        EXPECT_EQ (std::make_pair (after.getLineNumber(), after.getIndexInLine()),
                   std::make_pair (c.afterLine, c.afterIndex))
            << c.text << " from " << c.line << ":" << c.index;
        EXPECT_EQ (std::make_pair (before.getLineNumber(), before.getIndexInLine()),
                   std::make_pair (c.beforeLine, c.beforeIndex))
            << c.text << " from " << c.line << ":" << c.index;
    }

    // No walk goes further than 256 characters.
    CKorvaleCodeDocument longWord;
    Fill (longWord, juce::String::repeatedString ("w", 300));
    // Both walks stop inside the word: forwards at 256, backwards at 300 - 256 = 44.
    EXPECT_EQ (longWord.findWordBreakAfter (CKorvaleCodeDocument::Position (longWord, 0)).getPosition(), 256);
    EXPECT_EQ (longWord.findWordBreakBefore (CKorvaleCodeDocument::Position (longWord, 300)).getPosition(), 44);

    CKorvaleCodeDocument spaces;
    Fill (spaces, juce::String::repeatedString (" ", 300) + "x");
    // The limit also holds for white space: 256 of the 300 spaces are passed and the "x" is not
    // reached.
    EXPECT_EQ (spaces.findWordBreakAfter (CKorvaleCodeDocument::Position (spaces, 0)).getPosition(), 256);
}

TEST (CodeDocument, SearchHits)
{
    struct Case
    {
        const char* line;
        const char* search;
        int spacesPerTab;
        // Ranges count characters in the line's text; columns count places on screen, with tabs
        // widened.
        std::vector<juce::Range<int>> ranges, columns;
    };

    using R = juce::Range<int>;
    // Hits do not overlap, so "aaa" holds "aa" once. The search ignores case: "xy" is found in
    // "\tXy" at characters 1 to 3, which are columns 4 to 6 as the tab takes four. An empty search
    // text hits nothing.
    const Case cases[] = {
        { "abab", "ab", 4, { R (0, 2), R (2, 4) }, { R (0, 2), R (2, 4) } },
        { "aaa", "aa", 4, { R (0, 2) }, { R (0, 2) } },
        { "\tXy", "xy", 4, { R (1, 3) }, { R (4, 6) } },
        { "abc", "", 4, {}, {} },
    };

    for (auto& c : cases)
    {
        CKorvaleCodeDocumentLine line (c.line, 0);
        line.SetSearchText (c.search, c.spacesPerTab);
        EXPECT_EQ (std::vector<R> (line.searchHitRanges.begin(), line.searchHitRanges.end()), c.ranges) << c.line;
        EXPECT_EQ (std::vector<R> (line.searchHitColumns.begin(), line.searchHitColumns.end()), c.columns) << c.line;
    }

    CKorvaleCodeDocument doc;
    // Set before the text goes in, so the lines made by the insert must pick up their hits without
    // a separate update.
    doc.setSearchText ("ab");
    Fill (doc, "xab\nab ab\n");
    EXPECT_EQ (doc.getLineObject (1)->searchHitRanges.size(), 2) << "new lines get their hits at once";
}

TEST (CodeDocument, LinePropertiesTree)
{
    CKorvaleCodeDocument doc;
    Fill (doc, "a\nb\nc\nd");
    juce::ValueTree empty ("line properties");
    doc.FillLinePropertiesTree (empty);
    EXPECT_EQ (empty.getNumChildren(), 0);

    doc.getLineObject (1)->readOnly = true;
    doc.getLineObject (2)->hasBreakpoint = true;
    doc.getLineObject (3)->properties = std::make_unique<juce::ValueTree> (Key ("k"));

    juce::ValueTree tree ("line properties");
    doc.FillLinePropertiesTree (tree);
    ASSERT_EQ (tree.getNumChildren(), 3);

    auto readOnly = tree.getChild (0);
    EXPECT_EQ (readOnly.getType().toString(), "line info");
    EXPECT_EQ ((int) readOnly["line number"], 1);
    // The flag is stored as the integer 1 and not as a bool, a difference that also shows in the
    // written bytes.
    EXPECT_TRUE (readOnly["read only"].isInt());
    EXPECT_EQ ((int) readOnly["read only"], 1);
    EXPECT_EQ (readOnly.getNumProperties(), 2);

    auto breakpoint = tree.getChild (1);
    EXPECT_EQ ((int) breakpoint["breakpoint"], 1);
    EXPECT_EQ (breakpoint["line text"].toString(), "c\n");

    auto keyed = tree.getChild (2);
    // The == of ValueTree is true only for handles to the same data, so an equal copy would fail
    // here.
    EXPECT_EQ (keyed.getChild (0), *doc.getLineObject (3)->properties) << "the line's own tree, not a copy";

    juce::ValueTree again ("line properties");
    // A value tree can have one parent at a time, and the key still hangs in the first tree when
    // this fill runs. A fill that left it there would give a line info without its child.
    doc.FillLinePropertiesTree (again);
    EXPECT_EQ (again.getNumChildren(), 3) << "a second save still carries the key";
    EXPECT_EQ (again.getChild (2).getNumChildren(), 1);
}

// The save writes the line properties and the text straight from the lines: the bytes must be those
// of the tree FillLinePropertiesTree fills and of the text property, as the framework writes them,
// and no line may be given a parent for it.
TEST (CodeDocument, LinePropertiesAndTextAreWrittenAsTheTreesWouldBe)
{
    auto bytesOf = [] (const std::function<void (ValueTreeWriter&)>& write)
    {
        juce::MemoryOutputStream out;
        ValueTreeWriter writer (out);
        write (writer);
        return out.getMemoryBlock();
    };

    auto treeBytes = [] (const juce::ValueTree& tree)
    {
        juce::MemoryOutputStream out;
        tree.writeToStream (out);
        return out.getMemoryBlock();
    };

    // The expected bytes come from the writer's own Property, fed the joined text, so what is
    // compared is writing line by line against writing the text in one piece.
    auto textBytes = [] (const juce::String& text)
    {
        juce::MemoryOutputStream out;
        ValueTreeWriter (out).Property ("MODULE.SOURCE", text);
        return out.getMemoryBlock();
    };

    CKorvaleCodeDocument empty;
    juce::ValueTree none ("line properties");
    // Without lines the root is still written, as a tree with no properties and no children.
    EXPECT_EQ (bytesOf ([&] (ValueTreeWriter& w) { empty.WriteLinePropertiesTree (w, "line properties"); }),
               treeBytes (none));
    EXPECT_EQ (bytesOf ([&] (ValueTreeWriter& w) { empty.WriteAllContent (w, "MODULE.SOURCE"); }), textBytes ({}));

    // Every kind of line, CR LF and text beyond ASCII, a breakpoint on a keyed read-only line.
    CKorvaleCodeDocument doc;
    // The first line is plain and adds no child, and the last has no break. The characters beyond
    // ASCII take two and three bytes, so a size counted in characters would give wrong bytes.
    Fill (doc, juce::String::fromUTF8 ("plain\r\nread only \xc3\xa9\nbreak\nkeyed\nall\n\xe2\x82\xac"));
    doc.getLineObject (1)->readOnly = true;
    doc.getLineObject (2)->hasBreakpoint = true;
    doc.getLineObject (3)->properties = std::make_unique<juce::ValueTree> (Key ("k"));
    doc.getLineObject (4)->readOnly = doc.getLineObject (4)->hasBreakpoint = true;
    doc.getLineObject (4)->properties = std::make_unique<juce::ValueTree> (Key ("both"));
    doc.getLineObject (4)->properties->appendChild (Key ("nested"), nullptr);

    // This has to run before FillLinePropertiesTree below, which hangs the keys into its own tree;
    // after that the check for a missing parent could not hold.
    const auto written = bytesOf ([&] (ValueTreeWriter& w) { doc.WriteLinePropertiesTree (w, "line properties"); });
    EXPECT_FALSE (doc.getLineObject (3)->properties->getParent().isValid());

    juce::ValueTree filled ("line properties");
    doc.FillLinePropertiesTree (filled);
    EXPECT_EQ (written, treeBytes (filled));
    EXPECT_EQ (bytesOf ([&] (ValueTreeWriter& w) { doc.WriteAllContent (w, "MODULE.SOURCE"); }),
               textBytes (doc.getAllContent()));
}

// The longest line length is kept through edits without recounting every line, so each edit
// that may shorten the longest line must still be seen.
TEST (CodeDocument, LongestLineFollowsEveryKindOfEdit)
{
    CKorvaleCodeDocument doc;
    Fill (doc, "abcdefghij\nxy\n");
    // The break counts, so ten letters give 11. Asking here also makes the length known before the
    // edits start.
    ASSERT_EQ (doc.getMaximumLineLength(), 11);

    auto recount = [&doc]
    {
        int longest = 0;

        for (int i = 0; i < doc.getNumLines(); ++i)
            longest = juce::jmax (longest, doc.getLineObject (i)->length);

        return longest;
    };

    struct Edit
    {
        const char* what;
        std::function<void()> apply;
    };

    // The edits run in this order on one document, each on the result of the one before, and the
    // lambdas look up line numbers when applied. The length goes from 11 to 6, to 17 with the long
    // line, stays 17, and returns to 6 when that line is cut; it is second to last because an
    // empty line follows it. From then on "fghij\n" holds it at 6.
    const Edit edits[] = {
        { "a break splits the longest line", [&] { doc.insert ("\n", 5, false, false, nullptr); } },
        { "a longer line is added", [&] { doc.AddLine ("0123456789012345", -1, false, nullptr, true); } },
        { "a short line is added", [&] { doc.AddLine ("z", 1, false, nullptr, true); } },
        { "the longest line is cut", [&] { doc.RemoveLine (doc.getNumLines() - 2, false); } },
        { "text is removed from the longest line", [&] { doc.remove (0, 3, false, false); } },
        { "two lines are joined",
          [&] {
              doc.remove (doc.getLineObject (1)->startPosition - 1, doc.getLineObject (1)->startPosition, false, false);
          } },
        { "a line is replaced by a shorter one", [&] { doc.ReplaceLine (0, "q", false); } },
    };

    for (auto& edit : edits)
    {
        edit.apply();
        EXPECT_EQ (doc.getMaximumLineLength(), recount()) << edit.what;
    }
}

namespace
{
/** Every line's text, place, flags, key and search hits, the longest length and the given positions. */
juce::String Describe (CKorvaleCodeDocument& doc, const std::vector<CKorvaleCodeDocument::Position*>& positions)
{
    juce::String text;

    for (int i = 0; i < doc.getNumLines(); ++i)
    {
        auto& l = *doc.getLineObject (i);
        // Line feeds are written out as two visible characters so that a record stays on one row
        // of the description. A line without a key tree shows "-", which differs from one whose ID
        // is empty.
        text << "[" << l.text.replace ("\n", "\\n") << "] " << l.startPosition << " " << l.length << " "
             << l.lengthWithoutLineBreak << (l.readOnly ? " ro" : " rw") << (l.hasBreakpoint ? " bp" : "")
             << (l.isExecutionLine ? " ex" : "") << " "
             << (l.properties != nullptr ? l.properties->getProperty ("ID").toString() : "-") << " "
             << l.searchHitRanges.size() << "\n";
    }

    text << "longest " << doc.getMaximumLineLength() << "\n";

    for (auto* p : positions)
        text << p->getPosition() << ":" << p->getLineNumber() << ":" << p->getIndexInLine() << " ";

    return text;
}
} // namespace

// A generated line written whole leaves what inserting its text at the same place leaves: lines,
// attributes, positions and the listeners' news; a bulk edit tells listeners once.
TEST (CodeDocument, WholeLinesLeaveWhatInsertingTheirTextLeaves)
{
    struct Case
    {
        const char* start;
        int lineIndex;
        const char* text;
    };

    // Index -1 and index 9 both mean the end of the text. "a\nb" has no final break, so "tail"
    // joins the last line and gives "btail\n". Text with a line feed inside adds two lines, and
    // empty text adds a bare break.
    const Case cases[] = {
        { "a\nbb\nccc\n", -1, "new" },  { "a\nbb\nccc\n", 1, "new" }, { "a\nbb\nccc\n", 0, "new" },
        { "a\nbb\nccc\n", 9, "new" },   { "a\r\nbb\r\nc", 2, "x" },   { "a\nb", -1, "tail" },
        { "a\nb\n", 1, "two\nlines" },  { "a\nb\n", 1, "" },          { "long line\nb\n", 1, "\xc3\xa9t\xc3\xa9" },
        { "a\nbb\n", 2, "hit search" },
    };

    for (auto& c : cases)
    {
        CKorvaleCodeDocument whole, inserted;
        RecordingListener wholeNews, insertedNews;
        std::vector<std::unique_ptr<CKorvaleCodeDocument::Position>> kept;
        std::vector<CKorvaleCodeDocument::Position*> wholePositions, insertedPositions;

        for (auto* doc : { &whole, &inserted })
        {
            Fill (*doc, c.start);
            doc->setSearchText ("hit");
            // The lines are already there when the search text is set, so their hits are asked for
            // explicitly.
            doc->UpdateSearchHits (0, doc->getNumLines());

            for (int i = 0; i < doc->getNumLines(); ++i)
            {
                auto& l = *doc->getLineObject (i);
                // Marking the old lines and giving each a key of its own makes a record that was
                // lost, swapped or copied show in the description.
                l.readOnly = l.hasBreakpoint = l.isExecutionLine = true;
                l.properties = std::make_unique<juce::ValueTree> (Key ("line" + juce::String (i)));
            }

            // The result is not needed; the call makes the longest length known beforehand, so the
            // edit has to keep it right.
            doc->getMaximumLineLength();
            auto& positions = doc == &whole ? wholePositions : insertedPositions;

            for (auto at : { 0, 1, 2, 3, 4, 5, 100 })
            {
                // Held by pointer so that the addresses collected in the two lists stay valid
                // while the vector grows. The start value 100 is clamped to the end of the text.
                kept.push_back (std::make_unique<CKorvaleCodeDocument::Position> (*doc, at));
                kept.back()->setPositionMaintained (true);
                positions.push_back (kept.back().get());
            }

            // Added after the setup, so the news holds nothing but the edit being compared.
            doc->addListener (doc == &whole ? &wholeNews : &insertedNews);
        }

        auto key = Key ("added");
        whole.AddLine (c.text, c.lineIndex, true, &key, true);

        // Where AddLine puts its text: the line's start, or the end of the text past the last line.
        auto numLines = inserted.getNumLines();
        auto* last = inserted.getLineObject (numLines - 1);
        // For "a\nb" and index -1 the last line starts at 2 and has 1 character, so the text goes
        // in at 3. A final line break is left out of the sum, so the insert would land in front of
        // it.
        auto position = c.lineIndex >= 0 && c.lineIndex < numLines ? inserted.getLineObject (c.lineIndex)->startPosition
                                                                   : last->startPosition + last->lengthWithoutLineBreak;
        inserted.insert (juce::String (c.text) + "\n", position, false, true, &key);

        EXPECT_EQ (Describe (whole, wholePositions), Describe (inserted, insertedPositions)) << c.start << c.lineIndex;
        EXPECT_EQ (wholeNews.events, insertedNews.events) << c.start << c.lineIndex;

        // The descriptions compare the two documents with each other; this holds the stored length
        // against the real text, which an error shared by both would not escape.
        for (int i = 0; i < whole.getNumLines(); ++i)
            EXPECT_EQ (whole.getLineObject (i)->length, whole.getLine (i).length()) << c.start << c.lineIndex;

        // Detached while both documents still exist.
        for (auto& p : kept)
            p->setPositionMaintained (false);
    }

    CKorvaleCodeDocument doc;
    RecordingListener news;
    Fill (doc, "a\nb\n");
    doc.addListener (&news);
    {
        const CKorvaleCodeDocument::ScopedBulkEdit outer (doc);
        // The text grows to "a\nx\nb\n", and with the inner edit to "a\nx\nb\ny\n". The nested
        // scope ends without telling anyone, because the outer one is still open.
        doc.AddGeneratedLine ("x", 1, true, Key ("x"));
        {
            const CKorvaleCodeDocument::ScopedBulkEdit inner (doc);
            doc.AddGeneratedLine ("y", -1, false, {});
        }
        EXPECT_TRUE (news.events.isEmpty()) << "nothing is told before the outermost edit ends";
        doc.remove (0, 1, false, false);
    }
    // The remove above drops the "a" and leaves 7 characters. The single event covers the whole
    // final text, and the inserts and the deletion are not reported one by one.
    EXPECT_EQ (news.events, juce::StringArray ("~0:7"));
    EXPECT_EQ (doc.getAllContent(), "\nx\nb\ny\n");
    EXPECT_EQ (doc.getLineObject (1)->properties->getProperty ("ID").toString(), "x");
    doc.removeListener (&news);
}

// Text decoded without checks can hold a damaged or cut-short UTF-8 sequence. Its first byte
// claims bytes that are a line break or lie past the end: the split stepped over the break, or
// on past the text's terminator.
TEST (CodeDocument, DamagedSequencesNeitherHideLineBreaksNorReadPastTheText)
{
    struct Case
    {
        // Expected lines are std::string so that the comparison is made byte by byte, damaged
        // bytes included.
        const char* bytes;
        std::vector<std::string> lines;
    };

    // The lead byte in the first row claims four bytes, which would take in the line feed and the
    // "b" and reach the terminator; the feed must still end the line. In the second row the
    // claimed bytes are missing, and the last line is the damaged byte with its "ab".
    const Case cases[] = {
        { "a\xf0\nb", { "a\xf0\n", "b" } },
        { "ab\xe2", { "ab\xe2" } },
        { "\xc3\r\n\xe2\x82", { "\xc3\r\n", "\xe2\x82" } },
        { "x\xf4\r", { "x\xf4\r", "" } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.bytes);
        const auto length = std::strlen (c.bytes);
        // Built from a start and an end pointer so that the bytes go in as they are. strlen can
        // give the length because no row holds a zero byte.
        const juce::String text (juce::CharPointer_UTF8 (c.bytes), juce::CharPointer_UTF8 (c.bytes + length));

        CKorvaleCodeDocument doc;
        Fill (doc, text);
        std::vector<std::string> lines;

        for (int i = 0; i < doc.getNumLines(); ++i)
            lines.emplace_back (doc.getLine (i).toRawUTF8());

        EXPECT_EQ (lines, c.lines);
    }
}
