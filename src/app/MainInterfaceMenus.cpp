// The main interface as the command target and command handler, and what the menus ask of it.
#include "MainInterface.h"
#include "assets/About.h"
#include "designer_ui/ModalDialogLauncher.h"
#include "MainCommands.h"
#include "MenuStuff.h"
#include "core/CommandIDs.h"
#include "designer_ui/PaneManager.h"
#include "designer_ui/DetachedWindow.h"
#include "designer_ui/ModalDialogLauncher.h"
#include "core/KorvaleObjects.h"
#include "document/EditableModule.h"
#include "host_ui/DialogLayer.h"
#include "patch/CabinetMgr.h"

//==============================================================================
void CMainInterface::UpdateMenus()
{
    // Without a menu model this does nothing, so command handlers can call it unconditionally
    // after a change.
    if (menuBarModel != nullptr)
        menuBarModel->UpdateMenus();
}

void CMainInterface::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    CMainCommands::GetAllCommands (CMainCommands::ModeOf (this), commands);
}

void CMainInterface::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    CMainCommands::GetCommandInfo (this, commandID, result);
}

// Drops a command that is unavailable or absent from the current mode's table, then offers it to
// the shared handler first. What that leaves goes to exactly one of the client and designer
// handlers, so undo in a child process acts on the patch and in the designer on the project's
// edits. False means nobody handled the ID.
bool CMainInterface::OnMenuItemSelected (int id)
{
    if (! CommandIDs::IsAvailable (id) || CMainCommands::Find (id, CMainCommands::ModeOf (this)) == nullptr)
        return false;

    if (DoSharedMenuCommand (id))
        return true;

    if (IsRunningAsChildProcess())
        return DoClientMenuCommand (id);

    return DoDesignerMenuCommand (id);
}

void CMainInterface::ShowAboutBox()
{
    // The box is created on first use and kept; the isShowing() test stops a second request from
    // launching it again while it is up.
    if (aboutBox == nullptr)
        aboutBox = std::make_unique<About>();

    if (! aboutBox->isShowing())
        LaunchModalDialogAsync (juce::translate ("about"), aboutBox.get(), nullptr, nullptr, juce::Uuid::null());
}

