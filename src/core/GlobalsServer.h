#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

enum TControlTypes : int;
struct TCatalogModuleCollection;
struct KorvaleObjects;
class CabinetMgr;
class CTestSignalsModule;
struct TTestModeState;
class CModuleDesignerLookAndFeel;
class CEditableModule;
class CEditableControl;
class CEditableButtonBase;
class CCodeEditor;
class ResourceManager;
class CPropertyComponentBase;
class CListenerBase;
struct TButtonOverlay;
class CBasePane;
class CDebugComm;
class CJavaVariable;
class CPropertyPanel;
class CControlSet;
class Module;
class SkinObj;
struct TLoadedSkin;

/** One of the logged-in user's manufacturers, as the store lists them. */
struct TManufacturerInfo
{
    juce::String id;
    juce::String name;
    juce::String slug;
    juce::String website;
};

/** The designer's settings, which the hub holds. Each one's key, starting value and value when
    the preferences file lacks it stand in its row in app/DesignerSettings.h. */
enum class TSetting : int
{
    lastProjectsFolder,
    lastImagesFolder,
    lastJarFilesFolder,
    lastExtraResourcesFolder,
    lastAudioFilesFolder,
    lastModuleSourceExportFolder,
    useOpenGL,
    jdkFolder,
    autoUpdate,
    compressProjectFiles,
    codeEditorUsesTabs,
    codeEditorTabSize,
    codeEditorTypeTooltips,
    codeEditorDebuggerTooltips,
    codeEditorIndentClass,
    backupFilesWhenSaving,
    resetZoomOnModeSwitch,
    gridSize,
    snapOptions,
    codeEditorTypeface,
    codeEditorFontHeight,
    selectionRectOpacity,
    showCompilerWarnings,
    verboseCompilerOutput,
    enableAutoComplete,
    enableLibraryTooltips,
    autoUpdateExternalSource,
    autoUpdateExternalJarFiles,
    autoImportModuleSource,
    count
};

/** Told after a setting took a value, also when it held that value already (message thread). */
class CSettingsListener
{
public:
    virtual ~CSettingsListener() = default;
    virtual void OnSettingChanged (TSetting) = 0;
};

/**
    The designer's hub: panes and designer controls ask it for the parts of the application they
    work with and for the designer's settings. The main interface implements it.

    Every operation has a body that answers the empty value (false, none, 0) or the fixed default,
    so that a holder that implements only part of the hub still answers sensibly. Besides its
    operations it carries the designer-wide edit state as plain data, read and changed on the
    message thread by its users.
*/
class CGlobalsServer
{
public:
    /** Every setting holds its starting value. */
    CGlobalsServer();
    virtual ~CGlobalsServer() = default;

    //==============================================================================
    /** A setting's value, of its row's type. */
    const juce::var& GetSetting (TSetting setting) const { return settingValues[(size_t) setting]; }

    /** Stores the value as its row's type and tells the listeners; a value the row does not accept
        is ignored. A row that names a log text writes it with the value. */
    void SetSetting (TSetting setting, const juce::var& value);

    /** Stores a value read before the preferences are loaded: nothing is logged or told. */
    void InitialiseSetting (TSetting setting, const juce::var& value);

    void AddSettingsListener (CSettingsListener* listener) { settingsListeners.add (listener); }
    void RemoveSettingsListener (CSettingsListener* listener) { settingsListeners.remove (listener); }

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
    // The link between the designer and its client instance. Any thread: the channel's reader
    // queues what the other instance sent for the message thread.
    virtual void QueueMessageFromDebugMaster (const juce::ValueTree&) {}
    virtual void QueueMessageFromDebugClient (const juce::ValueTree&) {}

    /** A client instance's send to its designer; nothing elsewhere. */
    virtual void SendMessageToDebugMaster (const juce::ValueTree&) {}

    //==============================================================================
    virtual KorvaleObjects* GetKorvaleObjectStuff() { return nullptr; }
    virtual CabinetMgr* GetCabinetManager() { return nullptr; }
    virtual CModuleDesignerLookAndFeel* GetLookAndFeelManager() { return nullptr; }

    /** Makes the component a visible child of the main component; null does nothing. */
    virtual void AddComponentToMain (juce::Component*) {}

    /** The main component's size; 0 and 0 without one. */
    virtual void GetMainComponentDimensions (int& width, int& height) const { width = height = 0; }
    virtual juce::ApplicationCommandManager* GetCommandManager() { return nullptr; }
    virtual juce::AudioDeviceManager* GetAudioDeviceManager() { return nullptr; }

