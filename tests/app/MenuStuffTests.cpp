/*
 * Checks the menus that CMainMenuBarModel builds for the designer, the client and the profiler
 * client. A test sets fields on a MenuStateHub, the state the model reads through a pointer, calls
 * UpdateMenus() to rebuild, and then reads a menu back by its index in the bar. Entries, Ids and
 * FindEntry turn that menu into data to compare: ids, labels, ticks and enabled flags. A hub
 * change needs a new UpdateMenus() before it is looked for, and a menu fetched earlier has to be
 * fetched again. Menu indexes depend on the bar: Edit is 1 in the designer and 0 in the client.
 */
#include "MenuTestTools.h"
#include "support/TestHome.h"

namespace
{
class MenuStuffTest : public KorvaleTest
{
protected:
    // Gives the tests a translation table of two known texts, so the zoom label has a $PCT$ mark
    // to fill in whatever language the machine uses.
    MenuStuffTest()
    {
        // JUCE takes ownership of the table and deletes it when another is set, so the bare new
        // needs no delete here.
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (
            "language: test\n\"menu_view:unzoom\" = \"Actual Size ($PCT$%)\"\n\"menu:undo\" = \"Undo\"\n", false));
    }

    // The mappings are global to the process; setting null deletes this table and keeps its texts
    // out of later tests.
    ~MenuStuffTest() override { juce::LocalisedStrings::setCurrentMappings (nullptr); }

    // Fetches the menu anew on each call. The name argument stays empty because the tests choose a
    // menu by index alone.
    juce::PopupMenu Menu (CMainMenuBarModel& model, int index) { return model.getMenuForIndex (index, {}); }

    // The models point at this hub. They are locals of the test bodies, so they are gone before
    // the fixture destroys it.
    MenuStateHub hub;
};

// The maker's name shows up in the labels of modules that share a name; the maker's id decides
// whose modules the profiler client lists. An id of 0 will do where ownership plays no part.
TCatItem CatalogModule (const juce::String& name, const juce::String& maker, int makerId = 0)
{
    TCatItem item;
    item.name = name;
    item.manufacturer = maker;
    item.manufacturerID = makerId;
    return item;
}
} // namespace

TEST_F (MenuStuffTest, DesignerBarHasSixMenusInOrderAndStaysSoOverRebuilds)
{
    CMainMenuBarModel model (&hub);
    // The names are asked for before the first UpdateMenus(), so the bar must know them from
    // construction on.
    EXPECT_EQ (model.getMenuBarNames(), (juce::StringArray{ T ("menu:file"), T ("menu:edit"), T ("menu:build"),
                                                            T ("menu:debug"), T ("menu:view"), T ("menu:help") }));

    // A rebuild that appended instead of replacing would push the list past six menus here.
    for (int i = 0; i < 10; ++i)
        model.UpdateMenus();

    ASSERT_EQ (model.GetMenuList().size(), 6);
    // In these id lists -2 marks an entry that opens a submenu, here the recent projects, and -1 a
    // separator.
    EXPECT_EQ (Ids (Menu (model, 0)), (std::vector<int>{ CommandIDs::newProject, CommandIDs::openProject, -2, -1,
                                                         CommandIDs::save, CommandIDs::saveAs }));
    EXPECT_EQ (Ids (Menu (model, 5)), (std::vector<int>{ CommandIDs::manual, -1, CommandIDs::about }));
    // An index just outside the bar on either side gives an empty menu.
    EXPECT_EQ (Menu (model, -1).getNumItems(), 0);
    EXPECT_EQ (Menu (model, 6).getNumItems(), 0);

    // Command items carry the command manager, plain items do not.
    EXPECT_FALSE (FindEntry (Menu (model, 0), CommandIDs::newProject).command);
    EXPECT_TRUE (FindEntry (Menu (model, 0), CommandIDs::openProject).command);
    EXPECT_FALSE (FindEntry (Menu (model, 0), CommandIDs::saveAs).command);
}

