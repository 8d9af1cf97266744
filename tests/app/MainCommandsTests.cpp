// The main window's command table against the shipped strings, the menus and the key mappings.
#include "MainInterfaceTestTools.h"
#include "MenuTestTools.h"
#include "app/MainCommands.h"
#include "prefs/PlatformPaths.h"

namespace
{
using Mode = CMainCommands::TMode;

juce::ApplicationCommandInfo InfoOf (CGlobalsServer* hub, int id)
{
    juce::ApplicationCommandInfo info (id);
    CMainCommands::GetCommandInfo (hub, id, info);
    return info;
}

/** The menu bar items that show a label of their menu's in place of the command's text. */
bool HasItsOwnLabel (int id)
{
    return id == CommandIDs::unzoom || id == CommandIDs::stop ||
           (id >= CommandIDs::catalogModule && id <= CommandIDs::lastCatalogModule);
}
} // namespace

TEST (MainCommandsTest, EveryRowHasItsTextShippedAndOwnsItsIdsAlone)
{
    const juce::LocalisedStrings shipped (
        PlatformPaths::GetShippedDataFolder().getChildFile ("english.mds").loadFileAsString(), false);
    const auto& rows = CMainCommands::GetRows();

    for (auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        EXPECT_GE (row.count, 1);
        EXPECT_NE (row.modes & CMainCommands::both, 0);

        if (row.textKey != nullptr)
            EXPECT_TRUE (shipped.getMappings().containsKey (row.textKey)) << row.textKey << " has no text";

        // A second row for an id of this one would never be read.
        for (auto& other : rows)
            if (&other != &row && (other.modes & row.modes) != 0)
                EXPECT_FALSE (other.id < row.id + row.count && row.id < other.id + other.count)
                    << "the rows of " << row.id << " and " << other.id << " overlap";
    }
}

// The menus in each state that changes them: every item is a row, and reads the state the command
// table gives its command (the key presses the framework shows come with the command manager).
TEST (MainCommandsTest, EveryMenuItemComesFromARowAndShowsItsCommandsState)
{
    juce::ValueTree tree ("t");

    struct Case
    {
        const char* what;
        std::function<void (MenuStateHub&)> set;
    };

    const Case cases[] = {
        { "designing with a recent project", [] (MenuStateHub& hub) { hub.recent.add ("/projects/a.kmod"); } },
        { "building with an edit to undo",
          [&] (MenuStateHub& hub)
          {
              hub.buildState = 0;
              hub.undo.beginNewTransaction ("Move Knob 1");
              tree.setProperty ("x", 1, &hub.undo);
          } },
        { "a test run, paused in the debugger",
          [] (MenuStateHub& hub)
          {
              hub.buildState = 1;
              hub.debugging = true;
              hub.SetGridSize (10.0f);
              hub.SetSnapToGridProperties (1u | 4u);
          } },
        { "executing with a pane maximised",
          [] (MenuStateHub& hub)
          {
              hub.debugging = hub.executing = hub.maximised = true;
              hub.zoom = 2.0f;
          } },
        { "a client before its module runs", [] (MenuStateHub& hub) { hub.client = true; } },
        { "a client logging in",
          [] (MenuStateHub& hub)
          {
              hub.client = hub.clientMenus = hub.waitingForLogin = true;
              hub.voices = 3;
          } },
        { "a client listing the store's modules",
          [] (MenuStateHub& hub)
          {
              hub.client = hub.clientMenus = hub.loggedIn = true;
              hub.groups.add ({ "Group", {} });
              TCatItem module;
              module.name = "Delay";
              hub.groups.getReference (0).modules.add (module);
          } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MenuStateHub hub;
        c.set (hub);
        CMainMenuBarModel model (&hub);
        model.UpdateMenus();
        const auto mode = CMainCommands::ModeOf (&hub);
        const auto items = AllItems (model);
        ASSERT_FALSE (items.empty());

        for (auto& item : items)
        {
            SCOPED_TRACE (item.id);
            ASSERT_NE (CMainCommands::Find (item.id, mode), nullptr) << item.text << " comes from no row";

            const auto info = InfoOf (&hub, item.id);

            if (! HasItsOwnLabel (item.id))
                EXPECT_EQ (item.text, info.shortName);

            // The Debug menu's Stop is narrower than the command, which also stops a test run.
            if (item.id != CommandIDs::stop)
                EXPECT_EQ (item.enabled, (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0) << item.text;

            EXPECT_EQ (item.ticked, (info.flags & juce::ApplicationCommandInfo::isTicked) != 0) << item.text;
        }
    }
}

namespace
{
class MainCommandsWindowTest : public MainInterfaceTest
{
protected:
    /** Each registered command has exactly its row's key presses for the instance kind. */
    static void ExpectKeysOfTheRows (CMainInterface& mi, Mode mode)
    {
        juce::Array<juce::CommandID> commands;
        mi.getAllCommands (commands);
        ASSERT_FALSE (commands.isEmpty());
        auto* keys = mi.GetCommandManager()->getKeyMappings();

        for (auto id : commands)
        {
            juce::Array<juce::KeyPress> expected;

            for (auto& key : CMainCommands::Find (id, mode)->keys)
                if (key.keyCode != 0 && (key.modes & mode) != 0)
                    expected.add (juce::KeyPress (key.keyCode, key.modifiers, 0));

            EXPECT_EQ (keys->getKeyPressesAssignedToCommand (id), expected) << "command " << id;
        }
    }
};
} // namespace

TEST_F (MainCommandsWindowTest, TheDesignerAndAClientMapTheKeysOfTheirRows)
{
    {
        CMainWindow designer ("Korvale Module Designer", "");
        ExpectKeysOfTheRows (*designer.GetMainInterface(), CMainCommands::designer);

        // A key only one kind has.
        auto* keys = designer.GetMainInterface()->GetCommandManager()->getKeyMappings();
        EXPECT_EQ (keys->findCommandForKeyPress (juce::KeyPress ('k', juce::ModifierKeys::commandModifier, 0)), 0);
    }

    CMainWindow client ("Korvale Module Designer", "NON_DEBUG_CLIENT4");
    ExpectKeysOfTheRows (*client.GetMainInterface(), CMainCommands::client);
}
