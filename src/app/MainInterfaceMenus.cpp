// The main interface's command table and command handler, and what the menus ask of it.
#include "MainInterface.h"
#include "MenuStuff.h"
#include "designer_ui/PaneManager.h"
#include "designer_ui/DetachedWindow.h"
#include "KorvaleObjects.h"
#include "document/EditableModule.h"
#include "host_ui/DialogLayer.h"
#include "patch/CabinetMgr.h"

namespace
{
struct TCommand
{
    int id;
    const char* nameKey;
    const char* category;
};

// Every command of the designer's menus; the key presses of the command table go with them.
const TCommand designerCommands[] = {
    { 1000, "menu:new", "File" },
    { 1001, "menu:open", "File" },
    { 1003, "menu:save", "File" },
    { 1004, "menu:save as", "File" },
    { 3000, "menu:undo", "Edit" },
    { 3001, "menu:redo", "Edit" },
    { 3002, "menu:find", "Edit" },
    { 3003, "menu:skinEditor", "Edit" },
    { 3004, "menu:prefs", "Edit" },
    { 5000, "menu:compile", "Build" },
    { 5001, "menu:test mode", "Build" },
    { 5002, "menu:debugger", "Build" },
    { 5003, "menu:profile", "Build" },
    { 5004, "menu:export source", "Build" },
    { 5006, "menu:publish", "Build" },
    { 5007, "menu.clearTestSettings", "Build" },
    { 6001, "menu_debug:pause", "Debug" },
    { 6002, "menu_debug:stop", "Debug" },
    { 6003, "menu_debug:stepIn", "Debug" },
    { 6004, "menu_debug:stepOver", "Debug" },
    { 6005, "menu_debug:stepOut", "Debug" },
    { 6006, "menu_debug:deleteBreakpoints", "Debug" },
    { 7000, "menu_view:controls", "View" },
    { 7001, "menu_view:design", "View" },
    { 7002, "menu_view:properties", "View" },
    { 7003, "menu_view:source", "View" },
    { 7004, "menu_view:output", "View" },
    { 7005, "menu_view:restore", "View" },
    { 7006, "menu_view:zoom in", "View" },
    { 7007, "menu_view:zoom out", "View" },
    { 7008, "menu_view:unzoom", "View" },
    { 10005, "menu_view:zoom in", "View" },
    { 10006, "menu_view:zoom in", "View" },
    { 10007, "menu_view:zoom out", "View" },
    { 9000, "menu:about", "Help" },
    { 9001, "menu:manual", "Help" },
    { 12000, "submenu_grid:off", "View" },
    { 12001, "submenu_grid:10", "View" },
    { 12002, "submenu_grid:20", "View" },
    { 12003, "submenu_grid:hp", "View" },
    { 12004, "menu_grid:snapLeft", "View" },
    { 12005, "menu_grid:snapRight", "View" },
    { 12006, "menu_grid:snapTop", "View" },
    { 12007, "menu_grid:snapBottom", "View" },
    { 10015, "menu_popup:selection_rects", "View" },
};

const TCommand clientCommands[] = {
    { 3000, "menu:undo", "Edit" },           { 3001, "menu:redo", "Edit" },
    { 3005, "menu:noModules", "Modules" },   { 3007, "menu:tempo", "Edit" },
    { 3008, "menu:screenshot", "Edit" },     { 3009, "menu:screenshotHiRes", "Edit" },
    { 7006, "menu_view:zoom in", "View" },   { 7007, "menu_view:zoom out", "View" },
    { 7008, "menu_view:unzoom", "View" },    { 7009, "menu:mtk", "View" },
    { 10005, "menu_view:zoom in", "View" },  { 10006, "menu_view:zoom in", "View" },
    { 10007, "menu_view:zoom out", "View" },
};

constexpr auto command = juce::ModifierKeys::commandModifier;
} // namespace

//==============================================================================
void CMainInterface::UpdateMenus()
{
    if (menuBarModel != nullptr)
        menuBarModel->UpdateMenus();
}

void CMainInterface::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    if (IsRunningAsChildProcess())
    {
        for (auto& c : clientCommands)
            commands.add (c.id);

        for (int n = 1; n <= 16; ++n)
            commands.add (13000 + n);

        return;
    }

    for (auto& c : designerCommands)
        commands.add (c.id);
}