TEST_F (MenuStuffTest, RecentSubmenuShowsTheFifteenNewestAndFollowsTestMode)
{
    // Twenty paths are five more than the menu shows; p0 stands first in the list and counts as
    // the newest.
    for (int i = 0; i < 20; ++i)
        hub.recent.add ("/projects/p" + juce::String (i) + ".kmod");

    CMainMenuBarModel model (&hub);
    model.UpdateMenus();

    // Position 2 is the recent projects submenu, after New and Open. It is found by position
    // because it has no command id to search for.
    auto recent = Entries (Menu (model, 0))[2];
    ASSERT_NE (recent.subMenu, nullptr);
    auto items = Entries (*recent.subMenu);
    ASSERT_EQ (items.size(), 15u);
    EXPECT_EQ (items.front().id, CommandIDs::recentProject);
    EXPECT_EQ (items.front().text, "/projects/p0.kmod");
    // An item's id is recentProject plus its place in the list, so the fifteenth has offset 14.
    EXPECT_EQ (items.back().id, CommandIDs::recentProject + 14);
    EXPECT_TRUE (recent.enabled);

    // State 1 is a running test mode: whatever would replace the project is greyed, both the
    // submenu entry and the items in it, while Save stays usable.
    hub.buildState = 1;
    model.UpdateMenus();
    auto file = Menu (model, 0);
    EXPECT_FALSE (FindEntry (file, CommandIDs::newProject).enabled);
    EXPECT_FALSE (FindEntry (file, CommandIDs::openProject).enabled);
    EXPECT_FALSE (Entries (file)[2].enabled);
    EXPECT_FALSE (Entries (*Entries (file)[2].subMenu)[0].enabled);
    EXPECT_TRUE (FindEntry (file, CommandIDs::save).enabled);

    // With no recent projects the entry keeps its place at position 2, but its submenu is empty.
    hub.recent.clear();
    hub.buildState = 2;
    model.UpdateMenus();
    EXPECT_EQ (Entries (*Entries (Menu (model, 0))[2].subMenu).size(), 0u);
}

TEST_F (MenuStuffTest, EditMenuLabelsUndoAndRedoWithTheTransactionNames)
{
    CMainMenuBarModel model (&hub);
    model.UpdateMenus();

    auto edit = Menu (model, 1);
    EXPECT_EQ (FindEntry (edit, CommandIDs::undo).text, T ("menu:undo"));
    EXPECT_FALSE (FindEntry (edit, CommandIDs::undo).enabled);
    EXPECT_EQ (Ids (edit), (std::vector<int>{ CommandIDs::undo, CommandIDs::redo, -1, CommandIDs::find,
                                              CommandIDs::skinEditor, -1, CommandIDs::preferences }));

    juce::ValueTree tree ("t");
    // Two transactions are needed: without the second begin, both changes would form one step and
    // undo() would take them back together. As it is, undo() reverts only the unnamed one, leaving
    // "Move Knob 1" to undo and an empty name to redo.
    hub.undo.beginNewTransaction ("Move Knob 1");
    tree.setProperty ("x", 1, &hub.undo);
    hub.undo.beginNewTransaction ("");
    tree.setProperty ("x", 2, &hub.undo);
    hub.undo.undo();
    model.UpdateMenus();

    edit = Menu (model, 1);
    EXPECT_EQ (FindEntry (edit, CommandIDs::undo).text, T ("menu:undo") + " Move Knob 1");
    EXPECT_TRUE (FindEntry (edit, CommandIDs::undo).enabled);
    // The space follows from there being a step to redo, not from its name, so an unnamed step
    // leaves a trailing space. With nothing to undo, the label above had none.
    EXPECT_EQ (FindEntry (edit, CommandIDs::redo).text, T ("menu:redo") + " ");
    EXPECT_TRUE (FindEntry (edit, CommandIDs::redo).enabled);

    // With application-menu extras the Preferences item lives there instead.
    model.SetApplicationMenuExtras (std::make_unique<juce::PopupMenu>());
    model.UpdateMenus();
    // The separator in front of Preferences goes with it, so Skin Editor comes last.
    EXPECT_EQ (Ids (Menu (model, 1)).back(), CommandIDs::skinEditor);
}

