// The project commands of the main interface: the changed-project question, new, open, save,
// save as, the recent-projects list and quitting.
#include "MainInterface.h"
#include "assets/TempoEditorDlg.h"
#include "build_run/DebuggerClient.h"
#include "debugger/OutputPane.h"
#include "prefs/LogLine.h"
#include "document/GuiDesignerPanel.h"
#include "document/PropertiesPane.h"
#include "patch/Cabinet.h"
#include "source/SourcePane.h"
#include "MainWindow.h"
#include "MenuStuff.h"
#include "designer_ui/ModalDialogLauncher.h"
#include "document/EditableModule.h"
#include "host_ui/DialogLayer.h"
#include "prefs/AtomicFile.h"

namespace
{
const char* const projectExtension = ".kmod";

void ShowWarning (const juce::String& titleKey, const juce::String& bodyKey, const juce::File& file)
{
    DialogLayer::ShowModal (DialogLayer::MakeMessageBox (
        DialogLayer::Icon::warning, juce::translate (titleKey),
        juce::translate (bodyKey).replace ("%FILE%", file.getFullPathName()), { juce::translate ("OK") }));
}

/** The chosen name with the project extension: a name ending in it (any case) is kept, another
    extension is replaced, none is added. */
juce::File WithProjectExtension (const juce::File& chosen)
{
    if (chosen.getFileName().endsWithIgnoreCase (projectExtension))
        return chosen;

    return chosen.withFileExtension ("kmod");
}

/** Brings a freshly loaded module source in line with the editor's indentation settings (only the
    user's lines are rewritten), parses it and shows its top. */
void ShowLoadedModuleSource (CSourcePane& pane, const juce::ValueTree& project, bool editorIndentsClass,
                             CCodeEditorDebugLink* debugLink)
{
    auto* editor = pane.GetModuleCodeEditor();

    if (editor == nullptr)
        return;

    const auto projectTabSize = (int) project.getProperty (CEditableModule::tabSize, 3);
    const auto projectUsesTabs = (bool) project.getProperty (CEditableModule::useTabs, false);
    const auto projectIndentsClass = (bool) project.getProperty (CEditableModule::indentClass, false);
    const auto editorUsesTabs = pane.IsCodeEditorUsingTabs();
    const auto editorSpaces = pane.GetNumSpacesPerTab();

    if (! projectUsesTabs && projectTabSize != editorSpaces)
        pane.RewriteCodeSpacesPerTab (projectTabSize, editorSpaces, CSourcePane::editableLines);

    if (editorUsesTabs != projectUsesTabs)
        pane.ConvertTabsToSpaces (editorSpaces, CSourcePane::editableLines);

    if (projectIndentsClass && ! editorIndentsClass)
        pane.RemoveClassIndent (editorUsesTabs, editorSpaces, CSourcePane::editableLines);

    if (editorIndentsClass && ! projectIndentsClass)
        pane.AddClassIndent (editorUsesTabs, editorSpaces, CSourcePane::editableLines);

    if (auto* component = editor->component.get())
    {
        component->ParseClassesAndFunctions (nullptr, debugLink);
        component->codeDocumentChanged (0, 0);
        component->scrollToLine (editor->document.getNumLines() - 1);
        component->scrollToLine (0);
        component->repaint();
    }

    pane.repaint();
}
} // namespace

//==============================================================================
bool CMainInterface::QueryDirtyProject()
{
    if (! IsProjectDirty())
        return true;

    auto request =
        DialogLayer::MakeMessageBox (DialogLayer::Icon::question, juce::translate ("project changed title"),
                                     juce::translate ("project changed body"),
                                     { juce::translate ("yes"), juce::translate ("no"), juce::translate ("cancel") });
    auto answer = DialogLayer::ShowModal (request);

    if (answer.closed || answer.result == 0 || answer.result == 3)
        return false;

    if (answer.result == 2)
        return true;

    if (currentProjectFile.existsAsFile())
    {
        auto file = currentProjectFile;
        return SaveAs (file);
    }

    return SaveAs();
}