    /** The designer's one undo manager; with forRecording true none while undo is suspended. */
    virtual juce::UndoManager* GetUndoManager (bool forRecording);

    /** The undo manager that Edit > Undo and Redo serve: the document's, or the rack's while a
        test run edits the patch in this window. */
    virtual juce::UndoManager* GetEditUndoManager() { return GetUndoManager (false); }
    virtual bool IsUndoUnderway() const { return false; }
    virtual bool IsRedoUnderway() const { return false; }

    //==============================================================================
    /** 0 building, 1 a test run under way, 2 idle. */
    virtual int GetBuildAndRunState() const { return 2; }
    virtual bool InTestMode() const { return GetBuildAndRunState() == 1; }

    /** The saved test-run set-up in use (the profiler's in a profiler client); null without one. */
    virtual TTestModeState* GetTestModeSettings() { return nullptr; }
    virtual bool IsCurrentBuildDebugVersion() const { return false; }
    virtual bool IsDoingBackgroundCompile() const { return false; }
    virtual void SetIsDoingBackgroundCompile (bool) {}

    /** Called when a background build has ended. */
    virtual void OnBackgroundCompileComplete (bool) {}

    /** Shows a line in the output pane (message thread). */
    virtual void AddOutputString (const juce::String& text) { PostOutputString (text); }

    virtual int GetDebuggerPort() const { return -1; }

    /** Set while the java or javac version probe runs and no version answer has been taken. */
    bool versionAnswerPending = false;

    /** The versions the probes answered ("java version" and "javac" lines); empty until then. */
    juce::String javaVersion, javacVersion;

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
    virtual bool CanZoomIn() const { return false; }
    virtual bool CanZoomOut() const { return false; }
    virtual bool CanUnzoom() const { return false; }
    /** The grid spacing in pixels; 0 or less: no grid. */
    float GetGridSize() const { return (float) (double) GetSetting (TSetting::gridSize); }
    void SetGridSize (float size) { SetSetting (TSetting::gridSize, (double) size); }
    unsigned int GetSnapToGridProperties() const { return (unsigned int) (int) GetSetting (TSetting::snapOptions); }
    void SetSnapToGridProperties (unsigned int flags) { SetSetting (TSetting::snapOptions, (int) flags); }

    virtual double GetTempo() const { return 120.0; }

    /** Sets the tempo of the test rack (40 to 240); kept in the test-run set-up. */
    virtual void SetTempo (double) {}
    virtual int GetPolyphony() const { return 8; }

    /** Rebuilds the menus from the current state. */
    virtual void UpdateMenus() {}

    //==============================================================================
    // What the menus show.

    /** The five panes of the designer (controls palette, design canvas, source, properties,
        output); null where a pane is not made. */
    virtual CBasePane* GetControlsPane() { return nullptr; }
    virtual CBasePane* GetDesignPane() { return nullptr; }
    virtual CBasePane* GetSourceCodePane() { return nullptr; }
    virtual CBasePane* GetPropertiesPane() { return nullptr; }
    virtual CBasePane* GetOutputPane() { return nullptr; }

    /** A docked pane's own visibility; a detached pane: its window is shown and not minimised. */
    virtual bool IsPaneVisible (const CBasePane*) const { return false; }
    virtual bool AreAnyPanesMaximized() const { return false; }

    virtual bool ProjectHasTestModeSettings() const { return false; }
    virtual bool IsDebuggingUnderway() const { return false; }
    virtual bool IsDebugExecutionUnderway() const { return false; }
    virtual bool IsDebugExecutionPaused() const { return false; }
    virtual bool IsRunningBrowseOnlyDebugger() const { return false; }

    /** Ends the debug session (message thread). */
    virtual void StopDebugging() {}

    /** Asks for the debug session to end; any thread. */
    virtual void RequestStopDebugging() {}

    /** A module's test process runs under the designer. */
    virtual bool IsChildTestProcessActive() const { return false; }

    /** Reads the browse-information cache into the debugger; any thread. */
    virtual void LoadJavaBrowseData() {}

    /** The debugger's wire client; null without a source pane. */
    virtual CDebugComm* GetDebuggerComm() { return nullptr; }

    /** The module's class name as the module document holds it ("MyModule"). */
    virtual juce::String GetModuleClassName() const { return {}; }

