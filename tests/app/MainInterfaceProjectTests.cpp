#include "MainInterfaceTestTools.h"
#include "MenuTestTools.h"
#include "app/MainWindow.h"
#include "document/EditableModule.h"
#include "code_editor/CodeEditor.h"
#include "source/SourcePane.h"
#include "patch/Cabinet.h"
#include "document/GuiDesignerPanel.h"
#include "debugger/OutputPane.h"
#include "support/MessagePump.h"

namespace
{
class MainInterfaceProjectTest : public MainInterfaceTest
{
protected:
    juce::File Projects() const { return home.GetFolder().getChildFile ("projects"); }

    juce::File MakeProjectFolder() const
    {
        Projects().createDirectory();
        return Projects();
    }

    static void SetClassName (CMainInterface& mi, const juce::String& name)
    {
        mi.GetModule()->moduleTree.setProperty (CEditableModule::className, name, nullptr);
    }

    static juce::String ClassName (CMainInterface& mi) { return mi.GetModule()->GetModuleClassName(); }

    /** The message boxes the responder was asked to answer, by title. */
    juce::StringArray BoxTitles() const
    {
        juce::StringArray titles;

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
    CMainInterface designer ("");
    ASSERT_NE (designer.GetModule(), nullptr);
    EXPECT_EQ (designer.GetCurrentProjectFile(), juce::File());
    EXPECT_FALSE (designer.IsProjectDirty());
    EXPECT_FALSE (designer.GetUndoManager (false)->canUndo());
    EXPECT_EQ (designer.GetPolyphony(), 8);
    EXPECT_EQ (designer.undoSuspendCount, 0);
    EXPECT_EQ (designer.FormatTitleBarText(), "Korvale Module Designer");
}

TEST_F (MainInterfaceProjectTest, ANewProjectReplacesTheModuleInTheCabinetAndThePanes)
{
    CMainInterface designer ("");
    auto* cabinet = designer.GetDesignPane()->GetTestCabinet();
    ASSERT_NE (cabinet, nullptr);
    auto firstId = designer.GetModule()->serialID;
    SetClassName (designer, "OldModule");
    designer.GetOutputPane()->PostOutputString ("old line");
    PumpUntil ([&] { return designer.GetOutputPane()->GetOutputLines().size() == 1; });

    designer.OnNewProject();

    auto* module = designer.GetModule();
    ASSERT_NE (module, nullptr);
    EXPECT_EQ (cabinet->GetNumModules(), 1);
    EXPECT_EQ (cabinet->GetModule (module->serialID), module);
    EXPECT_EQ (cabinet->GetModule (firstId), nullptr);
    EXPECT_EQ (designer.GetDesignPane()->GetZoomLevel(), 1.0f);

    auto source = designer.GetSourceCodePane()->GetModuleCodeEditor()->component->getDocument().getAllContent();
    EXPECT_TRUE (source.contains (module->GetModuleClassName()));
    EXPECT_FALSE (source.contains ("OldModule"));
    EXPECT_TRUE (designer.GetOutputPane()->GetOutputLines().isEmpty());
}

TEST_F (MainInterfaceProjectTest, AClientInstanceHasNoModuleDocument)
{
    CMainInterface client ("NON_DEBUG_CLIENT4");
    EXPECT_EQ (client.GetModule(), nullptr);
    EXPECT_EQ (client.GetPolyphony(), 8);
}

TEST_F (MainInterfaceProjectTest, SaveAsCompletesTheExtensionAndAdoptsTheFile)
{
    auto folder = MakeProjectFolder();
    CMainInterface mi ("");

    const std::pair<const char*, const char*> cases[] = { { "first", "first.kmod" },
                                                          { "second.txt", "second.kmod" },
                                                          { "Third.KMOD", "Third.KMOD" },
                                                          { "a.b.c", "a.b.kmod" } };

    for (auto& c : cases)
    {
        responder.Clear();
        mi.SetProjectDirty (true);
        responder.PushFiles ({ folder.getChildFile (c.first) });
        EXPECT_TRUE (mi.OnMenuItemSelected (1004));

        auto expected = folder.getChildFile (c.second);
        ASSERT_EQ (responder.GetNumRequests(), 1) << c.first;
        auto& chooser = responder.GetLastRequest();
        EXPECT_EQ (chooser.kind, DialogLayer::Kind::fileChooser);
        EXPECT_TRUE (chooser.saving);
        EXPECT_EQ (chooser.filePatterns, "*.kmod");
        EXPECT_EQ (chooser.title, T ("Save As"));

        EXPECT_TRUE (expected.existsAsFile()) << c.second;
        EXPECT_TRUE (CEditableModule::ReadProjectFile (expected).isValid());
        EXPECT_EQ (mi.GetCurrentProjectFile(), expected);
        EXPECT_EQ (mi.GetRecentlyOpenedProjects()[0], expected.getFullPathName());
        EXPECT_FALSE (mi.IsProjectDirty());
        EXPECT_EQ (mi.FormatTitleBarText(), "Korvale Module Designer - " + juce::String (c.second));
    }

    EXPECT_EQ (mi.GetRecentlyOpenedProjects().size(), 4);
    EXPECT_EQ (mi.GetProjectsFolder(), folder);

    // Save goes straight to the current file: no chooser.
    responder.Clear();
    mi.SetProjectDirty (true);
    EXPECT_TRUE (mi.OnMenuItemSelected (1003));
    EXPECT_EQ (responder.GetNumRequests(), 0);
    EXPECT_FALSE (mi.IsProjectDirty());
}

TEST_F (MainInterfaceProjectTest, SaveAsNeverReplacesAnExistingFileWithoutAsking)
{
    auto folder = MakeProjectFolder();
    auto existing = folder.getChildFile ("keep.kmod");
    existing.replaceWithText ("old");
    CMainInterface mi ("");

    // Typed with and without the extension: both name the existing file.
    for (auto* typed : { "keep.kmod", "keep" })
    {
        responder.Clear();
        responder.PushFiles ({ folder.getChildFile (typed) });
        responder.PushButton (T ("no"));
        EXPECT_FALSE (mi.SaveAs());
        EXPECT_EQ (BoxTitles(), juce::StringArray (T ("file exists title")));
        EXPECT_EQ (existing.loadFileAsString(), "old");
        EXPECT_EQ (mi.GetCurrentProjectFile(), juce::File());
        EXPECT_TRUE (mi.GetRecentlyOpenedProjects().isEmpty());
    }

    responder.Clear();
    responder.PushFiles ({ folder.getChildFile ("keep") });
    responder.PushButton (T ("yes"));
    EXPECT_TRUE (mi.SaveAs());
    EXPECT_TRUE (CEditableModule::ReadProjectFile (existing).isValid());
    EXPECT_EQ (mi.GetCurrentProjectFile(), existing);
}

TEST_F (MainInterfaceProjectTest, AFailedSaveIsReportedAndLeavesTheProjectChanged)
{
    auto blocker = home.GetFolder().getChildFile ("not a folder");
    blocker.replaceWithText ("x");
    CMainInterface mi ("");
    mi.SetProjectDirty (true);

    responder.PushFiles ({ blocker.getChildFile ("p.kmod") });
    EXPECT_FALSE (mi.SaveAs());
    EXPECT_EQ (BoxTitles(), juce::StringArray (T ("save failed title")));
    EXPECT_TRUE (mi.IsProjectDirty());
    EXPECT_EQ (mi.GetCurrentProjectFile(), juce::File());
    EXPECT_TRUE (mi.GetRecentlyOpenedProjects().isEmpty());

    // The quit that asked for the save is stopped by its failure.
    responder.Clear();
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

    const Case cases[] = {
        { T ("cancel"), false, false, false },
        { T ("no"), false, true, true },
        { T ("yes"), false, false, false },
        { T ("yes"), true, true, true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.button + (c.choose ? " chosen" : ""));

        for (bool quit : { true, false })
        {
            responder.Clear();
            mi.SetProjectDirty (true);
            SetClassName (mi, "Changed");
            responder.PushButton (c.button);

            if (c.button == T ("yes"))
                responder.PushFiles (c.choose ? juce::Array<juce::File>{ folder.getChildFile ("saved.kmod") }
                                              : juce::Array<juce::File>{});

            if (quit)
            {
                EXPECT_EQ (mi.QueryQuit(), c.quits);
                EXPECT_EQ (mi.IsProjectDirty(), ! c.choose);
            }
            else
            {
                EXPECT_TRUE (mi.OnMenuItemSelected (1000));
                EXPECT_EQ (ClassName (mi), c.replaced ? "MyModule" : "Changed");
                EXPECT_EQ (mi.IsProjectDirty(), ! c.replaced);
            }

            auto& box = responder.GetRequests().front();
            EXPECT_EQ (box.title, T ("project changed title"));
            EXPECT_EQ (box.buttons, (juce::StringArray{ T ("yes"), T ("no"), T ("cancel") }));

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

    EXPECT_TRUE (mi.OnMenuItemSelected (1000));
    EXPECT_EQ (ClassName (mi), "MyModule");
    EXPECT_EQ (mi.GetCurrentProjectFile(), juce::File());

    responder.Clear();
    responder.PushFiles ({ project });
    EXPECT_TRUE (mi.OnMenuItemSelected (1001));
    EXPECT_EQ (responder.GetLastRequest().filePatterns, "*.kmod");
    EXPECT_FALSE (responder.GetLastRequest().saving);
    EXPECT_EQ (ClassName (mi), "EchoModule");
    EXPECT_EQ (mi.GetCurrentProjectFile(), project);
    EXPECT_FALSE (mi.IsProjectDirty());
    EXPECT_EQ (mi.undoSuspendCount, 0);
    EXPECT_FALSE (mi.isOpeningProject);

    // Opened again from the Recent submenu: still one entry, at the front.
    auto other = folder.getChildFile ("echo.kmod");
    ASSERT_TRUE (mi.SaveAs (other));
    mi.AddRecentFile (other.getFullPathName());
    EXPECT_TRUE (mi.OnMenuItemSelected (11000 + mi.GetRecentlyOpenedProjects().indexOf (project.getFullPathName())));
    EXPECT_EQ (mi.GetRecentlyOpenedProjects(),
               (juce::StringArray{ project.getFullPathName(), other.getFullPathName() }));

    // A path naming nothing is not added.
    mi.AddRecentFile (folder.getChildFile ("gone.kmod").getFullPathName());
    EXPECT_EQ (mi.GetRecentlyOpenedProjects().size(), 2);

    // More than fifteen opens: all kept.
    for (int i = 0; i < 17; ++i)
    {
        auto f = folder.getChildFile ("p" + juce::String (i) + ".kmod");
        f.replaceWithText ("x");
        mi.AddRecentFile (f.getFullPathName());
    }

    EXPECT_EQ (mi.GetRecentlyOpenedProjects().size(), 19);
}

TEST_F (MainInterfaceProjectTest, ADamagedProjectIsRefusedAndNothingChanges)
{
    auto folder = MakeProjectFolder();
    auto damaged = folder.getChildFile ("damaged.kmod");
    damaged.replaceWithText ("not a project");
    CMainInterface mi ("");
    SetClassName (mi, "Kept");
    auto* before = mi.GetModule();

    mi.OpenProject (damaged, true);
    EXPECT_EQ (BoxTitles(), juce::StringArray (T ("open failed title")));
    EXPECT_EQ (mi.GetModule(), before);
    EXPECT_EQ (ClassName (mi), "Kept");
    EXPECT_EQ (mi.GetCurrentProjectFile(), juce::File());
    EXPECT_TRUE (mi.GetRecentlyOpenedProjects().isEmpty());
    EXPECT_EQ (damaged.loadFileAsString(), "not a project");

    // A missing file or a folder: nothing at all.
    responder.Clear();
    auto missing = folder.getChildFile ("missing.kmod");
    mi.OpenProject (missing, true);
    mi.OpenProject (folder, true);
    EXPECT_EQ (responder.GetNumRequests(), 0);
    EXPECT_EQ (mi.GetModule(), before);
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
    ASSERT_EQ (FindEntry (grid, 12002).text, T ("submenu_grid:20"));
    model->menuItemSelected (12002, 4);
    EXPECT_FLOAT_EQ (mi->GetGridSize(), 20.0f);
    grid = *Entries (model->getMenuForIndex (4, {})).back().subMenu;
    EXPECT_TRUE (FindEntry (grid, 12002).ticked);
    EXPECT_TRUE (FindEntry (grid, 12004).enabled);

    model->menuItemSelected (12004, 4);
    EXPECT_EQ (mi->GetSnapToGridProperties(), 1u);

    // Through the command table, as a key press would.
    EXPECT_TRUE (mi->invoke (juce::ApplicationCommandTarget::InvocationInfo (12001), false));
    EXPECT_FLOAT_EQ (mi->GetGridSize(), 10.0f);

    // An invocation from a menu is the model's to deliver: the target does nothing with it.
    juce::ApplicationCommandTarget::InvocationInfo fromMenu (12000);
    fromMenu.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
    EXPECT_TRUE (mi->invoke (fromMenu, false));
    EXPECT_FLOAT_EQ (mi->GetGridSize(), 10.0f);

    // Save through the command table; the File menu's Recent submenu then lists the project.
    responder.PushFiles ({ folder.getChildFile ("Menu Project") });
    EXPECT_TRUE (mi->invoke (juce::ApplicationCommandTarget::InvocationInfo (1003), false));
    auto recent = Entries (model->getMenuForIndex (0, {}))[2];
    ASSERT_NE (recent.subMenu, nullptr);
    auto items = Entries (*recent.subMenu);
    ASSERT_EQ (items.size(), 1u);
    EXPECT_EQ (items[0].id, 11000);
    EXPECT_EQ (items[0].text, folder.getChildFile ("Menu Project.kmod").getFullPathName());
    EXPECT_TRUE (window.getName().contains ("Menu Project.kmod"));

    // Edits on the undo manager relabel Undo.
    juce::ValueTree tree ("t");
    mi->GetUndoManager (false)->beginNewTransaction ("Add Knob");
    tree.setProperty ("x", 1, mi->GetUndoManager (false));
    ASSERT_TRUE (PumpUntil ([&] { return FindEntry (model->getMenuForIndex (1, {}), 3000).enabled; }));
    EXPECT_EQ (FindEntry (model->getMenuForIndex (1, {}), 3000).text, T ("menu:undo") + " Add Knob");
    ASSERT_TRUE (PumpUntil ([&] { return mi->IsProjectDirty(); }));
    EXPECT_TRUE (mi->OnMenuItemSelected (3000));
    EXPECT_FALSE (tree.hasProperty ("x"));

    // Key presses of the command table show beside command items.
    auto keys = mi->GetCommandManager()->getKeyMappings()->getKeyPressesAssignedToCommand (1003);
    EXPECT_TRUE (keys.contains (juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_TRUE (FindEntry (model->getMenuForIndex (0, {}), 1003).command);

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
    EXPECT_TRUE (keys->getKeyPressesAssignedToCommand (3000).contains (juce::KeyPress ('z', command, 0)));
    EXPECT_TRUE (keys->getKeyPressesAssignedToCommand (3001).contains (
        juce::KeyPress ('z', command | juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (keys->getKeyPressesAssignedToCommand (7009).contains (juce::KeyPress ('k', command, 0)));

    // The module groups are the store's categories; voice picks reach the handler.
    mi->LoadModulesCatalog();
    ASSERT_EQ (mi->GetModulesCatalog()->size(), 22);
    EXPECT_EQ (mi->GetModulesCatalog()->getReference (0).title, T ("cat:Controller"));
    EXPECT_EQ (mi->GetModulesCatalog()->getReference (21).title, T ("cat:inBeta"));

    model->menuItemSelected (13004, 3);
    EXPECT_EQ (mi->GetPolyphony(), 4);
    EXPECT_TRUE (FindEntry (model->getMenuForIndex (3, {}), 13004).ticked);
    model->menuItemSelected (13000, 3);
    EXPECT_EQ (mi->GetPolyphony(), 4);
    EXPECT_TRUE (mi->QueryQuit());
}
