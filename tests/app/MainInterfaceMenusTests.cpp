// The designer's View menu and zoom commands, driven through the real main window's command table.
#include "MainInterfaceTestTools.h"
#include "MenuTestTools.h"
#include "app/MainWindow.h"
#include "document/ControlsPane.h"
#include "document/EditableModule.h"
#include "document/PropertiesPane.h"
#include "patch/CabinetMgr.h"
#include "support/MessagePump.h"

namespace
{
/** Commands driven through a real main interface's command table. */
class CommandTableTest : public MainInterfaceTest
{
protected:
    // The false runs the command inside this call instead of posting it, so the result is the
    // command's own answer. JUCE first checks whether the command is active and does not perform a
    // disabled one on this target.
    static bool Invoke (CMainInterface& target, int id)
    {
        return target.invoke (juce::ApplicationCommandTarget::InvocationInfo (id), false);
    }

    // The info starts without flags, so only a getCommandInfo that sets isDisabled makes this
    // false; an id it leaves untouched would count as active.
    static bool IsActive (CMainInterface& target, int id)
    {
        juce::ApplicationCommandInfo info (id);
        target.getCommandInfo (id, info);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    }

    /** What a command could change in the main interface, as one text to compare. */
    juce::String VisibleState (CMainInterface& target)
    {
        // Queued messages run first, so that an effect a command has posted is in the text too and
        // not missed by the comparison.
        PumpFor (20);

        auto* undo = target.GetUndoManager (false);
        // Undo and redo show up by the name of their next step, and dialogs by the responder's
        // request count, so a command that merely asked something would change the text as well.
        juce::StringArray state{ "dirty " + juce::String ((int) target.IsProjectDirty()),
                                 "build " + juce::String (target.GetBuildAndRunState()),
                                 "undo " + undo->getUndoDescription() + " / redo " + undo->getRedoDescription(),
                                 "zoom " + juce::String (target.CurrentZoomLevel()),
                                 "grid " + juce::String (target.GetGridSize()) + " " +
                                     juce::String (target.GetSnapToGridProperties()),
                                 "voices " + juce::String (target.GetPolyphony()),
                                 "login " + juce::String ((int) target.IsWaitingForLogin()) +
                                     juce::String ((int) target.IsDownloadingCatalogOrModules()),
                                 "test settings " + juce::String ((int) target.ProjectHasTestModeSettings()),
                                 "dialogs " + juce::String (responder.GetNumRequests()) };

        if (auto* output = target.GetOutputPane())
            state.addArray (output->GetOutputLines());

        // The menu items go in with label, enabled state and tick, so a command that changed no
        // more than a tick is noticed.
        for (auto& item : AllItems (*target.GetMenuBarModel()))
            state.add (juce::String (item.id) + " " + item.text + (item.enabled ? " on" : " off") +
                       (item.ticked ? " ticked" : ""));

        return state.joinIntoString ("\n");
    }

    /** Each command is greyed wherever a menu shows it, inactive in the command table, and refused
        by the command table, the handler and the menu bar model alike, leaving everything as it was. */
    void ExpectUnavailable (CMainInterface& target, std::initializer_list<juce::CommandID> commands)
    {
        auto& model = *target.GetMenuBarModel();
        // Taken once for the whole list: each command is compared with the state before the first
        // one, so a change also fails the commands after it unless they reverse it.
        const auto before = VisibleState (target);

        for (auto id : commands)
        {
            SCOPED_TRACE (id);
            EXPECT_FALSE (IsActive (target, id));

            for (auto& item : AllItems (model))
                if (item.id == id)
                    EXPECT_FALSE (item.enabled) << item.text;

            // These three calls are separate ways in. The first two report refusal as false, while
            // menuItemSelected returns nothing, so for it the state comparison below is the only
            // evidence.
            EXPECT_FALSE (Invoke (target, id));
            EXPECT_FALSE (target.OnMenuItemSelected (id));
            model.menuItemSelected (id, 0);
            EXPECT_EQ (VisibleState (target), before);
        }
    }
};

// Holds one window and works on the main interface inside it. The menu helpers ask the menu bar
// model anew at each call, so a test reads ticks and enabled states after a command, not from an
// earlier menu.
class MainInterfaceMenusTest : public CommandTableTest
{
protected:
    juce::PopupMenu BuildMenu() { return window.GetMenuBarModel()->getMenuForIndex (2, {}); }
    juce::PopupMenu ViewMenu() { return window.GetMenuBarModel()->getMenuForIndex (4, {}); }

    bool Invoke (int id) { return CommandTableTest::Invoke (*mi, id); }
    bool IsActive (int id) { return CommandTableTest::IsActive (*mi, id); }

