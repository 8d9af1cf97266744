#include "code_editor/korvaleCodeDocument.h"

#include <gtest/gtest.h>

namespace
{
/** A document filled directly (no undo), as the code generators fill one. */
void Fill (CKorvaleCodeDocument& doc, const juce::String& text)
{
    doc.insert (text, 0, false, false, nullptr);
}

juce::ValueTree Key (const juce::String& id)
{
    juce::ValueTree tree (juce::Identifier{id.isEmpty() ? "key" : id});
    tree.setProperty ("ID", id, nullptr);
    return tree;
}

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

    juce::StringArray events;
};
} // namespace

TEST (CodeDocument, LinesPositionsAndInvariants)
{
    CKorvaleCodeDocument doc;
    EXPECT_EQ (doc.getNumLines(), 0);
    Fill (doc, "ab\r\ncd\reF\n");

    ASSERT_EQ (doc.getNumLines(), 4);
    EXPECT_EQ (doc.getLine (0), "ab\r\n");
    EXPECT_EQ (doc.getLine (1), "cd\r");
    EXPECT_EQ (doc.getLine (3), "");
    EXPECT_EQ (doc.getLineObject (1)->startPosition, 4);
    EXPECT_EQ (doc.getLineObject (0)->lengthWithoutLineBreak, 2);
    EXPECT_EQ (doc.getLineObject (4), nullptr);
    EXPECT_EQ (doc.getLineObject (-1), nullptr);

    CKorvaleCodeDocument::Position p (doc, 0, 2);
    p.moveBy (1);
    EXPECT_EQ (p.getLineNumber(), 1) << "a CR-LF pair is stepped over in one move";

    CKorvaleCodeDocument::Position past (doc, 1000);
    EXPECT_EQ (past.getLineNumber(), 3);
    EXPECT_EQ (doc.getAllContent(), "ab\r\ncd\reF\n");
    EXPECT_EQ (doc.getMaximumLineLength(), 4);
}

TEST (CodeDocument, AddLineEdgeCases)
{
    CKorvaleCodeDocument doc;
    EXPECT_EQ (doc.AddLine ("x", 0, false, nullptr, false), 0) << "empty document inserts at 0";
    EXPECT_EQ (doc.AddLine ("", 0, false, nullptr, false), -1);

    CKorvaleCodeDocument two;
    Fill (two, "a\n");
    ASSERT_EQ (two.getNumLines(), 2);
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

    doc.ReplaceLine (1, "2", false);
    line = doc.getLineObject (1);
    EXPECT_EQ (doc.getAllContent(), "one\n2\nthree");
    EXPECT_TRUE (line->readOnly);
    EXPECT_TRUE (line->hasBreakpoint);
    EXPECT_FALSE (line->isExecutionLine);
    EXPECT_EQ (line->properties->getProperty ("ID").toString(), "k");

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
    EXPECT_FALSE (doc.getLineObject (1)->hasBreakpoint);
    EXPECT_TRUE (doc.getLineObject (1)->readOnly);
    EXPECT_EQ (doc.getLineObject (1)->properties->getProperty ("ID").toString(), "k");

    // Whole-line mode keeps the following record; plain mode keeps the first with the joined text.
    CKorvaleCodeDocument a, b;
    for (auto* d : {&a, &b})
    {
        Fill (*d, "x\ny\nz");
        d->getLineObject (1)->readOnly = true;
    }

    a.remove (0, 2, false, true);
    EXPECT_EQ (a.getLine (0), "y\n");
    EXPECT_TRUE (a.getLineObject (0)->readOnly);

    b.remove (0, 2, false, false);
    EXPECT_EQ (b.getLine (0), "y\n");
    EXPECT_FALSE (b.getLineObject (0)->readOnly);

    CKorvaleCodeDocument end;
    Fill (end, "ab");
    end.insert ("X", 500, false, false, nullptr);
    EXPECT_EQ (end.getAllContent(), "abX");
}

