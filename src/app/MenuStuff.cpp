#include "MenuStuff.h"
#include "prefs/LogLine.h"
#include "MainInterface.h"
#include "KorvaleObjects.h"
#include "patch/CabinetMgr.h"

namespace
{
constexpr int numCategoryMenus = 22;

// Room for this many modules in each group's id range.
constexpr int maxModulesPerGroup = 1000;

/** Adds a copy of the template (which carries the command manager) with this id, text and state. */
void AddCommandItem (juce::PopupMenu& menu, juce::PopupMenu::Item& templ, int id, const juce::String& text,
                     bool enabled, bool ticked = false)
{
    templ.itemID = id;
    templ.text = text;
    templ.isEnabled = enabled;
    templ.isTicked = ticked;
    menu.addItem (templ);
}

/** Creates the menu when missing, else empties it. */
juce::PopupMenu& Fresh (std::unique_ptr<juce::PopupMenu>& menu)
{
    if (menu == nullptr)
        menu = std::make_unique<juce::PopupMenu>();
    else
        menu->clear();

    return *menu;
}

juce::String WithDescription (const juce::String& key, bool enabled, const juce::String& description)
{
    return enabled ? juce::translate (key) + " " + description : juce::translate (key);
}

/** For each module of the group, how many modules of the group carry its name, ignoring case. */
juce::Array<int> CountNames (const juce::Array<TCatItem>& modules)
{
    juce::Array<int> counts;

    for (auto& module : modules)
    {
        int count = 0;

        for (auto& other : modules)
            if (other.name.equalsIgnoreCase (module.name))
                ++count;

        counts.add (count);
    }

    return counts;
}
} // namespace

//==============================================================================
CMainMenuBarModel::CMainMenuBarModel (CGlobalsServer* server) : CGlobalsClient (server)
{
    const char* const designerTitles[] = { "menu:file",  "menu:edit", "menu:build",
                                           "menu:debug", "menu:view", "menu:help" };
    const char* const clientTitles[] = { "menu:edit", "menu:view", "menu:modules", "menu:polyphony" };

    if (IsRunningAsChildProcess())
        for (auto* key : clientTitles)
            barTitles.add (juce::translate (key));
    else
        for (auto* key : designerTitles)
            barTitles.add (juce::translate (key));
}

CMainMenuBarModel::~CMainMenuBarModel()
{
    menuList.clear();
    owner = nullptr;
    categoryMenus.clear();
}

juce::StringArray CMainMenuBarModel::getMenuBarNames()
{
    return barTitles;
}

juce::PopupMenu CMainMenuBarModel::getMenuForIndex (int index, const juce::String&)
{
    if (juce::isPositiveAndBelow (index, menuList.size()) && menuList[index] != nullptr)
        return *menuList[index];

    return {};
}

void CMainMenuBarModel::menuItemSelected (int menuItemID, int)
{
    if (owner != nullptr)
        owner->OnMenuItemSelected (menuItemID);
}

void CMainMenuBarModel::menuBarActivated (bool isActive)
{
    if (isActive && IsRunningAsChildProcess())
        UpdateDebuggerModeEditMenu();
}

void CMainMenuBarModel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    UpdateMenus();
}

juce::String CMainMenuBarModel::FormatUnzoomLabel (float zoomLevel)
{
    // Single-precision product, a half rounding to the even neighbour.
    const float percent = zoomLevel * 100.0f;
    const auto rounded = (long long) std::nearbyint (percent);
    return juce::translate ("menu_view:unzoom").replace ("$PCT$", juce::String (rounded));
}

//==============================================================================
void CMainMenuBarModel::UpdateMenus()
{
    if (IsRunningAsChildProcess())
    {
        UpdateDebuggerModeMenus();
        return;
    }

    juce::PopupMenu::Item templ;
    templ.commandManager = globalsServer != nullptr ? globalsServer->GetCommandManager() : nullptr;
    templ.isTicked = false;
    templ.isSectionHeader = false;

    FillFileMenu (templ);
    FillEditMenu (templ);
    FillBuildMenu (templ);
    FillDebugMenu (templ);
    FillViewMenu (templ);
    FillHelpMenu();

    menuList.clearQuick();
    menuList.addArray (
        { fileMenu.get(), editMenu.get(), buildMenu.get(), debugMenu.get(), viewMenu.get(), helpMenu.get() });
    menuItemsChanged();
}