TEST_F (MenuStuffTest, BuildAndDebugMenusFollowTheBuildAndDebuggerStates)
{
    // One row holds the hub state to set and the Build menu expected from it.
    struct Case
    {
        // 2 is idle, 1 is test mode running, 0 is a build in progress.
        int state;
        bool background, settings;
        std::vector<int> ids;
        juce::String runLabel;
        // The compile flag is also the one expected of the Profile item.
        bool compile, run, publish, clear;
    };

    // The last two rows are both state 0. They show that a background compile leaves Publish
    // enabled where an ordinary build greys it, and that clearing test settings is off in both,
    // with or without settings to clear.
    const Case cases[] = {
        { 2,
          false,
          true,
          { CommandIDs::compile, CommandIDs::debugger, CommandIDs::testMode, CommandIDs::profile, -1,
            CommandIDs::exportSource, CommandIDs::publish, -1, CommandIDs::clearTestSettings },
          T ("menu:test mode"),
          true,
          true,
          true,
          true },
        { 1,
          false,
          true,
          { CommandIDs::compile, CommandIDs::stop, CommandIDs::profile, -1, CommandIDs::exportSource,
            CommandIDs::publish, -1, CommandIDs::clearTestSettings },
          T ("menu:stop running"),
          false,
          true,
          false,
          false },
        { 0,
          false,
          true,
          { CommandIDs::compile, CommandIDs::testMode, CommandIDs::profile, -1, CommandIDs::exportSource,
            CommandIDs::publish, -1, CommandIDs::clearTestSettings },
          T ("menu:building"),
          false,
          false,
          false,
          false },
        { 0,
          true,
          false,
          { CommandIDs::compile, CommandIDs::testMode, CommandIDs::profile, -1, CommandIDs::exportSource,
            CommandIDs::publish, -1, CommandIDs::clearTestSettings },
          T ("menu:building"),
          false,
          false,
          true,
          false },
    };

    CMainMenuBarModel model (&hub);

    for (auto& c : cases)
    {
        hub.buildState = c.state;
        hub.backgroundCompile = c.background;
        hub.testSettings = c.settings;
        model.UpdateMenus();
        auto build = Menu (model, 2);
        SCOPED_TRACE (c.state);

        EXPECT_EQ (Ids (build), c.ids);
        // The Debugger item is listed only in state 2 and moves the run item from position 1 to 2.
        // The item is taken by position because its id changes too: testMode when idle or
        // building, stop while running.
        auto run = Entries (build)[c.state == 2 ? 2 : 1];
        EXPECT_EQ (run.text, c.runLabel);
        EXPECT_EQ (run.enabled, Enabled (c.run, run.id));
        EXPECT_EQ (FindEntry (build, CommandIDs::compile).enabled, Enabled (c.compile, CommandIDs::compile));
        EXPECT_EQ (FindEntry (build, CommandIDs::profile).enabled, Enabled (c.compile, CommandIDs::profile));
        EXPECT_EQ (FindEntry (build, CommandIDs::publish).enabled, Enabled (c.publish, CommandIDs::publish));
        EXPECT_EQ (FindEntry (build, CommandIDs::clearTestSettings).enabled,
                   Enabled (c.clear, CommandIDs::clearTestSettings));
    }

    // Not debugging, paused at a breakpoint, executing.
    struct DebugCase
    {
        // Executing matters only while debugging: debugging without executing means paused.
        bool debugging, executing;
        juce::String first;
        bool firstEnabled, stop, steps;
    };

    const DebugCase debugCases[] = {
        { false, false, T ("menu_debug:pause"), false, false, false },
        { true, false, T ("menu_debug:resume"), true, true, true },
        { true, true, T ("menu_debug:pause"), true, true, false },
    };

    // The hub still carries the last build row, state 0 with a background compile, so these
    // expectations hold during a build.
    for (auto& c : debugCases)
    {
        hub.debugging = c.debugging;
        hub.executing = c.executing;
        model.UpdateMenus();
        auto debug = Menu (model, 3);

        // Pause and Resume are one item with one id; only its label changes.
        EXPECT_EQ (FindEntry (debug, CommandIDs::pause).text, c.first);
        EXPECT_EQ (FindEntry (debug, CommandIDs::pause).enabled, Enabled (c.firstEnabled, CommandIDs::pause));
        EXPECT_EQ (FindEntry (debug, CommandIDs::stop).enabled, Enabled (c.stop, CommandIDs::stop));

        // Stepping needs a paused program, so the steps are on in the middle row alone.
        for (int id : { CommandIDs::stepIn, CommandIDs::stepOver, CommandIDs::stepOut })
            EXPECT_EQ (FindEntry (debug, id).enabled, Enabled (c.steps, id));

        EXPECT_EQ (FindEntry (debug, CommandIDs::deleteBreakpoints).enabled,
                   Enabled (true, CommandIDs::deleteBreakpoints));
    }
}

