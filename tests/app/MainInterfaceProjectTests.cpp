/*
 * Drives the main interface through its project life cycle (new, open, save, quit, menus and
 * reopening) with a scripted responder standing in for the user at dialogs. A test queues files
 * and buttons first, runs the command, then checks the requests that were raised, the module tree,
 * the generated source and the file on disk. The first fixture supplies a scratch projects folder
 * and class name helpers. The second builds on it with a new-then-open round trip, access to
 * property rows and source lines, and a way to edit a saved project behind the interface's back.
 */
#include "MainInterfaceTestTools.h"
#include "MenuTestTools.h"
#include "app/MainWindow.h"
#include "document/EditableModule.h"
#include "code_editor/CodeEditor.h"
#include "source/SourcePane.h"
#include "patch/Cabinet.h"
#include "document/GuiDesignerPanel.h"
#include "debugger/OutputPane.h"
#include "designer_ui/BooleanPropertyComponent.h"
#include "designer_ui/ChoicePropertyComponent.h"
#include "designer_ui/DerivedPropertyComponents.h"
#include "document/PropertiesPane.h"
#include "support/MessagePump.h"
#include "support/TextRowTyping.h"

namespace
{
class MainInterfaceProjectTest : public MainInterfaceTest
{
protected:
    // Gives the path only. The folder need not exist yet, so tests that write into it go through
    // MakeProjectFolder.
    juce::File Projects() const { return home.GetFolder().getChildFile ("projects"); }

    // Creates the folder before handing it out, because the tests place files in it directly as
    // well as through the interface.
    juce::File MakeProjectFolder() const
    {
        Projects().createDirectory();
        return Projects();
    }

    // Writes straight to the module's tree with a null undo manager, so the change leaves no undo
    // step. It needs a module document, so it cannot be used on a client instance, where GetModule
    // is null.
    static void SetClassName (CMainInterface& mi, const juce::String& name)
    {
        mi.GetModule()->moduleTree.setProperty (CEditableModule::className, name, nullptr);
    }

    // Reads through GetModule at the moment of the call, so it follows the interface to a new
    // module after a new or opened project.
    static juce::String ClassName (CMainInterface& mi) { return mi.GetModule()->GetModuleClassName(); }

    /** The message boxes the responder was asked to answer, by title. */
    juce::StringArray BoxTitles() const
    {
        juce::StringArray titles;

        // Requests are kept in the order they were raised, and file choosers are skipped. A test
        // can therefore compare the result with a one-title array even when a chooser came before
        // the box.
        for (auto& r : responder.GetRequests())
            if (r.kind == DialogLayer::Kind::messageBox)
                titles.add (r.title);

        return titles;
    }

    int NumChoosers() const
    {
        int n = 0;

        for (auto& r : responder.GetRequests())
            n += r.kind == DialogLayer::Kind::fileChooser ? 1 : 0;

        return n;
    }
};

} // namespace

TEST_F (MainInterfaceProjectTest, AFirstNewProjectIsOpenAfterConstruction)
{
    // The empty argument gives an instance with a module document, in contrast to the client name
    // used further down.
    CMainInterface designer ("");
    ASSERT_NE (designer.GetModule(), nullptr);
    // A default File stands for "not saved yet". The title bar below carries no file name for the
    // same reason.
    EXPECT_EQ (designer.GetCurrentProjectFile(), juce::File());
    EXPECT_FALSE (designer.IsProjectDirty());
    EXPECT_FALSE (designer.GetUndoManager (false)->canUndo());
    EXPECT_EQ (designer.GetPolyphony(), 8);
    EXPECT_FALSE (designer.IsUndoSuspended());
    EXPECT_EQ (designer.FormatTitleBarText(), "Korvale Module Designer");
}

// Start-up makes one module document: its background pictures are composed and written once.
TEST_F (MainInterfaceProjectTest, StartUpComposesTheModuleBackgroundOnce)
{
    CMainInterface designer ("");
    auto written =
        designer.GetModuleDesignerTempFolder().findChildFiles (juce::File::findFiles, false, "background*.png");
    EXPECT_EQ (written.size(), 2); // normal and high resolution
}

// A project opens from what its bytes are, not from its name: bare or zipped, under any name.
// Two stored controls with one id still come back with ids of their own.
TEST_F (MainInterfaceProjectTest, ProjectsOpenBareOrZippedAndStoredTwinIdsAreMadeUnique)
{
    auto folder = MakeProjectFolder();
    CMainInterface mi ("");
    // A name other than the default MyModule, so that finding it after an open proves the module
    // came from the file.
    SetClassName (mi, "TwinModule");
    auto* module = mi.GetModule();

    // The knobs land at x = 10, 40 and 70.
    for (int i = 0; i < 3; ++i)
        module->AddControl (kControlTypeKnob, { 10 + 30 * i, 10 }, false, nullptr, false, false, false);

    // Control 1 takes over the id of control 0, so the three controls hold two different ids when
    // the project is saved.
    auto sharedId = module->controls[0]->controlTree[CEditableControl::UUID].toString();
    module->controls[1]->controlTree.setProperty (CEditableControl::UUID, sharedId, nullptr);

    auto bare = folder.getChildFile ("Bare.kmod"), zipped = folder.getChildFile ("Zipped.kmod");
    ASSERT_TRUE (mi.SaveAs (bare));
    // The level decides the form of the next save: with 6 the file is written zipped, and going
    // back to 0 returns to the bare form.
    mi.SetProjectFileZipCompressionLevel (6);
    ASSERT_TRUE (mi.SaveAs (zipped));
    mi.SetProjectFileZipCompressionLevel (0);

    // Copies with the extension changed but the bytes kept. One is a zipped project called .zip,
    // the other a bare project called .zip, so the name alone cannot tell them apart.
    auto zippedAsZip = folder.getChildFile ("Zipped.zip"), bareAsZip = folder.getChildFile ("Bare.zip");
    ASSERT_TRUE (zipped.copyFileTo (zippedAsZip));
    ASSERT_TRUE (bare.copyFileTo (bareAsZip));

    for (auto& file : { bare, zipped, zippedAsZip, bareAsZip })
    {
        // A new project comes first so that the class name and controls checked below cannot be
        // left over from the previous round.
        EXPECT_TRUE (mi.OnMenuItemSelected (1000));
        responder.PushFiles ({ file });
        EXPECT_TRUE (mi.OnMenuItemSelected (1001));
        EXPECT_EQ (mi.GetCurrentProjectFile(), file);
        EXPECT_EQ (ClassName (mi), "TwinModule") << file.getFileName();

        auto& controls = mi.GetModule()->controls;
        ASSERT_EQ (controls.size(), 3) << file.getFileName();
        juce::StringArray ids;

        // Repeated ids are dropped here, so a count of 3 means the three controls differ from one
        // another.
        for (auto* control : controls)
            ids.addIfNotAlreadyThere (control->controlTree[CEditableControl::UUID].toString());

        EXPECT_EQ (ids.size(), 3) << file.getFileName();
        // The first holder of a shared id keeps it; the later twin is the one that gets a new id.
        // Anything that refers to the first control by id still finds it.
        EXPECT_EQ (ids[0], sharedId);

        // Each control has its declaration in the regenerated source.
        auto& document = mi.GetModuleCodeEditor()->document;
        // Lines without properties are ordinary text and are passed over. A count of 3 shows that
        // the former twins did not end up sharing one declaration.
        int declarations = 0;

        for (int i = 0; i < document.getNumLines(); ++i)
            if (auto* tree = document.getLineObject (i)->properties.get())
                declarations += (*tree)["ID"].toString() == "control.declaration" ? 1 : 0;

        EXPECT_EQ (declarations, 3) << file.getFileName();
    }
}