void CMainMenuBarModel::FillFileMenu (juce::PopupMenu::Item& templ)
{
    const bool notTesting = ! InTestMode();
    auto& menu = Fresh (fileMenu);

    menu.addItem (1000, juce::translate ("menu:new"), notTesting);
    AddCommandItem (menu, templ, 1001, juce::translate ("menu:open"), notTesting);

    auto& recent = Fresh (recentMenu);

    if (globalsServer != nullptr)
    {
        const auto& projects = globalsServer->GetRecentlyOpenedProjects();
        const int count = juce::jmin (projects.size(), MaxRecentProjectsToShow());

        for (int n = 0; n < count; ++n)
            recent.addItem (11000 + n, projects[n], notTesting);
    }

    menu.addSubMenu (juce::translate ("menu:recent"), recent, notTesting);
    menu.addSeparator();
    AddCommandItem (menu, templ, 1003, juce::translate ("menu:save"), true);
    menu.addItem (1004, juce::translate ("menu:save as"), true);
}

void CMainMenuBarModel::FillEditMenu (juce::PopupMenu::Item& templ)
{
    auto& menu = Fresh (editMenu);
    auto* undo = GetUndoManager (false);
    const bool canUndo = undo != nullptr && undo->canUndo();
    const bool canRedo = undo != nullptr && undo->canRedo();

    AddCommandItem (menu, templ, 3000,
                    WithDescription ("menu:undo", canUndo, canUndo ? undo->getUndoDescription() : ""), canUndo);
    AddCommandItem (menu, templ, 3001,
                    WithDescription ("menu:redo", canRedo, canRedo ? undo->getRedoDescription() : ""), canRedo);
    menu.addSeparator();
    AddCommandItem (menu, templ, 3002, juce::translate ("menu:find"), true);
    menu.addItem (3003, juce::translate ("menu:skinEditor"), true);

    if (applicationMenuExtras == nullptr)
    {
        menu.addSeparator();
        menu.addItem (3004, juce::translate ("menu:prefs"), true);
    }
}

void CMainMenuBarModel::FillBuildMenu (juce::PopupMenu::Item& templ)
{
    auto& menu = Fresh (buildMenu);
    const bool hasHub = globalsServer != nullptr;
    const int state = GetBuildAndRunState();
    const bool building = state == 0, testing = state == 1, idle = state == 2;
    const bool backgroundCompile = hasHub && globalsServer->IsDoingBackgroundCompile();

    AddCommandItem (menu, templ, 5000, juce::translate ("menu:compile"), idle);

    if (hasHub && idle)
        AddCommandItem (menu, templ, 5002, juce::translate ("menu:debugger"), true);

    if (testing)
        AddCommandItem (menu, templ, 6002, juce::translate ("menu:stop running"), true);
    else if (idle)
        AddCommandItem (menu, templ, 5001, juce::translate ("menu:test mode"), true);
    else
        AddCommandItem (menu, templ, 5001, juce::translate ("menu:building"), false);

    AddCommandItem (menu, templ, 5003, juce::translate ("menu:profile"), idle);
    menu.addSeparator();
    menu.addItem (5004, juce::translate ("menu:export source"), true);
    AddCommandItem (menu, templ, 5006, juce::translate ("menu:publish"),
                    hasHub && (idle || (building && backgroundCompile)));
    menu.addSeparator();
    AddCommandItem (menu, templ, 5007, juce::translate ("menu.clearTestSettings"),
                    hasHub && globalsServer->ProjectHasTestModeSettings() && idle);
}