    // The window must be declared before mi, because members are initialised in this order and mi
    // is fetched from it.
    CMainWindow window{ "Korvale Module Designer", "" };
    CMainInterface* mi = window.GetMainInterface();
};
} // namespace

TEST_F (MainInterfaceMenusTest, TheHubReachesThePanesAndThePropertyPanel)
{
    // Asked through the hub, as the menus and the module document ask.
    CGlobalsServer& hub = *mi;
    EXPECT_EQ (hub.GetControlsPane(), mi->GetControlsPane());
    EXPECT_EQ (hub.GetDesignPane(), mi->GetDesignPane());
    EXPECT_EQ (hub.GetPropertiesPane(), mi->GetPropertiesPane());
    EXPECT_EQ (hub.GetSourceCodePane(), mi->GetSourceCodePane());
    EXPECT_EQ (hub.GetOutputPane(), mi->GetOutputPane());
    // Two null pointers would also compare equal, so the controls pane and the property panel are
    // checked for being there.
    EXPECT_NE (hub.GetControlsPane(), nullptr);
    ASSERT_NE (hub.GetPropertyPanel(), nullptr);
    EXPECT_EQ (hub.GetPropertyPanel(), mi->GetPropertiesPane()->GetPropertyPanel());
    EXPECT_EQ (hub.GetResourceManager(), ResourceManager::GetInstance());
}

TEST_F (MainInterfaceMenusTest, ViewMenuTicksTheShownPanesAndTheirCommandsToggleThem)
{
    const int paneItems[] = { CommandIDs::viewControls, CommandIDs::viewDesign, CommandIDs::viewProperties,
                              CommandIDs::viewSource, CommandIDs::viewOutput };

    for (auto id : paneItems)
        EXPECT_TRUE (FindEntry (ViewMenu(), id).ticked) << id;

    EXPECT_TRUE (Invoke (CommandIDs::viewOutput));
    EXPECT_FALSE (mi->GetOutputPane()->isVisible());
    EXPECT_FALSE (FindEntry (ViewMenu(), CommandIDs::viewOutput).ticked);
    EXPECT_TRUE (FindEntry (ViewMenu(), CommandIDs::viewSource).ticked);

    EXPECT_TRUE (Invoke (CommandIDs::viewOutput));
    EXPECT_TRUE (FindEntry (ViewMenu(), CommandIDs::viewOutput).ticked);
}