    /** The object id and the reference-type id of the class of the source pane's editor at that
        index, as the start of debugging (and the module constructor's stop) found them; 0 when
        unknown. */
    virtual juce::int64 GetClassID (int) const { return 0; }
    virtual juce::int64 GetClassReferenceTypeID (int) const { return 0; }

    /** The fields the debugger read for the editor's class of that name; null when none has it. */
    virtual juce::OwnedArray<CJavaVariable>* GetCachedVariablesForClass (const juce::String&) { return nullptr; }

    /** The module object's id, found at the module constructor's stop: the output pane reads the
        class tab's values through it. */
    virtual void SetProjectModuleDebuggerObjectID (juce::int64) {}

    /** The JNI signature of the module's class as the start of debugging recorded it. */
    virtual juce::String GetModuleFullClassName() const { return {}; }

    /** Writes each extra Java file's breakpoint lines into its node of the project's tree. */
    virtual void UpdateBreakpointsValueTreesForExtraJavaFiles (const juce::ValueTree&) {}

    // The source pane's editors of the module's extra Java files (lists and records as the
    // document keeps them in "extra Java files").
    virtual void LoadExtraJavaFilesFromSavedProject (const juce::ValueTree&) {}
    /** The extra Java files changed from the first list to the second: editors open for the added
        files and close for the removed ones. */
    virtual void HandleJavaFilesUpdate (const juce::ValueTree& /*previous*/, const juce::ValueTree& /*current*/) {}
    virtual void OnJavaFileAdded (const juce::ValueTree&) {}
    virtual void OnJavaFileRemoved (const juce::ValueTree&) {}

    /** The text of the editor of the extra Java file with that id; empty when none shows it. */
    virtual juce::String GetSourceCodeForExtraJavaFile (juce::Uuid) const { return {}; }

    // Client instances.
    virtual bool EnableClientMenus() const { return false; }
    virtual bool IsWaitingForLogin() const { return false; }
    virtual bool IsDownloadingCatalogOrModules() const { return false; }

    /** The store modules by category (22 groups once loaded); null without a holder. */
    virtual const juce::Array<TCatalogModuleCollection>* GetModulesCatalog() { return nullptr; }
    virtual bool CanAddCatalogModulesToCabinet() { return false; }
    virtual bool HaveLoadedProfilerModeManufacturers() const { return false; }
    virtual juce::Array<TManufacturerInfo> GetProfilerManufacturers() const { return {}; }

    //==============================================================================
    // Folders last used, as full paths; the setters check nothing.
    juce::String GetLastImageFolder() const { return GetSetting (TSetting::lastImagesFolder); }
    void SetLastImageFolder (const juce::String& f) { SetSetting (TSetting::lastImagesFolder, f); }
    juce::String GetLastCustomJarFilesFolder() const { return GetSetting (TSetting::lastJarFilesFolder); }
    void SetLastCustomJarFilesFolder (const juce::String& f) { SetSetting (TSetting::lastJarFilesFolder, f); }
    juce::String GetLastCustomResourcesFolder() const { return GetSetting (TSetting::lastExtraResourcesFolder); }
    void SetLastCustomResourcesFolder (const juce::String& f) { SetSetting (TSetting::lastExtraResourcesFolder, f); }
    juce::String GetLastAudioFilePath() const { return GetSetting (TSetting::lastAudioFilesFolder); }
    void SetLastAudioFilePath (const juce::String& f) { SetSetting (TSetting::lastAudioFilesFolder, f); }
    juce::String GetLastExportModuleSourceFolder() const { return GetSetting (TSetting::lastModuleSourceExportFolder); }
    void SetLastExportModuleSourceFolder (const juce::String& f)
    {
        SetSetting (TSetting::lastModuleSourceExportFolder, f);
    }

    /** The folder GetProjectsFolder gives while it exists. */
    void SetProjectsFolder (const juce::File& folder)
    {
        SetSetting (TSetting::lastProjectsFolder, folder.getFullPathName());
    }

