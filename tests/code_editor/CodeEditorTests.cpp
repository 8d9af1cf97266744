/*
 * Checks what the editor keeps or replaces when its content changes from outside: a watched file
 * rewritten on disk, source and line properties loaded from a stored tree, and generated lines
 * added anew. It also covers the limits of the font height. The file watch runs on the editor's
 * timer, so it advances only while a test pumps messages. The tree tests build their input by
 * hand: a source node with a "line properties" child, which holds one "line info" node for each
 * described line.
 */
#include "EditorTestRig.h"
#include "support/ScriptedResponder.h"

namespace
{
// Sets an explicit modification time, so a test can make a file look newer than the time the
// editor holds without waiting for the clock.
juce::File WriteSource (const juce::File& file, const juce::String& text, juce::int64 modifiedMs)
{
    // Writes plain text without a byte order mark and with "\n" endings, so the loaded text can be
    // compared literally on each platform.
    file.replaceWithText (text, false, false, "\n");
    // Must follow the write, which itself updates the modification time.
    file.setLastModificationTime (juce::Time (modifiedMs));
    return file;
}
} // namespace

TEST_F (EditorTest, ExternalChangesReloadOrAsk)
{
    ScriptedResponder responder (true);
    auto file = home.GetFolder().getChildFile ("Extra.java");
    auto now = juce::Time::currentTimeMillis();
    WriteSource (file, "class Extra {}\n", now - 10000);

    editor->externalFile = file.getFullPathName();
    // The editor's time is 10 seconds older than the file's, so the file counts as changed at the
    // first check.
    editor->externalFileTime = now - 20000;
    // The timer fires about once a second, which is why the waits below allow up to four seconds.
    editor->startTimer (1000);

    ASSERT_TRUE (PumpUntil ([&] { return Text() == "class Extra {}\n"; }, 4000))
        << "an unchanged editor reloads silently";
    EXPECT_EQ (responder.GetNumRequests(), 0);
    EXPECT_FALSE (Doc().hasChangedSinceSavePoint());

    // Unsaved edits are never discarded without asking.
    CaretTo (0, 0);
    Comp().newTransaction();
    Type ("// mine\n");
    auto edited = Text();
    // Queued before the file is written, so the answer is ready whenever a timer tick raises the
    // question.
    responder.PushButton ("Keep My Edits");
    // Each later write moves the time on by another minute, so it looks newer than the version
    // before, whether that one was loaded or declined.
    WriteSource (file, "class Extra { int a; }\n", now + 60000);
    ASSERT_TRUE (PumpUntil ([&] { return responder.GetNumRequests() == 1; }, 4000));
    EXPECT_EQ (responder.GetLastRequest().buttons, juce::StringArray ({ "Reload", "Keep My Edits" }));
    // Leaves time for the chosen answer to take effect; checking the text at once could miss an
    // unwanted reload.
    PumpFor (50);
    EXPECT_EQ (Text(), edited);

    responder.PushButton ("Reload");
    WriteSource (file, "class Extra { int b; }\n", now + 120000);
    ASSERT_TRUE (PumpUntil ([&] { return Text() == "class Extra { int b; }\n"; }, 4000));
    // Keeping the edits settled only that one change on disk: the next write asks again, which
    // makes two requests.
    EXPECT_EQ (responder.GetNumRequests(), 2);
    EXPECT_TRUE (Doc().getUndoManager().canUndo()) << "a reload leaves the undo history as it was";

    // A suspended watch loads nothing; a folder in place of the file stops the watch.
    editor->externalWatchSuspended = true;
    WriteSource (file, "ignored\n", now + 180000);
    // Longer than the 1000 ms timer interval, so a tick falls within the wait and has the chance
    // to load the text.
    PumpFor (1300);
    EXPECT_NE (Text(), "ignored\n");
    editor->externalWatchSuspended = false;
    editor->externalUpdatePending = false;
    file.deleteFile();
    file.createDirectory();
    editor->startTimer (1000);
    EXPECT_TRUE (PumpUntil ([&] { return ! editor->isTimerRunning(); }, 3000));

    // Switching off automatic updates must also end the watch: the timer is started here and has
    // to stop itself.
    globals.autoUpdate = false;
    editor->startTimer (1000);
    EXPECT_TRUE (PumpUntil ([&] { return ! editor->isTimerRunning(); }, 3000));
}

TEST_F (EditorTest, StoredBreakpointsComeBackOnUnchangedLines)
{
    Load ("a\nb\nc\n");
    juce::ValueTree source ("module code"), properties ("line properties");
    source.appendChild (properties, nullptr);

    auto add = [&] (int line, const juce::String& text)
    {
        juce::ValueTree info ("line info");
        info.setProperty ("line number", line, nullptr);
        info.setProperty ("read only", 0, nullptr);
        info.setProperty ("breakpoint", 1, nullptr);
        info.setProperty ("line text", text, nullptr);
        properties.appendChild (info, nullptr);
    };

    add (1, "b\n");
    add (2, "c \n");
    add (9, "a\n");
    editor->UpdateBreakpointsFromSourceValueTree (source);
    EXPECT_FALSE (Doc().getLineObject (0)->hasBreakpoint);
    EXPECT_TRUE (Doc().getLineObject (1)->hasBreakpoint);
    EXPECT_FALSE (Doc().getLineObject (2)->hasBreakpoint);

    juce::ValueTree saved ("line properties");
    editor->FillLinePropertiesTree (saved);
    EXPECT_EQ (saved.getNumChildren(), 1);
}