TEST_F (MainInterfaceProjectTest, ANewProjectReplacesTheModuleInTheCabinetAndThePanes)
{
    CMainInterface designer ("");
    auto* cabinet = designer.GetDesignPane()->GetTestCabinet();
    ASSERT_NE (cabinet, nullptr);
    // The id is kept rather than the module pointer, because the module is replaced below and the
    // pointer must not be used after that.
    auto firstId = designer.GetModule()->serialID;
    SetClassName (designer, "OldModule");
    designer.GetOutputPane()->PostOutputString ("old line");
    // Posted output arrives through the message loop. Waiting for it here makes sure there is a
    // line to clear, and that it cannot turn up late and spoil the empty check at the end.
    PumpUntil ([&] { return designer.GetOutputPane()->GetOutputLines().size() == 1; });

    designer.OnNewProject();

    auto* module = designer.GetModule();
    ASSERT_NE (module, nullptr);
    EXPECT_EQ (cabinet->GetNumModules(), 1);
    // The cabinet must hold the new module under its new id and nothing under the old one, so a
    // lookup by a stale id gives null instead of a dead module.
    EXPECT_EQ (cabinet->GetModule (module->serialID), module);
    EXPECT_EQ (cabinet->GetModule (firstId), nullptr);
    EXPECT_EQ (designer.GetDesignPane()->GetZoomLevel(), 1.0f);

    auto source = designer.GetSourceCodePane()->GetModuleCodeEditor()->component->getDocument().getAllContent();
    EXPECT_TRUE (source.contains (module->GetModuleClassName()));
    // The default class name must have replaced the old one throughout the editor's text, not just
    // in the class line.
    EXPECT_FALSE (source.contains ("OldModule"));
    EXPECT_TRUE (designer.GetOutputPane()->GetOutputLines().isEmpty());
}

TEST_F (MainInterfaceProjectTest, AClientInstanceHasNoModuleDocument)
{
    // A named client runs without a document, so GetModule is null and code shared by both kinds
    // of instance has to allow for that. The polyphony default of 8 is the same as in the
    // designer.
    CMainInterface client ("NON_DEBUG_CLIENT4");
    EXPECT_EQ (client.GetModule(), nullptr);
    EXPECT_EQ (client.GetPolyphony(), 8);
}

TEST_F (MainInterfaceProjectTest, SaveAsCompletesTheExtensionAndAdoptsTheFile)
{
    auto folder = MakeProjectFolder();
    CMainInterface mi ("");

    // What the user types, and the file that must result. A missing extension is added, a foreign
    // one is replaced, and .KMOD is accepted in any case and left as typed. With several dots just
    // the last part counts: "a.b.c" loses ".c" and becomes "a.b.kmod".
    const std::pair<const char*, const char*> cases[] = { { "first", "first.kmod" },
                                                          { "second.txt", "second.kmod" },
                                                          { "Third.KMOD", "Third.KMOD" },
                                                          { "a.b.c", "a.b.kmod" } };

    for (auto& c : cases)
    {
        responder.Clear();
        // Marked changed by hand, so that the clean state checked below can be credited to the
        // save.
        mi.SetProjectDirty (true);
        responder.PushFiles ({ folder.getChildFile (c.first) });
        EXPECT_TRUE (mi.OnMenuItemSelected (CommandIDs::saveAs));

        auto expected = folder.getChildFile (c.second);
        // Exactly one request: the chooser. The target does not exist yet, so no question about
        // replacing a file may follow.
        ASSERT_EQ (responder.GetNumRequests(), 1) << c.first;
        auto& chooser = responder.GetLastRequest();
        EXPECT_EQ (chooser.kind, DialogLayer::Kind::fileChooser);
        EXPECT_TRUE (chooser.saving);
        EXPECT_EQ (chooser.filePatterns, "*.kmod");
        EXPECT_EQ (chooser.title, T ("Save As"));

        EXPECT_TRUE (expected.existsAsFile()) << c.second;
        // Reading the file back shows that it holds a decodable project, beyond merely existing.
        EXPECT_TRUE (CEditableModule::ReadProjectFile (expected).isValid());
        EXPECT_EQ (mi.GetCurrentProjectFile(), expected);
        // The newest file goes to the front of the recent list, so index 0 is the one just saved.
        EXPECT_EQ (mi.GetRecentlyOpenedProjects()[0], expected.getFullPathName());
        EXPECT_FALSE (mi.IsProjectDirty());
        EXPECT_EQ (mi.FormatTitleBarText(), "Korvale Module Designer - " + juce::String (c.second));
    }

    // Four cases, four different files, so nothing was merged or dropped.
    EXPECT_EQ (mi.GetRecentlyOpenedProjects().size(), 4);
    EXPECT_EQ (mi.GetProjectsFolder(), folder);

    // Save goes straight to the current file: no chooser.
    responder.Clear();
    mi.SetProjectDirty (true);
    EXPECT_TRUE (mi.OnMenuItemSelected (CommandIDs::save));
    EXPECT_EQ (responder.GetNumRequests(), 0);
    EXPECT_FALSE (mi.IsProjectDirty());
}

TEST_F (MainInterfaceProjectTest, SaveAsNeverReplacesAnExistingFileWithoutAsking)
{
    auto folder = MakeProjectFolder();
    auto existing = folder.getChildFile ("keep.kmod");
    // Plain text instead of a project, so an unwanted write would show up at once when the content
    // is compared with "old".
    existing.replaceWithText ("old");
    CMainInterface mi ("");

    // Typed with and without the extension: both name the existing file.
    for (auto* typed : { "keep.kmod", "keep" })
    {
        responder.Clear();
        responder.PushFiles ({ folder.getChildFile (typed) });
        // The answer for the box that follows the chooser. For "keep" the box appears only if the
        // existence check runs after the extension has been completed; checking the typed name
        // would find no file and overwrite keep.kmod silently.
        responder.PushButton (T ("no"));
        EXPECT_FALSE (mi.SaveAs());
        EXPECT_EQ (BoxTitles(), juce::StringArray (T ("file exists title")));
        EXPECT_EQ (existing.loadFileAsString(), "old");
        // A refused save must leave no trace: no current file and no recent entry, or a later
        // plain Save would go straight to the file the user wanted to protect.
        EXPECT_EQ (mi.GetCurrentProjectFile(), juce::File());
        EXPECT_TRUE (mi.GetRecentlyOpenedProjects().isEmpty());
    }

    // The same name with the opposite answer: now the old text is replaced by a readable project
    // and the file is adopted.
    responder.Clear();
    responder.PushFiles ({ folder.getChildFile ("keep") });
    responder.PushButton (T ("yes"));
    EXPECT_TRUE (mi.SaveAs());
    EXPECT_TRUE (CEditableModule::ReadProjectFile (existing).isValid());
    EXPECT_EQ (mi.GetCurrentProjectFile(), existing);
}