    //==============================================================================
    // Designer settings.
    bool UseOpenGLRequested() const { return GetSetting (TSetting::useOpenGL); }
    void SetUseOpenGL (bool use) { SetSetting (TSetting::useOpenGL, use); }
    bool ResetZoomWhenSwitchingModes() const { return GetSetting (TSetting::resetZoomOnModeSwitch); }
    void SetResetZoomWhenSwitchingModes (bool reset) { SetSetting (TSetting::resetZoomOnModeSwitch, reset); }
    bool ShouldShowCompilerWarnings() const { return GetSetting (TSetting::showCompilerWarnings); }
    void SetShowCompilerWarnings (bool show) { SetSetting (TSetting::showCompilerWarnings, show); }
    bool ShouldShowVerboseCompilerOutput() const { return GetSetting (TSetting::verboseCompilerOutput); }
    void SetShowVerboseCompilerOutput (bool verbose) { SetSetting (TSetting::verboseCompilerOutput, verbose); }
    bool ShouldEditorDisplayTypeTooltips() const { return GetSetting (TSetting::codeEditorTypeTooltips); }
    void SetShouldEditorDisplayTypeTooltips (bool show) { SetSetting (TSetting::codeEditorTypeTooltips, show); }
    bool ShouldEditorDisplayDebuggerTooltips() const { return GetSetting (TSetting::codeEditorDebuggerTooltips); }
    void SetShouldEditorDisplayDebuggerTooltips (bool show) { SetSetting (TSetting::codeEditorDebuggerTooltips, show); }
    bool AreTooltipsEnabledForLibrary() const { return GetSetting (TSetting::enableLibraryTooltips); }
    void SetTooltipsEnabledForLibrary (bool enable) { SetSetting (TSetting::enableLibraryTooltips, enable); }
    bool IsAutoCompleteEnabled() const { return GetSetting (TSetting::enableAutoComplete); }
    void EnableAutoComplete (bool enable) { SetSetting (TSetting::enableAutoComplete, enable); }

    /** The setting's listeners tell the source pane at once. */
    bool ShouldAutoUpdateExternallyEditedSourceFiles() const { return GetSetting (TSetting::autoUpdateExternalSource); }
    void SetAutoUpdateExternallyEditedSourceFiles (bool update)
    {
        SetSetting (TSetting::autoUpdateExternalSource, update);
    }
    bool ShouldAutoUpdateExternalJarFiles() const { return GetSetting (TSetting::autoUpdateExternalJarFiles); }
    void SetShouldAutoUpdateExternalJarFiles (bool update)
    {
        SetSetting (TSetting::autoUpdateExternalJarFiles, update);
    }
    bool ShouldAutoImportModuleSource() const { return GetSetting (TSetting::autoImportModuleSource); }
    void SetShouldAutoImportModuleSource (bool import) { SetSetting (TSetting::autoImportModuleSource, import); }

    /** The ".java" file the project save exports the module source to, beside the project file;
        empty while the project file does not exist. */
    virtual juce::String GetModuleExternalSourceFileName() const { return {}; }
    juce::String GetJDKLocationPreference() const { return GetSetting (TSetting::jdkFolder); }
    void SetJDKLocationPreference (const juce::String& folder) { SetSetting (TSetting::jdkFolder, folder); }

    /** Values outside 0 to 1 are ignored. */
    float GetSelectionRectOpacity() const { return (float) (double) GetSetting (TSetting::selectionRectOpacity); }
    void SetSelectionRectOpacity (float opacity) { SetSetting (TSetting::selectionRectOpacity, (double) opacity); }
    bool BackupProjectWhenSaving() const { return GetSetting (TSetting::backupFilesWhenSaving); }
    void SetBackupProjectWhenSaving (bool backup) { SetSetting (TSetting::backupFilesWhenSaving, backup); }
    bool ShouldUpdateSoftwareAutomatically() const { return GetSetting (TSetting::autoUpdate); }
    void SetAutoUpdateApp (bool update) { SetSetting (TSetting::autoUpdate, update); }

    /** Levels outside 0 to 9 are ignored. */
    int GetProjectFileZipCompressionLevel() const { return GetSetting (TSetting::compressProjectFiles); }
    void SetProjectFileZipCompressionLevel (int level) { SetSetting (TSetting::compressProjectFiles, level); }

    // The code editor settings: the source pane's editors hold them while it exists; the hub
    // holds them for the pane that is not made yet.
    virtual juce::Font GetCodeEditorFont() const;
    virtual void SetCodeEditorTypeface (const juce::String& typeface)
    {
        SetSetting (TSetting::codeEditorTypeface, typeface);
    }
    virtual void SetCodeEditorFontHeight (float height)
    {
        SetSetting (TSetting::codeEditorFontHeight, (double) height);
    }
    virtual bool IsCodeEditorUsingTabs() const { return GetSetting (TSetting::codeEditorUsesTabs); }
    virtual void SetCodeEditorUsingTabs (bool useTabs, bool) { SetSetting (TSetting::codeEditorUsesTabs, useTabs); }
    virtual int GetNumSpacesPerTab() const { return GetSetting (TSetting::codeEditorTabSize); }
    virtual void SetNumSpacesPerTab (int spaces, bool) { SetSetting (TSetting::codeEditorTabSize, spaces); }
    bool IsCodeEditorIndentingClass() const { return GetSetting (TSetting::codeEditorIndentClass); }
    virtual void SetCodeEditorIndentingClass (bool indent, bool)
    {
        SetSetting (TSetting::codeEditorIndentClass, indent);
    }