TEST_F (MenuStuffTest, ViewMenuShowsZoomPercentageGridAndSnapSides)
{
    CMainMenuBarModel model (&hub);

    struct ZoomCase
    {
        float zoom;
        const char* percent;
        bool unzoom;
    };

    // At 1.0 the view already has its actual size, so the item is off. At 0.5 the label reads
    // "Actual Size (50%)".
    for (auto& c : { ZoomCase{ 1.0f, "100", false }, ZoomCase{ 0.5f, "50", true }, ZoomCase{ 1.25f, "125", true } })
    {
        hub.zoom = c.zoom;
        model.UpdateMenus();
        auto unzoom = FindEntry (Menu (model, 4), CommandIDs::unzoom);
        EXPECT_EQ (unzoom.text, T ("menu_view:unzoom").replace ("$PCT$", c.percent));
        EXPECT_EQ (unzoom.enabled, c.unzoom);
        EXPECT_FALSE (unzoom.command);
    }

    // A half rounds to the even neighbour.
    EXPECT_TRUE (CMainMenuBarModel::FormatUnzoomLabel (0.125f).contains ("12"));
    // 0.125 is exact in binary, so the percentage is a true tie at 12.5; rounding halves up would
    // give 13.
    EXPECT_FALSE (CMainMenuBarModel::FormatUnzoomLabel (0.125f).contains ("13"));

    struct GridCase
    {
        float size;
        int tickedId; // 0: none
    };

    // Two side bits are set, which must tick left and bottom and leave right unticked.
    hub.SetSnapToGridProperties (1u | 8u);

    // A size of 15 matches no preset, so no size is ticked, yet the grid counts as on.
    for (auto& c : { GridCase{ 0.0f, CommandIDs::gridOff }, GridCase{ 10.0f, CommandIDs::grid10 },
                     GridCase{ 14.4f, CommandIDs::gridHP }, GridCase{ 15.0f, 0 } })
    {
        hub.SetGridSize (c.size);
        model.UpdateMenus();
        auto gridEntry = Entries (Menu (model, 4)).back();
        ASSERT_NE (gridEntry.subMenu, nullptr);
        auto& grid = *gridEntry.subMenu;

        // The loop relies on the grid size ids being consecutive from gridOff to gridHP.
        for (int id = CommandIDs::gridOff; id <= CommandIDs::gridHP; ++id)
            EXPECT_EQ (FindEntry (grid, id).ticked, id == c.tickedId) << c.size << " " << id;

        EXPECT_TRUE (FindEntry (grid, CommandIDs::snapLeft).ticked);
        EXPECT_FALSE (FindEntry (grid, CommandIDs::snapRight).ticked);
        EXPECT_TRUE (FindEntry (grid, CommandIDs::snapBottom).ticked);
        // With the grid off the snap sides keep their ticks but are greyed.
        EXPECT_EQ (FindEntry (grid, CommandIDs::snapLeft).enabled, c.size > 0.0f);
    }

    hub.maximised = true;
    model.UpdateMenus();
    EXPECT_EQ (Ids (Menu (model, 4)), (std::vector<int>{ CommandIDs::restorePanes, -1, CommandIDs::zoomIn,
                                                         CommandIDs::zoomOut, CommandIDs::unzoom, -1, -2 }));
}

TEST_F (MenuStuffTest, WithoutAHubTheMenusShowTheirFallbacks)
{
    CMainMenuBarModel model (nullptr);
    model.UpdateMenus();

    auto build = Menu (model, 2);
    // FindEntry gives id 0 for an item the menu lacks: without a hub there is no Debugger entry.
    EXPECT_EQ (FindEntry (build, CommandIDs::debugger).id, 0);
    EXPECT_EQ (FindEntry (build, CommandIDs::testMode).enabled, Enabled (true, CommandIDs::testMode));
    EXPECT_FALSE (FindEntry (build, CommandIDs::publish).enabled);
    EXPECT_FALSE (FindEntry (Menu (model, 1), CommandIDs::undo).enabled);
    EXPECT_TRUE (FindEntry (*Entries (Menu (model, 4)).back().subMenu, CommandIDs::gridOff).ticked);

    // A pick without an owner is dropped.
    model.menuItemSelected (CommandIDs::grid20, 4);
}

