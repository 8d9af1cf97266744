#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

struct KorvaleObjects;
class CabinetMgr;
class CModuleDesignerLookAndFeel;

/**
    The designer's hub: panes and designer controls ask it for the parts of the application they
    work with and for the designer's settings. The main interface implements it.

    Every operation has a body that answers the empty value (false, none, 0) or the fixed default,
    so that a holder that implements only part of the hub still answers sensibly.
*/
class CGlobalsServer
{
public:
    virtual ~CGlobalsServer() = default;

    /** The designer's main interface component; never null while the designer runs. */
    virtual juce::Component* GetMainInterfaceComponent() = 0;

    //==============================================================================
    virtual bool IsRunningAsDebuggerClient() const { return false; }
    virtual bool IsRunningAsNonDebuggerClient() const { return false; }
    virtual bool IsRunningAsProfilerClient() const { return false; }

    /** True in every client instance; fixed for the life of the instance. */
    virtual bool IsRunningAsChildProcess() const
    {
        return IsRunningAsDebuggerClient() || IsRunningAsNonDebuggerClient();
    }

    //==============================================================================
    virtual KorvaleObjects* GetKorvaleObjectStuff() { return nullptr; }
    virtual CabinetMgr* GetCabinetManager() { return nullptr; }
    virtual CModuleDesignerLookAndFeel* GetLookAndFeelManager() { return nullptr; }
    virtual juce::ApplicationCommandManager* GetCommandManager() { return nullptr; }
    virtual juce::AudioDeviceManager* GetAudioDeviceManager() { return nullptr; }

    /** With true: none while undo is suppressed. With false: always the main interface's. */
    virtual juce::UndoManager* GetUndoManager (bool) { return nullptr; }

    //==============================================================================
    /** 0 building, 1 a test run under way, 2 idle. */
    virtual int GetBuildAndRunState() const { return 2; }
    virtual bool InTestMode() const { return GetBuildAndRunState() == 1; }
    virtual bool IsCurrentBuildDebugVersion() const { return false; }
    virtual bool IsDoingBackgroundCompile() const { return false; }
    virtual int GetDebuggerPort() const { return -1; }

    virtual bool IsProjectDirty() const { return false; }
    virtual void SetProjectDirty (bool) {}
    virtual const juce::StringArray& GetRecentlyOpenedProjects() const
    {
        static const juce::StringArray none;
        return none;
    }

    virtual int MaxRecentProjectsToShow() const { return 15; }
    virtual juce::File GetProjectsFolder() const { return {}; }

    virtual float CurrentZoomLevel() const { return 1.0f; }
    virtual float GetGridSize() const { return 0.0f; }
    virtual void SetGridSize (float) {}
    virtual unsigned int GetSnapToGridProperties() const { return 0; }
    virtual void SetSnapToGridProperties (unsigned int) {}

    virtual double GetTempo() const { return 120.0; }
    virtual int GetPolyphony() const { return 8; }

    /** Rebuilds the menus from the current state. */
    virtual void UpdateMenus() {}

    //==============================================================================
    // Folders last used, as full paths; the setters check nothing.
    virtual juce::String GetLastImageFolder() const { return {}; }
    virtual void SetLastImageFolder (const juce::String&) {}
    virtual juce::String GetLastCustomJarFilesFolder() const { return {}; }
    virtual void SetLastCustomJarFilesFolder (const juce::String&) {}
    virtual juce::String GetLastCustomResourcesFolder() const { return {}; }
    virtual void SetLastCustomResourcesFolder (const juce::String&) {}
    virtual juce::String GetLastAudioFilePath() const { return {}; }
    virtual void SetLastAudioFilePath (const juce::String&) {}
    virtual juce::String GetLastExportModuleSourceFolder() const { return {}; }
    virtual void SetLastExportModuleSourceFolder (const juce::String&) {}

    //==============================================================================
    // Designer settings.
    virtual bool UseOpenGLRequested() const { return false; }
    virtual void SetUseOpenGL (bool) {}
    virtual bool ResetZoomWhenSwitchingModes() const { return true; }
    virtual void SetResetZoomWhenSwitchingModes (bool) {}
    virtual bool ShouldShowCompilerWarnings() const { return true; }
    virtual void SetShowCompilerWarnings (bool) {}
    virtual bool ShouldShowVerboseCompilerOutput() const { return false; }
    virtual void SetShowVerboseCompilerOutput (bool) {}
    virtual bool ShouldEditorDisplayTypeTooltips() const { return true; }
    virtual void SetShouldEditorDisplayTypeTooltips (bool) {}
    virtual bool ShouldEditorDisplayDebuggerTooltips() const { return true; }
    virtual void SetShouldEditorDisplayDebuggerTooltips (bool) {}
    virtual bool AreTooltipsEnabledForLibrary() const { return true; }
    virtual void SetTooltipsEnabledForLibrary (bool) {}
    virtual bool IsAutoCompleteEnabled() const { return false; }
    virtual void EnableAutoComplete (bool) {}
    virtual bool ShouldAutoUpdateExternallyEditedSourceFiles() const { return false; }
    virtual void SetAutoUpdateExternallyEditedSourceFiles (bool) {}
    virtual bool ShouldAutoUpdateExternalJarFiles() const { return true; }
    virtual void SetShouldAutoUpdateExternalJarFiles (bool) {}
    virtual bool ShouldAutoImportModuleSource() const { return false; }
    virtual void SetShouldAutoImportModuleSource (bool) {}
    virtual juce::String GetJDKLocationPreference() const { return {}; }
    virtual void SetJDKLocationPreference (const juce::String&) {}
    virtual float GetSelectionRectOpacity() const { return 1.0f; }
    virtual void SetSelectionRectOpacity (float) {}
    virtual bool BackupProjectWhenSaving() const { return true; }
    virtual void SetBackupProjectWhenSaving (bool) {}
    virtual bool ShouldUpdateSoftwareAutomatically() const { return true; }
    virtual void SetAutoUpdateApp (bool) {}
    virtual int GetProjectFileZipCompressionLevel() const { return 0; }
    virtual void SetProjectFileZipCompressionLevel (int) {}

    virtual juce::Font GetCodeEditorFont() const { return {}; }
    virtual void SetCodeEditorTypeface (const juce::String&) {}
    virtual void SetCodeEditorFontHeight (float) {}
    virtual bool IsCodeEditorUsingTabs() const { return false; }
    virtual void SetCodeEditorUsingTabs (bool, bool) {}
    virtual int GetNumSpacesPerTab() const { return 3; }
    virtual void SetNumSpacesPerTab (int, bool) {}
    virtual bool IsCodeEditorIndentingClass() const { return false; }
    virtual void SetCodeEditorIndentingClass (bool, bool) {}

    //==============================================================================
    /** While above zero, GetUndoManager (true) answers no undo manager. */
    int mUndoSuppressionCount = 0;

    /** Read together with the undo-suppression count when a control set is added. */
    int mSecondSuppressionCount = 0;

    /** True while a project is being opened. */
    bool bOpeningProject = false;

    /** Guards skin thumbnails against the knob-ring thumbnail writer thread. */
    juce::CriticalSection mGlobalsLock;
};