void CMainInterface::OnNewProject()
{
    WriteLogLine ("OnNewProject");
    const ScopedUndoSuspension quiet (this, true);

    // A client instance running the old project's module is told to quit first.
    if (! IsRunningAsChildProcess() && IsChildTestProcessActive())
        StopClientRun();
    else if (! IsRunningAsChildProcess() && InTestMode())
        SetTestMode (false);

    if (designPane != nullptr)
        designPane->Zoom (1.0f);

    UpdateMenus();

    if (moduleDocument != nullptr && designPane != nullptr)
        if (auto* cabinet = designPane->GetTestCabinet())
            cabinet->Remove (moduleDocument.get(), false, false);

    moduleDocument.reset();

    if (! IsRunningAsChildProcess())
        moduleDocument = std::make_unique<CEditableModule> (korvaleObjects.get(), this);

    SetPolyphony (8);

    if (! IsRunningAsChildProcess())
    {
        testModeState.Clear();
        profilerTestModeState.Clear();
    }

    if (moduleDocument != nullptr && sourcePane != nullptr)
        moduleDocument->AddListener (sourcePane.get());

    if (moduleDocument != nullptr && designPane != nullptr)
        moduleDocument->AddListener (designPane.get());

    if (moduleDocument != nullptr)
        moduleDocument->AddListener (this);

    SetModuleNameToIDResourceMapping();

    if (designPane != nullptr)
    {
        auto* cabinet = designPane->GetTestCabinet();

        if (moduleDocument != nullptr && cabinet != nullptr && cabinet->GetModule (moduleDocument->serialID) == nullptr)
            cabinet->Add (moduleDocument.get(), { 0, 0 }, false);

        designPane->Zoom (1.0f);
        designPane->resized();
    }

    // The source pane starts again from the new module's source, without the old extra files.
    if (sourcePane != nullptr)
        sourcePane->RemoveExtraJavaFileEditors();

    if (sourcePane != nullptr)
        if (auto* editor = sourcePane->GetModuleCodeEditor())
        {
            // The old project's outline goes with its text: nothing it learnt from the debugger
            // is carried over to the new source's classes.
            if (editor->component != nullptr)
            {
                editor->component->loadContent ({}, false);
                editor->component->SetParseResults (CClassParser());
            }

            if (moduleDocument != nullptr)
                moduleDocument->AddInitialModuleSourceToEditor (editor, nullptr, false);

            // The new source's outline: its sections listed, its words ready for tooltips.
            sourcePane->ResetModulePaneForEditor (editor, true);
        }

    if (propertiesPane != nullptr)
        propertiesPane->RebuildPropertyPanel (nullptr);

    if (outputPane != nullptr)
    {
        outputPane->GetOutputList().GetModel()->ClearItems();
        outputPane->GetOutputList().RequestUpdateContent();
    }

    SetProjectDirty (false);

    // Redo too: a step of the old document must not be replayed on the new one.
    if (undoManager.canUndo() || undoManager.canRedo())
    {
        undoManager.clearUndoHistory();
        ++undoChangeSkipCount;
    }

    currentProjectFile = juce::File();

    if (mainWindow != nullptr)
        mainWindow->setName (FormatTitleBarText());

    bPreCompileQuestionAsked = false;
}

void CMainInterface::OpenProject (juce::File& file, bool askToSave)
{
    WriteLogLine ("OpenProject: " + file.getFileName());

    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return;

    // A file that does not decode is refused before anything is replaced; what was read is what is loaded.
    const auto project = CEditableModule::ReadProjectFile (file);

    if (! project.isValid())
    {
        WriteLogLine ("OpenProject: " + file.getFullPathName() + " is not a readable project");
        ShowWarning ("open failed title", "open failed body", file);
        return;
    }

    // Controls that would be dropped, or whose names would reach the generated source, refuse
    // the whole project: opened without them, the next save would lose them for good.
    if (const auto problems = CEditableModule::FindControlsThatCannotBeOpened (project); ! problems.isEmpty())
    {
        WriteLogLine ("OpenProject: " + file.getFullPathName() + " refused: " + problems.joinIntoString ("; "));
        constexpr int listed = 5;
        auto shown = juce::StringArray (problems.begin(), juce::jmin (listed, problems.size()));

        if (problems.size() > listed)
            shown.add (juce::translate ("open controls and more")
                           .replace ("%COUNT%", juce::String (problems.size() - listed)));

        DialogLayer::ShowModal (DialogLayer::MakeMessageBox (DialogLayer::Icon::warning,
                                                             juce::translate ("open controls refused title"),
                                                             juce::translate ("open controls refused body")
                                                                 .replace ("%FILE%", file.getFullPathName())
                                                                 .replace ("%CONTROLS%", shown.joinIntoString ("; ")),
                                                             { juce::translate ("OK") }));
        return;
    }

    if (askToSave && ! QueryDirtyProject())
        return;

    // Undo stays suspended, and the opening flag set, on every way out of the load.
    const auto loaded = [this, &file, &project]
    {
        const ScopedUndoSuspension quiet (this, true);
        const juce::ScopedValueSetter<bool> opening (isOpeningProject, true);
        OnNewProject();

        if (designPane != nullptr)
        {
            auto* cabinet = designPane->GetTestCabinet();

            if (moduleDocument != nullptr && cabinet != nullptr &&
                cabinet->GetModule (moduleDocument->serialID) == nullptr)
                cabinet->Add (moduleDocument.get(), { 0, 0 }, false);

            designPane->Zoom (1.0f);
            designPane->resized();
        }

        // On failure the document is still the new, empty one.
        if (moduleDocument == nullptr || ! moduleDocument->LoadFromProjectTree (project, file))
            return false;

        currentProjectFile = file;
        SetProjectsFolder (file.getParentDirectory());

        // The loader gave the module a new tree for its rows: the rows are made again on it.
        if (propertiesPane != nullptr)
            propertiesPane->RebuildPropertyPanel (nullptr);

        if (sourcePane != nullptr)
            ShowLoadedModuleSource (*sourcePane, moduleDocument->moduleTree, IsCodeEditorIndentingClass(),
                                    GetDebugComm());

        if (sourcePane != nullptr)
            sourcePane->LoadExtraJavaFilesFromSavedProject (moduleDocument->extraJavaFilesTree);

        // The stored outlines come back before the next parse, which keeps what they learnt from
        // the debugger (class names and ids) for the classes it finds again.
        if (sourcePane != nullptr)
            sourcePane->InitializeSourceCodeParseInfoFromValueTree (
                project.getChildWithName (CEditableModule::sourceParseInfoType));

        moduleDocument->OnNewForegroundControl (nullptr, false);

        // Cleared first, so that the sort numbers the stored "Z-Order" values from 0 again.
        isOpeningProject = false;
        moduleDocument->SortByZOrderProperty();
        moduleDocument->RegenerateModuleConstructorCode (true);
        moduleDocument->generatingModuleCode = false;

        if (sourcePane != nullptr)
        {
            sourcePane->OnControlInitializationCodeRegenerated();
            sourcePane->ResetModulePaneForEditor (sourcePane->GetModuleCodeEditor(), true);
        }

        return true;
    }();

    if (! loaded)
    {
        WriteLogLine ("OpenProject: could not load " + file.getFullPathName());
        ShowWarning ("open failed title", "open failed body", file);
        return;
    }

    if (mainWindow != nullptr)
        mainWindow->setName (FormatTitleBarText());

    CEditableModule::ClearStaleSaveTemporaries (file);
    AddRecentFile (file.getFullPathName());
    UpdateMenus();

    // The module source may have been edited outside while the project was closed. The check
    // runs once the project file is adopted, since it names the exported source.
    moduleDocument->CheckAndUpdateModuleSourceFromExternalFile();
}