TEST_F (MainInterfaceProjectTest, AFailedSaveIsReportedAndLeavesTheProjectChanged)
{
    // An ordinary file used as if it were a folder. A path below it cannot be created, which makes
    // the save fail on disk without depending on access rights.
    auto blocker = home.GetFolder().getChildFile ("not a folder");
    blocker.replaceWithText ("x");
    CMainInterface mi ("");
    mi.SetProjectDirty (true);

    responder.PushFiles ({ blocker.getChildFile ("p.kmod") });
    EXPECT_FALSE (mi.SaveAs());
    EXPECT_EQ (BoxTitles(), juce::StringArray (T ("save failed title")));
    // The changed flag has to survive the failure, since it is what makes the interface ask again
    // before the work is lost.
    EXPECT_TRUE (mi.IsProjectDirty());
    EXPECT_EQ (mi.GetCurrentProjectFile(), juce::File());
    EXPECT_TRUE (mi.GetRecentlyOpenedProjects().isEmpty());

    // The quit that asked for the save is stopped by its failure.
    responder.Clear();
    // Two answers for two questions: yes to saving the changed project, then the unwritable path
    // for the chooser.
    responder.PushButton (T ("yes"));
    responder.PushFiles ({ blocker.getChildFile ("p.kmod") });
    EXPECT_FALSE (mi.QueryQuit());
    EXPECT_TRUE (mi.IsProjectDirty());
}

TEST_F (MainInterfaceProjectTest, QuitAndNewAskAboutAChangedProject)
{
    auto folder = MakeProjectFolder();
    CMainInterface mi ("");

    // Unchanged: nothing is asked.
    EXPECT_TRUE (mi.QueryQuit());
    EXPECT_EQ (responder.GetNumRequests(), 0);

    struct Case
    {
        juce::String button;
        bool choose; // answer the Save As chooser with a file (else cancel it)
        bool quits;
        bool replaced;
    };

    // Cancel stops both quit and new. No goes ahead without saving. Yes goes ahead only if a file
    // is chosen: cancelling the chooser counts as cancelling the whole command, so the work stays
    // open.
    const Case cases[] = {
        { T ("cancel"), false, false, false },
        { T ("no"), false, true, true },
        { T ("yes"), false, false, false },
        { T ("yes"), true, true, true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.button + (c.choose ? " chosen" : ""));

        // The same answers are tried on both ways of leaving a project, quit first and then new.
        for (bool quit : { true, false })
        {
            responder.Clear();
            mi.SetProjectDirty (true);
            SetClassName (mi, "Changed");
            responder.PushButton (c.button);

            // An empty file list plays the part of a cancelled chooser. No files are queued for
            // the other buttons, as those do not lead to a save.
            if (c.button == T ("yes"))
                responder.PushFiles (c.choose ? juce::Array<juce::File>{ folder.getChildFile ("saved.kmod") }
                                              : juce::Array<juce::File>{});

            if (quit)
            {
                EXPECT_EQ (mi.QueryQuit(), c.quits);
                // Quitting does not reset the flag by itself. After "no" the project still counts
                // as changed although the quit is allowed; a completed save is what clears it.
                EXPECT_EQ (mi.IsProjectDirty(), ! c.choose);
            }
            else
            {
                EXPECT_TRUE (mi.OnMenuItemSelected (CommandIDs::newProject));
                // MyModule is the class name of a fresh module, so it tells a replaced document
                // from the one renamed to Changed above. A replaced document also starts out
                // unchanged.
                EXPECT_EQ (ClassName (mi), c.replaced ? "MyModule" : "Changed");
                EXPECT_EQ (mi.IsProjectDirty(), ! c.replaced);
            }

            // The question is the first request. With "yes" a chooser may come after it, so
            // looking at the last request would pick the wrong one.
            auto& box = responder.GetRequests().front();
            EXPECT_EQ (box.title, T ("project changed title"));
            EXPECT_EQ (box.buttons, (juce::StringArray{ T ("yes"), T ("no"), T ("cancel") }));

            // Removes the file so that a later save to the same name does not run into an existing
            // file and its question about replacing it.
            if (c.choose)
                EXPECT_TRUE (folder.getChildFile ("saved.kmod").deleteFile());
        }
    }
}

TEST_F (MainInterfaceProjectTest, OpenLoadsAProjectAndKeepsTheRecentListUnique)
{
    auto folder = MakeProjectFolder();
    auto project = folder.getChildFile ("Echo.kmod");
    CMainInterface mi ("");
    SetClassName (mi, "EchoModule");
    ASSERT_TRUE (mi.SaveAs (project));

    // Replaces the saved module by a default one, so that the return of EchoModule below is the
    // work of the open.
    EXPECT_TRUE (mi.OnMenuItemSelected (CommandIDs::newProject));
    EXPECT_EQ (ClassName (mi), "MyModule");
    EXPECT_EQ (mi.GetCurrentProjectFile(), juce::File());

    responder.Clear();
    responder.PushFiles ({ project });
    EXPECT_TRUE (mi.OnMenuItemSelected (CommandIDs::openProject));
    EXPECT_EQ (responder.GetLastRequest().filePatterns, "*.kmod");
    EXPECT_FALSE (responder.GetLastRequest().saving);
    EXPECT_EQ (ClassName (mi), "EchoModule");
    EXPECT_EQ (mi.GetCurrentProjectFile(), project);
    EXPECT_FALSE (mi.IsProjectDirty());
    // The open has to put back what it switches for its own duration: undo recording and the
    // opening flag.
    EXPECT_FALSE (mi.IsUndoSuspended());
    EXPECT_FALSE (mi.isOpeningProject);

    // Opened again from the Recent submenu: still one entry, at the front.
    auto other = folder.getChildFile ("echo.kmod");
    ASSERT_TRUE (mi.SaveAs (other));
    // SaveAs has already listed this file. Adding it again must not make a second entry.
    mi.AddRecentFile (other.getFullPathName());
    // A recent entry's command is the base id plus its place in the list. The list is now
    // echo.kmod, Echo.kmod, so the index is 1. Opening that entry moves it to the front, which
    // turns the order round.
    EXPECT_TRUE (mi.OnMenuItemSelected (CommandIDs::recentProject +
                                        mi.GetRecentlyOpenedProjects().indexOf (project.getFullPathName())));
    EXPECT_EQ (mi.GetRecentlyOpenedProjects(),
               (juce::StringArray{ project.getFullPathName(), other.getFullPathName() }));

    // A path naming nothing is not added.
    mi.AddRecentFile (folder.getChildFile ("gone.kmod").getFullPathName());
    EXPECT_EQ (mi.GetRecentlyOpenedProjects().size(), 2);

    // More than fifteen opens: all kept.
    for (int i = 0; i < 17; ++i)
    {
        auto f = folder.getChildFile ("p" + juce::String (i) + ".kmod");
        // Existence is enough for the recent list. The content is not a project, and adding the
        // file does not object.
        f.replaceWithText ("x");
        mi.AddRecentFile (f.getFullPathName());
    }

    // The 2 entries from before plus these 17 make 19.
    EXPECT_EQ (mi.GetRecentlyOpenedProjects().size(), 19);
}

