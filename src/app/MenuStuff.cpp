/*
 * Fills the popup menus behind the main window's menu bar from the hub's state and passes a picked
 * item's id to the owner. UpdateMenus chooses between the designer's set and a client instance's
 * set, refills each menu object in place, then rebuilds the list of raw pointers and notifies the
 * bar. That list must keep the order of the bar titles, since the bar asks for a menu by position
 * alone. Item text, tick and enabled state come from the command table when a menu is filled, so a
 * change of state shows only after a refill.
 */
#include "MenuStuff.h"
#include "MainCommands.h"
#include "store/TCatItem.h"
#include "core/CommandIDs.h"
#include "prefs/LogLine.h"
#include "MainInterface.h"
#include "core/KorvaleObjects.h"
#include "patch/CabinetMgr.h"

namespace
{
// Groups past the 22nd get no submenu. UpdateDebuggerModeMenus fills categoryMenus up to this
// count before the listings index it by group, so raising the limit needs no other change there.
constexpr int numCategoryMenus = 22;

// Room for this many modules in each group's id range.
constexpr int maxModulesPerGroup = 1000;

/** Creates the menu when missing, else empties it. */
juce::PopupMenu& Fresh (std::unique_ptr<juce::PopupMenu>& menu)
{
    // Clearing in place keeps the menu's address, so pointers already in menuList stay valid when
    // a single menu is refilled.
    if (menu == nullptr)
        menu = std::make_unique<juce::PopupMenu>();
    else
        menu->clear();

    return *menu;
}

/** For each module of the group, how many modules of the group carry its name, ignoring case. */
juce::Array<int> CountNames (const juce::Array<TCatItem>& modules)
{
    // A module also counts itself, so a unique name gives 1: "Bass", "bass" and "Lead" give 2, 2
    // and 1. The result runs parallel to the modules and is read by the same index.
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
    // The order here must match the order in which UpdateMenus and UpdateDebuggerModeMenus fill
    // menuList.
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
    // The list is empty until the first UpdateMenus, and an index outside it gives an empty menu.
    // The bar receives a copy, so a later refill does not touch a menu that is already open.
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
    // Entering the bar refills the Edit menu, so undo and redo open with their current state. No
    // notification is needed, because menuList already points at this same menu object.
    if (isActive && IsRunningAsChildProcess())
        UpdateDebuggerModeEditMenu();
}

void CMainMenuBarModel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The source does not matter: each change message, such as one from an undo manager, rebuilds
    // the whole bar.
    UpdateMenus();
}

juce::String CMainMenuBarModel::FormatUnzoomLabel (float zoomLevel)
{
    // Single-precision product, a half rounding to the even neighbour.
    const float percent = zoomLevel * 100.0f;
    // Under the default rounding mode a zoom of 1.125 gives 112.5 and shows 112, while 0.875 gives
    // 87.5 and shows 88.
    const auto rounded = (long long) std::nearbyint (percent);
    return juce::translate ("menu_view:unzoom").replace ("$PCT$", juce::String (rounded));
}