TEST_F (EditorTest, StoredSourceComesBackWithItsLineProperties)
{
    // Left over from the text before: cleared by the load.
    juce::ValueTree oldKey ("old");
    oldKey.setProperty ("ID", "old", nullptr);
    Load ("");
    Doc().AddLine ("stale", -1, true, &oldKey, true);

    juce::ValueTree source ("module code"), properties ("line properties");
    source.setProperty ("MODULE.SOURCE", "package p;\nint user;\n}\n", nullptr);
    source.appendChild (properties, nullptr);

    auto add = [&] (const juce::var& line, const juce::var& readOnly, bool breakpoint, const juce::String& key)
    {
        juce::ValueTree info ("line info");
        info.setProperty ("line number", line, nullptr);
        info.setProperty ("read only", readOnly, nullptr);

        if (breakpoint)
            info.setProperty ("breakpoint", 1, nullptr);

        // Without a key the node gets no child, so the loaded line must come out with no "ID"
        // value.
        if (key.isNotEmpty())
        {
            juce::ValueTree keyTree (key);
            keyTree.setProperty ("ID", key, nullptr);
            info.appendChild (keyTree, nullptr);
        }

        properties.appendChild (info, nullptr);
    };

    add (0, 1, false, "package");
    add (1, 0, true, {});
    add (2, 2, false, "class closing bracket"); // "read only" other than 1 leaves the line writable
    add (3, 1, false, "beyond");                // the empty last line takes properties too
    add (4, 1, false, "outside");
    add (-1, 1, false, "negative");

    editor->LoadSourceFromValueTree (source);
    EXPECT_EQ (Text(), "package p;\nint user;\n}\n");
    ASSERT_EQ (Doc().getNumLines(), 4);

    const struct
    {
        bool readOnly, breakpoint;
        const char* key;
    } expected[] = { { true, false, "package" },
                     { false, true, "" },
                     { false, false, "class closing bracket" },
                     { true, false, "beyond" } };

    for (int i = 0; i < 4; ++i)
    {
        auto* line = Doc().getLineObject (i);
        EXPECT_EQ (line->readOnly, expected[i].readOnly) << i;
        EXPECT_EQ (line->hasBreakpoint, expected[i].breakpoint) << i;
        // A line without properties and one whose properties lack an "ID" both read as an empty
        // string here.
        EXPECT_EQ (line->properties != nullptr ? line->properties->getProperty ("ID").toString() : juce::String(),
                   expected[i].key)
            << i;
    }

    // The lines hold copies: the stored tree stays the project's.
    EXPECT_FALSE (Doc().getLineObject (0)->properties->getParent().isValid());

    // Without stored line properties the text alone is loaded.
    juce::ValueTree plain ("module code");
    plain.setProperty ("MODULE.SOURCE", "a\n", nullptr);
    editor->LoadSourceFromValueTree (plain);
    EXPECT_EQ (Text(), "a\n");
    // The keys from the previous load must be gone as well, or a lookup would find a line that no
    // longer exists.
    EXPECT_EQ (Doc().GetLineNumberContainingValue ("ID", "package"), -1);
}

TEST_F (EditorTest, BreakpointsOnRegeneratedControlLines)
{
    Load ("");
    auto keyed = [] (const juce::String& id, const juce::String& control)
    {
        juce::ValueTree t ("line");
        t.setProperty ("ID", id, nullptr);

        // The property is left out altogether for an empty control id, rather than stored as an
        // empty value.
        if (control.isNotEmpty())
            t.setProperty ("Control ID", control, nullptr);

        return t;
    };

    auto a = keyed ("control.new", "K1"), b = keyed ("blank line", "");
    Doc().AddLine ("knob = new KorvaleKnob();", -1, true, &a, true);
    Doc().AddLine ("", -1, true, &b, true);
    Doc().getLineObject (0)->hasBreakpoint = true;
    Doc().getLineObject (1)->hasBreakpoint = true;
    // Has to run before the content is replaced, since the breakpoints live in the line objects.
    editor->SaveEditorState();
    ASSERT_EQ (editor->savedBreakpoints.size(), 1) << "a line without a control id is not kept";

    Comp().loadContent ("", false);
    // Pushes the control line from 0 to 1, so the breakpoint can come back only by matching the
    // line's properties, not its number.
    Doc().AddLine ("// moved", -1, false, nullptr, true);
    Doc().AddLine ("knob = new KorvaleKnob();", -1, true, &a, true);
    // A second line with the same properties, to show that one saved breakpoint is given to one
    // line and not to both matches.
    Doc().AddLine ("knob = new KorvaleKnob();", -1, true, &a, true);
    editor->RestoreEditorState();
    EXPECT_TRUE (Doc().getLineObject (1)->hasBreakpoint);
    EXPECT_FALSE (Doc().getLineObject (2)->hasBreakpoint) << "only the first matching line";
}

TEST_F (EditorTest, FontHeightLimits)
{
    auto height = [&] { return Comp().getFont().getHeight(); };
    // Heights outside 4 to 100 are not clamped to the nearest limit: 3.9 and 100.5 both give 12,
    // while the limits themselves are accepted.
    editor->SetFontHeight (3.9f);
    EXPECT_FLOAT_EQ (height(), 12.0f);
    editor->SetFontHeight (100.5f);
    EXPECT_FLOAT_EQ (height(), 12.0f);
    editor->SetFontHeight (4.0f);
    EXPECT_FLOAT_EQ (height(), 4.0f);
    editor->SetFontHeight (100.0f);
    EXPECT_FLOAT_EQ (height(), 100.0f);
    EXPECT_EQ (Comp().getLineHeight(), 100);

    editor->SetTypeface ({});
    EXPECT_EQ (editor->GetNumSpacesPerTab(), 4);
    EXPECT_FALSE (editor->IsCodeEditorUsingTabs());
}