TEST (CodeDocument, RestoredLinesTakeAttributesOfTheLineTheyEnter)
{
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

    external.beginNewTransaction();
    doc.insert ("a\nb\n", 0, true, false, nullptr);
    EXPECT_TRUE (external.canUndo()) << "the external manager holds the record";
    ASSERT_EQ (doc.getAllContent(), "a\nb\nc\n");
    EXPECT_FALSE (doc.getLineObject (0)->readOnly);
    EXPECT_TRUE (doc.getLineObject (0)->hasBreakpoint);
    EXPECT_EQ (doc.getLineObject (0)->properties, nullptr);

    for (int i : {1, 2})
    {
        auto* line = doc.getLineObject (i);
        EXPECT_TRUE (line->readOnly) << i;
        EXPECT_FALSE (line->hasBreakpoint) << i;
        ASSERT_NE (line->properties, nullptr);
        EXPECT_EQ (line->properties->getProperty ("ID").toString(), "c");
    }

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
    doc.remove (2, 8, true, false);
    EXPECT_EQ (doc.getAllContent(), "herld");
    EXPECT_TRUE (doc.hasChangedSinceSavePoint());
    doc.getUndoManager().undo();
    EXPECT_EQ (doc.getAllContent(), "hello\nworld");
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
    doc.insert ("big ", 6, false, false, nullptr);
    EXPECT_EQ (p.getPosition(), 10);
    doc.remove (0, 8, false, false);
    EXPECT_EQ (p.getPosition(), 2);
    doc.remove (0, 100, false, false);
    EXPECT_EQ (p.getPosition(), 0);
    p.setPositionMaintained (false);

    EXPECT_EQ (listener.events, juce::StringArray ({"+0:hello world", "+6:big ", "-0:8", "-0:100"}));
    EXPECT_EQ (doc.insert ("", 0, false, false, nullptr), -1);
    doc.remove (3, 3, false, false);
    EXPECT_EQ (listener.events.size(), 4);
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
    EXPECT_EQ (afterFoo.getLineNumber(), 1);
    EXPECT_EQ (afterFoo.getIndexInLine(), 5);
    auto fromBreak = doc.findWordBreakAfter (CKorvaleCodeDocument::Position (doc, 0, 3));
    EXPECT_EQ (fromBreak.getLineNumber(), 1);
    EXPECT_EQ (fromBreak.getIndexInLine(), 0);

    auto before = doc.findWordBreakBefore (CKorvaleCodeDocument::Position (doc, 2, 3));
    EXPECT_EQ (before.getIndexInLine(), 0);
}

TEST (CodeDocument, SearchHits)
{
    struct Case
    {
        const char* line;
        const char* search;
        int spacesPerTab;
        std::vector<juce::Range<int>> ranges, columns;
    };

    using R = juce::Range<int>;
    const Case cases[] = {
        {"abab", "ab", 4, {R (0, 2), R (2, 4)}, {R (0, 2), R (2, 4)}},
        {"aaa", "aa", 4, {R (0, 2)}, {R (0, 2)}},
        {"\tXy", "xy", 4, {R (1, 3)}, {R (4, 6)}},
        {"abc", "", 4, {}, {}},
    };

    for (auto& c : cases)
    {
        CKorvaleCodeDocumentLine line (c.line, 0);
        line.SetSearchText (c.search, c.spacesPerTab);
        EXPECT_EQ (std::vector<R> (line.searchHitRanges.begin(), line.searchHitRanges.end()), c.ranges) << c.line;
        EXPECT_EQ (std::vector<R> (line.searchHitColumns.begin(), line.searchHitColumns.end()), c.columns) << c.line;
    }

    CKorvaleCodeDocument doc;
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
    EXPECT_EQ ((int)readOnly["line number"], 1);
    EXPECT_TRUE (readOnly["read only"].isInt());
    EXPECT_EQ ((int)readOnly["read only"], 1);
    EXPECT_EQ (readOnly.getNumProperties(), 2);

    auto breakpoint = tree.getChild (1);
    EXPECT_EQ ((int)breakpoint["breakpoint"], 1);
    EXPECT_EQ (breakpoint["line text"].toString(), "c\n");

    auto keyed = tree.getChild (2);
    EXPECT_EQ (keyed.getChild (0), *doc.getLineObject (3)->properties) << "the line's own tree, not a copy";

    juce::ValueTree again ("line properties");
    doc.FillLinePropertiesTree (again);
    EXPECT_EQ (again.getNumChildren(), 3) << "a second save still carries the key";
    EXPECT_EQ (again.getChild (2).getNumChildren(), 1);
}