juce::String CMainInterface::GetModuleExternalSourceFileName() const
{
    if (! currentProjectFile.existsAsFile())
        return {};

    return CEditableModule::GetModuleSourceFileName (currentProjectFile);
}

void CMainInterface::CheckExternallyEditedSources()
{
    if (sourcePane != nullptr)
        for (int i = 0; i < sourcePane->GetNumEditors(); ++i)
            if (auto* editor = sourcePane->GetEditor (i))
                editor->QueryAndUpdateFromExternalFile();

    if (moduleDocument != nullptr)
        moduleDocument->CheckAndUpdateModuleSourceFromExternalFile();
}

void CMainInterface::Zoom (float level)
{
    if (designPane != nullptr)
        designPane->Zoom (level);
}

void CMainInterface::OnZoomLevelChanged (CGuiDesignerPanel*, float level)
{
    // The document keeps the zoom it is shown at, so that the project saves it.
    if (moduleDocument != nullptr)
        moduleDocument->OnZoomChange (level);

    UpdateMenus();
}

void CMainInterface::LoadModuleSourceFromValueTree (const juce::ValueTree& moduleCode)
{
    if (sourcePane != nullptr)
        sourcePane->LoadModuleSourceFromValueTree (moduleCode);
}

void CMainInterface::LoadTestModeSettingsFromValueTree (const juce::ValueTree& tree, bool profiler)
{
    if (! profiler)
    {
        testModeState.LoadFromValueTree (tree);
        return;
    }

    // A project without profiler settings leaves the profiler record as it is.
    if (auto settings = tree.getChildWithName ("profiler settings"); settings.isValid())
        profilerTestModeState.LoadFromValueTree (settings);
}

void CMainInterface::SaveTestModeSettingsToValueTree (juce::ValueTree& tree, bool profiler)
{
    auto& record = profiler ? profilerTestModeState : testModeState;

    if (tempoWindow != nullptr)
    {
        record.tempoDlgPosition = tempoWindow->getWindowStateAsString();

        if (IsRunningAsChildProcess())
            record.tempoDlgVisible = tempoWindow->isVisible();
    }

    if (! profiler)
    {
        testModeState.SaveToValueTree (tree);
        return;
    }

    auto settings = tree.getChildWithName ("profiler settings");

    if (! settings.isValid())
    {
        settings = juce::ValueTree ("profiler settings");
        tree.appendChild (settings, nullptr);
    }

    for (int i = settings.getNumChildren(); --i >= 0;)
        settings.removeChild (i, nullptr);

    settings.removeAllProperties (nullptr);
    profilerTestModeState.SaveToValueTree (settings);
}

