/*
 * Runs the designer in a test window and works its source pane through synthesized keys and
 * clicks, then checks the documents, the selection and the files on disk. The fixture builds
 * designer, window, pane and module editor anew for each test. One test adds an extra Java file
 * from memory and follows search marks through both editors. The other takes three files through
 * save, reopen, build and outside changes, each stage starting from the state the one before it
 * left. Effects that arrive through the message loop are awaited with PumpUntil before they are
 * checked.
 */
#include "MainInterfaceTestTools.h"
#include "build_run/ModuleBuilder.h"
#include "code_editor/CodeEditor.h"
#include "designer_ui/DesignerColourIds.h"
#include "document/EditableModule.h"
#include "source/SourcePane.h"
#include "support/MessagePump.h"
#include "support/UiDriver.h"

namespace
{
/** The designer on screen, worked with the mouse and keys as a user works it. */
class SourcePaneUiTest : public MainInterfaceTest
{
protected:
    // The window refers to the designer, so the designer has to exist first; the pane and editor
    // pointers are then taken from it.
    void SetUp() override
    {
        designer = std::make_unique<CMainInterface> ("");
        window = std::make_unique<UiDriver::TestWindow> (*designer, 1280, 700);
        pane = designer->GetSourceCodePane();
        editor = pane->GetModuleCodeEditor();
        ASSERT_TRUE (pane != nullptr && editor != nullptr);
    }

    void TearDown() override
    {
        // The window goes before the designer it refers to, and the base fixture is torn down only
        // once both are gone.
        window.reset();
        designer.reset();
        MainInterfaceTest::TearDown();
    }

    /** The first editable line of the module's own code. */
    int UserLine() const { return editor->document.GetLineNumberContainingValue ("ID", "user code and variables") + 1; }

    /** A record of the module's extra Java files for a file in the projects folder. */
    static juce::ValueTree ExtraFileRecord (const juce::File& file, const juce::String& text)
    {
        // The tree has the shape the designer reads saved extra files from. Each call makes a new
        // UUID, and the write time is the moment of the call, not the time stamp of the file.
        juce::ValueTree record ("extra file");
        record.setProperty ("extra-file file name", file.getFileName(), nullptr);
        record.setProperty ("extra-file mac abs path", file.getFullPathName(), nullptr);
        record.setProperty ("extra-file UUID", juce::Uuid().toString(), nullptr);
        record.setProperty ("extra-file last write time", juce::Time::getCurrentTime().toISO8601 (true), nullptr);
        // The buffer holds the bare UTF-8 bytes; getNumBytesAsUTF8 does not count the terminating
        // null, so none is stored.
        record.setProperty ("extra-file buffer", juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()),
                            nullptr);
        return record;
    }

    // The names come in editor order, so the result checks the sorting as well as the set of
    // files. Index 0 is the module's own source.
    juce::StringArray EditorNames() const
    {
        juce::StringArray names;

        for (int i = 0; i < pane->GetNumEditors(); ++i)
            names.add (pane->GetEditor (i)->displayName);

        return names;
    }

    std::unique_ptr<CMainInterface> designer;
    std::unique_ptr<UiDriver::TestWindow> window;
    // Neither this pointer nor the editor's owns anything. Both are obtained through the designer
    // and must not be used after TearDown has reset it.
    CSourcePane* pane = nullptr;
    CCodeEditor* editor = nullptr;
};
} // namespace