//==============================================================================
juce::PopupMenu::Item CMainMenuBarModel::ItemFor (int id) const
{
    // The table is asked directly, without a command target, so this works before an owner is set.
    // The flags start at zero: an item is enabled and unticked unless the table says otherwise.
    juce::ApplicationCommandInfo info (id);
    CMainCommands::GetCommandInfo (globalsServer, id, info);

    juce::PopupMenu::Item item (info.shortName);
    item.itemID = id;
    item.isEnabled = (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    item.isTicked = (info.flags & juce::ApplicationCommandInfo::isTicked) != 0;
    return item;
}

void CMainMenuBarModel::AddCommand (juce::PopupMenu& menu, int id, const juce::String& label, bool menuAllows)
{
    // CreateMenuBar calls UpdateMenus before SetOwner, so the first build finds no owner here and
    // takes the path through ItemFor.
    auto* commands = globalsServer != nullptr ? globalsServer->GetCommandManager() : nullptr;

    // The main interface answers for its commands wherever the keyboard focus is.
    if (owner != nullptr && commands != nullptr && commands->getCommandForID (id) != nullptr && menuAllows)
    {
        // addCommandItem asks the first target for the command's current state while it builds the
        // row, so the owner must be set before that call. Null afterwards gives other callers the
        // usual search from the focused component.
        commands->setFirstCommandTarget (owner);
        menu.addCommandItem (commands, id, label);
        commands->setFirstCommandTarget (nullptr);
        return;
    }

    // A bar on its own, an item whose id is no registered command, or one its menu greys: the
    // same row, read here.
    auto item = ItemFor (id);
    item.commandManager = commands;
    // The menu can only take away: a command that the table disables stays grey even when
    // menuAllows is true.
    item.isEnabled = item.isEnabled && menuAllows;

    if (label.isNotEmpty())
        item.text = label;

    menu.addItem (std::move (item));
}

void CMainMenuBarModel::AddPlain (juce::PopupMenu& menu, int id, const juce::String& label)
{
    auto item = ItemFor (id);

    if (label.isNotEmpty())
        item.text = label;

    menu.addItem (std::move (item));
}

void CMainMenuBarModel::UpdateMenus()
{
    // A client instance has its own set of menus, and the designer's menus are never created in
    // it.
    if (IsRunningAsChildProcess())
    {
        UpdateDebuggerModeMenus();
        return;
    }

    FillFileMenu();
    FillEditMenu();
    FillBuildMenu();
    FillDebugMenu();
    FillViewMenu();
    FillHelpMenu();

    // The list only borrows the menus, which the unique pointers own. It is rebuilt after all the
    // fills, so every pointer is set, and the bar is told last, when list and titles agree again.
    menuList.clearQuick();
    menuList.addArray (
        { fileMenu.get(), editMenu.get(), buildMenu.get(), debugMenu.get(), viewMenu.get(), helpMenu.get() });
    menuItemsChanged();
}

void CMainMenuBarModel::FillFileMenu()
{
    auto& menu = Fresh (fileMenu);

    AddPlain (menu, CommandIDs::newProject);
    AddCommand (menu, CommandIDs::openProject);

    auto& recent = Fresh (recentMenu);

    if (globalsServer != nullptr)
    {
        // An item's id carries its position in the recent list: the third project gets
        // recentProject + 2. The ids therefore fit the list as it was when the menu was filled.
        const int count = juce::jmin (globalsServer->GetRecentlyOpenedProjects().size(), MaxRecentProjectsToShow());

        for (int n = 0; n < count; ++n)
            AddPlain (recent, CommandIDs::recentProject + n);
    }

    // The submenu is passed by value, so its items must be in place before this call. In test mode
    // the entry stays visible but cannot be opened.
    menu.addSubMenu (juce::translate ("menu:recent"), recent, ! InTestMode());
    menu.addSeparator();
    AddCommand (menu, CommandIDs::save);
    AddPlain (menu, CommandIDs::saveAs);
}

void CMainMenuBarModel::FillEditMenu()
{
    auto& menu = Fresh (editMenu);

    AddCommand (menu, CommandIDs::undo);
    AddCommand (menu, CommandIDs::redo);
    menu.addSeparator();
    AddCommand (menu, CommandIDs::find);
    AddPlain (menu, CommandIDs::skinEditor);

    // This is read at fill time. SetApplicationMenuExtras does not rebuild anything, so a change
    // there shows after the next UpdateMenus.
    if (applicationMenuExtras == nullptr)
    {
        menu.addSeparator();
        AddPlain (menu, CommandIDs::preferences);
    }
}

void CMainMenuBarModel::FillBuildMenu()
{
    auto& menu = Fresh (buildMenu);
    // Read once, so that both tests below see the same state: 2 adds the debugger item, 1 puts
    // Stop in the place of the test mode item, and other values do neither.
    const int state = GetBuildAndRunState();

    AddCommand (menu, CommandIDs::compile);

    if (globalsServer != nullptr && state == 2)
        AddCommand (menu, CommandIDs::debugger);

    // During a test run its item stops the run.
    if (state == 1)
        AddCommand (menu, CommandIDs::stop, juce::translate ("menu:stop running"));
    else
        AddCommand (menu, CommandIDs::testMode);

    AddCommand (menu, CommandIDs::profile);
    menu.addSeparator();
    AddPlain (menu, CommandIDs::exportSource);
    AddCommand (menu, CommandIDs::publish);
    menu.addSeparator();
    AddCommand (menu, CommandIDs::clearTestSettings);
}

void CMainMenuBarModel::FillDebugMenu()
{
    auto& menu = Fresh (debugMenu);

    AddCommand (menu, CommandIDs::pause);
    // The Debug menu's Stop is the debugger's: a test run is stopped from the Build menu.
    AddCommand (menu, CommandIDs::stop, {}, globalsServer != nullptr && globalsServer->IsDebuggingUnderway());
    menu.addSeparator();
    AddCommand (menu, CommandIDs::stepIn);
    AddCommand (menu, CommandIDs::stepOver);
    AddCommand (menu, CommandIDs::stepOut);
    menu.addSeparator();
    AddCommand (menu, CommandIDs::deleteBreakpoints);
}

void CMainMenuBarModel::FillViewMenu()
{
    auto& menu = Fresh (viewMenu);

    // Maximized panes leave a single restore item in place of the pane items. The loop relies on
    // the pane ids being consecutive from viewControls to viewOutput; an id inserted between them
    // becomes a menu item too.
    if (globalsServer != nullptr && globalsServer->AreAnyPanesMaximized())
        AddCommand (menu, CommandIDs::restorePanes);
    else
        for (int id = CommandIDs::viewControls; id <= CommandIDs::viewOutput; ++id)
            AddCommand (menu, id);

    menu.addSeparator();
    AddCommand (menu, CommandIDs::zoomIn);
    AddCommand (menu, CommandIDs::zoomOut);
    // The percentage is fixed into the text here, so a new zoom level needs a refill to show.
    AddPlain (menu, CommandIDs::unzoom, FormatUnzoomLabel (CurrentZoomLevel()));
    menu.addSeparator();

    auto& grid = Fresh (gridMenu);

    // The grid ids, like the snap ids below, must stay consecutive for these loops.
    for (int id = CommandIDs::gridOff; id <= CommandIDs::gridHP; ++id)
        AddCommand (grid, id);

    grid.addSeparator();

    for (int id = CommandIDs::snapLeft; id <= CommandIDs::snapBottom; ++id)
        AddPlain (grid, id);

    menu.addSubMenu (juce::translate ("menu_grid"), grid, true);
}

void CMainMenuBarModel::FillHelpMenu()
{
    auto& menu = Fresh (helpMenu);
    AddPlain (menu, CommandIDs::manual);
    menu.addSeparator();
    AddPlain (menu, CommandIDs::about);
}

//==============================================================================
void CMainMenuBarModel::UpdateDebuggerModeEditMenu()
{
    auto& menu = Fresh (editMenu);

    AddCommand (menu, CommandIDs::undo);
    AddCommand (menu, CommandIDs::redo);
    menu.addSeparator();
    AddCommand (menu, CommandIDs::tempo);
    menu.addSeparator();
    AddCommand (menu, CommandIDs::screenshot);
    AddCommand (menu, CommandIDs::screenshotHiRes);
}

void CMainMenuBarModel::UpdateDebuggerModeMenus()
{
    UpdateDebuggerModeEditMenu();

    auto& view = Fresh (viewMenu);
    AddCommand (view, CommandIDs::zoomIn);
    AddCommand (view, CommandIDs::zoomOut);
    AddPlain (view, CommandIDs::unzoom, FormatUnzoomLabel (CurrentZoomLevel()));
    view.addSeparator();
    AddCommand (view, CommandIDs::qwertyKeyboard);

    // FillModulesMenu appends to this menu and dereferences it without a test, so it must exist
    // and be empty first. The same goes for the category submenus prepared below.
    Fresh (modulesMenu);

    for (int i = 0; i < numCategoryMenus; ++i)
    {
        // OwnedArray gives null for an index past its end, so the first rebuild creates the
        // submenus and later ones only empty them.
        if (auto* submenu = categoryMenus[i])
            submenu->clear();
        else
            categoryMenus.add (new juce::PopupMenu());
    }

    FillModulesMenu();

    auto& polyphony = Fresh (polyphonyMenu);

    // The voice count is the offset from the base id: 4 voices is polyphony + 4, and the base id
    // itself makes no item.
    for (int n = 1; n <= 16; ++n)
        AddCommand (polyphony, CommandIDs::polyphony + n);

    // Same order as the client titles set in the constructor.
    menuList.clearQuick();
    menuList.addArray ({ editMenu.get(), viewMenu.get(), modulesMenu.get(), polyphonyMenu.get() });
    menuItemsChanged();
}

void CMainMenuBarModel::FillModulesMenu()
{
    auto* hub = globalsServer;
    auto& menu = *modulesMenu;

    // While logging in or downloading, the status item alone.
    if (hub != nullptr && (hub->IsWaitingForLogin() || hub->IsDownloadingCatalogOrModules()))
    {
        AddCommand (menu, CommandIDs::storeLogin);
        return;
    }

    // Modules are counted rather than groups: a catalog whose groups are all empty gives a total
    // of 0 and falls through to the login item.
    const auto* groups = hub != nullptr ? hub->GetModulesCatalog() : nullptr;
    int total = 0;

    if (groups != nullptr)
        for (auto& group : *groups)
            total += group.modules.size();

    // Groups can be non-null only when the hub is, which is why the hub is used here without its
    // own test.
    if (groups != nullptr && total > 0 && hub->CanAddCatalogModulesToCabinet())
    {
        if (hub->IsRunningAsProfilerClient())
        {
            // The filtered list is built once, after the manufacturers have arrived, and then kept
            // for the life of the model. Until then the listing below has no categories and adds
            // nothing.
            if (! bProfilerListBuilt && hub->HaveLoadedProfilerModeManufacturers())
                BuildProfilerModuleList (*groups);

            AddProfilerListing();
        }
        else
        {
            AddCatalogListing (*groups);
        }

        return;
    }

    AddCommand (menu, CommandIDs::storeLogin);
}

void CMainMenuBarModel::AddCatalogListing (const juce::Array<TCatalogModuleCollection>& groups)
{
    for (int g = 0; g < juce::jmin (groups.size(), numCategoryMenus); ++g)
    {
        const auto& group = groups.getReference (g);
        // The id encodes group and module: module 5 of group 2 gets catalogModule + 2005. The cap
        // of 1000 modules in the loop below keeps one group's ids out of the next group's range.
        const int base = CommandIDs::catalogModule + maxModulesPerGroup * g;

        // Skipping an empty group does not shift the others, because ids and submenus go by the
        // group's own index.
        if (group.modules.isEmpty())
            continue;

        auto counts = CountNames (group.modules);
        auto& submenu = *categoryMenus[g];

        for (int i = 0; i < juce::jmin (group.modules.size(), maxModulesPerGroup); ++i)
        {
            const auto& module = group.modules.getReference (i);
            auto label = module.name;

            // Names that occur more than once in the group get the manufacturer appended, so that
            // the rows can be told apart.
            if (counts[i] != 1)
                label << " (" << module.manufacturer << ")";

            AddCommand (submenu, base + i, label);
        }

        // The submenu is copied into the Modules menu, so this has to follow the loop that fills
        // it.
        modulesMenu->addSubMenu (group.title, submenu, true);
    }
}

void CMainMenuBarModel::AddProfilerListing()
{
    for (int k = 0; k < juce::jmin (profilerModules.size(), numCategoryMenus); ++k)
    {
        // Category k stands for catalog group k, since BuildProfilerModuleList adds a category for
        // every group it visits. The ids made here therefore equal those of AddCatalogListing for
        // the same modules.
        const auto& category = profilerModules.getReference (k);

        if (category.modules.isEmpty())
            continue;

        auto& submenu = *categoryMenus[k];

        for (auto& entry : category.modules)
        {
            auto label = entry.name;

            if (entry.bRepeatedName && category.title.isNotEmpty())
                label << " (" << category.title << ")";

            AddCommand (submenu, CommandIDs::catalogModule + maxModulesPerGroup * k + entry.catalogIndex, label);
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

                // Both name and id must match the same manufacturer entry. The id is compared as
                // text, hence the conversion above.
                for (auto& m : manufacturers)
                    if (m.name == module.manufacturer && m.id == makerId)
                        valid = true;

                if (! valid)
                    continue;

                // The index is the position in the unfiltered group: if modules 0 and 1 are
                // rejected, the next one keeps index 2 and its catalog id. The repeat mark also
                // looks at the whole group, so a rejected namesake still counts.
                category.modules.add ({ module.name, i, counts[i] != 1 });
                WriteLogLine ("Valid Profiler Module: name " + module.name + ", manufacturer = " + module.manufacturer +
                              ", manufacturer id = " + makerId);
            }
        }

        // Added even when no module passed, to keep category positions equal to group positions.
        // AddProfilerListing leaves the empty ones out.
        profilerModules.add (category);
    }

    bProfilerListBuilt = true;
}