bool CMainInterface::ProjectHasTestModeSettings() const
{
    return testModeState.HasTestModeSettings() || profilerTestModeState.HasTestModeSettings();
}

bool CMainInterface::SaveAs (juce::File& file)
{
    if (moduleDocument == nullptr)
        return false;

    // A project made read-only is replaced only when the user says so, and stays read-only.
    if (AtomicFile::IsWriteProtected (file) &&
        ! ShowYesNoMessageBox (juce::MessageBoxIconType::WarningIcon, juce::translate ("file read-only title"),
                               juce::translate ("file read-only body").replace ("%FILE%", file.getFullPathName())))
        return false;

    if (! moduleDocument->SaveAs (file, BackupProjectWhenSaving()))
    {
        ReportSaveFailure (file);
        return false;
    }

    currentProjectFile = file;
    SetProjectDirty (false);

    if (mainWindow != nullptr)
        mainWindow->setName (FormatTitleBarText());

    return true;
}

bool CMainInterface::SaveAs()
{
    auto start = currentProjectFile.existsAsFile() ? currentProjectFile : GetProjectsFolder();
    auto answer = DialogLayer::ShowModal (
        DialogLayer::MakeFileChooser (juce::translate ("Save As"), start, "*" + juce::String (projectExtension), true));

    if (answer.files.isEmpty() || answer.files.getFirst() == juce::File())
        return false;

    auto file = WithProjectExtension (answer.files.getFirst());

    if (file.isDirectory())
    {
        ReportSaveFailure (file);
        return false;
    }

    // Asked here for every existing file, the completed name included.
    if (file.exists() &&
        ! ShowYesNoMessageBox (juce::MessageBoxIconType::WarningIcon, juce::translate ("file exists title"),
                               juce::translate ("file exists body").replace ("%FILE%", file.getFullPathName())))
        return false;

    if (! SaveAs (file))
        return false;

    AddRecentFile (file.getFullPathName());
    UpdateMenus();
    SetProjectsFolder (file.getParentDirectory());
    return true;
}

void CMainInterface::ReportSaveFailure (const juce::File& file)
{
    WriteLogLine ("Save failed: " + file.getFullPathName());
    ShowWarning ("save failed title", "save failed body", file);
}

void CMainInterface::AddRecentFile (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
        return;

    for (int i = recentProjects.size(); --i >= 0;)
        if (recentProjects[i] == path)
            recentProjects.remove (i);

    recentProjects.insert (0, path);
}

juce::File CMainInterface::FindProjectOnCommandLine (const juce::String& commandLine,
                                                     const juce::StringArray& arguments)
{
    for (auto& argument : arguments)
    {
        auto path = argument.unquoted().trim();

        if (path.endsWithIgnoreCase (projectExtension) && juce::File::isAbsolutePath (path))
            return juce::File (path);
    }

    // A path with blanks that arrived split: the whole command line names it.
    auto whole = commandLine.trim().unquoted().trim();

    if (whole.containsIgnoreCase (projectExtension) && juce::File::isAbsolutePath (whole))
        return juce::File (whole);

    return {};
}

juce::File CMainInterface::GetResourcesRootFolder()
{
    return GetCommonAppDataFolder().getChildFile ("resources");
}

bool CMainInterface::QueryQuit()
{
    if (IsRunningAsChildProcess())
    {
        // The designer keeps what the run changed, then learns that the client has gone.
        if (debuggerClient != nullptr)
        {
            SendSettingsBackToDesigner();
            WriteLogLine ("Sending dmcQuitting from client");
            debuggerClient->SendMessage (juce::ValueTree ("closing").setProperty ("commandName", 12, nullptr));
        }

        return true;
    }

    if (! QueryDirtyProject())
        return false;

    TerminateRemoteDebuggingProcess();
    return true;
}

void CMainInterface::CloseApp (bool askToSave)
{
    if (application == nullptr)
        return;

    if (askToSave && ! QueryDirtyProject())
        return;

    juce::JUCEApplicationBase::quit();
}

//==============================================================================
bool CMainInterface::isInterestedInFileDrag (const juce::StringArray& files)
{
    for (auto& file : files)
        if (file.endsWithIgnoreCase (projectExtension))
            return true;

    return false;
}

void CMainInterface::filesDropped (const juce::StringArray& files, int, int)
{
    if (IsRunningAsChildProcess() || InTestMode())
        return;

    for (auto& path : files)
    {
        if (! path.endsWithIgnoreCase (projectExtension))
            continue;

        OpenProjectFromMenu (juce::File (path));
        return;
    }
}

void CMainInterface::OpenProjectFromMenu (const juce::File& file)
{
    if (! QueryDirtyProject())
        return;

    auto toOpen = file;
    OpenProject (toOpen, false);
}