void CMainInterface::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    if (commandID > 13000 && commandID <= 13016)
    {
        result.setInfo (juce::String (commandID - 13000), {}, "Polyphony", 0);
        result.setActive (bClientMenusEnabled);
        result.setTicked (commandID - 13000 == polyphony);
        return;
    }

    const bool client = IsRunningAsChildProcess();

    for (auto& c : client ? juce::Array<TCommand> (clientCommands, juce::numElementsInArray (clientCommands))
                          : juce::Array<TCommand> (designerCommands, juce::numElementsInArray (designerCommands)))
    {
        if (c.id != commandID)
            continue;

        result.setInfo (juce::translate (c.nameKey), juce::translate (c.nameKey), c.category, 0);
        break;
    }

    // A client instance's key presses are the main window's; the designer's are the defaults here.
    if (! client)
    {
        const bool notTesting = ! InTestMode();
        const bool idle = GetBuildAndRunState() == 2;

        switch (commandID)
        {
            case 1000:
            case 1001:
                result.setActive (notTesting);
                break;
            case 5000:
            case 5003:
                result.setActive (idle);
                break;
            case 7006:
            case 10005:
            case 10006:
                result.setActive (CanZoomIn());
                break;
            case 7007:
            case 10007:
                result.setActive (CanZoomOut());
                break;
            case 7008:
                result.setActive (CanUnzoom());
                break;
            case 10015:
                result.setTicked (AreSelectionRectsEnabled());
                break;
            default:
                break;
        }

        switch (commandID)
        {
            case 1001:
                result.addDefaultKeypress ('o', command);
                break;
            case 1003:
                result.addDefaultKeypress ('s', command);
                break;
            case 3002:
                result.addDefaultKeypress ('f', command);
                break;
            case 7006:
                result.addDefaultKeypress ('+', command);
                break;
            case 7007:
                result.addDefaultKeypress ('-', command);
                break;
            case 10005:
                result.addDefaultKeypress ('=', command);
                break;
            case 10006:
                result.addDefaultKeypress (juce::KeyPress::numberPadAdd, command);
                break;
            case 10007:
                result.addDefaultKeypress (juce::KeyPress::numberPadSubtract, command);
                break;
            default:
                break;
        }
    }
}

bool CMainInterface::OnMenuItemSelected (int id)
{
    if (IsRunningAsChildProcess())
        return DoClientMenuCommand (id);

    return DoDesignerMenuCommand (id);
}

bool CMainInterface::DoCommonMenuCommand (int id)
{
    switch (id)
    {
        case 7006:
        case 10005:
        case 10006:
            if (CanZoomIn())
                designPane->ZoomIn();
            break;
        case 7007:
        case 10007:
            if (CanZoomOut())
                designPane->ZoomOut();
            break;
        case 7008:
            if (CanUnzoom())
                designPane->Zoom (1.0f);
            break;
        default:
            return false;
    }

    // The project keeps the zoom it was last shown at.
    if (moduleDocument != nullptr)
        moduleDocument->OnZoomChange (CurrentZoomLevel());

    UpdateMenus();
    return true;
}

bool CMainInterface::DoDesignerMenuCommand (int id)
{
    static const float gridSizes[] = { 0.0f, 10.0f, 20.0f, 14.4f };

    if (DoCommonMenuCommand (id))
        return true;

    if (id >= 11000 && id < 11000 + MaxRecentProjectsToShow())
    {
        const int n = id - 11000;

        if (n < recentProjects.size() && ! InTestMode())
            OpenProjectFromMenu (juce::File (recentProjects[n]));

        return true;
    }

    if (id == 10015)
    {
        ToggleSelectionRectVisiblity();
        return true;
    }

    if (id >= 12000 && id <= 12003)
    {
        SetGridSize (gridSizes[id - 12000]);
        return true;
    }

    if (id >= 12004 && id <= 12007)
    {
        // Left, right, top, bottom: a side switched on switches its opposite side off.
        const unsigned int side = 1u << (id - 12004);
        const unsigned int opposite = (id == 12004 || id == 12006) ? side << 1 : side >> 1;
        const unsigned int edgeBit = id <= 12005 ? (1u << 4) : (1u << 5);
        auto flags = snapToGridProperties;

        if ((flags & side) != 0)
            flags &= ~side;
        else
            flags = (flags | side) & ~opposite & ~edgeBit;

        SetSnapToGridProperties (flags);
        UpdateMenus();
        return true;
    }

    switch (id)
    {
        case 1000:
            if (! InTestMode() && QueryDirtyProject())
            {
                OnNewProject();
                UpdateMenus();
            }
            return true;

        case 1001:
        {
            if (InTestMode())
                return true;

            auto answer = DialogLayer::ShowModal (
                DialogLayer::MakeFileChooser (juce::translate ("Open"), GetProjectsFolder(), "*.kmod", false));

            if (! answer.files.isEmpty() && answer.files.getFirst() != juce::File())
                OpenProjectFromMenu (answer.files.getFirst());

            return true;
        }

        case 1003:
        {
            if (currentProjectFile.existsAsFile())
            {
                auto file = currentProjectFile;
                SaveAs (file);
            }
            else
            {
                SaveAs();
            }

            UpdateMenus();
            return true;
        }

        case 1004:
            SaveAs();
            return true;

        case 3000:
        case 3001:
        {
            auto& flag = id == 3000 ? bUndoUnderway : bRedoUnderway;
            flag = true;

            if (id == 3000)
                undoManager.undo();
            else
                undoManager.redo();

            flag = false;
            UpdateMenus();
            return true;
        }

        case 7000:
        case 7001:
        case 7002:
        case 7003:
        case 7004:
        {
            CBasePane* panes[] = { GetControlsPane(), GetDesignPane(), GetPropertiesPane(), GetSourceCodePane(),
                                   GetOutputPane() };

            if (auto* pane = panes[id - 7000]; pane != nullptr && paneManager != nullptr)
                paneManager->TogglePaneVisibility (pane);

            UpdateMenus();
            return true;
        }

        case 7005:
        {
            juce::Array<CBasePane*> maximised;

            if (paneManager != nullptr)
                for (auto* row : paneManager->GetRows())
                    for (auto* entry : row->openPanes)
                        if (entry->pane != nullptr && entry->pane->GetState() == 2)
                            maximised.add (entry->pane);

            for (auto* pane : maximised)
                paneManager->OnPaneRestored (pane);

            UpdateMenus();
            return true;
        }

        // Commands whose parts come with later work: they are taken so that no other target
        // acts on them.
        case 3002: // Hook: the source pane's find bar.
        case 3003: // Hook: the skin editor.
        case 3004: // Hook: the preferences dialog.
        case 5000: // Hook: the pre-compile save and a compile.
        case 5001: // Hook: build and run in the test cabinet.
        case 5002: // Hook: build and run under the debugger.
        case 5003: // Hook: build and run in a profiling client.
        case 5004: // Hook: export the module source.
        case 5006: // Hook: publish once the package name is valid.
        case 5007: // Hook: clear the saved test-mode settings.
        case 6001: // Hook: pause or resume the debuggee.
        case 6002: // Hook: stop debugging or the test run.
        case 6003: // Hook: step in.
        case 6004: // Hook: step over.
        case 6005: // Hook: step out.
        case 6006: // Hook: delete every breakpoint.
        case 9000: // Hook: the about box.
        case 9001: // Hook: the manual.
            return true;

        default:
            return false;
    }
}