TEST_F (MainInterfaceProjectTest, ADamagedProjectIsRefusedAndNothingChanges)
{
    auto folder = MakeProjectFolder();
    auto damaged = folder.getChildFile ("damaged.kmod");
    damaged.replaceWithText ("not a project");
    CMainInterface mi ("");
    SetClassName (mi, "Kept");
    // Compared by address later: the refused open must leave the very same module object in place,
    // not an equal one rebuilt after the failure.
    auto* before = mi.GetModule();

    mi.OpenProject (damaged, true);
    EXPECT_EQ (BoxTitles(), juce::StringArray (T ("open failed title")));
    EXPECT_EQ (mi.GetModule(), before);
    EXPECT_EQ (ClassName (mi), "Kept");
    EXPECT_EQ (mi.GetCurrentProjectFile(), juce::File());
    EXPECT_TRUE (mi.GetRecentlyOpenedProjects().isEmpty());
    // The refused file must be left as it was, so the user can still try to rescue it.
    EXPECT_EQ (damaged.loadFileAsString(), "not a project");

    // A missing file or a folder: nothing at all.
    responder.Clear();
    // Unlike damaged content, a path that is not an existing file is ignored without a message.
    auto missing = folder.getChildFile ("missing.kmod");
    mi.OpenProject (missing, true);
    mi.OpenProject (folder, true);
    EXPECT_EQ (responder.GetNumRequests(), 0);
    EXPECT_EQ (mi.GetModule(), before);
}

TEST_F (MainInterfaceProjectTest, AProjectThatDoesNotLoadLeavesUndoRecordingOn)
{
    // A whole value tree, but no module: the open gets past the decoding and returns early from the load.
    auto notAModule = MakeProjectFolder().getChildFile ("other.kmod");
    {
        juce::FileOutputStream out (notAModule);
        juce::ValueTree ("other").writeToStream (out);
    }

    CMainInterface mi ("");
    mi.OpenProject (notAModule, false);
    EXPECT_EQ (BoxTitles(), juce::StringArray (T ("open failed title")));
    EXPECT_EQ (mi.GetCurrentProjectFile(), juce::File());
    // The load gives up early here, so the flag set for the opening must be taken back on that
    // path too.
    EXPECT_FALSE (mi.isOpeningProject);

    // If undo recording had stayed suspended, this edit would leave no step. Its name showing up
    // as the latest undo description proves that it was recorded.
    mi.GetModule()->GenerateUndoEvent (CEditableModule::notes, "noted", juce::Value (juce::var ("after")));
    EXPECT_EQ (mi.GetUndoManager (true), mi.GetUndoManager (false));
    EXPECT_EQ (mi.GetUndoManager (false)->getUndoDescription(), "noted");
}

TEST_F (MainInterfaceProjectTest, ANewProjectInTheMiddleOfAGestureLeavesUndoAndSourceUpdatesOn)
{
    CMainInterface mi ("");
    auto* module = mi.GetModule();
    auto* knob = module->AddControl (kControlTypeKnob, { 10, 10 }, false, nullptr, false, false, false);
    ASSERT_NE (knob, nullptr);

    // Pressed and Alt-dragged, and the project replaced before the mouse is released.
    module->OnControlMouseDown (knob);
    module->OnDuplicateControlStarting (knob);
    const auto pressedModule = module->serialID;
    // Clears the flag set by the edits above, so that the new project goes through without a
    // question.
    mi.SetProjectDirty (false);
    EXPECT_TRUE (mi.OnMenuItemSelected (1000));
    ASSERT_NE (mi.GetModule()->serialID, pressedModule);

    // A count above zero would mean that source updates are still held back by the gesture of a
    // module that is gone.
    EXPECT_EQ (mi.GetCodeUpdateReferenceCount(), 0);
    EXPECT_TRUE (mi.CanBeginUndoTransaction());

    // Each edit of the new document is a step of its own, and a new control reaches the source.
    auto value = [] (const juce::var& v) { return juce::Value (v); };
    mi.GetModule()->GenerateUndoEvent (CEditableModule::notes, "first", value ("a"));
    mi.GetModule()->GenerateUndoEvent (CEditableModule::copyrightMessage, "second", value ("b"));
    // The newest step is listed first. Had the old gesture kept its transaction open, the two
    // edits would have merged into one step and the array would hold one name.
    EXPECT_EQ (mi.GetUndoManager (false)->getUndoDescriptions(), juce::StringArray ("second", "first"));

    auto* added = mi.GetModule()->AddControl (kControlTypeKnob, { 20, 20 }, true, nullptr, true, true, true);
    ASSERT_NE (added, nullptr);
    // The generated variable name is searched for in the source. Finding it shows that adding a
    // control updates the code again.
    auto variable = added->controlTree.getProperty (CEditableControl::idVariableName).toString();
    ASSERT_TRUE (variable.isNotEmpty());
    EXPECT_TRUE (mi.GetSourceCodePane()->GetModuleCodeEditor()->document.getAllContent().contains (variable));
}

TEST_F (MainInterfaceProjectTest, TheClassNameRowTakesOnlyNamesTheBuilderTakes)
{
    CMainInterface mi ("");
    // The tree behind the property grid, not the module's own tree that SetClassName writes to.
    // The name check under test sits on this route.
    auto& grid = mi.GetModule()->propertyPanelTree;

    // Each name breaks a different rule: a letter outside ASCII, a digit in front, a reserved
    // word, a lone underscore, and a space.
    for (auto* refused : { "caf\xc3\xa9", "1abc", "class", "_", "a b" })
    {
        responder.Clear();
        grid.setProperty (CEditableModule::className, juce::String::fromUTF8 (refused), nullptr);
        EXPECT_EQ (BoxTitles(), juce::StringArray (T ("invalid class name title"))) << refused;
        EXPECT_EQ (ClassName (mi), "MyModule") << refused;
    }

    // A dollar sign may come first, and underscores and digits are fine after the first character.
    grid.setProperty (CEditableModule::className, "$Gain_2", nullptr);
    EXPECT_EQ (ClassName (mi), "$Gain_2");
}

