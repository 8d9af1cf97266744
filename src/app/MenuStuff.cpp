#include "MenuStuff.h"
#include "store/TCatItem.h"
#include "core/CommandIDs.h"
#include "prefs/LogLine.h"
#include "MainInterface.h"
#include "core/KorvaleObjects.h"
#include "patch/CabinetMgr.h"

namespace
{
constexpr int numCategoryMenus = 22;

// Room for this many modules in each group's id range.
constexpr int maxModulesPerGroup = 1000;

/** Adds a copy of the template (which carries the command manager) with this id, text and state;
    a command whose feature is missing is greyed whatever its state. */
void AddCommandItem (juce::PopupMenu& menu, juce::PopupMenu::Item& templ, int id, const juce::String& text,
                     bool enabled, bool ticked = false)
{
    templ.itemID = id;
    templ.text = text;
    templ.isEnabled = enabled && CommandIDs::IsAvailable (id);
    templ.isTicked = ticked;
    menu.addItem (templ);
}

/** Adds an item that shows no key press, greyed as a command item is. */
void AddPlainItem (juce::PopupMenu& menu, int id, const juce::String& text, bool enabled, bool ticked = false)
{
    menu.addItem (id, text, enabled && CommandIDs::IsAvailable (id), ticked);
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

    AddPlainItem (menu, CommandIDs::newProject, juce::translate ("menu:new"), notTesting);
    AddCommandItem (menu, templ, CommandIDs::openProject, juce::translate ("menu:open"), notTesting);

    auto& recent = Fresh (recentMenu);

    if (globalsServer != nullptr)
    {
        const auto& projects = globalsServer->GetRecentlyOpenedProjects();
        const int count = juce::jmin (projects.size(), MaxRecentProjectsToShow());

        for (int n = 0; n < count; ++n)
            AddPlainItem (recent, CommandIDs::recentProject + n, projects[n], notTesting);
    }

    menu.addSubMenu (juce::translate ("menu:recent"), recent, notTesting);
    menu.addSeparator();
    AddCommandItem (menu, templ, CommandIDs::save, juce::translate ("menu:save"), true);
    AddPlainItem (menu, CommandIDs::saveAs, juce::translate ("menu:save as"), true);
}

void CMainMenuBarModel::FillEditMenu (juce::PopupMenu::Item& templ)
{
    auto& menu = Fresh (editMenu);
    auto* undo = globalsServer != nullptr ? globalsServer->GetEditUndoManager() : nullptr;
    const bool canUndo = undo != nullptr && undo->canUndo();
    const bool canRedo = undo != nullptr && undo->canRedo();

    AddCommandItem (menu, templ, CommandIDs::undo,
                    WithDescription ("menu:undo", canUndo, canUndo ? undo->getUndoDescription() : ""), canUndo);
    AddCommandItem (menu, templ, CommandIDs::redo,
                    WithDescription ("menu:redo", canRedo, canRedo ? undo->getRedoDescription() : ""), canRedo);
    menu.addSeparator();
    AddCommandItem (menu, templ, CommandIDs::find, juce::translate ("menu:find"), true);
    AddPlainItem (menu, CommandIDs::skinEditor, juce::translate ("menu:skinEditor"), true);

    if (applicationMenuExtras == nullptr)
    {
        menu.addSeparator();
        AddPlainItem (menu, CommandIDs::preferences, juce::translate ("menu:prefs"), true);
    }
}

void CMainMenuBarModel::FillBuildMenu (juce::PopupMenu::Item& templ)
{
    auto& menu = Fresh (buildMenu);
    const bool hasHub = globalsServer != nullptr;
    const int state = GetBuildAndRunState();
    const bool building = state == 0, testing = state == 1, idle = state == 2;
    const bool backgroundCompile = hasHub && globalsServer->IsDoingBackgroundCompile();

    AddCommandItem (menu, templ, CommandIDs::compile, juce::translate ("menu:compile"), idle);

    if (hasHub && idle)
        AddCommandItem (menu, templ, CommandIDs::debugger, juce::translate ("menu:debugger"), true);

    if (testing)
        AddCommandItem (menu, templ, CommandIDs::stop, juce::translate ("menu:stop running"), true);
    else if (idle)
        AddCommandItem (menu, templ, CommandIDs::testMode, juce::translate ("menu:test mode"), true);
    else
        AddCommandItem (menu, templ, CommandIDs::testMode, juce::translate ("menu:building"), false);

    AddCommandItem (menu, templ, CommandIDs::profile, juce::translate ("menu:profile"), idle);
    menu.addSeparator();
    AddPlainItem (menu, CommandIDs::exportSource, juce::translate ("menu:export source"), true);
    AddCommandItem (menu, templ, CommandIDs::publish, juce::translate ("menu:publish"),
                    hasHub && (idle || (building && backgroundCompile)));
    menu.addSeparator();
    AddCommandItem (menu, templ, CommandIDs::clearTestSettings, juce::translate ("menu.clearTestSettings"),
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
        AddCommandItem (menu, templ, CommandIDs::pause, juce::translate ("menu_debug:resume"), true);
    else
        AddCommandItem (menu, templ, CommandIDs::pause, juce::translate ("menu_debug:pause"), executing);

    AddCommandItem (menu, templ, CommandIDs::stop, juce::translate ("menu_debug:stop"), debugging);
    menu.addSeparator();
    AddCommandItem (menu, templ, CommandIDs::stepIn, juce::translate ("menu_debug:stepIn"), paused);
    AddCommandItem (menu, templ, CommandIDs::stepOver, juce::translate ("menu_debug:stepOver"), paused);
    AddCommandItem (menu, templ, CommandIDs::stepOut, juce::translate ("menu_debug:stepOut"), paused);
    menu.addSeparator();
    AddCommandItem (menu, templ, CommandIDs::deleteBreakpoints, juce::translate ("menu_debug:deleteBreakpoints"), true);
}

void CMainMenuBarModel::FillViewMenu (juce::PopupMenu::Item& templ)
{
    auto& menu = Fresh (viewMenu);
    auto* hub = globalsServer;

    if (hub != nullptr && hub->AreAnyPanesMaximized())
    {
        AddCommandItem (menu, templ, CommandIDs::restorePanes, juce::translate ("menu_view:restore"), true);
    }
    else
    {
        auto shown = [hub] (CBasePane* pane) { return hub != nullptr && hub->IsPaneVisible (pane); };

        AddCommandItem (menu, templ, CommandIDs::viewControls, juce::translate ("menu_view:controls"), true,
                        shown (hub != nullptr ? hub->GetControlsPane() : nullptr));
        AddCommandItem (menu, templ, CommandIDs::viewDesign, juce::translate ("menu_view:design"), true,
                        shown (hub != nullptr ? hub->GetDesignPane() : nullptr));
        AddCommandItem (menu, templ, CommandIDs::viewProperties, juce::translate ("menu_view:properties"), true,
                        shown (hub != nullptr ? hub->GetPropertiesPane() : nullptr));
        AddCommandItem (menu, templ, CommandIDs::viewSource, juce::translate ("menu_view:source"), true,
                        shown (hub != nullptr ? hub->GetSourceCodePane() : nullptr));
        AddCommandItem (menu, templ, CommandIDs::viewOutput, juce::translate ("menu_view:output"), true,
                        shown (hub != nullptr ? hub->GetOutputPane() : nullptr));
    }

    menu.addSeparator();
    AddCommandItem (menu, templ, CommandIDs::zoomIn, juce::translate ("menu_view:zoom in"),
                    hub != nullptr && hub->CanZoomIn());
    AddCommandItem (menu, templ, CommandIDs::zoomOut, juce::translate ("menu_view:zoom out"),
                    hub != nullptr && hub->CanZoomOut());
    AddPlainItem (menu, CommandIDs::unzoom, FormatUnzoomLabel (CurrentZoomLevel()), hub != nullptr && hub->CanUnzoom());
    menu.addSeparator();

    auto& grid = Fresh (gridMenu);
    const float size = hub != nullptr ? hub->GetGridSize() : 0.0f;
    const unsigned int snap = hub != nullptr ? hub->GetSnapToGridProperties() : 0u;

    AddCommandItem (grid, templ, CommandIDs::gridOff, juce::translate ("submenu_grid:off"), true, size <= 0.0f);
    AddCommandItem (grid, templ, CommandIDs::grid10, juce::translate ("submenu_grid:10"), true, size == 10.0f);
    AddCommandItem (grid, templ, CommandIDs::grid20, juce::translate ("submenu_grid:20"), true, size == 20.0f);
    AddCommandItem (grid, templ, CommandIDs::gridHP, juce::translate ("submenu_grid:hp"), true, size == 14.4f);
    grid.addSeparator();

    const char* const snapKeys[] = { "menu_grid:snapLeft", "menu_grid:snapRight", "menu_grid:snapTop",
                                     "menu_grid:snapBottom" };

    for (int side = 0; side < 4; ++side)
        AddPlainItem (grid, CommandIDs::snapLeft + side, juce::translate (snapKeys[side]), size > 0.0f,
                      (snap & (1u << side)) != 0);

    menu.addSubMenu (juce::translate ("menu_grid"), grid, true);
}

void CMainMenuBarModel::FillHelpMenu()
{
    auto& menu = Fresh (helpMenu);
    AddPlainItem (menu, CommandIDs::manual, juce::translate ("menu:manual"), true);
    menu.addSeparator();
    AddPlainItem (menu, CommandIDs::about, juce::translate ("menu:about"), true);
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

    AddCommandItem (menu, templ, CommandIDs::undo,
                    WithDescription ("menu:undo", canUndo, canUndo ? patchUndo->getUndoDescription() : ""), canUndo);
    AddCommandItem (menu, templ, CommandIDs::redo,
                    WithDescription ("menu:redo", canRedo, canRedo ? patchUndo->getRedoDescription() : ""), canRedo);
    menu.addSeparator();
    AddCommandItem (menu, templ, CommandIDs::tempo, juce::translate ("menu:tempo"), enabled);
    menu.addSeparator();
    AddCommandItem (menu, templ, CommandIDs::screenshot, juce::translate ("menu:screenshot"), true);
    AddCommandItem (menu, templ, CommandIDs::screenshotHiRes, juce::translate ("menu:screenshotHiRes"), true);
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
    AddCommandItem (view, templ, CommandIDs::zoomIn, juce::translate ("menu_view:zoom in"),
                    enabled && hub->CanZoomIn());
    AddCommandItem (view, templ, CommandIDs::zoomOut, juce::translate ("menu_view:zoom out"),
                    enabled && hub->CanZoomOut());
    AddPlainItem (view, CommandIDs::unzoom, FormatUnzoomLabel (CurrentZoomLevel()), hub != nullptr && hub->CanUnzoom());
    view.addSeparator();
    AddCommandItem (view, templ, CommandIDs::qwertyKeyboard, juce::translate ("menu:mtk"), true);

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
        AddCommandItem (polyphony, templ, CommandIDs::polyphony + n, juce::String (n), enabled, n == voices);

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
        AddCommandItem (menu, templ, CommandIDs::storeLogin, juce::translate ("menu:loggingIn"), false);
        return;
    }

    if (hub != nullptr && hub->IsDownloadingCatalogOrModules())
    {
        AddCommandItem (menu, templ, CommandIDs::storeLogin, juce::translate ("menu:downloadingModules"), false);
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

    AddCommandItem (menu, templ, CommandIDs::storeLogin, juce::translate ("menu:noModules"), enabled);
}

void CMainMenuBarModel::AddCatalogListing (const juce::Array<TCatalogModuleCollection>& groups, bool enabled)
{
    juce::PopupMenu::Item templ;
    templ.commandManager = globalsServer->GetCommandManager();

    for (int g = 0; g < juce::jmin (groups.size(), numCategoryMenus); ++g)
    {
        const auto& group = groups.getReference (g);
        const int base = CommandIDs::catalogModule + maxModulesPerGroup * g;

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

            AddCommandItem (submenu, templ, CommandIDs::catalogModule + maxModulesPerGroup * k + entry.catalogIndex,
                            label, enabled);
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