void CMainMenuBarModel::FillDebugMenu (juce::PopupMenu::Item& templ)
{
    auto& menu = Fresh (debugMenu);
    const bool debugging = globalsServer != nullptr && globalsServer->IsDebuggingUnderway();
    const bool running = globalsServer != nullptr && globalsServer->IsDebugExecutionUnderway();
    const bool paused = debugging && ! running;
    const bool executing = debugging && running;

    if (paused)
        AddCommandItem (menu, templ, 6001, juce::translate ("menu_debug:resume"), true);
    else
        AddCommandItem (menu, templ, 6001, juce::translate ("menu_debug:pause"), executing);

    AddCommandItem (menu, templ, 6002, juce::translate ("menu_debug:stop"), debugging);
    menu.addSeparator();
    AddCommandItem (menu, templ, 6003, juce::translate ("menu_debug:stepIn"), paused);
    AddCommandItem (menu, templ, 6004, juce::translate ("menu_debug:stepOver"), paused);
    AddCommandItem (menu, templ, 6005, juce::translate ("menu_debug:stepOut"), paused);
    menu.addSeparator();
    AddCommandItem (menu, templ, 6006, juce::translate ("menu_debug:deleteBreakpoints"), true);
}

void CMainMenuBarModel::FillViewMenu (juce::PopupMenu::Item& templ)
{
    auto& menu = Fresh (viewMenu);
    auto* hub = globalsServer;

    if (hub != nullptr && hub->AreAnyPanesMaximized())
    {
        AddCommandItem (menu, templ, 7005, juce::translate ("menu_view:restore"), true);
    }
    else
    {
        auto shown = [hub] (CBasePane* pane) { return hub != nullptr && hub->IsPaneVisible (pane); };

        AddCommandItem (menu, templ, 7000, juce::translate ("menu_view:controls"), true,
                        shown (hub != nullptr ? hub->GetControlsPane() : nullptr));
        AddCommandItem (menu, templ, 7001, juce::translate ("menu_view:design"), true,
                        shown (hub != nullptr ? hub->GetDesignPane() : nullptr));
        AddCommandItem (menu, templ, 7002, juce::translate ("menu_view:properties"), true,
                        shown (hub != nullptr ? hub->GetPropertiesPane() : nullptr));
        AddCommandItem (menu, templ, 7003, juce::translate ("menu_view:source"), true,
                        shown (hub != nullptr ? hub->GetSourceCodePane() : nullptr));
        AddCommandItem (menu, templ, 7004, juce::translate ("menu_view:output"), true,
                        shown (hub != nullptr ? hub->GetOutputPane() : nullptr));
    }

    menu.addSeparator();
    AddCommandItem (menu, templ, 7006, juce::translate ("menu_view:zoom in"), hub != nullptr && hub->CanZoomIn());
    AddCommandItem (menu, templ, 7007, juce::translate ("menu_view:zoom out"), hub != nullptr && hub->CanZoomOut());
    menu.addItem (7008, FormatUnzoomLabel (CurrentZoomLevel()), hub != nullptr && hub->CanUnzoom());
    menu.addSeparator();

    auto& grid = Fresh (gridMenu);
    const float size = hub != nullptr ? hub->GetGridSize() : 0.0f;
    const unsigned int snap = hub != nullptr ? hub->GetSnapToGridProperties() : 0u;

    AddCommandItem (grid, templ, 12000, juce::translate ("submenu_grid:off"), true, size <= 0.0f);
    AddCommandItem (grid, templ, 12001, juce::translate ("submenu_grid:10"), true, size == 10.0f);
    AddCommandItem (grid, templ, 12002, juce::translate ("submenu_grid:20"), true, size == 20.0f);
    AddCommandItem (grid, templ, 12003, juce::translate ("submenu_grid:hp"), true, size == 14.4f);
    grid.addSeparator();

    const char* const snapKeys[] = { "menu_grid:snapLeft", "menu_grid:snapRight", "menu_grid:snapTop",
                                     "menu_grid:snapBottom" };

    for (int side = 0; side < 4; ++side)
        grid.addItem (12004 + side, juce::translate (snapKeys[side]), size > 0.0f, (snap & (1u << side)) != 0);

    menu.addSubMenu (juce::translate ("menu_grid"), grid, true);
}