bool CMainInterface::DoClientMenuCommand (int id)
{
    if (DoCommonMenuCommand (id))
        return true;

    if (id > 13000 && id <= 13016)
    {
        SetPolyphony (id - 13000);
        UpdateMenus();
        return true;
    }

    if (id >= 14000 && id <= 999999)
    {
        const int group = (id - 14000) / 1000;
        const int index = (id - 14000) % 1000;
        juce::ignoreUnused (group, index);
        // Hook: the catalog module modulesCatalog[group].modules[index] is added to the first
        // cabinet of the cabinet manager.
        return true;
    }

    switch (id)
    {
        case 3000:
        case 3001:
            if (korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr)
            {
                auto& patchUndo = korvaleObjects->cabinetMgr->undoManager;

                if (id == 3000)
                    patchUndo.undo();
                else
                    patchUndo.redo();

                // Hook: the cabinets are realigned.
            }

            UpdateMenus();
            return true;

        case 3005:
            bWaitingForLogin = true;
            // Hook: the store web client starts and reports the login through the action dispatcher.
            UpdateMenus();
            return true;

        case 3007: // Hook: the tempo dialog.
        case 3008: // Hook: a screenshot at normal resolution.
        case 3009: // Hook: a screenshot at high resolution.
        case 7009: // Hook: the on-screen QWERTY keyboard.
            return true;

        default:
            return false;
    }
}

//==============================================================================
void CMainInterface::SetPolyphony (int voices)
{
    if (voices < 1 || voices > 16)
        return;

    polyphony = voices;
    // Hook: a client instance hands the count to the Java side (making the record's Java twin first).
}

bool CMainInterface::IsPaneVisible (const CBasePane* pane) const
{
    if (paneManager == nullptr || pane == nullptr)
        return false;

    if (pane->IsDetached())
        if (auto* window = pane->GetDetachedWindow())
            return window->isVisible() && ! window->isMinimised();

    return pane->isVisible();
}

bool CMainInterface::AreAnyPanesMaximized() const
{
    if (paneManager == nullptr)
        return false;

    for (auto* row : paneManager->GetRows())
        for (auto* entry : row->openPanes)
            if (entry->pane != nullptr && entry->pane->isVisible() && entry->pane->GetState() == 2)
                return true;

    return false;
}

bool CMainInterface::CanAddCatalogModulesToCabinet()
{
    return KorvaleWeb::GetInstance()->GetUserName().isNotEmpty();
}

void CMainInterface::LoadModulesCatalog()
{
    static const char* const categoryKeys[] = { "cat:Controller",    "cat:cvProc",   "cat:Drums",     "cat:Effect",
                                                "cat:envGen",        "cat:filter",   "cat:inst",      "cat:io",
                                                "cat:logic",         "cat:meter",    "cat:MIDI",      "cat:mixer",
                                                "cat:osc",           "cat:polyUtil", "cat:Processor", "cat:seq",
                                                "cat:Source",        "cat:switch",   "cat:Utility",   "cat:visual",
                                                "cat:inDevelopment", "cat:inBeta" };
    modulesCatalog.clear();

    for (auto* key : categoryKeys)
    {
        TCatalogModuleCollection group;
        group.title = juce::translate (key);
        // Hook: the catalog items its item filter selects for the category, sorted by name.
        modulesCatalog.add (group);
    }
}

void CMainInterface::SetProfilerManufacturers (const juce::Array<KorvaleWeb::TManufacturerInfo>& manufacturers)
{
    profilerManufacturers = manufacturers;
    bProfilerManufacturersLoaded = true;
}
