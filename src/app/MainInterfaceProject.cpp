// The project commands of the main interface: the changed-project question, new, open, save,
// save as, the recent-projects list and quitting.
#include "MainInterface.h"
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
    ++undoSuspendCount;

    // Hook: leave test mode and stop a client instance that runs for debugging or a test run.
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

    // Hook: both saved test-mode states are cleared.
    // Hook: the built-in screw images and button overlays are registered with the module document.
    if (moduleDocument != nullptr && sourcePane != nullptr)
        moduleDocument->AddListener (sourcePane.get());

    if (designPane != nullptr)
    {
        auto* cabinet = designPane->GetTestCabinet();

        if (moduleDocument != nullptr && cabinet != nullptr && cabinet->GetModule (moduleDocument->serialID) == nullptr)
            cabinet->Add (moduleDocument.get(), { 0, 0 }, false);

        designPane->Zoom (1.0f);
        designPane->resized();
    }

    // The source pane starts again from the new module's source.
    // Hook: stopping the build processes and the parse, closing the extra editors and the functions tree.
    if (sourcePane != nullptr)
        if (auto* editor = sourcePane->GetModuleCodeEditor())
        {
            if (editor->component != nullptr)
                editor->component->loadContent ({}, false);

            if (moduleDocument != nullptr)
                moduleDocument->AddInitialModuleSourceToEditor (editor, nullptr, false);
        }

    if (propertiesPane != nullptr && moduleDocument != nullptr)
    {
        auto* panel = propertiesPane->GetPropertyPanel();
        panel->clear();
        moduleDocument->FillPropertyPanel (panel);
    }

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

    --undoSuspendCount;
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

    // A file that does not decode is refused before anything is replaced.
    if (! CEditableModule::ReadProjectFile (file).isValid())
    {
        WriteLogLine ("OpenProject: " + file.getFullPathName() + " is not a readable project");
        ShowWarning ("open failed title", "open failed body", file);
        return;
    }

    if (askToSave && ! QueryDirtyProject())
        return;

    ++undoSuspendCount;
    isOpeningProject = true;
    OnNewProject();

    bool loaded = false;

    if (moduleDocument != nullptr)
        loaded = moduleDocument->LoadFromProjectFile (file);

    if (! loaded)
    {
        // The document is still the new, empty one.
        isOpeningProject = false;
        --undoSuspendCount;
        WriteLogLine ("OpenProject: could not load " + file.getFullPathName());
        ShowWarning ("open failed title", "open failed body", file);
        return;
    }

    currentProjectFile = file;
    lastProjectsFolder = file.getParentDirectory();

    // Hook: the design pane shows the document in the test cabinet at zoom 1.0; the properties pane
    // shows the module; the source pane aligns the loaded source with the editor settings, parses it
    // and shows its top.

    moduleDocument->OnNewForegroundControl (nullptr, false);
    moduleDocument->SortByZOrderProperty();
    // Hook: every control's component is brought to the front in the sorted order.
    moduleDocument->RegenerateModuleConstructorCode (true);
    // Hook: the source pane hears that the control initialisation code was regenerated.

    isOpeningProject = false;
    --undoSuspendCount;

    if (mainWindow != nullptr)
        mainWindow->setName (FormatTitleBarText());

    AddRecentFile (file.getFullPathName());
    UpdateMenus();
}

bool CMainInterface::SaveAs (juce::File& file)
{
    if (moduleDocument == nullptr)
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
    lastProjectsFolder = file.getParentDirectory();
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
        // Hook: with a designer channel, the test settings, the window state and the closing
        // message go to the designer first.
        return true;
    }

    if (! QueryDirtyProject())
        return false;

    // Hook: a launched client instance is stopped (TerminateRemoteDebuggingProcess).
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