void CMainMenuBarModel::FillHelpMenu()
{
    auto& menu = Fresh (helpMenu);
    menu.addItem (9001, juce::translate ("menu:manual"), true);
    menu.addSeparator();
    menu.addItem (9000, juce::translate ("menu:about"), true);
}

//==============================================================================
void CMainMenuBarModel::UpdateDebuggerModeEditMenu()
{
    const bool enabled = globalsServer != nullptr && globalsServer->EnableClientMenus();

    juce::PopupMenu::Item templ;
    templ.commandManager = globalsServer != nullptr ? globalsServer->GetCommandManager() : nullptr;
    templ.isEnabled = enabled;

    auto& menu = Fresh (editMenu);

    juce::UndoManager* patchUndo = nullptr;

    if (auto* objects = GetKorvaleObjectStuff())
        if (objects->cabinetMgr != nullptr)
            patchUndo = &objects->cabinetMgr->undoManager;

    const bool canUndo = enabled && patchUndo != nullptr && patchUndo->canUndo();
    const bool canRedo = enabled && patchUndo != nullptr && patchUndo->canRedo();

    AddCommandItem (menu, templ, 3000,
                    WithDescription ("menu:undo", canUndo, canUndo ? patchUndo->getUndoDescription() : ""), canUndo);
    AddCommandItem (menu, templ, 3001,
                    WithDescription ("menu:redo", canRedo, canRedo ? patchUndo->getRedoDescription() : ""), canRedo);
    menu.addSeparator();
    AddCommandItem (menu, templ, 3007, juce::translate ("menu:tempo"), enabled);
    menu.addSeparator();
    AddCommandItem (menu, templ, 3008, juce::translate ("menu:screenshot"), true);
    AddCommandItem (menu, templ, 3009, juce::translate ("menu:screenshotHiRes"), true);
}

void CMainMenuBarModel::UpdateDebuggerModeMenus()
{
    auto* hub = globalsServer;
    const bool enabled = hub != nullptr && hub->EnableClientMenus();

    juce::PopupMenu::Item templ;
    templ.commandManager = hub != nullptr ? hub->GetCommandManager() : nullptr;
    templ.isEnabled = enabled;

    UpdateDebuggerModeEditMenu();

    auto& view = Fresh (viewMenu);
    AddCommandItem (view, templ, 7006, juce::translate ("menu_view:zoom in"), enabled && hub->CanZoomIn());
    AddCommandItem (view, templ, 7007, juce::translate ("menu_view:zoom out"), enabled && hub->CanZoomOut());
    view.addItem (7008, FormatUnzoomLabel (CurrentZoomLevel()), hub != nullptr && hub->CanUnzoom());
    view.addSeparator();
    AddCommandItem (view, templ, 7009, juce::translate ("menu:mtk"), true);

    Fresh (modulesMenu);

    for (int i = 0; i < numCategoryMenus; ++i)
    {
        if (auto* submenu = categoryMenus[i])
            submenu->clear();
        else
            categoryMenus.add (new juce::PopupMenu());
    }

    FillModulesMenu (templ);

    auto& polyphony = Fresh (polyphonyMenu);
    const int voices = hub != nullptr ? hub->GetPolyphony() : 8;

    for (int n = 1; n <= 16; ++n)
        AddCommandItem (polyphony, templ, 13000 + n, juce::String (n), enabled, n == voices);

    menuList.clearQuick();
    menuList.addArray ({ editMenu.get(), viewMenu.get(), modulesMenu.get(), polyphonyMenu.get() });
    menuItemsChanged();
}