    //==============================================================================
    // Designer-wide edit state.

    /** While true no edit is recorded: GetUndoManager (true) gives none, no transaction is begun,
        and controls write without questions or name-clash messages. A ScopedUndoSuspension
        switches it on. */
    bool IsUndoSuspended() const noexcept { return undoSuspendCount > 0; }

    /** While true no new undo transaction is begun, so nested writes join the open one. A
        ScopedTransactionGroup switches it on. */
    bool AreTransactionsGrouped() const noexcept { return transactionGroupCount > 0; }

    /** True while a project file is being opened. */
    bool isOpeningProject = false;

    /** True while a control set creates and loads its controls. */
    bool isLoadingControlSet = false;

    /** Held while a skin list for a chooser is made and while skin thumbnails are built or loaded. */
    juce::CriticalSection skinLock;

    /** Whether a named transaction may be begun now: an undo manager exists, undo is not suspended
        and transactions are not grouped. */
    bool CanBeginUndoTransaction();

    /** Begins a transaction with that name when CanBeginUndoTransaction allows it. */
    void BeginUndoTransaction (const juce::String& name);

    //==============================================================================
    // Operations of the main interface; the defaults answer as if the part asked for were absent.

    /** The module document being designed; null when no project is open. */
    virtual CEditableModule* GetModule() { return nullptr; }

    virtual ResourceManager* GetResourceManager();

    //==============================================================================
    // Button overlays: the designer's library of overlays, then the module's registered pairs.

    /** The name of the overlay image with that id; empty when neither knows it. */
    virtual juce::String GetNameOfButtonOverlay (juce::Uuid id);

    /** The file name of the overlay image with that id (the module's pairs first); empty when none. */
    virtual juce::String GetFileNameOfButtonOverlay (juce::Uuid id);

    /** The id of the library overlay whose name or file name is the text (ignoring case), its image
        made a resource when it was not one; the null id when no overlay matches. */
    virtual juce::Uuid GetUUIDOfButtonOverlay (const juce::String& name, bool countUse);

    /** Takes an overlay image a control added into the library. */
    virtual void AddButtonOverlay (std::unique_ptr<TButtonOverlay> overlay);

    /** Appends the overlay chooser row of one overlay property of a button to the rows. */
    virtual void AddButtonOverlaysToPropertyPanel (juce::Array<CPropertyComponentBase*>& rows, juce::Value& value,
                                                   const juce::String& label, const juce::String& tooltip,
                                                   SkinObj* skin, const juce::Identifier& property, juce::Uuid selected,
                                                   CListenerBase* owner);

    /** The property panel of the properties pane; null when there is none. */
    virtual CPropertyPanel* GetPropertyPanel() { return nullptr; }

    /** Refits the designer's cabinet to the module's width. */
    virtual void UpdateCabinetWidth() {}

    /** Scales the designer canvas; nothing without one. */
    virtual void Zoom (float) {}

    /** Puts a project's stored module source ("module code": the text and its line properties)
        into the module code editor. */
    virtual void LoadModuleSourceFromValueTree (const juce::ValueTree& moduleCode);

    /** The test-mode records to and from a project document: the test record as its child
        "test mode parent", with profiler the profiler record inside its child "profiler settings".
        Nothing where no records are kept. */
    virtual void LoadTestModeSettingsFromValueTree (const juce::ValueTree&, bool) {}
    virtual void SaveTestModeSettingsToValueTree (juce::ValueTree&, bool) {}

    // The skin libraries: null outside the range.
    virtual int NumBuiltInSkins() const { return 0; }
    virtual int NumUserSkins() const { return 0; }
    virtual SkinObj* GetBuiltInSkin (int) { return nullptr; }
    virtual SkinObj* GetUserSkin (int) { return nullptr; }
    virtual juce::Image* GetBuiltInSkinThumbnail (int) { return nullptr; }
    virtual juce::Image* GetUserSkinThumbnail (int) { return nullptr; }

