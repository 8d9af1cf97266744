#pragma once

#include "core/CommandIDs.h"
#include "core/GlobalsServer.h"
#include "app/MenuStuff.h"
#include "store/TCatItem.h"

/** A hub whose answers the test sets, for driving the menu bar model through every state. */
class MenuStateHub : public CGlobalsServer
{
public:
    juce::Component* GetMainInterfaceComponent() override { return &component; }
    bool IsRunningAsDebuggerClient() const override { return client; }
    bool IsRunningAsProfilerClient() const override { return profiler; }
    bool IsRunningAsNonDebuggerClient() const override { return profiler; }
    juce::ApplicationCommandManager* GetCommandManager() override { return &commands; }
    juce::UndoManager* GetUndoManager (bool) override { return &undo; }
    int GetBuildAndRunState() const override { return buildState; }
    bool IsDoingBackgroundCompile() const override { return backgroundCompile; }
    bool ProjectHasTestModeSettings() const override { return testSettings; }
    bool IsDebuggingUnderway() const override { return debugging; }
    bool IsDebugExecutionUnderway() const override { return executing; }
    bool AreAnyPanesMaximized() const override { return maximised; }
    const juce::StringArray& GetRecentlyOpenedProjects() const override { return recent; }
    float CurrentZoomLevel() const override { return zoom; }
    bool CanZoomIn() const override { return zoom < 5.0f; }
    bool CanZoomOut() const override { return zoom > 0.25f; }
    bool CanUnzoom() const override { return zoom != 1.0f; }
    int GetPolyphony() const override { return voices; }
    bool EnableClientMenus() const override { return clientMenus; }
    bool IsWaitingForLogin() const override { return waitingForLogin; }
    bool IsDownloadingCatalogOrModules() const override { return downloading; }
    const juce::Array<TCatalogModuleCollection>* GetModulesCatalog() override { return &groups; }
    bool CanAddCatalogModulesToCabinet() override { return loggedIn; }
    bool HaveLoadedProfilerModeManufacturers() const override { return manufacturersLoaded; }
    juce::Array<TManufacturerInfo> GetProfilerManufacturers() const override { return manufacturers; }

    juce::Component component;
    juce::ApplicationCommandManager commands;
    juce::UndoManager undo;
    bool client = false, profiler = false;
    int buildState = 2;
    bool backgroundCompile = false, testSettings = false, debugging = false, executing = false, maximised = false;
    juce::StringArray recent;
    float zoom = 1.0f;
    int voices = 8;
    bool clientMenus = false, waitingForLogin = false, downloading = false, loggedIn = false;
    bool manufacturersLoaded = false;
    juce::Array<TCatalogModuleCollection> groups;
    juce::Array<TManufacturerInfo> manufacturers;
};

/** One menu entry as a test reads it. */
struct MenuEntry
{
    int id = 0;
    juce::String text;
    bool enabled = false;
    bool ticked = false;
    bool separator = false;
    bool command = false;
    std::shared_ptr<juce::PopupMenu> subMenu;
};

/** The top-level entries of a menu, in order. */
inline std::vector<MenuEntry> Entries (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;

    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
    {
        auto& item = it.getItem();
        MenuEntry entry;
        entry.id = item.itemID;
        entry.text = item.text;
        entry.enabled = item.isEnabled;
        entry.ticked = item.isTicked;
        entry.separator = item.isSeparator;
        entry.command = item.commandManager != nullptr;

        if (item.subMenu != nullptr)
            entry.subMenu = std::make_shared<juce::PopupMenu> (*item.subMenu);

        entries.push_back (entry);
    }

    return entries;
}

/** The entry with that id (searching nothing below the top level); an entry of id 0 when none. */
inline MenuEntry FindEntry (const juce::PopupMenu& menu, int id)
{
    for (auto& entry : Entries (menu))
        if (entry.id == id && ! entry.separator)
            return entry;

    return {};
}

/** The ids of the entries in order; a separator reads as -1 and a submenu as -2. */
inline std::vector<int> Ids (const juce::PopupMenu& menu)
{
    std::vector<int> ids;

    for (auto& entry : Entries (menu))
        ids.push_back (entry.separator ? -1 : (entry.subMenu != nullptr ? -2 : entry.id));

    return ids;
}

/** Every item of every menu of the bar, submenus included, in order (separators and submenu
    entries left out). */
inline std::vector<MenuEntry> AllItems (juce::MenuBarModel& model)
{
    std::vector<MenuEntry> items;
    std::function<void (const juce::PopupMenu&)> collect = [&] (const juce::PopupMenu& menu)
    {
        for (auto& entry : Entries (menu))
        {
            if (entry.subMenu != nullptr)
                collect (*entry.subMenu);
            else if (! entry.separator)
                items.push_back (entry);
        }
    };

    for (int index = 0; index < model.getMenuBarNames().size(); ++index)
        collect (model.getMenuForIndex (index, {}));

    return items;
}

/** What an item's enabled flag must read: the state of its menu, greyed while the command's
    feature is missing. */
inline bool Enabled (bool state, int id)
{
    return state && CommandIDs::IsAvailable (id);
}

/** The translated text of a key. */
inline juce::String T (const char* key)
{
    return juce::translate (key);
}