//==============================================================================
TEST_F (MenuStuffTest, ClientBarHasFourMenusWithStatesBeforeTheModuleRuns)
{
    // Set before the model is made, since the bar's names are read ahead of any UpdateMenus().
    hub.client = true;
    hub.zoom = 1.5f;
    CMainMenuBarModel model (&hub);
    EXPECT_EQ (model.getMenuBarNames(),
               (juce::StringArray{ T ("menu:edit"), T ("menu:view"), T ("menu:modules"), T ("menu:polyphony") }));

    model.UpdateMenus();
    model.UpdateMenus();
    ASSERT_EQ (model.GetMenuList().size(), 4);

    auto edit = Menu (model, 0);
    EXPECT_EQ (Ids (edit), (std::vector<int>{ CommandIDs::undo, CommandIDs::redo, -1, CommandIDs::tempo, -1,
                                              CommandIDs::screenshot, CommandIDs::screenshotHiRes }));
    EXPECT_FALSE (FindEntry (edit, CommandIDs::tempo).enabled);
    EXPECT_EQ (FindEntry (edit, CommandIDs::screenshot).enabled, Enabled (true, CommandIDs::screenshot));
    EXPECT_EQ (FindEntry (edit, CommandIDs::screenshotHiRes).enabled, Enabled (true, CommandIDs::screenshotHiRes));

    auto view = Menu (model, 1);
    EXPECT_FALSE (FindEntry (view, CommandIDs::zoomIn).enabled);
    // Unzoom follows the zoom of 1.5 alone and is on even while Zoom In is still greyed.
    EXPECT_TRUE (FindEntry (view, CommandIDs::unzoom).enabled);
    EXPECT_EQ (FindEntry (view, CommandIDs::qwertyKeyboard).enabled, Enabled (true, CommandIDs::qwertyKeyboard));

    auto modules = Entries (Menu (model, 2));
    ASSERT_EQ (modules.size(), 1u);
    // The placeholder borrows the login command's id, so it is told apart by its text and its
    // greyed state.
    EXPECT_EQ (modules[0].id, CommandIDs::storeLogin);
    EXPECT_EQ (modules[0].text, T ("menu:noModules"));
    EXPECT_FALSE (modules[0].enabled);

    auto voices = Entries (Menu (model, 3));
    ASSERT_EQ (voices.size(), 16u);
    // The id is polyphony plus the voice count, not the position: the item at position 7 stands
    // for 8 voices.
    EXPECT_EQ (voices[7].id, CommandIDs::polyphony + 8);
    EXPECT_EQ (voices[7].text, "8");
    EXPECT_TRUE (voices[7].ticked);
    EXPECT_FALSE (voices[7].enabled);

    // 17 is one past the last entry, so no item may be ticked; clientMenus is what enables the
    // items.
    hub.voices = 17;
    hub.clientMenus = true;
    model.UpdateMenus();

    for (auto& v : Entries (Menu (model, 3)))
    {
        EXPECT_FALSE (v.ticked);
        EXPECT_TRUE (v.enabled);
    }
}