TEST_F (MainInterfaceMenusTest, ZoomCommandsStepTheDesignPaneAndFollowItsRange)
{
    // The zoom level is seen in three places: the design pane's number, the cabinet manager's
    // transform and a property in the module's tree. One command has to change all three.
    auto* design = mi->GetDesignPane();
    auto* manager = mi->GetCabinetManager();
    auto* module = mi->GetModule();

    // At 1.0: in and out are possible, actual size is not.
    EXPECT_TRUE (FindEntry (ViewMenu(), CommandIDs::zoomIn).enabled);
    EXPECT_TRUE (FindEntry (ViewMenu(), CommandIDs::zoomOut).enabled);
    EXPECT_FALSE (FindEntry (ViewMenu(), CommandIDs::unzoom).enabled);
    EXPECT_TRUE (IsActive (CommandIDs::zoomIn));
    EXPECT_TRUE (IsActive (CommandIDs::zoomInWithEquals));

    EXPECT_TRUE (Invoke (CommandIDs::zoomIn));
    // The comparison of floats is exact. 1.0f + 0.1f rounds to the same float as 1.1f, which is
    // why the running value further down can start from 1.1f.
    EXPECT_EQ (design->GetZoomLevel(), 1.0f + 0.1f);
    EXPECT_EQ (manager->getTransform(), juce::AffineTransform::scale (1.0f + 0.1f));
    // The property is expected to be the float widened to double, about 1.10000002; a plain double
    // 1.1 would be too far off for EXPECT_DOUBLE_EQ.
    EXPECT_DOUBLE_EQ ((double) module->moduleTree.getProperty (CEditableModule::idZoomLevel), (double) (1.0f + 0.1f));
    EXPECT_EQ (FindEntry (ViewMenu(), CommandIDs::unzoom).text, CMainMenuBarModel::FormatUnzoomLabel (1.1f));
    EXPECT_TRUE (FindEntry (ViewMenu(), CommandIDs::unzoom).enabled);

    // Steps of 0.1 up to 1.5, then of 0.25 up to 5.0, where zooming in stops.
    float expected = 1.1f;

    // Four steps of 0.1 lead from 1.1 to 1.5, and the fourteen of 0.25 after them add 3.5 to reach
    // 5.0. The expected value is summed step by step, because each float addition rounds and the
    // comparison allows no difference.
    for (int step = 0; step < 4; ++step)
    {
        expected += 0.1f;
        EXPECT_TRUE (Invoke (CommandIDs::zoomInWithEquals));
        EXPECT_EQ (design->GetZoomLevel(), expected);
    }

    for (int step = 0; step < 14; ++step)
    {
        expected += 0.25f;
        EXPECT_TRUE (Invoke (CommandIDs::zoomInWithKeypad));
        EXPECT_EQ (design->GetZoomLevel(), expected);
    }

    EXPECT_EQ (design->GetZoomLevel(), 5.0f);
    EXPECT_FALSE (FindEntry (ViewMenu(), CommandIDs::zoomIn).enabled);
    EXPECT_FALSE (IsActive (CommandIDs::zoomIn));
    Invoke (CommandIDs::zoomIn);
    EXPECT_EQ (design->GetZoomLevel(), 5.0f);

    // Actual size, then down to the bottom of the range: 0.3 goes straight to 0.25.
    EXPECT_TRUE (Invoke (CommandIDs::unzoom));
    EXPECT_EQ (design->GetZoomLevel(), 1.0f);
    EXPECT_TRUE (manager->getTransform().isIdentity());
    EXPECT_FALSE (FindEntry (ViewMenu(), CommandIDs::unzoom).enabled);

    // From 1.0 it takes seven steps of 0.1 to 0.3 and an eighth to 0.25. The limit of 20 ends the
    // loop even if CanZoomOut never turned false.
    for (int step = 0; step < 20 && mi->CanZoomOut(); ++step)
        EXPECT_TRUE (Invoke (CommandIDs::zoomOut));

    EXPECT_EQ (design->GetZoomLevel(), 0.25f);
    EXPECT_FALSE (FindEntry (ViewMenu(), CommandIDs::zoomOut).enabled);
    EXPECT_TRUE (Invoke (CommandIDs::zoomInWithEquals));
    EXPECT_EQ (design->GetZoomLevel(), 0.3f);
    EXPECT_TRUE (Invoke (CommandIDs::zoomIn));
    EXPECT_EQ (design->GetZoomLevel(), 0.3f + 0.1f);

    // A hidden design pane cannot be zoomed.
    EXPECT_TRUE (Invoke (CommandIDs::viewDesign));
    EXPECT_FALSE (FindEntry (ViewMenu(), CommandIDs::viewDesign).ticked);
    EXPECT_FALSE (FindEntry (ViewMenu(), CommandIDs::zoomIn).enabled);
    EXPECT_FALSE (FindEntry (ViewMenu(), CommandIDs::zoomOut).enabled);
    EXPECT_FALSE (FindEntry (ViewMenu(), CommandIDs::unzoom).enabled);
    // The pane keeps its level while hidden, so the command must leave 0.4 in place.
    Invoke (CommandIDs::zoomOut);
    EXPECT_EQ (design->GetZoomLevel(), 0.3f + 0.1f);
}

TEST_F (MainInterfaceMenusTest, DesignerCommandsWithoutTheirFeatureAreGreyedAndDoNothing)
{
    // Something to undo and settings to clear, so that a command touching either would show.
    juce::ValueTree tree ("t");
    // beginNewTransaction only sets the name; the undo step exists once an action runs through the
    // manager, so the property is set with it. The name then appears as the undo description in
    // VisibleState.
    mi->GetUndoManager (false)->beginNewTransaction ("Add Knob");
    tree.setProperty ("x", 1, mi->GetUndoManager (false));
    mi->UpdateMenus();

    ExpectUnavailable (*mi, { CommandIDs::skinEditor, CommandIDs::preferences, CommandIDs::exportSource,
                              CommandIDs::publish, CommandIDs::manual });

    // The command table still lists them, so that their key presses stay theirs.
    juce::Array<juce::CommandID> table;
    mi->getAllCommands (table);
    EXPECT_TRUE (table.contains (CommandIDs::about));
}

// Uses the base fixture, since this window needs another second argument and
// MainInterfaceMenusTest would open its own window as well.
TEST_F (CommandTableTest, ClientCommandsWithoutTheirFeatureAreGreyedAndDoNothing)
{
    CMainWindow clientWindow ("Korvale Module Designer", "NON_DEBUG_CLIENT4");
    auto& client = *clientWindow.GetMainInterface();

    // As once the test module runs: the client's items follow their own states.
    client.SetClientMenusEnabled (true);
    client.UpdateMenus();

    ExpectUnavailable (client,
                       { CommandIDs::storeLogin, CommandIDs::catalogModule, CommandIDs::catalogModule + 1000 * 4 + 2 });

    // The voice count, which the client keeps, still works.
    EXPECT_TRUE (Invoke (client, CommandIDs::polyphony + 3));
    EXPECT_EQ (client.GetPolyphony(), 3);
}