void CMainMenuBarModel::FillModulesMenu (juce::PopupMenu::Item& templ)
{
    auto* hub = globalsServer;
    auto& menu = *modulesMenu;
    const bool enabled = hub != nullptr && hub->EnableClientMenus();

    if (hub != nullptr && hub->IsWaitingForLogin())
    {
        AddCommandItem (menu, templ, 3005, juce::translate ("menu:loggingIn"), false);
        return;
    }

    if (hub != nullptr && hub->IsDownloadingCatalogOrModules())
    {
        AddCommandItem (menu, templ, 3005, juce::translate ("menu:downloadingModules"), false);
        return;
    }

    const auto* groups = hub != nullptr ? hub->GetModulesCatalog() : nullptr;
    int total = 0;

    if (groups != nullptr)
        for (auto& group : *groups)
            total += group.modules.size();

    if (groups != nullptr && total > 0 && hub->CanAddCatalogModulesToCabinet())
    {
        if (hub->IsRunningAsProfilerClient())
        {
            if (! bProfilerListBuilt && hub->HaveLoadedProfilerModeManufacturers())
                BuildProfilerModuleList (*groups);

            AddProfilerListing (enabled);
        }
        else
        {
            AddCatalogListing (*groups, enabled);
        }

        return;
    }

    AddCommandItem (menu, templ, 3005, juce::translate ("menu:noModules"), enabled);
}

void CMainMenuBarModel::AddCatalogListing (const juce::Array<TCatalogModuleCollection>& groups, bool enabled)
{
    juce::PopupMenu::Item templ;
    templ.commandManager = globalsServer->GetCommandManager();

    for (int g = 0; g < juce::jmin (groups.size(), numCategoryMenus); ++g)
    {
        const auto& group = groups.getReference (g);
        const int base = 14000 + 1000 * g;

        if (group.modules.isEmpty())
            continue;

        auto counts = CountNames (group.modules);
        auto& submenu = *categoryMenus[g];

        for (int i = 0; i < juce::jmin (group.modules.size(), maxModulesPerGroup); ++i)
        {
            const auto& module = group.modules.getReference (i);
            auto label = module.name;

            if (counts[i] != 1)
                label << " (" << module.manufacturer << ")";

            AddCommandItem (submenu, templ, base + i, label, enabled);
        }

        modulesMenu->addSubMenu (group.title, submenu, true);
    }
}

void CMainMenuBarModel::AddProfilerListing (bool enabled)
{
    juce::PopupMenu::Item templ;
    templ.commandManager = globalsServer->GetCommandManager();

    for (int k = 0; k < juce::jmin (profilerModules.size(), numCategoryMenus); ++k)
    {
        const auto& category = profilerModules.getReference (k);

        if (category.modules.isEmpty())
            continue;

        auto& submenu = *categoryMenus[k];

        for (auto& entry : category.modules)
        {
            auto label = entry.name;

            if (entry.bRepeatedName && category.title.isNotEmpty())
                label << " (" << category.title << ")";

            AddCommandItem (submenu, templ, 14000 + 1000 * k + entry.catalogIndex, label, enabled);
        }

        modulesMenu->addSubMenu (category.title, submenu, true);
    }
}

void CMainMenuBarModel::BuildProfilerModuleList (const juce::Array<TCatalogModuleCollection>& groups)
{
    profilerModules.clear();
    WriteLogLine ("Initializing modules list: associated manufacturers");

    const auto manufacturers = globalsServer->GetProfilerManufacturers();

    for (auto& m : manufacturers)
        WriteLogLine ("Manufacturer: id = <" + m.id + "> name = <" + m.name + ">  slug = <" + m.slug + ">  site = <" +
             m.website + ">");

    for (int g = 0; g < juce::jmin (groups.size(), numCategoryMenus); ++g)
    {
        const auto& group = groups.getReference (g);
        TProfilerModuleCategory category;
        category.title = group.title;

        if (! group.modules.isEmpty())
        {
            auto counts = CountNames (group.modules);

            for (int i = 0; i < juce::jmin (group.modules.size(), maxModulesPerGroup); ++i)
            {
                const auto& module = group.modules.getReference (i);
                const auto makerId = juce::String (module.manufacturerID);
                bool valid = false;

                for (auto& m : manufacturers)
                    if (m.name == module.manufacturer && m.id == makerId)
                        valid = true;

                if (! valid)
                    continue;

                category.modules.add ({ module.name, i, counts[i] != 1 });
                WriteLogLine ("Valid Profiler Module: name " + module.name + ", manufacturer = " + module.manufacturer +
                     ", manufacturer id = " + makerId);
            }
        }

        profilerModules.add (category);
    }

    bProfilerListBuilt = true;
}