TEST_F (SourcePaneUiTest, TheFindBarMarksHitsInEveryEditorAndStepsThroughThemWrapping)
{
    auto* module = designer->GetModule();
    // Helper.java is not written to disk here; the text searched later comes from the record's
    // buffer alone.
    module->extraJavaFilesTree.appendChild (
        ExtraFileRecord (home.GetFolder().getChildFile ("Helper.java"), "class Helper\n{\n    int marker;\n}\n"),
        nullptr);
    designer->LoadExtraJavaFilesFromSavedProject (module->extraJavaFilesTree);
    ASSERT_EQ (pane->GetNumEditors(), 2);
    auto* helper = pane->GetEditor (1);

    // Three hits in the module's own code.
    auto* component = editor->component.get();
    const auto line = UserLine();
    // Typing "marker" must give three hits: at index 4 and index 16 of the first line ("int
    // marker; " is 12 characters, plus 4 for "int "), and at index 4 of the second.
    editor->document.insert ("int marker; int marker2;\nint marker3;\n",
                             CKorvaleCodeDocument::Position (editor->document, line, 0).getPosition(), true, false,
                             nullptr);
    // The caret goes to the top so that the first hit selected is the first in the document,
    // wherever the insertion left the caret.
    component->moveCaretTo ({ editor->document, 0, 0 }, false);

    ASSERT_TRUE (UiDriver::Focus (*component));
    ASSERT_TRUE (designer->OnMenuItemSelected (CommandIDs::find));
    ASSERT_TRUE (pane->IsSearchInterfaceOpen());
    auto& bar = pane->GetSearchBar();
    EXPECT_TRUE (bar.GetSearchField().hasKeyboardFocus (true));
    ASSERT_TRUE (UiDriver::Focus (bar.GetSearchField()));
    EXPECT_FALSE (bar.GetClearButton().isVisible());
    UiDriver::TypeText ("marker");
    EXPECT_TRUE (bar.GetClearButton().isVisible());

    // A line is added once for each hit on it, so two hits on one line give its number twice.
    const auto hitLines = [] (CCodeEditor& e)
    {
        juce::Array<int> lines;

        for (int i = 0; i < e.document.getNumLines(); ++i)
            for (auto& hit : e.document.getLineObject (i)->searchHitRanges)
                lines.add (i), juce::ignoreUnused (hit);

        return lines;
    };

    EXPECT_EQ (hitLines (*editor), juce::Array<int> ({ line, line, line + 1 }));
    EXPECT_EQ (hitLines (*helper), juce::Array<int> ({ 2 }));

    // Return steps forward from the first hit, wrapping after the last; Shift+Return goes back.
    const auto selected = [component] { return component->getSelectionStart(); };
    // Typing alone has already selected the first hit, before any Return.
    EXPECT_EQ (selected().getLineNumber(), line);
    EXPECT_EQ (selected().getIndexInLine(), 4);
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (selected().getIndexInLine(), 16);
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (selected().getLineNumber(), line + 1);
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::returnKey));
    // The helper's hit is marked but not visited: the third Return goes from the module's last hit
    // straight back to its first.
    EXPECT_EQ (selected().getLineNumber(), line) << "after the last hit the first comes again";
    EXPECT_EQ (selected().getIndexInLine(), 4);
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ (selected().getLineNumber(), line + 1) << "before the first hit the last comes";

    // The buttons step as the keys do.
    UiDriver::Click (bar.GetPreviousButton(), bar.GetPreviousButton().getLocalBounds().getCentre());
    // The step starts from the last hit, on the second line, so the one before it is "marker2" at
    // index 16 of the first line.
    EXPECT_EQ (selected().getIndexInLine(), 16);

    // Escape closes the bar, removes the marks and gives the editor the focus; reopening offers the text.
    ASSERT_TRUE (UiDriver::Focus (bar.GetSearchField()));
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (pane->IsSearchInterfaceOpen());
    EXPECT_TRUE (hitLines (*editor).isEmpty());
    EXPECT_TRUE (hitLines (*helper).isEmpty());
    EXPECT_TRUE (component->hasKeyboardFocus (true));

    component->moveCaretTo ({ editor->document, 0, 0 }, false);
    ASSERT_TRUE (designer->OnMenuItemSelected (CommandIDs::find));
    EXPECT_EQ (pane->GetCurrentSearchText(), "marker");
    // The text was not typed again, so the marks must come from the remembered search. They are
    // awaited because they need not be there as soon as the bar opens.
    EXPECT_TRUE (PumpUntil ([&] { return hitLines (*helper) == juce::Array<int> ({ 2 }); }));
}