TEST_F (MainInterfaceMenusTest, ClearTestSettingsAsksThenForgetsBothRecords)
{
    // A project opened with saved test and profiler set-ups.
    juce::ValueTree project ("project"), settings ("test mode parent"), profiler ("profiler settings");
    settings.setProperty ("test module x", 120, nullptr);
    project.appendChild (settings, nullptr);
    // A tree can have only one parent, so the profiler record gets a copy of the settings rather
    // than the same node.
    profiler.appendChild (settings.createCopy(), nullptr);
    project.appendChild (profiler, nullptr);
    // Both flag values are loaded, because the project keeps the two records in different places:
    // one directly below it, one below the profiler node.
    mi->LoadTestModeSettingsFromValueTree (project, false);
    mi->LoadTestModeSettingsFromValueTree (project, true);
    mi->SetProjectDirty (false);
    mi->UpdateMenus();

    ASSERT_TRUE (mi->ProjectHasTestModeSettings());
    EXPECT_TRUE (FindEntry (BuildMenu(), CommandIDs::clearTestSettings).enabled);
    EXPECT_TRUE (IsActive (CommandIDs::clearTestSettings));

    // Asked first; "no" keeps them.
    responder.PushButton (T ("no"));
    EXPECT_TRUE (Invoke (CommandIDs::clearTestSettings));
    ASSERT_EQ (responder.GetNumRequests(), 1);
    EXPECT_EQ (responder.GetLastRequest().title, T ("clearTestSettings.title"));
    EXPECT_EQ (responder.GetLastRequest().message, T ("clearTestSettings.body"));
    EXPECT_TRUE (mi->ProjectHasTestModeSettings());
    EXPECT_FALSE (mi->IsProjectDirty());

    // "Yes" forgets both; the project must be saved for the file to forget them too.
    responder.PushButton (T ("yes"));
    EXPECT_TRUE (Invoke (CommandIDs::clearTestSettings));
    EXPECT_FALSE (mi->ProjectHasTestModeSettings());
    EXPECT_TRUE (mi->IsProjectDirty());

    juce::ValueTree saved ("project");
    mi->SaveTestModeSettingsToValueTree (saved, false);
    mi->SaveTestModeSettingsToValueTree (saved, true);
    EXPECT_FALSE (saved.getChildWithName ("test mode parent").isValid());
    // Looking for a child in an invalid tree gives another invalid tree, so this holds whether or
    // not a profiler node was written at all.
    EXPECT_FALSE (saved.getChildWithName ("profiler settings").getChildWithName ("test mode parent").isValid());

    // Nothing left to clear: greyed and refused.
    EXPECT_FALSE (FindEntry (BuildMenu(), CommandIDs::clearTestSettings).enabled);
    EXPECT_FALSE (Invoke (CommandIDs::clearTestSettings));
    EXPECT_EQ (responder.GetNumRequests(), 2);
}

TEST_F (MainInterfaceMenusTest, TheModuleUnderTestLeavesEveryModuleGroupByItsExactPackageName)
{
    mi->LoadModulesCatalog();
    auto& groups = mi->GetModulesCatalogForUpdate();
    // Groups 0 and 20 are written to below, so the test must stop here if the catalogue has a
    // different number of groups.
    ASSERT_EQ (22, groups.size());

    auto item = [] (const char* name, const char* package)
    {
        TCatItem made;
        made.name = name;
        made.modulePackageName = package;
        return made;
    };

    // The same package twice in one group and once in another; other cases and prefixes stay.
    groups.getReference (0).modules = { item ("Delay A", "com.maker.delay"), item ("Echo", "com.maker.echo"),
                                        item ("Delay B", "com.maker.delay") };
    groups.getReference (20).modules = { item ("Delay Dev", "com.maker.delay"), item ("Upper", "com.maker.Delay"),
                                         item ("Longer", "com.maker.delay2") };

    mi->RemoveExtraModulesWithPackageName ("");
    EXPECT_EQ (3, groups[0].modules.size());

    // Two of three modules leave group 0 and one of three leaves group 20, so the search may stop
    // neither at the first match nor at the first group.
    mi->RemoveExtraModulesWithPackageName ("com.maker.delay");
    juce::StringArray left;

    // The names are gathered over all 22 groups in order, so the comparison also demands that the
    // groups not filled above hold no modules.
    for (auto& group : groups)
        for (auto& module : group.modules)
            left.add (module.name);

    EXPECT_EQ (left, juce::StringArray ({ "Echo", "Upper", "Longer" }));

    auto log = Messages (DesignerLog());
    EXPECT_TRUE (log.contains ("RemoveExtraModules: package name = "));
    EXPECT_TRUE (log.contains ("Removed extra module Delay B"));
    EXPECT_TRUE (log.contains ("Removed extra module Delay Dev"));
}