    /** Skin replacement, passed on to the module document when there is one. */
    virtual void PrepForSkinReplacement (const juce::String& skinID);
    virtual void OnSkinReplacementComplete();

    /** The library thumbnail of the skin with that id; null when none, or without a module. */
    virtual juce::Image* GetThumbnailForSkin (juce::Uuid id);

    /** The built-in, else the user, skin whose id and type both match; null when none does. */
    virtual SkinObj* GetSkinByID (juce::Uuid id, const juce::String& skinType);

    /** Every dial-ring skin with a picture of the knob skin wearing it, by ring name; null when
        no list can be made. The caller holds skinLock while it uses the list. */
    virtual juce::Array<TLoadedSkin>* GetKnobRingSkinThumbnails (SkinObj&) { return nullptr; }

    /** Every loaded overlay with a picture of the button (or toggle) skin wearing it, by overlay
        name; made on first request per skin and kept. Null where there is no overlay library.
        Message thread only. */
    virtual juce::OwnedArray<TButtonOverlay>* GetButtonOverlayThumbnails (SkinObj&, bool /*toggle*/) { return nullptr; }

    /** The library's overlay with that id; null for the null id or an id it does not hold. */
    virtual const TButtonOverlay* GetButtonOverlayInfo (const juce::Uuid&) { return nullptr; }

    /** Dresses a temporary button in the skin, fitted into 50 x 100, for overlay pictures. */
    virtual void InitializeTempButtonForThumbnailGeneration (SkinObj&, CEditableButtonBase*) {}

    /** The overlay's record with a picture of the prepared button wearing it (taken from its file
        when current, for user overlays); a record without image when none can be made. */
    virtual TButtonOverlay CreateButtonOverlayThumbnail (SkinObj&, const TButtonOverlay*, bool /*toggle*/,
                                                         CEditableButtonBase*);

    /** Holds back (false) and releases (true) rebuilds of the property panel. */
    virtual void EnablePropertyPanelUpdates (bool) {}

    /** Asks, by a message delivered later, for the property panel to show the current control's
        rows again. */
    virtual void RequestUpdatePropertiesPane() {}

    /** The control kind of a palette row's id; 0 for a row that is no kind (or without a palette). */
    virtual TControlTypes GetControlTypeFromUUID (juce::Uuid) const { return (TControlTypes) 0; }

    /** Whether selected controls draw their frames; the toggle shows or hides every frame. */
    virtual bool AreSelectionRectsEnabled() const { return true; }
    virtual void ToggleSelectionRectVisiblity() {}

    /** The colour of the canvas grid lines. */
    juce::Colour GetGridColor() const { return juce::Colour (0xFF808080); }

    /** Carries out a main-menu command id as the main menu does. */
    virtual void SendMenuCommand (int) {}

    /** Whether the main window takes a drag of these files from the system, and its drop. */
    virtual bool OnFilesDraggedFromOS (const juce::StringArray&) { return false; }
    virtual void OnFilesDroppedFromOS (const juce::StringArray&, int, int) {}

    /** The built module shown in the canvas during a test run; null otherwise. */
    virtual Module* GetTestModeModule() { return nullptr; }

    /** The design pane's test-signal module changes (null: none). Returns once the audio thread
        no longer uses the previous one, which may then be deleted. */
    virtual void OnTestSignalsModuleChanged (CTestSignalsModule*) {}

    //==============================================================================
    // The user's control sets (the designer keeps them; the defaults have none).

    virtual bool DoesControlSetExist (juce::Uuid) const { return false; }

    /** A set of that name ignoring case, or whose name makes the same legal file name. */
    virtual bool DoesControlSetExist (const juce::String&) const { return false; }
    virtual juce::String GetControlSetName (juce::Uuid) const { return {}; }

    /** Takes the set over (a refused set is deleted); replaceSameName puts it in place of a set of
        the same name, save writes its file. */
    virtual void AddControlSet (CControlSet* set, bool replaceSameName, bool save);

    /** Places copies of the named set's controls on the module, its top-left corner at the point. */
    virtual void AddControlSetToModule (const juce::String&, juce::Point<int>) {}
    virtual void DeleteControlSet (juce::Uuid) {}
    virtual void RenameControlSet (juce::Uuid, const juce::String&) {}

    /** Saves the selection and that control as a set, asking for its name first. */
    void SaveSelectedControlsAsSet (CEditableControl* control);