TEST_F (SourcePaneUiTest, ExtraJavaFilesAreListedSortedSavedWithBreakpointsBuiltAndReloadedWhenChangedOutside)
{
    auto projects = home.GetFolder().getChildFile ("projects");
    ASSERT_TRUE (projects.createDirectory());
    designer->SetProjectsFolder (projects);
    // Needed by the last part of the test, where gamma.java and beta.java are rewritten behind the
    // designer's back.
    designer->SetAutoUpdateExternallyEditedSourceFiles (true);
    auto* module = designer->GetModule();
    const auto package = module->moduleTree.getProperty (CEditableModule::packageName).toString();
    // The extra classes go into the module's own package, so its code can name them without an
    // import. A module without a package gets no header line.
    const auto header = package.isEmpty() ? juce::String() : "package " + package + ";\n";

    // The files are added with beta first, so the list checked after reopening cannot just repeat
    // the order of adding.
    for (auto* name : { "beta", "Alpha", "gamma" })
    {
        auto file = projects.getChildFile (juce::String (name) + ".java");
        const auto text = header + "class " + name + "\n{\n    static int Value() { return 1; }\n}\n";
        ASSERT_TRUE (file.replaceWithText (text));
        module->extraJavaFilesTree.appendChild (ExtraFileRecord (file, text), nullptr);
        module->AddUserChosenExtraJavaFile (file);
    }

    auto project = projects.getChildFile ("Extra.kmod");
    ASSERT_TRUE (designer->SaveAs (project));
    // A new project drops the three extra editors, so the four found after opening must have come
    // from the saved file.
    designer->OnNewProject();
    EXPECT_EQ (pane->GetNumEditors(), 1);
    designer->OpenProject (project, false);

    // The module's source first, the files in name order whatever their case.
    const juce::StringArray sorted{ juce::translate ("module.source"), "Alpha.java", "beta.java", "gamma.java" };
    EXPECT_EQ (EditorNames(), sorted);
    ASSERT_TRUE (pane->GetFileChooser()->isVisible());
    EXPECT_EQ (pane->GetFileChooser()->getNumItems(), 4);

    // Picked from the chooser, edited with the keys, a breakpoint set in the gutter.
    auto* beta = pane->GetEditor (2);
    // The chooser's item ids are the editors' numbers. The synchronous notification makes the pane
    // switch before the next line checks it.
    pane->GetFileChooser()->setSelectedId (beta->editorNumber, juce::sendNotificationSync);
    ASSERT_EQ (pane->GetCurrentEditor(), beta);
    EXPECT_TRUE (beta->isVisible());
    const auto valueLine = header.isEmpty() ? 2 : 3;
    ASSERT_TRUE (UiDriver::Focus (*beta->component));
    beta->component->moveCaretTo ({ beta->document, valueLine, 0 }, false);
    UiDriver::TypeText ("    static int Edited = 2;\n");
    // The typed line ended with a line break and pushed Value() down by one, so the breakpoint
    // lands on the method and not on the new field.
    beta->component->moveCaretTo ({ beta->document, valueLine + 1, 0 }, false);
    beta->component->ToggleBreakpointAtCaretLine();
    ASSERT_TRUE (beta->document.getLineObject (valueLine + 1)->hasBreakpoint);

    // The module's tree lists the file's own methods, in the normal colour.
    ASSERT_TRUE (PumpUntil (
        [&]
        {
            // The outline follows the typing with a delay, hence the long wait. The row must be
            // the first one, so no section rows may precede it.
            const auto rows = pane->GetFunctionsPane()->GetModuleFunctionsTree()->GetRootNode();
            return rows.getNumChildren() > 0 && rows.getChild (0)["name"].toString() == "Value()";
        },
        10000));
    EXPECT_FALSE (
        pane->GetFunctionsPane()->GetModuleFunctionsTree()->GetRootNode().getChild (0).hasProperty ("vt_text_color"));

    // The earlier pick belonged to the document that opening the project replaced. It is repeated
    // so that this save writes the edited beta.java to disk.
    designer->GetModule()->AddUserChosenExtraJavaFile (projects.getChildFile ("beta.java"));
    ASSERT_TRUE (designer->SaveAs (project));
    const auto betaFile = projects.getChildFile ("beta.java");
    EXPECT_TRUE (betaFile.loadFileAsString().contains ("static int Edited = 2;"));

    // Opened again: the text and the breakpoint come back.
    designer->OnNewProject();
    designer->OpenProject (project, false);
    ASSERT_EQ (pane->GetNumEditors(), 4);

    // Files go back to disk only when the user picked them for this document.
    for (auto* name : { "beta.java", "gamma.java" })
        designer->GetModule()->AddUserChosenExtraJavaFile (projects.getChildFile (name));

    // The old pointer belonged to an editor that went away with the previous project, so it has to
    // be fetched again. Index 2 is beta once more, after the module's source and Alpha.
    beta = pane->GetEditor (2);
    EXPECT_TRUE (beta->document.getAllContent().contains ("static int Edited = 2;"));
    EXPECT_TRUE (beta->document.getLineObject (valueLine + 1)->hasBreakpoint);

    // The module is built with its extra files, using them from its own code.
    const auto marker = editor->document.GetLineNumberContainingValue ("ID", "user code and variables");
    // The line uses a method from Alpha.java and the field typed into beta.java, so it compiles
    // only if both files take part in the build.
    editor->document.insert ("    int sum = Alpha.Value() + beta.Edited;\n",
                             CKorvaleCodeDocument::Position (editor->document, marker + 1, 0).getPosition(), true,
                             false, nullptr);

    ASSERT_FALSE (BuildModuleJar (*designer).isEmpty());

    // Changed outside with no edits in the editor: taken over without a question.
    auto* gamma = pane->GetEditor (3);
    const auto gammaFile = projects.getChildFile ("gamma.java");
    // Earlier requests are dropped so that the counts below, 0 for gamma and then 1 for beta,
    // cover only the outside changes.
    responder.Clear();
    PumpFor (1100);
    ASSERT_TRUE (gammaFile.replaceWithText (header + "class gamma { }\n"));
    // A stamp 5 seconds ahead is sure to differ from that of the earlier write, even where the
    // file system keeps coarse times.
    gammaFile.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5));
    EXPECT_TRUE (PumpUntil ([&] { return gamma->document.getAllContent().contains ("class gamma { }"); }, 5000));
    EXPECT_EQ (responder.GetNumRequests(), 0);

    // With edits not yet saved, the user is asked first; keeping the edits keeps the text.
    beta->document.insert ("// mine\n", 0, true, false, nullptr);
    // The answer is queued before the file changes because the question comes up while the message
    // loop is being pumped; 0 is the choice that keeps the edits.
    responder.PushResult (0);
    PumpFor (1100);
    ASSERT_TRUE (betaFile.replaceWithText (header + "class beta { }\n"));
    betaFile.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (10));
    EXPECT_TRUE (PumpUntil ([&] { return responder.GetNumRequests() == 1; }, 5000));
    // The outside text lacks this comment, so finding it shows that the editor's content was not
    // replaced.
    EXPECT_TRUE (beta->document.getAllContent().contains ("// mine"));
}