//==============================================================================
TEST_F (MainInterfaceProjectTest, RunningDesignerMenusReachTheCommandHandler)
{
    auto folder = MakeProjectFolder();
    CMainWindow window ("Korvale Module Designer", "");
    auto* mi = window.GetMainInterface();
    auto* model = window.GetMenuBarModel();
    ASSERT_NE (model, nullptr);
    EXPECT_EQ (mi->GetMenuBarModel(), model);
    EXPECT_EQ (window.getMenuBarComponent() != nullptr, true);
    ASSERT_EQ (model->getMenuBarNames().size(), 6);

    // A pick from the View menu's Grid submenu.
    auto grid = *Entries (model->getMenuForIndex (4, {})).back().subMenu;
    ASSERT_EQ (FindEntry (grid, CommandIDs::grid20).text, T ("submenu_grid:20"));
    model->menuItemSelected (CommandIDs::grid20, 4);
    EXPECT_FLOAT_EQ (mi->GetGridSize(), 20.0f);
    // The copy taken above is a snapshot, so the menu has to be built again for the new tick to be
    // seen.
    grid = *Entries (model->getMenuForIndex (4, {})).back().subMenu;
    EXPECT_TRUE (FindEntry (grid, CommandIDs::grid20).ticked);
    EXPECT_TRUE (FindEntry (grid, CommandIDs::snapLeft).enabled);

    model->menuItemSelected (CommandIDs::snapLeft, 4);
    EXPECT_EQ (mi->GetSnapToGridProperties(), 1u);

    // Through the command table, as a key press would.
    EXPECT_TRUE (mi->invoke (juce::ApplicationCommandTarget::InvocationInfo (CommandIDs::grid10), false));
    EXPECT_FLOAT_EQ (mi->GetGridSize(), 10.0f);

    // An invocation from a menu is the model's to deliver: the target does nothing with it.
    juce::ApplicationCommandTarget::InvocationInfo fromMenu (CommandIDs::gridOff);
    fromMenu.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
    // True tells the command system that the call was dealt with, so it looks for no other target.
    // The grid stays at 10, which shows that gridOff was not carried out; otherwise a menu pick
    // would run twice, once here and once through the model.
    EXPECT_TRUE (mi->invoke (fromMenu, false));
    EXPECT_FLOAT_EQ (mi->GetGridSize(), 10.0f);

    // Save through the command table; the File menu's Recent submenu then lists the project.
    responder.PushFiles ({ folder.getChildFile ("Menu Project") });
    EXPECT_TRUE (mi->invoke (juce::ApplicationCommandTarget::InvocationInfo (CommandIDs::save), false));
    // Recent sits at index 2 of the File menu. With one project saved it holds a single entry
    // whose id is the base id plus 0.
    auto recent = Entries (model->getMenuForIndex (0, {}))[2];
    ASSERT_NE (recent.subMenu, nullptr);
    auto items = Entries (*recent.subMenu);
    ASSERT_EQ (items.size(), 1u);
    EXPECT_EQ (items[0].id, CommandIDs::recentProject);
    EXPECT_EQ (items[0].text, folder.getChildFile ("Menu Project.kmod").getFullPathName());
    EXPECT_TRUE (window.getName().contains ("Menu Project.kmod"));

    // Edits on the undo manager relabel Undo.
    juce::ValueTree tree ("t");
    mi->GetUndoManager (false)->beginNewTransaction ("Add Knob");
    tree.setProperty ("x", 1, mi->GetUndoManager (false));
    // The undo manager announces changes asynchronously, so the menu and the changed flag catch up
    // only once messages have been pumped.
    ASSERT_TRUE (PumpUntil ([&] { return FindEntry (model->getMenuForIndex (1, {}), CommandIDs::undo).enabled; }));
    EXPECT_EQ (FindEntry (model->getMenuForIndex (1, {}), CommandIDs::undo).text, T ("menu:undo") + " Add Knob");
    ASSERT_TRUE (PumpUntil ([&] { return mi->IsProjectDirty(); }));
    EXPECT_TRUE (mi->OnMenuItemSelected (CommandIDs::undo));
    // The property did not exist before the transaction, so undoing it removes the property
    // instead of restoring an older value.
    EXPECT_FALSE (tree.hasProperty ("x"));

    // Key presses of the command table show beside command items.
    auto keys = mi->GetCommandManager()->getKeyMappings()->getKeyPressesAssignedToCommand (CommandIDs::save);
    EXPECT_TRUE (keys.contains (juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_TRUE (FindEntry (model->getMenuForIndex (0, {}), CommandIDs::save).command);

    // Every designer menu item is a command of the table.
    juce::Array<juce::CommandID> commands;
    mi->getAllCommands (commands);

    for (int index = 0; index < 6; ++index)
        for (auto& entry : Entries (model->getMenuForIndex (index, {})))
            if (! entry.separator && entry.subMenu == nullptr)
                EXPECT_TRUE (commands.contains (entry.id)) << entry.id;
}

TEST_F (MainInterfaceProjectTest, ClientWindowHasTheClientMenusAndKeys)
{
    CMainWindow window ("Korvale Module Designer", "NON_DEBUG_CLIENT4");
    auto* mi = window.GetMainInterface();
    auto* model = window.GetMenuBarModel();
    ASSERT_NE (model, nullptr);
    EXPECT_EQ (model->getMenuBarNames().size(), 4);
    EXPECT_EQ (mi->GetModule(), nullptr);

    auto* keys = mi->GetCommandManager()->getKeyMappings();
    constexpr auto command = juce::ModifierKeys::commandModifier;
    EXPECT_TRUE (keys->getKeyPressesAssignedToCommand (CommandIDs::undo).contains (juce::KeyPress ('z', command, 0)));
    EXPECT_TRUE (keys->getKeyPressesAssignedToCommand (CommandIDs::redo)
                     .contains (juce::KeyPress ('z', command | juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (
        keys->getKeyPressesAssignedToCommand (CommandIDs::qwertyKeyboard).contains (juce::KeyPress ('k', command, 0)));

    // The module groups are the store's categories; voice picks reach the handler.
    mi->LoadModulesCatalog();
    // The 22 groups have indexes 0 to 21, so the two titles checked are the first and the last.
    ASSERT_EQ (mi->GetModulesCatalog()->size(), 22);
    EXPECT_EQ (mi->GetModulesCatalog()->getReference (0).title, T ("cat:Controller"));
    EXPECT_EQ (mi->GetModulesCatalog()->getReference (21).title, T ("cat:inBeta"));

    // The offset from the base id is the number of voices, here 4.
    model->menuItemSelected (CommandIDs::polyphony + 4, 3);
    EXPECT_EQ (mi->GetPolyphony(), 4);
    EXPECT_TRUE (FindEntry (model->getMenuForIndex (3, {}), CommandIDs::polyphony + 4).ticked);
    // The bare base id stands for zero voices. Such a pick is ignored and the polyphony stays at
    // 4.
    model->menuItemSelected (CommandIDs::polyphony, 3);
    EXPECT_EQ (mi->GetPolyphony(), 4);
    EXPECT_TRUE (mi->QueryQuit());
}

//==============================================================================
namespace
{
/** Reopening projects through the real main interface, with its real panes and rows. */
class MainInterfaceReopenTest : public MainInterfaceProjectTest
{
protected:
    /** New, then Open from the File menu with the chooser answered by the file. */
    void Reopen (CMainInterface& mi, const juce::File& project)
    {
        // Starting from a blank project means that what the tests see afterwards came from the
        // file. Save before calling this: on a changed project New would first raise a question
        // for which no answer is queued here.
        ASSERT_TRUE (mi.OnMenuItemSelected (CommandIDs::newProject));
        responder.PushFiles ({ project });
        ASSERT_TRUE (mi.OnMenuItemSelected (CommandIDs::openProject));
        // A failing ASSERT leaves this helper but not the test that called it, so the failure is
        // recorded and the caller still runs on.
        ASSERT_EQ (mi.GetCurrentProjectFile(), project);
    }

    // Rows are counted within the first section. Without sections the result is null, as the panel
    // may be empty. Fetch a row again after a reopen, since the panel then shows another module.
    static CPropertyComponentBase* ModuleRow (CMainInterface& mi, int index)
    {
        auto* panel = mi.GetPropertiesPane()->GetPropertyPanel();
        return panel->getNumSections() > 0 ? panel->getSection (0)->GetRow (index) : nullptr;
    }

    // Null also when the row is of another type, so a change in the order of the rows shows up as
    // a null row and not as a wrong cast.
    template <typename RowType> static RowType* ModuleRowAs (CMainInterface& mi, int index)
    {
        return dynamic_cast<RowType*> (ModuleRow (mi, index));
    }

    /** Types into a text row's editor and ends the edit, as the user would. */
    static void TypeIntoRow (CMainInterface& mi, int index, const juce::String& text)
    {
        auto* row = ModuleRowAs<CTextPropertyComponent> (mi, index);
        ASSERT_NE (row, nullptr);
        TypeIntoTextRow (*row, text);
    }

    // Looked up at each call, so the helpers below work on the current module's source after a
    // project has been replaced.
    static CKorvaleCodeDocument& Source (CMainInterface& mi) { return mi.GetModuleCodeEditor()->document; }

    /** Every keyed line of the module source: its key, its control and whether it is read-only. */
    static juce::StringArray KeyedLines (CMainInterface& mi)
    {
        juce::StringArray keys;
        auto& document = Source (mi);

        // Text without a key is skipped and line numbers are not recorded, so two lists are equal
        // when the same keys come in the same order. A read-only declaration gives
        // "control.declaration", the control's id and "ro", parted by blanks.
        for (int i = 0; i < document.getNumLines(); ++i)
            if (auto* line = document.getLineObject (i); line != nullptr && line->properties != nullptr)
                keys.add (line->properties->getProperty ("ID").toString() + " " +
                          line->properties->getProperty ("Control ID").toString() + (line->readOnly ? " ro" : ""));

        return keys;
    }

    /** Writes the user's text on the first line below the keyed line (an editable line). */
    static void WriteUserLine (CMainInterface& mi, const juce::String& key, const juce::String& text)
    {
        auto& document = Source (mi);
        // The line after the key is the target. A failed lookup of -1 becomes 0 and is caught by
        // the next check, which keeps the text from being written over the first line.
        auto line = document.GetLineNumberContainingValue ("ID", key) + 1;
        ASSERT_GT (line, 0) << key;
        // Generated lines are read-only. Writing to one would test something a user cannot do.
        ASSERT_FALSE (document.getLineObject (line)->readOnly) << key;
        document.ReplaceLine (line, text, false);
    }

    /** The line holding the text, -1 when none. */
    static int LineWith (CMainInterface& mi, const juce::String& text)
    {
        auto& document = Source (mi);

        // The first match wins, so callers pass text that is specific enough. They should expect
        // -1 before using the result as an index.
        for (int i = 0; i < document.getNumLines(); ++i)
            if (document.getLine (i).contains (text))
                return i;

        return -1;
    }

    // Changes a saved project on disk without the interface taking part, which lets a test produce
    // files that the current save would not write.
    static void RewriteProject (const juce::File& project, const std::function<void (juce::ValueTree&)>& change)
    {
        auto tree = CEditableModule::ReadProjectFile (project);
        ASSERT_TRUE (tree.isValid());
        change (tree);
        // The tree is written to memory first and then replaces the file in one go. The result is
        // a bare project, whichever form was read.
        juce::MemoryOutputStream out;
        tree.writeToStream (out);
        ASSERT_TRUE (project.replaceWithData (out.getData(), out.getDataSize()));
    }
};
} // namespace

TEST_F (MainInterfaceReopenTest, RowEditsAfterOpenReachTheDocumentTheSourceAndTheFile)
{
    auto project = MakeProjectFolder().getChildFile ("Echo.kmod");
    CMainInterface mi ("");
    ASSERT_TRUE (mi.SaveAs (project));
    Reopen (mi, project);

    // The numbers are row positions in the module's section: 0 name, 1 class, 2 package, 3 type, 4
    // width, 10 bypass and 12 notes. Inserting a row means renumbering them here and below.
    TypeIntoRow (mi, 0, "Echo Deluxe");
    TypeIntoRow (mi, 1, "EchoDeluxe");
    TypeIntoRow (mi, 2, "com.acme.echo");
    ModuleRowAs<CChoicePropertyComponent> (mi, 3)->setIndex (5);  // filters
    ModuleRowAs<CChoicePropertyComponent> (mi, 4)->setIndex (14); // 3.0 inches
    ModuleRowAs<CBooleanPropertyComponent> (mi, 10)->setState (true);
    TypeIntoRow (mi, 12, "Reopened notes");

    EXPECT_TRUE (mi.IsProjectDirty());
    EXPECT_TRUE (mi.GetUndoManager (false)->canUndo());

    // The module and its source are fetched anew inside the lambda, so the same checks can run
    // before the save and again on the module that the reopen creates.
    auto expectEdits = [&] (const char* when)
    {
        SCOPED_TRACE (when);
        auto& tree = mi.GetModule()->moduleTree;
        EXPECT_EQ (tree[CEditableModule::idModuleName].toString(), "Echo Deluxe");
        EXPECT_EQ (tree[CEditableModule::className].toString(), "EchoDeluxe");
        EXPECT_EQ (tree[CEditableModule::packageName].toString(), "com.acme.echo");
        EXPECT_EQ (tree[CEditableModule::moduleType].toString(), "ModuleType.ModuleType_Filters");
        EXPECT_EQ (tree[CEditableModule::widthInches].toString(), "3.0");
        // 3.0 inches at 72 pixels per inch gives 216.
        EXPECT_EQ (mi.GetModule()->getWidth(), 216);
        EXPECT_TRUE ((bool) tree[CEditableModule::idCanBeBypassed]);
        EXPECT_EQ (tree[CEditableModule::notes].toString(), "Reopened notes");

        auto source = Source (mi).getAllContent();
        EXPECT_TRUE (source.contains ("package com.acme.echo;"));
        EXPECT_TRUE (source.contains ("public class EchoDeluxe extends KorvaleModule"));
        EXPECT_TRUE (source.contains ("public EchoDeluxe( long moduleID"));
        EXPECT_TRUE (source.contains (
            "super( moduleID, korvaleObjects, \"Echo Deluxe\", ModuleType.ModuleType_Filters, 3.0 );"));
        EXPECT_TRUE (source.contains ("canBeBypassed = true;"));
        // Turning bypass on does more than set the flag: the method for bypassed samples must
        // appear in the source as well.
        EXPECT_TRUE (source.contains ("ProcessBypassedSample"));
        EXPECT_FALSE (source.contains ("MyModule"));
    };

    expectEdits ("edited after the open");

    ASSERT_TRUE (mi.OnMenuItemSelected (CommandIDs::save));
    // Read from disk independently of the open interface, to show that the edits reached the file
    // and not just memory.
    auto saved = CEditableModule::ReadProjectFile (project);
    EXPECT_EQ (saved[CEditableModule::className].toString(), "EchoDeluxe");
    EXPECT_EQ (saved[CEditableModule::notes].toString(), "Reopened notes");
    EXPECT_TRUE ((bool) saved[CEditableModule::idCanBeBypassed]);
    EXPECT_TRUE (
        saved.getChildWithName ("module code")["MODULE.SOURCE"].toString().contains ("public class EchoDeluxe"));

    Reopen (mi, project);
    expectEdits ("reopened");
    // Filling the tree, the rows and the source during an open must not count as an edit.
    EXPECT_FALSE (mi.IsProjectDirty());

    // The grid shows the reopened values and still edits the document.
    EXPECT_EQ (ModuleRowAs<CTextPropertyComponent> (mi, 1)->GetLabel().getText(), "EchoDeluxe");
    EXPECT_EQ (ModuleRowAs<CChoicePropertyComponent> (mi, 4)->getIndex(), 14);
    EXPECT_TRUE (ModuleRowAs<CBooleanPropertyComponent> (mi, 10)->getState());

    // One more edit after the reopen shows that the new rows are connected to the new document and
    // not to the one they replaced.
    TypeIntoRow (mi, 1, "EchoSupreme");
    EXPECT_EQ (mi.GetModule()->GetModuleClassName(), "EchoSupreme");
    EXPECT_TRUE (Source (mi).getAllContent().contains ("public class EchoSupreme extends KorvaleModule"));
}

TEST_F (MainInterfaceReopenTest, AReopenedProjectKeepsEveryUserLineAndLineKey)
{
    auto folder = MakeProjectFolder();
    auto project = folder.getChildFile ("Keeper.kmod");
    auto exported = folder.getChildFile ("Keeper.java");
    CMainInterface mi ("");
    auto* knob = mi.GetModule()->AddControl (kControlTypeKnob, { 20, 30 }, true, nullptr, false, false, true);
    ASSERT_NE (knob, nullptr);
    // Kept as text, because the knob itself goes away with its module when the project is
    // reopened.
    auto knobId = knob->GetUUID().toString();

    // The knob's initialisation lines come with the next rebuild of the constructor.
    mi.GetModule()->RegenerateModuleConstructorCode (true);
    // One line inside a method and one at class level, so both kinds of user area are covered.
    WriteUserLine (mi, "Initialize.pre-user", "      int userInit = 1;");
    WriteUserLine (mi, "user code and variables", "   int userField = 2;");
    // The breakpoint belongs to the line object and not to the text, so its survival shows that
    // line state is stored along with the source.
    Source (mi).getLineObject (LineWith (mi, "int userInit"))->hasBreakpoint = true;
    // Taken after the user lines were written and before the save, as the state that the reopen
    // has to reproduce.
    auto keys = KeyedLines (mi);
    ASSERT_TRUE (keys.contains ("control.declaration " + knobId + " ro"));

    ASSERT_TRUE (mi.SaveAs (project));
    Reopen (mi, project);

    // Joined into one string, the lists are compared for content and order together, and a
    // mismatch prints in full.
    EXPECT_EQ (KeyedLines (mi).joinIntoString ("\n"), keys.joinIntoString ("\n"));
    auto userInit = LineWith (mi, "int userInit = 1;");
    ASSERT_GE (userInit, 0);
    // User lines must come back editable and generated lines locked. If these were swapped, users
    // could no longer change their own code, or could break lines that the generator needs to find
    // by key.
    EXPECT_FALSE (Source (mi).getLineObject (userInit)->readOnly);
    EXPECT_TRUE (Source (mi).getLineObject (userInit)->hasBreakpoint);
    EXPECT_FALSE (Source (mi).getLineObject (LineWith (mi, "int userField = 2;"))->readOnly);
    EXPECT_TRUE (Source (mi).getLineObject (LineWith (mi, "public class MyModule"))->readOnly);

    // Keyed updates find their lines again: a rename and a new control.
    mi.GetModule()->moduleTree.setProperty (CEditableModule::className, "Renamed", mi.GetUndoManager (false));
    auto* second = mi.GetModule()->AddControl (kControlTypeKnob, { 60, 30 }, true, nullptr, false, false, true);
    ASSERT_NE (second, nullptr);
    mi.GetModule()->SetZOrderValueTreePropertiesToArrayOrder (nullptr); // as a palette drop does
    auto source = Source (mi).getAllContent();
    EXPECT_TRUE (source.contains ("public class Renamed extends KorvaleModule"));
    EXPECT_FALSE (source.contains ("MyModule"));
    EXPECT_TRUE (KeyedLines (mi).contains ("control.declaration " + second->GetUUID().toString() + " ro"));

    // As with the first knob, the second one's initialisation lines come with a rebuild of the
    // constructor, so it runs before the save.
    mi.GetModule()->RegenerateModuleConstructorCode (true);
    ASSERT_TRUE (mi.OnMenuItemSelected (CommandIDs::save));
    // Saving also writes the module source to a .java file with the project's base name in the
    // same folder, user lines included.
    auto java = exported.loadFileAsString();
    EXPECT_TRUE (java.contains ("int userInit = 1;"));
    EXPECT_TRUE (java.contains ("int userField = 2;"));
    EXPECT_TRUE (java.contains ("public class Renamed extends KorvaleModule"));

    // The rename and the second knob have changed the keyed lines, so the earlier list no longer
    // serves as the reference.
    keys = KeyedLines (mi);
    Reopen (mi, project);
    EXPECT_EQ (KeyedLines (mi).joinIntoString ("\n"), keys.joinIntoString ("\n"));
    EXPECT_GE (LineWith (mi, "int userInit = 1;"), 0);
    EXPECT_GE (LineWith (mi, "int userField = 2;"), 0);
    EXPECT_EQ (mi.GetModule()->controls.size(), 2);
}

TEST_F (MainInterfaceReopenTest, AnOldLayoutProjectGetsItsDeclarationsAndRenumberedZOrder)
{
    auto project = MakeProjectFolder().getChildFile ("Old.kmod");
    CMainInterface mi ("");
    auto* module = mi.GetModule();
    // The ids are kept instead of the controls, which do not outlive the reopen.
    auto first = module->AddControl (kControlTypeKnob, { 20, 30 }, true, nullptr, false, false, true)->GetUUID();
    auto second = module->AddControl (kControlTypeKnob, { 60, 30 }, true, nullptr, false, false, true)->GetUUID();
    ASSERT_TRUE (mi.SaveAs (project));

    // Before the stored source: no "module code"; and stored z-order numbers with gaps, reversed.
    RewriteProject (project,
                    [&] (juce::ValueTree& tree)
                    {
                        tree.removeChild (tree.getChildWithName ("module code"), nullptr);
                        auto controls = tree.getChildWithName ("controls");
                        // The first control gets 7 and the second 3. In ascending order the second
                        // now comes first, and the numbers are closed up to 0 and 1.
                        controls.getChild (0).setProperty (CEditableControl::zOrderPosition, 7, nullptr);
                        controls.getChild (1).setProperty (CEditableControl::zOrderPosition, 3, nullptr);
                    });

    Reopen (mi, project);
    module = mi.GetModule();
    ASSERT_EQ (module->controls.size(), 2);
    EXPECT_EQ (module->controls[0]->GetUUID(), second);
    EXPECT_EQ (module->controls[1]->GetUUID(), first);
    EXPECT_EQ ((int) module->controls[0]->controlTree[CEditableControl::zOrderPosition], 0);
    EXPECT_EQ ((int) module->controls[1]->controlTree[CEditableControl::zOrderPosition], 1);
    // Generating the missing source during the open must not leave this flag set.
    EXPECT_FALSE (module->IsGeneratingModuleCode());

    auto keys = KeyedLines (mi);

    for (auto& id : { first, second })
    {
        // With no stored source to load, both lines per control must have been generated again,
        // the declaration and the creation.
        EXPECT_TRUE (keys.contains ("control.declaration " + id.toString() + " ro"));
        EXPECT_TRUE (keys.contains ("control.new " + id.toString() + " ro"));
    }

    // Renumbering and rebuilding belong to the load, so a project that was merely opened must not
    // ask to be saved.
    EXPECT_FALSE (mi.IsProjectDirty());
}

TEST_F (MainInterfaceReopenTest, ZoomAndTestSettingsTravelWithTheProject)
{
    auto project = MakeProjectFolder().getChildFile ("Zoomed.kmod");
    CMainInterface mi ("");
    mi.GetDesignPane()->Zoom (2.0f);
    ASSERT_TRUE (mi.SaveAs (project));
    EXPECT_FLOAT_EQ ((float) CEditableModule::ReadProjectFile (project)[CEditableModule::idZoomLevel], 2.0f);

    // Test settings as a test run and a profiling run leave them.
    juce::ValueTree testSettings ("test mode parent");
    // One cable and two plain values, so nested children are checked as well as properties.
    juce::ValueTree cables ("test mode cables");
    cables.appendChild (juce::ValueTree ("cable_0"), nullptr);
    testSettings.appendChild (cables, nullptr);
    testSettings.setProperty ("test module x", 40, nullptr);
    testSettings.setProperty ("test.tempo", 90.0, nullptr);
    juce::ValueTree profilerSettings ("profiler settings");
    // The same type name as the test settings, but one level deeper. The two must stay apart on
    // the way through open and save.
    juce::ValueTree profiled ("test mode parent");
    profiled.setProperty ("test signals module x", 12, nullptr);
    profilerSettings.appendChild (profiled, nullptr);

    RewriteProject (project,
                    [&] (juce::ValueTree& tree)
                    {
                        // Removes any block written by the save, since a lookup by name returns
                        // the first match and would otherwise miss the one added here.
                        tree.removeChild (tree.getChildWithName ("profiler settings"), nullptr);
                        tree.appendChild (testSettings.createCopy(), nullptr);
                        tree.appendChild (profilerSettings.createCopy(), nullptr);
                    });

    Reopen (mi, project);
    EXPECT_FLOAT_EQ (mi.GetDesignPane()->GetZoomLevel(), 2.0f);
    EXPECT_TRUE (mi.ProjectHasTestModeSettings());
    // The open takes the settings out of the module's tree and the interface holds them
    // separately. The save puts them into the file, and the check after it shows that they do not
    // stay behind in the tree.
    EXPECT_FALSE (mi.GetModule()->moduleTree.getChildWithName ("test mode parent").isValid());

    ASSERT_TRUE (mi.OnMenuItemSelected (CommandIDs::save));
    auto saved = CEditableModule::ReadProjectFile (project);
    EXPECT_FLOAT_EQ ((float) saved[CEditableModule::idZoomLevel], 2.0f);
    auto savedTest = saved.getChildWithName ("test mode parent");
    EXPECT_EQ (savedTest.getChildWithName ("test mode cables").getNumChildren(), 1);
    EXPECT_EQ ((int) savedTest["test module x"], 40);
    EXPECT_DOUBLE_EQ ((double) savedTest["test.tempo"], 90.0);
    auto savedProfiled = saved.getChildWithName ("profiler settings").getChildWithName ("test mode parent");
    EXPECT_EQ ((int) savedProfiled["test signals module x"], 12);
    EXPECT_FALSE (mi.GetModule()->moduleTree.getChildWithName ("test mode parent").isValid());

    // A new project forgets them and shows the panel unzoomed.
    ASSERT_TRUE (mi.OnMenuItemSelected (CommandIDs::newProject));
    EXPECT_FALSE (mi.ProjectHasTestModeSettings());
    EXPECT_FLOAT_EQ (mi.GetDesignPane()->GetZoomLevel(), 1.0f);
}

TEST_F (MainInterfaceReopenTest, OpenAlignsTheUserLinesWithTheEditorSettingsAndShowsTheTop)
{
    struct Case
    {
        const char* userLine;
        int tabSize;
        bool useTabs, indentClass;
        const char* expected;
    };

    // The editor writes with 3 spaces and does not indent the class body.
    const Case cases[] = {
        { "\t\tint aligned = 1;", 3, true, false, "      int aligned = 1;" },
        { "        int aligned = 1;", 4, false, false, "      int aligned = 1;" },
        { "         int aligned = 1;", 3, false, true, "      int aligned = 1;" },
    };

    auto project = MakeProjectFolder().getChildFile ("Indent.kmod");
    CMainInterface mi ("");

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.userLine);
        ASSERT_TRUE (mi.OnMenuItemSelected (CommandIDs::newProject));
        WriteUserLine (mi, "Initialize.pre-user", c.userLine);
        // A generated line is remembered as the counterpart: the realignment is meant for user
        // lines and must leave this one as it was.
        auto generated = Source (mi).getLine (LineWith (mi, "public void Initialize"));
        ASSERT_TRUE (mi.SaveAs (project));

        // The user line stays as written and only the settings change, so the file now claims that
        // its text was typed with another tab size or indentation.
        RewriteProject (project,
                        [&] (juce::ValueTree& tree)
                        {
                            tree.setProperty (CEditableModule::tabSize, c.tabSize, nullptr);
                            tree.setProperty (CEditableModule::useTabs, c.useTabs, nullptr);
                            tree.setProperty (CEditableModule::indentClass, c.indentClass, nullptr);
                        });

        Reopen (mi, project);
        auto line = LineWith (mi, "int aligned = 1;");
        ASSERT_GE (line, 0);
        // A line from the document includes its line ending, which is cut off before the
        // comparison. Leading blanks are kept, as they are what is being tested.
        EXPECT_EQ (Source (mi).getLine (line).trimCharactersAtEnd ("\r\n"), c.expected);
        EXPECT_EQ (Source (mi).getLine (LineWith (mi, "public void Initialize")), generated);
        // Loading and realigning work on lines further down, yet the editor must end up showing
        // the first line.
        EXPECT_EQ (mi.GetModuleCodeEditor()->component->getFirstLineOnScreen(), 0);
    }
}