    /** Counts one request to switch generated-source updates off (false) or ends one (true),
        then lets the module deliver the updates its controls postponed. */
    virtual void EnableCodeUpdates (bool enable, const juce::String& reason);

    /** The number of open requests to switch generated-source updates off. */
    virtual int GetCodeUpdateReferenceCount() const { return 0; }

    /** The code editor of the module's Java source; null when it is not open. */
    virtual CCodeEditor* GetModuleCodeEditor() { return nullptr; }

    /** Whether the module being designed can be bypassed (its ProcessBypassedSample is used). */
    virtual bool CanBeBypassed() const { return false; }

    /** When the editor is the one the source pane shows, the pane parses it again and lists its
        sections and functions anew; force rebuilds the list even when the outline is unchanged. */
    virtual void ResetModulePaneForEditor (CCodeEditor*, bool /*force*/) {}

    /** The outlines of the source pane's editors, one child per editor appended to the node, and
        their restoring from such a node; nothing without a source pane. */
    virtual void AddSourceCodeParseInfoToValueTree (juce::ValueTree&) const {}
    virtual void InitializeSourceCodeParseInfoFromValueTree (const juce::ValueTree&) {}

    /** The current project file's name without its folder; empty for a project never saved. */
    virtual juce::String GetCurrentProjectFileName() const { return {}; }

    /** The first line of the module source keyed "ID" = key and "Control ID" = the control's id; -1 when none. */
    virtual int GetSourceCodeLineNumberForControl (const CEditableControl* control, const juce::String& key);

    /** The first line of the module source keyed "ID" = key; -1 when none. */
    virtual int GetLineNumber (const juce::String& key);

    /** The indentation unit repeated level times. */
    virtual juce::String GetCodeIndentation (int level) const;

    /** Hands the text to the output pane, which shows it line by line on the message thread;
        nothing without an output pane. Any thread. */
    virtual void PostOutputString (const juce::String&) {}

    /** The name of the skin with that id; empty when none matches. */
    virtual juce::String GetSkinName (juce::Uuid) const { return {}; }

    /** Remembers a temporary file that the application deletes later. */
    virtual void AddTempFileToDeletionQueue (const juce::String&) {}

    /** The screw heads loaded at start-up; an info answer is the image file's full path, or ""
        for an index outside the set. */
    virtual int GetNumNewScrewImages() const { return 0; }
    virtual int GetNumWornScrewImages() const { return 0; }
    virtual juce::String GetNewScrewImageInfo (int) const { return {}; }
    virtual juce::String GetWornScrewImageInfo (int) const { return {}; }

    // Snapping: the snap bits are 1 left, 2 right, 4 top, 8 bottom.
    bool ShouldSnapToGrid() const { return GetGridSize() > 0.0f && GetSnapToGridProperties() != 0; }
    bool IsHorizontalSnapToGridActive() const { return ShouldSnapToGrid() && (GetSnapToGridProperties() & 3) != 0; }
    bool IsVerticalSnapToGridActive() const { return ShouldSnapToGrid() && (GetSnapToGridProperties() & 12) != 0; }

    virtual float MinZoomLevel() const { return 0.25f; }
    virtual float MaxZoomLevel() const { return 5.0f; }

    //==============================================================================
    // Operations passed on to the module document; without one a query answers empty.

    int GetNextIDForControlType (TControlTypes type);
    int GetNumSelectedControls();
    int GetSelectionStatus (const CEditableControl* control);
    bool IsUnusedControlName (const juce::String& name, const CEditableControl* self, bool countBackgroundObjects);
    bool IsUnusedControlDisplayName (const juce::String& name, const CEditableControl* self,
                                     bool countBackgroundObjects);
    bool IsUnusedControlVariableName (const juce::String& name, const CEditableControl* self,
                                      bool countBackgroundObjects);
    void GenerateUniqueControlAndVariableNames (const CEditableControl* control, juce::String& variableName,
                                                juce::String& controlName, juce::String& displayName);
    void SetAllControlsNeedCodeUpdated (bool needed);
    bool ControlWithSameIDExists (const CEditableControl* control);
    void InvalidateAllControls();
    CEditableControl* GetControlWithID (juce::Uuid id);
    void BoundsCheckMoveRequestForSelectedControls (int& dx, int& dy);
    void SelectControl (CEditableControl* control, bool addToSelection);
    void EnableCodeUpdatesAndUpdateCode (const juce::String& reason);
    void GetSelectedControls (juce::Array<CEditableControl*>& into);
    void ClearSelections();
    void AddObjectToSelections (CEditableControl* control, bool makePrimary);
    int GetNumSelectedControlsNotLinkedToControl (const CEditableControl* control);
    void LinkSelectedControls (bool undoable);
    bool CanBringToFront (const CEditableControl* control);
    bool CanBringForward (const CEditableControl* control);
    bool CanSendToBack (const CEditableControl* control);
    bool CanSendBackwards (const CEditableControl* control);
    CEditableControl* DuplicateControl (CEditableControl* control, int x, int y, bool forwardMouse);
    CEditableControl* DuplicateSelectedControls (CEditableControl* control, int dx, int dy, bool forwardMouse);
    CEditableControl* DuplicateControlAndSelections (CEditableControl* control, bool forwardMouse);