// Only the zoom cases break out of the switch to reach the code below it; the others return
// directly. A zoom command that is not possible at the moment still counts as handled.
bool CMainInterface::DoSharedMenuCommand (int id)
{
    switch (id)
    {
        case CommandIDs::about:
            ShowAboutBox();
            return true;

        case CommandIDs::tempo:
            LaunchTempoEditorDialog();
            return true;

        case CommandIDs::screenshot:
        case CommandIDs::screenshotHiRes:
            OnScreenshotRequested (id == CommandIDs::screenshotHiRes);
            return true;

        case CommandIDs::qwertyKeyboard:
            ShowQwertyKeyboard();
            return true;

        case CommandIDs::zoomIn:
        case CommandIDs::zoomInWithEquals:
        case CommandIDs::zoomInWithKeypad:
            if (CanZoomIn())
                designPane->ZoomIn();
            break;
        case CommandIDs::zoomOut:
        case CommandIDs::zoomOutWithKeypad:
            if (CanZoomOut())
                designPane->ZoomOut();
            break;
        case CommandIDs::unzoom:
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

// Build and debug commands get the first chance, then the IDs that form ranges, and last the
// single commands in the switch. Many cases return true without acting, for example in test mode,
// because the ID belongs here even when nothing can be done.
bool CMainInterface::DoDesignerMenuCommand (int id)
{
    // Indexed by the distance from gridOff, so the grid command IDs must stay consecutive and in
    // this order: gridOff + 2 selects 20.0.
    static const float gridSizes[] = { 0.0f, 10.0f, 20.0f, 14.4f };

    if (DoBuildMenuCommand (id) || DoDebugMenuCommand (id))
        return true;

    if (id >= CommandIDs::recentProject && id < CommandIDs::recentProject + MaxRecentProjectsToShow())
    {
        // The offset in the ID is the index into recentProjects. An ID past the end of a short
        // list is handled but opens nothing.
        const int n = id - CommandIDs::recentProject;

        if (n < recentProjects.size() && ! InTestMode())
            OpenProjectFromMenu (juce::File (recentProjects[n]));

        return true;
    }

    if (id == CommandIDs::selectionRects)
    {
        ToggleSelectionRectVisiblity();
        return true;
    }

    if (id == CommandIDs::cut || id == CommandIDs::copy || id == CommandIDs::paste)
    {
        if (moduleDocument != nullptr && ! InTestMode())
        {
            if (id == CommandIDs::cut)
                moduleDocument->CutSelectedControls();
            else if (id == CommandIDs::copy)
                moduleDocument->CopySelectedControls();
            else
                moduleDocument->PasteControls();
        }

        return true;
    }

    if (id >= CommandIDs::gridOff && id <= CommandIDs::gridHP)
    {
        SetGridSize (gridSizes[id - CommandIDs::gridOff]);
        return true;
    }

    if (id >= CommandIDs::snapLeft && id <= CommandIDs::snapBottom)
    {
        // Left, right, top, bottom: a side switched on switches its opposite side off.
        const unsigned int side = 1u << (id - CommandIDs::snapLeft);
        const unsigned int opposite = (id == CommandIDs::snapLeft || id == CommandIDs::snapTop) ? side << 1 : side >> 1;
        // Left and right share bit 4, top and bottom share bit 5. Switching a side on clears the
        // bit of its pair; switching it off leaves that bit alone.
        const unsigned int edgeBit = id <= CommandIDs::snapRight ? (1u << 4) : (1u << 5);
        auto flags = GetSnapToGridProperties();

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
        case CommandIDs::newProject:
            // The test-mode check comes first, so QueryDirtyProject is not called during a test.
            // If it returns false, the current project stays.
            if (! InTestMode() && QueryDirtyProject())
            {
                OnNewProject();
                UpdateMenus();
            }
            return true;

        case CommandIDs::openProject:
        {
            if (InTestMode())
                return true;

            auto answer = DialogLayer::ShowModal (DialogLayer::MakeFileChooser (juce::translate ("dlg.openProject"),
                                                                                GetProjectsFolder(), "*.kmod", false));

            // A chooser closed without a choice gives no file, and the open project is left as it
            // is.
            if (! answer.files.isEmpty() && answer.files.getFirst() != juce::File())
                OpenProjectFromMenu (answer.files.getFirst());

            return true;
        }

        case CommandIDs::save:
        {
            if (currentProjectFile.existsAsFile())
            {
                // Passing a local copy keeps the argument independent of the currentProjectFile
                // member while SaveAs runs.
                auto file = currentProjectFile;
                SaveAs (file);
            }
            else
            {
                // Reached when the project has no file yet or its file is no longer on disk; it
                // makes the same call as the saveAs command.
                SaveAs();
            }

            UpdateMenus();
            return true;
        }

        case CommandIDs::saveAs:
            SaveAs();
            return true;

        case CommandIDs::find:
            if (sourcePane != nullptr)
                sourcePane->LaunchFindInterface();
            return true;

        case CommandIDs::undo:
        case CommandIDs::redo:
        {
            // When the edits belong to a different undo manager, that one is stepped directly,
            // without the underway flags or the notices to the controls.
            if (auto* edits = GetEditUndoManager(); edits != &undoManager)
            {
                if (id == CommandIDs::undo)
                    edits->undo();
                else
                    edits->redo();

                UpdateMenus();
                return true;
            }

            // The reference picks the one flag for this direction. It is set before the controls
            // get their first notice and cleared before the second, so during the "after" notice
            // the undo no longer counts as underway. The order of these steps matters to code that
            // reads the flag.
            auto& flag = id == CommandIDs::undo ? bUndoUnderway : bRedoUnderway;
            flag = true;
            auto redo = id == CommandIDs::redo;

            if (moduleDocument != nullptr)
                moduleDocument->NotifyControlsOfUndoRedo (redo, true);

            if (redo)
                undoManager.redo();
            else
                undoManager.undo();

            flag = false;

            if (moduleDocument != nullptr)
                moduleDocument->NotifyControlsOfUndoRedo (redo, false);

            UpdateMenus();
            return true;
        }

        case CommandIDs::clearTestSettings:
            // The question comes last in the condition, so the user is asked only if there are
            // settings to clear and the build state is 2, the state compile also requires.
            if (ProjectHasTestModeSettings() && GetBuildAndRunState() == 2 &&
                ShowYesNoMessageBox (juce::MessageBoxIconType::QuestionIcon,
                                     juce::translate ("clearTestSettings.title"),
                                     juce::translate ("clearTestSettings.body")))
            {
                testModeState.Clear();
                profilerTestModeState.Clear();

                // The project file keeps the settings: it is changed until saved.
                SetProjectDirty (true);
                UpdateMenus();
            }
            return true;

        case CommandIDs::viewControls:
        case CommandIDs::viewDesign:
        case CommandIDs::viewProperties:
        case CommandIDs::viewSource:
        case CommandIDs::viewOutput:
        {
            // The order must match the command IDs from viewControls to viewOutput, since the ID's
            // offset is the index: viewControls + 2 toggles the properties pane.
            CBasePane* panes[] = { GetControlsPane(), GetDesignPane(), GetPropertiesPane(), GetSourceCodePane(),
                                   GetOutputPane() };

            if (auto* pane = panes[id - CommandIDs::viewControls]; pane != nullptr && paneManager != nullptr)
                paneManager->TogglePaneVisibility (pane);

            UpdateMenus();
            return true;
        }

        case CommandIDs::restorePanes:
        {
            // The panes are gathered first and restored afterwards, so restoring one cannot
            // disturb the rows while they are being walked.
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

        default:
            return false;
    }
}

// A false result lets DoDesignerMenuCommand go on to the debug commands and then to its own.
bool CMainInterface::DoBuildMenuCommand (int id)
{
    switch (id)
    {
        case CommandIDs::compile:
            if (GetBuildAndRunState() == 2 && sourcePane != nullptr)
            {
                // The save has to come before the compile call.
                DoPreCompileSave();
                sourcePane->Compile (false, false);
            }
            return true;

        case CommandIDs::testMode:
        case CommandIDs::debugger:
        case CommandIDs::profile:
        {
            // Every run happens in a client instance: a plain one for a test run, one whose
            // virtual machine the debugger attaches to, or one that runs with profiling support.
            const bool debug = id == CommandIDs::debugger;
            const bool profile = id == CommandIDs::profile;

            // The launch choices are recorded before the build is requested, and only if the state
            // is 2 and no client is running, so a request made during a run leaves that run's
            // choices alone. A plain test run clears both the debug and the profile choice.
            if (GetBuildAndRunState() == 2 && ! IsChildTestProcessActive())
            {
                launchClientAfterBuild = true;
                runDebugClient = debug;
                profileLaunchRequested = profile;
            }

            OnBuildAndRunRequested (debug);
            return true;
        }

        // A running client is checked first, because it is ended by StopClientRun whichever way it
        // was started. Returning false while debugging passes the command on to
        // DoDebugMenuCommand.
        case CommandIDs::stop:
            // A run in a client instance ends there too, debugged or not.
            if (IsChildTestProcessActive())
            {
                StopClientRun();
                return true;
            }

            // The same item stops a test run; while debugging it is the debugger's.
            if (! InTestMode() || IsDebuggingUnderway())
                return false;

            OnBuildAndRunRequested (false);
            return true;

        default:
            return false;
    }
}

bool CMainInterface::DoClientMenuCommand (int id)
{
    // The voice count is the offset from polyphony: polyphony + 8 sets 8 voices. The base ID
    // itself is excluded, as it would mean zero voices.
    if (id > CommandIDs::polyphony && id <= CommandIDs::polyphony + 16)
    {
        SetPolyphony (id - CommandIDs::polyphony);
        WriteLogLine ("Polyphony set to " + juce::String (polyphony));
        UpdateMenus();
        return true;
    }

    switch (id)
    {
        case CommandIDs::undo:
        case CommandIDs::redo:
            if (korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr)
            {
                // In a client, undo and redo work on the cabinet manager's own history, not on the
                // undoManager used by the designer command.
                auto& patchUndo = korvaleObjects->cabinetMgr->undoManager;

                if (id == CommandIDs::undo)
                    patchUndo.undo();
                else
                    patchUndo.redo();
            }

            UpdateMenus();
            return true;

        default:
            return false;
    }
}

//==============================================================================
void CMainInterface::SetPolyphony (int voices)
{
    // A count outside 1 to 16 is ignored and the previous setting stays.
    if (voices < 1 || voices > 16)
        return;

    // Kept for the menu and the saved test-mode settings.
    polyphony = voices;
}

bool CMainInterface::IsPaneVisible (const CBasePane* pane) const
{
    if (paneManager == nullptr || pane == nullptr)
        return false;

    // A detached pane is judged by its window, so a minimised window counts as not visible. If it
    // has no window, the pane's own visibility decides.
    if (pane->IsDetached())
        if (auto* window = pane->GetDetachedWindow())
            return window->isVisible() && ! window->isMinimised();

    return pane->isVisible();
}

bool CMainInterface::AreAnyPanesMaximized() const
{
    if (paneManager == nullptr)
        return false;

    // State 2 is the one restorePanes looks for, but here the pane must also be visible, so a
    // hidden maximised pane does not count.
    for (auto* row : paneManager->GetRows())
        for (auto* entry : row->openPanes)
            if (entry->pane != nullptr && entry->pane->isVisible() && entry->pane->GetState() == 2)
                return true;

    return false;
}

bool CMainInterface::CanAddCatalogModulesToCabinet()
{
    // The answer depends only on whether a user name is present; the contents of modulesCatalog
    // play no part.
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
    // Clearing first keeps a repeated call from adding the groups twice. It also discards modules
    // that were added to the groups since the last call.
    modulesCatalog.clear();

    // The local catalog keeps no module list, so every group is empty.
    for (auto* key : categoryKeys)
    {
        TCatalogModuleCollection group;
        // Titles are translated at this moment, so a later change of language shows only after the
        // catalog is loaded again.
        group.title = juce::translate (key);
        modulesCatalog.add (group);
    }
}

void CMainInterface::RemoveExtraModulesWithPackageName (const juce::String& packageName)
{
    WriteLogLine ("RemoveExtraModules: package name = " + packageName);

    // An empty name would match every module that has no package name, so it is turned away.
    if (packageName.isEmpty())
        return;

    for (auto& group : modulesCatalog)
    {
        // Counting down keeps the remaining indexes valid after a removal, and several modules of
        // the same package are all removed. The groups stay, even when emptied.
        for (int i = group.modules.size(); --i >= 0;)
        {
            if (group.modules.getReference (i).modulePackageName == packageName)
            {
                // Logged before the removal, since afterwards this index holds another module or
                // none.
                WriteLogLine ("Removed extra module " + group.modules.getReference (i).name);
                group.modules.remove (i); // the array gives back storage it no longer needs
            }
        }
    }
}

void CMainInterface::SetProfilerManufacturers (const juce::Array<TManufacturerInfo>& manufacturers)
{
    profilerManufacturers = manufacturers;
    // Set even for an empty list, so that "loaded but none found" can be told apart from "not
    // loaded yet".
    bProfilerManufacturersLoaded = true;
}