TEST_F (MenuStuffTest, ClientModulesMenuFollowsLoginAndListsTheCatalogByCategory)
{
    hub.client = true;
    hub.clientMenus = true;
    CMainMenuBarModel model (&hub);

    hub.waitingForLogin = true;
    model.UpdateMenus();
    EXPECT_EQ (Entries (Menu (model, 2))[0].text, T ("menu:loggingIn"));
    EXPECT_FALSE (Entries (Menu (model, 2))[0].enabled);

    hub.waitingForLogin = false;
    hub.downloading = true;
    model.UpdateMenus();
    EXPECT_EQ (Entries (Menu (model, 2))[0].text, T ("menu:downloadingModules"));

    hub.downloading = false;

    for (int g = 0; g < 22; ++g)
        hub.groups.add ({ "Group " + juce::String (g), {} });

    // Group 4 covers the label rules: a unique name stands alone, names equal but for case get
    // their maker in brackets, and an empty maker still gives "()".
    hub.groups.getReference (0).modules.add (CatalogModule ("Adsr", "A"));
    hub.groups.getReference (4).modules.add (CatalogModule ("Chorus", "C"));
    hub.groups.getReference (4).modules.add (CatalogModule ("Delay", "A"));
    hub.groups.getReference (4).modules.add (CatalogModule ("delay", "B"));
    hub.groups.getReference (4).modules.add (CatalogModule ("Echo", ""));
    hub.groups.getReference (4).modules.add (CatalogModule ("echo", ""));

    model.UpdateMenus();
    // The catalog is already filled at this point; without a login it stays hidden.
    EXPECT_EQ (Entries (Menu (model, 2))[0].text, T ("menu:noModules")) << "nobody logged in";

    hub.loggedIn = true;
    model.UpdateMenus();
    auto modules = Entries (Menu (model, 2));
    ASSERT_EQ (modules.size(), 2u) << "empty groups give no submenu";
    EXPECT_EQ (modules[0].text, "Group 0");
    EXPECT_EQ (Entries (*modules[0].subMenu)[0].id, CommandIDs::catalogModule);
    EXPECT_EQ (modules[1].text, "Group 4");

    auto items = Entries (*modules[1].subMenu);
    ASSERT_EQ (items.size(), 5u);
    // An id is catalogModule + 1000 * group + place in the group, with the group counted in the
    // catalog, not the menu. Group 4 is second in the menu, yet its third module has offset 4002.
    // A group can hold 1000 modules before its ids run into the next group's.
    const std::pair<int, const char*> expected[] = { { CommandIDs::catalogModule + 1000 * 4, "Chorus" },
                                                     { CommandIDs::catalogModule + 1000 * 4 + 1, "Delay (A)" },
                                                     { CommandIDs::catalogModule + 1000 * 4 + 2, "delay (B)" },
                                                     { CommandIDs::catalogModule + 1000 * 4 + 3, "Echo ()" },
                                                     { CommandIDs::catalogModule + 1000 * 4 + 4, "echo ()" } };

    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ (items[i].id, expected[i].first);
        EXPECT_EQ (items[i].text, expected[i].second);
        EXPECT_EQ (items[i].enabled, Enabled (true, items[i].id));
        EXPECT_TRUE (items[i].command);
    }
}

TEST_F (MenuStuffTest, ProfilerClientListsOnlyTheUsersOwnModulesOnceBuilt)
{
    hub.client = hub.profiler = true;
    hub.loggedIn = true;
    hub.clientMenus = true;

    for (int g = 0; g < 22; ++g)
        hub.groups.add ({ "Cat " + juce::String (g), {} });

    // This reference points into the groups array, so no group may be added while it is in use.
    auto& effects = hub.groups.getReference (2).modules;
    effects.add (CatalogModule ("Delay", "Mine", 7));
    effects.add (CatalogModule ("delay", "Other", 9));
    effects.add (CatalogModule ("Flanger", "Mine", 8)); // same name, wrong id
    effects.add (CatalogModule ("Phaser", "Mine", 7));

    CMainMenuBarModel model (&hub);
    model.UpdateMenus();
    // No placeholder either, and this empty result does not count as the one build: the next
    // update still fills the menu.
    EXPECT_EQ (Menu (model, 2).getNumItems(), 0) << "manufacturers not arrived yet";

    // The id is text here and a number in the catalog items; "7" has to match 7.
    hub.manufacturers.add ({ "7", "Mine", "mine", "https://example.com" });
    hub.manufacturersLoaded = true;
    model.UpdateMenus();

    auto modules = Entries (Menu (model, 2));
    ASSERT_EQ (modules.size(), 1u);
    EXPECT_EQ (modules[0].text, "Cat 2");
    auto items = Entries (*modules[0].subMenu);
    ASSERT_EQ (items.size(), 2u);
    EXPECT_EQ (items[0].id, CommandIDs::catalogModule + 1000 * 2);
    // Delay is labelled with its category although the other maker's "delay" is not listed;
    // Phaser, whose name is unique, stays plain.
    EXPECT_EQ (items[0].text, "Delay (Cat 2)");
    // Modules left out still count for the ids: Phaser is second in the menu but fourth in its
    // group, hence offset 2003.
    EXPECT_EQ (items[1].id, CommandIDs::catalogModule + 1000 * 2 + 3);
    EXPECT_EQ (items[1].text, "Phaser");

    // Built once: later catalog changes do not show.
    effects.add (CatalogModule ("Reverb", "Mine", 7));
    model.UpdateMenus();
    EXPECT_EQ (Entries (*Entries (Menu (model, 2))[0].subMenu).size(), 2u);
}