    /** The id of the control whose rows the property panel shows; null for the module's rows. */
    juce::Uuid GetCurrentPropertyPanelControlID();

    /** Writes the module's Java source with the marker comments around every user section into
        the file, every line ended by CR LF, through a temporary file; a link of the file's name is
        replaced, never written through (the file sits beside a project, named after it). With
        onlyIfChanged nothing is written when the file already holds the same lines. False when there is no module or
        the file could not be written. */
    bool ExportModuleSourceWithReadOnlyMarkerComments (juce::File& file, bool onlyIfChanged);

private:
    // Changed only by the scoped objects below, so that no way out of a scope can leave a count raised.
    friend class ScopedUndoSuspension;
    friend class ScopedTransactionGroup;
    int undoSuspendCount = 0;
    int transactionGroupCount = 0;

    std::array<juce::var, (size_t) TSetting::count> settingValues;
    juce::ListenerList<CSettingsListener> settingsListeners;
};

//==============================================================================
/**
    Suspends undo recording on the hub for the life of the object, so that an early return cannot
    leave undo switched off. Does nothing without a hub or when asked not to suspend.
*/
class ScopedUndoSuspension
{
public:
    ScopedUndoSuspension (CGlobalsServer* server, bool suspend) noexcept;
    ~ScopedUndoSuspension();

private:
    CGlobalsServer* server;

    JUCE_DECLARE_NON_COPYABLE (ScopedUndoSuspension)
};

/**
    Groups undo transactions on the hub for the life of the object: no new transaction is begun,
    so every write joins the one open when the object was made. Does nothing without a hub.
*/
class ScopedTransactionGroup
{
public:
    explicit ScopedTransactionGroup (CGlobalsServer* server) noexcept;
    ~ScopedTransactionGroup();

private:
    CGlobalsServer* server;

    JUCE_DECLARE_NON_COPYABLE (ScopedTransactionGroup)
};

/**
    Holds generated-source updates off for the life of the object (EnableCodeUpdates (false,
    reason) on the hub). Its end either only releases the hold (EnableCodeUpdates (true, reason))
    or also brings the source up to date (EnableCodeUpdatesAndUpdateCode, of the module given, else
    of the hub). Does nothing without a hub.
*/
class ScopedCodeUpdateHold
{
public:
    enum Ending
    {
        releaseOnly,
        updateCode
    };

    ScopedCodeUpdateHold (CGlobalsServer* server, const juce::String& reason, Ending ending);

    /** A hold on the module's hub whose updateCode ending runs the module's own update. */
    ScopedCodeUpdateHold (CEditableModule& module, const juce::String& reason, Ending ending);

    ~ScopedCodeUpdateHold() { End(); }

    /** Chooses how the hold will end. */
    void SetEnding (Ending newEnding) noexcept { ending = newEnding; }

    /** Ends the hold now, giving that reason; later calls and the destructor do nothing. */
    void End (const juce::String& endReason);
    void End() { End (reason); }

private:
    CGlobalsServer* server;
    CEditableModule* module = nullptr;
    juce::String reason;
    Ending ending;

    JUCE_DECLARE_NON_COPYABLE (ScopedCodeUpdateHold)
};

/** Holds rebuilds of the property panel back for the life of the object (EnablePropertyPanelUpdates
    (false), then (true)). Does nothing without a hub. */
class ScopedPropertyPanelHold
{
public:
    explicit ScopedPropertyPanelHold (CGlobalsServer* server);
    ~ScopedPropertyPanelHold();

private:
    CGlobalsServer* server;

    JUCE_DECLARE_NON_COPYABLE (ScopedPropertyPanelHold)
};
