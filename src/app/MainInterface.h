#pragma once

#include "assets/ButtonOverlay.h"

#include "core/GlobalsServer.h"
#include "core/TimeStampLogger.h"
#include "build_run/TTestModeState.h"
#include "build_run/EngineAudioCallback.h"
#include "audio/AudioSetupThread.h"
#include "designer_controls/ControlSet.h"
#include "code_editor/CodeEditorGlobals.h"
#include "components/ResourceManager.h"
#include "debugger/OutputPane.h"
#include "designer_ui/PaneManager.h"
#include "designer_ui/mdUtilities.h"
#include "document/EditableModule.h"
#include "document/ControlsPane.h"
#include "document/GuiDesignerPanel.h"
#include "document/PropertiesPane.h"
#include "host_ui/SafeMsgPresenter.h"
#include "host_ui/SoftwareUpdater.h"
#include "java/JavaEngine.h"
#include "source/APIClassDetails.h"
#include "source/SourcePane.h"
#include "store/KorvaleWeb.h"
#include "store/TCatItem.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <thread>

struct KorvaleObjects;
class CDebuggerMaster;
class CDebuggerClient;
class CTestModeModule;
class SVNCache;
class CMainWindow;
class CPaneManager;
class CMainMenuBarModel;
class CEditableModule;
class About;
class CKnobRingThumbnailWriterThread;

/** The pictures of one knob skin wearing each dial ring. */
struct TKnobRingThumbnails
{
    /** A library skin; not owned. */
    SkinObj* knobSkin = nullptr;

    /** One per ring skin, by ring name; each picture is owned by the list. */
    juce::Array<TLoadedSkin> ringThumbnails;
};

/** The pictures of one button or toggle skin wearing each loaded overlay. */
struct TButtonOverlayThumbnails
{
    /** A library skin; not owned. */
    SkinObj* skin = nullptr;

    /** One per overlay, by overlay name ignoring case; a record without picture where none could
        be drawn. */
    juce::OwnedArray<TButtonOverlay> overlayThumbnails;
};

/** Paces the skin thumbnail queue: each tick stops it and asks the main interface, by a message,
    for one queue step. */
class CSkinThumbnailsTimer : public juce::Timer, public juce::ActionBroadcaster
{
public:
    CSkinThumbnailsTimer() = default;
    ~CSkinThumbnailsTimer() override { stopTimer(); }

    static constexpr const char* processQueueAction = "Process Skin Thumbs Queue";

    void timerCallback() override
    {
        stopTimer();
        sendActionMessage (processQueueAction);
    }

    JUCE_DECLARE_NON_COPYABLE (CSkinThumbnailsTimer)
};

class TempoEditorDlg;
class TempoEditorWindow;

/**
    The designer's main component: it builds every other part of the application in one
    fixed order, owns them, and is the hub through which they reach each other.

    The same component serves the designer and the client instances the designer launches;
    the role is decided from the command line before anything else is built.
*/
class CMainInterface : public juce::AudioAppComponent,
                       public juce::ChangeListener,
                       public CGlobalsServer,
                       public CSettingsListener,
                       public CPaneManager::Listener,
                       public CSourcePane::Listener,
                       public COutputPane::Listener,
                       public CGuiDesignerPanel::Listener,
                       public CCodeEditorGlobals,
                       public juce::ApplicationCommandTarget,
                       public juce::ActionListener,
                       public juce::ActionBroadcaster,
                       public JavaEngine::JavaEngineListener,
                       public juce::DragAndDropContainer,
                       public juce::FileDragAndDropTarget,
                       public CEditableModule::Listener
{
public:
    /** The arguments split as the command line gave them; without them the text is split here. */
    CMainInterface (const juce::String& commandLine, const juce::StringArray& arguments);
    explicit CMainInterface (const juce::String& commandLine);
    ~CMainInterface() override;

    //==============================================================================
    bool IsRunningAsDebuggerClient() const override { return bDebuggerClient; }
    bool IsRunningAsNonDebuggerClient() const override { return bNonDebuggerClient; }
    bool IsRunningAsProfilerClient() const override { return bProfilerClient; }

    /** The pipe number a client instance was started with; -1 in the designer and in a client
        started without one. */
    int GetClientPipeNumber() const { return clientPipeNumber; }

    /** The name of the pipe to the designer ("korvale module designer debugger pipe" and the number);
        empty in the designer. */
    juce::String GetDesignerPipeName() const { return designerPipeName; }

    /** True when this instance only started a command for its launcher and stops. */
    bool WasStartedAsProxy() const { return bProxyStop; }

    static constexpr const char* proxyMarker = "MD CHILD LAUNCHER PROXY INSTANCE";
    static constexpr const char* pipeBaseName = "korvale module designer debugger pipe";

    //==============================================================================
    /** The folder of the designer's log files. */
    static juce::File GetLogFolder();

    /** The lines of the designer log's start-up banner. */
    static juce::StringArray GetBannerLines (const juce::String& commandLine);

    /** "KorvaleModuleDesigner" in the system's temporary folder (created); the temporary folder
        itself when that cannot be made. */
    static juce::File GetModuleDesignerTempFolder();

    /** Deletes the designer's week-old pictures and module packages from its temporary folder. */
    static void CleanUpTempFolder (juce::Time now);

    /** Starts reading the typeface list and the strings file on threads of their own, for the
        process's next main interface to take: the application calls it first of all, so that the
        reads run while the window system and the log are opened. Message thread only. */
    static void StartStartupReads();

    /** Waits for reads that no main interface took (a proxy instance ends without one), before the
        framework's typefaces go. Message thread only. */
    static void FinishStartupReads();

    /** The machine-wide data folder: "english.mds", help and resources. */
    static juce::File GetCommonAppDataFolder();

    /** "Korvale Module Designer" in the user's documents folder, created when missing. */
    static juce::File GetDefaultProjectsFolder();

    /** Gives the engine's Java debug agent the port it connects out to: in a debug client the
        port its designer listens on, in the designer one of its own link. */
    void AssignDebuggerPort();

    //==============================================================================
    // Preferences file
    void InitializePropertiesFileOptions (juce::PropertiesFile::Options& options) const;

    /** Where a properties file made with these options lies. */
    static juce::File GetPropertiesFileFor (const juce::PropertiesFile::Options& options);

    /** Writes the file readable by its owner only (it holds the stored login); false when it failed. */
    static bool SavePropertiesFile (juce::PropertiesFile& file);

    juce::XmlElement::TextFormat GetPreferredXMLFormat() const;
    void SaveToPropertiesFile (juce::PropertiesFile& file);
    void LoadFromPropertiesFile (const juce::PropertiesFile& file);
    static void LoadKorvaleWebStuffFromPropertiesFile (const juce::PropertiesFile& file);

    /** Takes the code editor's settings from the file before the source pane exists; a tab size
        above 9 leaves the one held. */
    void ReadCodeEditorSettings (const juce::PropertiesFile& file);

    /** The pass phrase of the stored login; a shipped setting. */
    static juce::String GetLoginPassPhrase();

    //==============================================================================
    // Audio and MIDI inputs
    /** Opens the audio device on the audio-setup thread; the MIDI inputs follow on the message
        thread, then whenStarted. */
    void InitializeAudio (std::function<void()> whenStarted = {});
    void ShutdownAudio();
    bool IsAudioStarted() const { return bAudioStarted; }

    /** The engine callback the audio device runs; tests call its blocks directly. */
    CEngineAudioCallback& GetEngineAudio() { return engineAudio; }
    juce::MidiMessageCollector& GetMidiCollector() { return midiCollector; }
    void OnTestSignalsModuleChanged (CTestSignalsModule* module) override;
    void StoreEnabledMIDIDevices();
    void EnableChosenMIDIDevices();
    void ReleaseMIDIDevices();
    void StorePreferredMIDIDevices (const juce::XmlElement* setup);
    void AddUnavailablePreferredMIDIDevicesToXML (juce::XmlElement* setup);
    void LogAudioManagerSettings (juce::XmlElement* setup) const;

    /** True when the input of that name opens (it is closed again at once). */
    static bool CanMIDIDeviceBeEnabled (const juce::String& name);

    std::unique_ptr<juce::XmlElement> mSavedAudioSettings;
    juce::StringArray mEnabledMIDIDevices;
    juce::StringArray mPreferredMIDIDevices;
    juce::StringArray mUnavailablePreferredMIDIDevices;

    //==============================================================================
    // CGlobalsServer
    juce::Component* GetMainInterfaceComponent() override { return this; }
    KorvaleObjects* GetKorvaleObjectStuff() override { return korvaleObjects.get(); }
    CabinetMgr* GetCabinetManager() override { return cabinetManager; }

    /** The process-wide resource manager, created on first use. */
    ResourceManager* GetResourceManager() override { return ResourceManager::GetInstance(); }
    CModuleDesignerLookAndFeel* GetLookAndFeelManager() override { return lookAndFeel.get(); }
    void AddComponentToMain (juce::Component* component) override
    {
        if (component != nullptr)
            addAndMakeVisible (component);
    }
    void GetMainComponentDimensions (int& width, int& height) const override
    {
        width = getWidth();
        height = getHeight();
    }
    void CloseSearchInterface (bool clear) override
    {
        if (sourcePane != nullptr)
            sourcePane->CloseSearchInterface (clear);
    }
    bool IsSearchInterfaceOpen() const override { return sourcePane != nullptr && sourcePane->IsSearchInterfaceOpen(); }
    juce::String GetCurrentSearchText() const override
    {
        return sourcePane != nullptr ? sourcePane->GetCurrentSearchText() : juce::String();
    }

    bool IsAutoCompleteWindowVisible() const override
    {
        return sourcePane != nullptr && sourcePane->IsAutoCompleteWindowVisible();
    }
    juce::ApplicationCommandManager* GetCommandManager() override { return commandManager.get(); }
    juce::AudioDeviceManager* GetAudioDeviceManager() override { return &deviceManager; }
    juce::UndoManager* GetUndoManager (bool honourSuppression) override;
    juce::UndoManager* GetEditUndoManager() override;

    int GetBuildAndRunState() const override { return buildAndRunState; }
    bool IsCurrentBuildDebugVersion() const override { return bCurrentBuildIsDebug; }
    bool IsDoingBackgroundCompile() const override { return bDoingBackgroundCompile; }
    void SetIsDoingBackgroundCompile (bool doing) override { bDoingBackgroundCompile = doing; }
    int GetDebuggerPort() const override { return debuggerPort; }

    bool IsProjectDirty() const override { return bProjectDirty; }
    void SetProjectDirty (bool dirty) override;
    juce::String FormatTitleBarText() const;
    juce::String GetCurrentProjectFileName() const override { return currentProjectFile.getFileName(); }
    const juce::StringArray& GetRecentlyOpenedProjects() const override { return recentProjects; }
    juce::File GetProjectsFolder() const override;

    double GetTempo() const override { return tempo; }
    void SetTempo (double newTempo) override;
    TTestModeState* GetTestModeSettings() override;
    int GetPolyphony() const override { return polyphony; }

    void UpdateMenus() override;

    // The settings the code editor asks its globals for are the hub's.
    bool ShouldEditorDisplayTypeTooltips() const override { return CGlobalsServer::ShouldEditorDisplayTypeTooltips(); }
    bool ShouldEditorDisplayDebuggerTooltips() const override
    {
        return CGlobalsServer::ShouldEditorDisplayDebuggerTooltips();
    }
    bool ShouldAutoUpdateExternallyEditedSourceFiles() const override
    {
        return CGlobalsServer::ShouldAutoUpdateExternallyEditedSourceFiles();
    }

    /** What a setting's change shows at once: the grid, the selection frames, the source pane. */
    void OnSettingChanged (TSetting setting) override;

    juce::Font GetCodeEditorFont() const override;
    void SetCodeEditorTypeface (const juce::String& typeface) override;
    void SetCodeEditorFontHeight (float height) override;
    bool IsCodeEditorUsingTabs() const override;
    void SetCodeEditorUsingTabs (bool useTabs, bool convertSource) override;
    int GetNumSpacesPerTab() const override;
    void SetNumSpacesPerTab (int spaces, bool rewriteSource) override;
    void SetCodeEditorIndentingClass (bool indent, bool rewriteSource) override;

    //==============================================================================
    /** The main window's state text; empty while there is no main window. */
    juce::String GetWindowStateString() const;

    /** Set by the main window and the application object once they exist; the pane manager places
        detached pane windows near the main window. */
    void SetMainWindow (CMainWindow* window);
    void SetApplication (juce::JUCEApplication* app) { application = app; }

    /** Stops the application (after the changed-project question when asked to); nothing during construction. */
    void CloseApp (bool askToSave);

    /** Any thread: queues a message of the other instance for the message thread. */
    void QueueMessageFromDebugMaster (const juce::ValueTree& message) override;

    /** Any thread: queues a message of the client instance for the message thread. */
    void QueueMessageFromDebugClient (const juce::ValueTree& message) override;

    /** Client: sends the message to the designer; nothing in the designer. */
    void SendMessageToDebugMaster (const juce::ValueTree& message) override;

    //==============================================================================
    // The client instance and the channel to it.

    /** Designer: starts a client instance of this executable for the built module package. Its one
        argument is the mode word directly followed by the new pipe's number (no shell). */
    void LaunchClientInstance (const juce::File& modulePackage, bool debugClient, bool profileClient);

    /** Designer: asks a running client instance to end; it answers with its settings first. */
    void TerminateRemoteDebuggingProcess();

    /** Client, after the main window is built: tells the designer it runs (once). */
    void OnMainWindowBuilt();

    /** Starts what the first paint need not wait for (the compiler's version probes, the skin
        thumbnails); once, after the main window is first drawn. */
    void OnMainWindowFirstPainted();

    /** Holds the skin thumbnail queue, or lets it go on; asking for a thumbnail still takes it. */
    void HoldSkinThumbnails (bool hold);

    /** Client: one message from the designer, on the message thread. */
    void HandleMessageFromDebugMaster (const juce::ValueTree& message);

    /** Designer: puts the audio set-up to hand on to a client into a message; without one the
        message is left as it is. */
    void AddAudioSettingsToValueTree (juce::ValueTree& message);

    bool IsChildTestProcessActive() const override { return childTestProcessActive; }
    bool IsDebugInitComplete() const { return debugInitComplete; }
    juce::String GetTestModuleFileName() const { return testModuleFileName; }
    juce::String GetTestModulePackageName() const { return testModulePackageName; }
    juce::Uuid GetTestModuleID() const { return testModuleID; }
    CDebuggerMaster* GetDebuggerMaster() const { return debuggerMaster.get(); }
    CDebuggerClient* GetDebuggerClient() const { return debuggerClient.get(); }

    /** The process id of the client instance last launched; -1 before the first launch. */
    int GetClientProcessID() const { return clientProcessID; }

    /** Whether the client instance last launched still runs; an ended one is reaped here. */
    bool IsClientProcessRunning();

    /** The exit code of the client instance last launched once it has ended; -1 before. */
    int GetClientExitCode() const { return clientExitCode; }

    /** Performs a menu or command id; true when handled. */
    bool OnMenuItemSelected (int id);

    /** Shows the About box, made on first use and kept. */
    void ShowAboutBox();

    /** The About box once shown; null before. */
    std::unique_ptr<About> aboutBox;

    JavaEngine* GetJavaEngine() const { return javaEngine; }

    /** The designer's update check; null in a client instance. */
    SoftwareUpdater* GetSoftwareUpdater() const { return softwareUpdater.get(); }

    /** Has the web client fetch the store catalog in the background (designer only); the update
        question follows when the catalog arrives. */
    void StartStoreClient();

    /** The pane manager over this component's whole area; null in a proxy instance. */
    CPaneManager* GetPaneManager() const { return paneManager.get(); }

    /** The panes; null where the instance has none (a client instance has the design pane only). */
    CControlsPane* GetControlsPane() override { return controlsPane.get(); }
    CGuiDesignerPanel* GetDesignPane() override { return designPane.get(); }
    CSourcePane* GetSourceCodePane() override { return sourcePane.get(); }
    CPropertiesPane* GetPropertiesPane() override { return propertiesPane.get(); }
    COutputPane* GetOutputPane() override { return outputPane.get(); }
    CPropertyPanel* GetPropertyPanel() override;
    void EnablePropertyPanelUpdates (bool enable) override;
    void RequestUpdatePropertiesPane() override;
    TControlTypes GetControlTypeFromUUID (juce::Uuid id) const override;
    bool AreSelectionRectsEnabled() const override { return bSelectionRectsEnabled; }
    void ToggleSelectionRectVisiblity() override;
    void SendMenuCommand (int id) override;
    bool OnFilesDraggedFromOS (const juce::StringArray& files) override { return isInterestedInFileDrag (files); }
    void OnFilesDroppedFromOS (const juce::StringArray& files, int x, int y) override { filesDropped (files, x, y); }
    Module* GetTestModeModule() override;
    void UpdateCabinetWidth() override;

    // CEditableModule::Listener: the property panel shows the newly selected control's rows.
    void OnNewSelectedControl (CEditableControl* control) override;

    //==============================================================================
    // The built-in skins (from the kind folders of the resources) with their thumbnails.

    int NumBuiltInSkins() const override { return builtInSkins.size(); }
    SkinObj* GetBuiltInSkin (int index) override;
    juce::Image* GetBuiltInSkinThumbnail (int index) override;
    int NumUserSkins() const override { return userSkins.size(); }
    SkinObj* GetUserSkin (int index) override;
    juce::Image* GetUserSkinThumbnail (int index) override;
    juce::String GetSkinName (juce::Uuid id) const override;

    /** Loads every ".skin" file under the folder and its subfolders into the built-in skins (their
        names translated) or the user skins (names as written), each with its thumbnail. */
    void LoadSkins (bool builtIn, const juce::File& folder);

    /** Draws a skin's thumbnail with a temporary control of a kind that wears its type and writes
        it to its thumbnail file; false when no kind wears it or it cannot be drawn. */
    bool CreateControlSkinThumbnail (TLoadedSkin& loaded);

    /** Takes a skin's thumbnail from its file when that is not older than the skin's file, else
        draws it now (and writes the file) or queues it for the paced queue. */
    void LoadControlSkinThumbnail (TLoadedSkin& loaded, bool createNow);

    /** Takes a skin's thumbnail from its file when that is not older than the skin's file;
        false when there is no such file or it cannot be read. */
    bool TakeSkinThumbnailFromFile (TLoadedSkin& loaded);

    /** Queues every skin's thumbnail (switches last) and starts the queue's timer unless the
        queue is held; built-in skins only when asked. */
    void CreateControlSkinThumbnails (bool includeBuiltIn);

    /** One step of the queue: takes the queued thumbnails kept in current files up to the first
        that must be drawn, draws that one and re-arms the timer. */
    void ProcessSkinThumbnailsQueue();

    /** A queued thumbnail asked for is taken from its file or drawn at once. */
    void TakeQueuedSkinThumbnailNow (TLoadedSkin& loaded);

    /** Skins whose thumbnails wait to be drawn, in drawing order. Skins rather than records: the
        library's arrays move their records as they grow. Guarded by skinThumbnailsLock. */
    juce::Array<SkinObj*> thumbnailQueue;

    /** Paces the queue; made when something is first queued. */
    std::unique_ptr<CSkinThumbnailsTimer> skinThumbnailsTimer;

    /** The queue draws at most one thumbnail per this many milliseconds. */
    static constexpr int thumbnailQueueInterval = 20;

    /** While held (from the main window's making to its first paint) the queue takes no step. */
    bool skinThumbnailsHeld = false;

    /** Lets go of the user skins, and of the built-in skins too when asked. */
    void ClearSkins (bool includeBuiltIn);

    /** Registers the names and ids of every library skin and overlay with the module document. */
    void SetModuleNameToIDResourceMapping();

    /** Adds a copy of a skin a project brought to the user skins, under that type; nothing for a
        skin without id or name, or an empty type. */
    void AddUserSkin (const SkinObj& skin, const juce::String& type);

    /** A user skin's file was edited: the module's controls move to the file's new version
        (loaded under a new id) and the library takes the file again. */
    void HandleSkinEdit (juce::Uuid id, const juce::String& path);

    /** After a user skin's file was replaced: the user skins are read again, registered with the
        module, and the module's controls load the replaced skin again. */
    void OnSkinReplacementComplete() override;

    /** The user's own skins: "resources/skins" in the default projects folder. */
    static juce::File GetUserSkinsFolder();

    /** Where an older designer kept the user's skins: one folder named "resources\skins" in the
        default projects folder. */
    static juce::File GetOldBrokenMacUserSkinsFolder();

    /** Moves the kinds of user skins out of the old folder into the user skins folder. */
    void MoveOldUserSkins();

    /** The per-user folder of the thumbnail files. */
    static juce::File GetSkinThumbnailsFolder();

    /** Writes a thumbnail as a PNG file through a temporary file, making its folder; a failure
        only costs a new drawing at the next start. */
    static bool WriteThumbnailFile (const juce::Image& image, const juce::File& file);

    /** The picture file of a knob skin wearing a ring skin. Any thread: it only reads the skins. */
    static juce::File GetFileNameForKnobRingSkinThumbnail (const SkinObj& knobSkin, const SkinObj& ringSkin);

    /** The knob skin's list of ring pictures, made (from the files where they are current, else
        drawn with a temporary knob) the first time it is asked for and kept for the run; null for
        a skin no knob wears. Pictures drawn now are written by the writer thread. */
    juce::Array<TLoadedSkin>* GetKnobRingSkinThumbnails (SkinObj& knobSkin) override;

    /** Lets go of the ring pictures of that knob skin (every list when the id is null), so that
        the next request makes them again. */
    void DropKnobRingThumbnails (juce::Uuid knobSkinId);

    /** The lists made so far, in order of making; guarded by skinThumbnailsLock. */
    juce::OwnedArray<TKnobRingThumbnails> knobRingThumbnails;

    juce::OwnedArray<TButtonOverlay>* GetButtonOverlayThumbnails (SkinObj& skinObject, bool toggle) override;
    const TButtonOverlay* GetButtonOverlayInfo (const juce::Uuid& id) override;
    void InitializeTempButtonForThumbnailGeneration (SkinObj& skinObject, CEditableButtonBase* button) override;
    TButtonOverlay CreateButtonOverlayThumbnail (SkinObj& skinObject, const TButtonOverlay* overlay, bool toggle,
                                                 CEditableButtonBase* button) override;

    /** The picture file of a button (or toggle) skin wearing an overlay; only user overlays have one. */
    static juce::File GetFileNameForButtonOverlayThumbnail (const SkinObj& skinObject, juce::Uuid overlayId,
                                                            bool toggle);

    /** Lets go of the overlay pictures of that skin (every list when the id is null), so that the
        next request draws them again. */
    void DropButtonOverlayThumbnails (juce::Uuid skinId);

    /** The overlay lists made so far, in order of making. Message thread only. */
    juce::OwnedArray<TButtonOverlayThumbnails> buttonOverlayThumbnails;

    /** Ids of knob skins whose new ring pictures wait for the writer thread. */
    juce::Array<juce::Uuid> knobRingWriteQueue;
    std::unique_ptr<CKnobRingThumbnailWriterThread> knobRingWriterThread;

    /** Held by the writer thread for its whole run, and by the message thread whenever it changes
        the ring lists or the write queue. */
    juce::CriticalSection skinThumbnailsLock;

    /** A skin's thumbnail file: its type, name and id in the thumbnail folder. The name comes
        from a skin file: whatever it holds, the path stays in the folder. */
    static juce::File GetFileNameForSkinThumbnail (const SkinObj& skin);

    //==============================================================================
    // Button overlays: the shipped labels and the user's overlays, with ids kept between runs.

    /** Loads the labels, then the user overlays whose names no label has, each registered with
        the resource manager under the id the overlay id file keeps for its name. */
    void LoadButtonOverlays();

    /** Writes every overlay's id (but those of pictures picked on a control) to the overlay id
        file, then lets go of the overlays. */
    void SaveAndClearButtonOverlays();

    /** The overlay id file: file name to id text. */
    static juce::File GetOverlayIDsFile();

    /** The user's own overlays: "resources/overlays" in the default projects folder. */
    static juce::File GetUserOverlaysFolder();

    const juce::OwnedArray<TButtonOverlay>& GetButtonOverlays() const { return buttonOverlays; }

    juce::String GetNameOfButtonOverlay (juce::Uuid id) override;
    juce::String GetFileNameOfButtonOverlay (juce::Uuid id) override;
    juce::Uuid GetUUIDOfButtonOverlay (const juce::String& name, bool countUse) override;
    void AddButtonOverlay (std::unique_ptr<TButtonOverlay> overlay) override;

    /** The folders of the shipped skins, one per kind, under the resources folder. */
    static juce::StringArray GetBuiltInSkinFolderNames();

    //==============================================================================
    // The user's control sets.

    bool DoesControlSetExist (juce::Uuid id) const override;
    bool DoesControlSetExist (const juce::String& name) const override;
    juce::String GetControlSetName (juce::Uuid id) const override;
    void AddControlSet (CControlSet* set, bool replaceSameName, bool save) override;
    void AddControlSetToModule (const juce::String& name, juce::Point<int> position) override;
    void DeleteControlSet (juce::Uuid id) override;
    void RenameControlSet (juce::Uuid id, const juce::String& newName) override;

    /** "control sets" in the default projects folder. */
    static juce::File GetUserControlSetsFolder();

    /** Where the set is saved: its legal file name with ".ctrlSet" in the control-sets folder
        (made when missing); empty for no set. */
    juce::String GenerateFileNameForControlSet (CControlSet* set);

    /** Lists the sets of the control-sets folder (files above 999999 bytes are read on first use). */
    void LoadControlSets();

    const juce::OwnedArray<CControlSet>& GetControlSets() const { return controlSets; }

    //==============================================================================
    // Hub operations answered by the module document and the panes.
    CEditableModule* GetModule() override { return moduleDocument.get(); }
    CCodeEditor* GetModuleCodeEditor() override;
    int GetLineNumber (const juce::String& key) override;
    int GetSourceCodeLineNumberForControl (const CEditableControl* control, const juce::String& key) override;
    void EnableCodeUpdates (bool enable, const juce::String& reason) override;
    int GetCodeUpdateReferenceCount() const override;
    juce::String GetCodeIndentation (int level) const override;
    void PostOutputString (const juce::String& text) override;
    float CurrentZoomLevel() const override;
    float MinZoomLevel() const override;
    float MaxZoomLevel() const override;

    /** The design pane is shown and its zoom can go up, down, or back to 1.0. */
    bool CanZoomIn() const override;
    bool CanZoomOut() const override;
    bool CanUnzoom() const override;

    void AddTempFileToDeletionQueue (const juce::String& path) override
    {
        tempFilesToDelete.addIfNotAlreadyThere (path);
    }

    /** The screw heads found in the resources' "screws" folder at start-up (designer only). */
    int GetNumNewScrewImages() const override { return newScrewImages.size(); }
    int GetNumWornScrewImages() const override { return wornScrewImages.size(); }
    juce::String GetNewScrewImageInfo (int index) const override { return newScrewImages[index]; }
    juce::String GetWornScrewImageInfo (int index) const override { return wornScrewImages[index]; }

    // CCodeEditorGlobals
    bool ProcessKeyPressCommand (const juce::KeyPress& key) override;

    //=======================================================================
    // The debugger, which the source pane runs.
    bool IsDebuggingUnderway() const override;
    bool IsDebugExecutionUnderway() const override;
    bool IsDebugExecutionPaused() const override;
    bool IsRunningBrowseOnlyDebugger() const override;
    void RequestStopDebugging() override;
    juce::String GetModuleFullClassName() const override;

    /** The browse-information cache file of the current Java version. */
    juce::String GetJavaBrowseInfoFileName() const;

    /** Writes the Java-runtime classes the debugger knows into the cache file. */
    void SaveJavaBrowseData();

    /** Hands a cache file of the current Java version to the debugger; any thread. */
    void LoadJavaBrowseData() override;
    void StopDebugging() override;
    void UpdateBreakpointsValueTreesForExtraJavaFiles (const juce::ValueTree& extraFiles) override;
    void LoadExtraJavaFilesFromSavedProject (const juce::ValueTree& list) override
    {
        if (sourcePane != nullptr)
            sourcePane->LoadExtraJavaFilesFromSavedProject (list);
    }
    void HandleJavaFilesUpdate (const juce::ValueTree& previous, const juce::ValueTree& current) override
    {
        if (sourcePane != nullptr)
            sourcePane->HandleJavaFilesUpdate (previous, current);
    }
    void OnJavaFileAdded (const juce::ValueTree& record) override
    {
        if (sourcePane != nullptr)
            sourcePane->OnJavaFileAdded (record);
    }
    void OnJavaFileRemoved (const juce::ValueTree& record) override
    {
        if (sourcePane != nullptr)
            sourcePane->OnJavaFileRemoved (record);
    }
    juce::String GetSourceCodeForExtraJavaFile (juce::Uuid id) const override
    {
        return sourcePane != nullptr ? sourcePane->GetSourceCodeForExtraJavaFile (id) : juce::String();
    }
    bool CanBeBypassed() const override
    {
        return moduleDocument != nullptr &&
               (bool) moduleDocument->moduleTree.getProperty (CEditableModule::idCanBeBypassed, false);
    }
    void ResetModulePaneForEditor (CCodeEditor* editor, bool force) override
    {
        if (sourcePane != nullptr && editor != nullptr && sourcePane->GetCurrentEditor() == editor)
            sourcePane->ResetModulePaneForEditor (editor, force);
    }
    void AddSourceCodeParseInfoToValueTree (juce::ValueTree& node) const override
    {
        if (sourcePane != nullptr)
            sourcePane->AddSourceCodeParseInfoToValueTree (node);
    }
    void InitializeSourceCodeParseInfoFromValueTree (const juce::ValueTree& node) override
    {
        if (sourcePane != nullptr)
            sourcePane->InitializeSourceCodeParseInfoFromValueTree (node);
    }

    /** The client instance of a debug run is ready for the debugger: the session starts. */
    void HandleClientReadyForDebugInit();

    /** The client instance has loaded the module's classes: every gutter breakpoint is queued,
        and a breakpoint at the module class's constructor reads the module object's id. */
    void SetStartOfRunBreakpoints();

    // CSourcePane::Listener (any thread)
    void OnBreakpointHit (const TLocation& location) override;
    void OnStepCompleted (const TLocation& location) override;
    void OnExecutionPaused() override;
    void OnExecutionResumed() override;
    void OnCachedCallStackReply (juce::int64 threadID) override;

    // The debugger's class table and wire client, for the output pane's views.
    CDebugComm* GetDebuggerComm() override;
    juce::String GetModuleClassName() const override;
    juce::int64 GetClassID (int index) const override;
    juce::int64 GetClassReferenceTypeID (int index) const override;
    juce::OwnedArray<CJavaVariable>* GetCachedVariablesForClass (const juce::String& name) override;
    void SetProjectModuleDebuggerObjectID (juce::int64 id) override;

    // COutputPane::Listener: a stack frame picked in the threads tab shows in its editor.
    void OnNewStackFrameSelected (const TLocation& location) override;

    /** The classes the source pane's debugger has gathered or loaded from the browse-information
        cache, then the API classes of their description files; the API classes alone without a
        source pane. */
    CCodeEditorDebugLink* GetDebugComm() override;

    // CPaneManager::Listener
    void OnPaneClosed() override { UpdateMenus(); }
    void OnPaneMaximized() override { UpdateMenus(); }
    void OnPaneRestored() override { UpdateMenus(); }
    void OnPaneDetached (CBasePane*) override { UpdateMenus(); }
    void OnPaneReattached (CBasePane* pane) override;
    void OnDetachedPaneMinimizeStateChanged (CBasePane*, bool) override { UpdateMenus(); }

    // CGuiDesignerPanel::Listener
    void OnZoomLevelChanged (CGuiDesignerPanel*, float level) override;

    //==============================================================================
    // JavaEngine::JavaEngineListener (any thread)
    void OnLog (const juce::String& line) override;

    // juce::ChangeListener
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // juce::ActionListener
    void actionListenerCallback (const juce::String& message) override;

    // juce::ApplicationCommandTarget
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    // juce::FileDragAndDropTarget
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // juce::AudioAppComponent
    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill) override;
    void releaseResources() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    //==============================================================================
    // Project commands (designer).

    /** Asks whether to save a changed project; false when the user cancelled or the save failed. */
    bool QueryDirtyProject();

    /** Replaces the project by a new, empty, untitled one. */
    void OnNewProject();

    /** Opens a project file; with askToSave it asks the changed-project question itself. */
    void OpenProject (juce::File& file, bool askToSave);

    /** Saves to the file and adopts it; false, reported, when there is no document or the save failed. */
    bool SaveAs (juce::File& file);

    /** Asks for a file name, then saves; false when the user cancelled or the save failed. */
    bool SaveAs();

    /** Puts an existing project file's path at the front of the recent-projects list. */
    void AddRecentFile (const juce::String& path);

    /** The project named on the command line, if any: the argument that ends in ".kmod". */
    static juce::File FindProjectOnCommandLine (const juce::String& commandLine, const juce::StringArray& arguments);

    /** The designer's resources folder: "resources" in the common data folder. */
    static juce::File GetResourcesRootFolder();

    /** May the application quit now? Offers to save a changed project first. */
    bool QueryQuit();

    juce::File GetCurrentProjectFile() const { return currentProjectFile; }
    juce::String GetModuleExternalSourceFileName() const override;

    /** The main window has become the active window: the source editors and the module source
        take over what was changed on disk meanwhile. */
    void CheckExternallyEditedSources();

    void Zoom (float level) override;
    void LoadModuleSourceFromValueTree (const juce::ValueTree& moduleCode) override;

    //==============================================================================
    // Build and run.

    /** Saves the project before a build: to its file when it has one, else after asking once. */
    void DoPreCompileSave();

    /** Stops the test run under way, or saves, compiles and packages the module to run it. */
    void OnBuildAndRunRequested (bool bDebug);

    /** Ends test mode (whatever the argument): captures the test rack into the record and
        returns the design pane to the module document. */
    void SetTestMode (bool);

    /** Puts the built package into the test cabinet as the module under test and applies the
        saved test-run set-up. */
    void LaunchTestModeModule (const juce::String& packagePath);

    /** The launch's steps after the audio device opened: the tempo, its window, the layout. */
    void FinishTestModeLaunch();

    /** Shows the tempo window (made on first use) while a test run is under way. */
    void LaunchTempoEditorDialog();

    /** Shows the QWERTY keyboard panel (made on first use) playing into the test-signal module,
        while a test run is under way. */
    void ShowQwertyKeyboard();

    /** Asks for a file and writes a PNG picture of the module under test, at twice its size
        with bHighResolution. */
    void OnScreenshotRequested (bool bHighResolution);

    /** The file a screenshot is written to: the chosen one, its extension made ".png". */
    static juce::File WithPngExtension (const juce::File& chosen);

    /** Where the built module package is written before it runs. */
    juce::File GetTestModulePackageFile() const;

    // CSourcePane::Listener (message thread)
    void OnBuildStarting() override;
    void OnBuildOutputReceived (const juce::String& text) override;
    void OnBuildFinished (bool succeeded, const juce::String& jarPath) override;

    TempoEditorDlg* GetTempoEditor() const { return tempoEditor.get(); }
    TempoEditorWindow* GetTempoWindow() const { return tempoWindow.get(); }

    //==============================================================================
    // The test-mode records the project keeps.

    void LoadTestModeSettingsFromValueTree (const juce::ValueTree& tree, bool profiler) override;
    void SaveTestModeSettingsToValueTree (juce::ValueTree& tree, bool profiler) override;
    bool ProjectHasTestModeSettings() const override;

    //==============================================================================
    // Menus and commands.

    void SetMenuBarModel (CMainMenuBarModel* model) { menuBarModel = model; }
    CMainMenuBarModel* GetMenuBarModel() const { return menuBarModel; }

    bool IsUndoUnderway() const override { return bUndoUnderway; }
    bool IsRedoUnderway() const override { return bRedoUnderway; }
    bool IsPaneVisible (const CBasePane* pane) const override;
    bool AreAnyPanesMaximized() const override;
    int MaxRecentProjectsToShow() const override { return 15; }

    /** 1 to 16 voices; other counts are ignored. */
    void SetPolyphony (int voices);

    bool EnableClientMenus() const override { return bClientMenusEnabled; }
    void SetClientMenusEnabled (bool enabled) { bClientMenusEnabled = enabled; }
    bool IsWaitingForLogin() const override { return bWaitingForLogin; }
    bool IsDownloadingCatalogOrModules() const override { return bDownloadingCatalog; }
    const juce::Array<TCatalogModuleCollection>* GetModulesCatalog() override { return &modulesCatalog; }
    bool CanAddCatalogModulesToCabinet() override;
    bool HaveLoadedProfilerModeManufacturers() const override { return bProfilerManufacturersLoaded; }
    juce::Array<TManufacturerInfo> GetProfilerManufacturers() const override { return profilerManufacturers; }

    /** Rebuilds the module groups: the store categories in their fixed order. */
    void LoadModulesCatalog();

    /** Takes every store module with that package name out of the module groups, so that the
        store's copy cannot be added beside the module under test. */
    void RemoveExtraModulesWithPackageName (const juce::String& packageName);

    /** The module groups, for the parts that fill them. */
    juce::Array<TCatalogModuleCollection>& GetModulesCatalogForUpdate() { return modulesCatalog; }

    /** The user's manufacturers have arrived from the store. */
    void SetProfilerManufacturers (const juce::Array<TManufacturerInfo>& manufacturers);

    /** The lines OnLog has handed over and the message thread has not shown yet. */
    juce::StringArray TakePendingLogLines();

    /** The messages of the other instance not handled yet. */
    int GetNumQueuedMessages() const;

private:
    // Construction stretches, in the order the constructor runs them.
    bool CheckStartupMode (const juce::String& commandLine, const juce::StringArray& arguments);
    void OpenLogFile (const juce::String& commandLine);
    void StartJavaEngine();
    void WaitForJavaEngine();
    void CreateHostRuntimeParts();
    static std::unique_ptr<juce::LocalisedStrings> ReadStringsFile();
    void ReportJavaEngineFailure();
    void LoadScrews();

    void LoadAudioSettings (const juce::PropertiesFile& file);
    void LogMissingAudioDevice();
    void AddAudioDeviceTypes();
    void SaveAudioSettings (juce::PropertiesFile& file);
    /** The output pane's two variables views with their names in the preferences file. */
    template <typename Action> void ForEachVariablesView (Action&& action);

    void SavePaneLayout (juce::PropertiesFile& file);
    void LoadPaneLayout (const juce::PropertiesFile& file);
    void CreatePanes();
    void ArrangePanes();

    //==============================================================================
    bool bDebuggerClient = false;
    bool bNonDebuggerClient = false;
    bool bProfilerClient = false;
    bool bProxyStop = false;
    int clientPipeNumber = -1;
    juce::String designerPipeName;

    CMainWindow* mainWindow = nullptr;
    juce::JUCEApplication* application = nullptr;

    juce::UndoManager undoManager;
    juce::File currentProjectFile;
    bool bProjectDirty = false;
    int undoChangeSkipCount = 0;
    juce::StringArray recentProjects;

    // The saved set-ups of test runs and of profiling runs.
    TTestModeState testModeState{ this }, profilerTestModeState{ this };

    std::unique_ptr<KorvaleObjects> korvaleObjects;
    CabinetMgr* cabinetManager = nullptr; // owned through the record
    std::unique_ptr<SVNCache> imageCache;
    std::unique_ptr<CModuleDesignerLookAndFeel> lookAndFeel;
    std::unique_ptr<juce::ApplicationCommandManager> commandManager;

    // The module being designed; designer only.
    std::unique_ptr<CEditableModule> moduleDocument;

    std::unique_ptr<CControlsPane> controlsPane;
    std::unique_ptr<CGuiDesignerPanel> designPane;
    std::unique_ptr<CSourcePane> sourcePane;
    std::unique_ptr<CPropertiesPane> propertiesPane;
    std::unique_ptr<COutputPane> outputPane;

    // Holds plain pointers to the panes and the command manager: it goes before either.
    std::unique_ptr<CPaneManager> paneManager;

    JavaEngine* javaEngine = nullptr;

    // Start the virtual machine and sweep the temporary folder while the panes are built; both
    // are joined by WaitForJavaEngine.
    std::thread javaEngineStarter, tempFolderSweeper;
    bool bJavaEngineInitialized = false;
    int javaEngineErrorCode = 0;
    int debuggerPort = -1;

    // Debug client: the port its designer's debugger listens on for the agent, from the command line.
    int designerAgentPort = -1;

    // Designer: the link its own virtual machine's debug agent connects to.
    std::unique_ptr<CDebugAgentLink> ownAgentLink;

    int buildAndRunState = 2;
    bool bCurrentBuildIsDebug = false;
    bool bDoingBackgroundCompile = false;
    bool bPublish = false;
    bool bPackageAfterBuild = false;

    double tempo = 120.0;
    int polyphony = 8;

    bool bAudioStarted = false;
    bool bNoAudioDeviceLogged = false;

    // Searches, opens and closes the audio device off the message thread; stopped before the
    // device manager goes.
    CAudioSetupThread audioSetup;
    juce::MidiMessageCollector midiCollector;

    // The engine at 48000 Hz behind the audio device: resamplers, MIDI and the test-signal module.
    CEngineAudioCallback engineAudio{ midiCollector };

    juce::CriticalSection queuedMessagesLock;
    juce::Array<juce::ValueTree> queuedMessages;
    juce::CriticalSection pendingLogLock;
    juce::StringArray pendingLogLines;
    std::atomic<bool> bForwardLog{ true };

    std::unique_ptr<TimeStampLogger> logger;

    // Project and menus.
    CMainMenuBarModel* menuBarModel = nullptr; // owned by the main window
    bool bUndoUnderway = false;
    bool bRedoUnderway = false;
    bool bPreCompileQuestionAsked = false;
    bool bClientMenusEnabled = false;
    bool bWaitingForLogin = false;
    bool bDownloadingCatalog = false;
    bool bProfilerManufacturersLoaded = false;
    juce::Array<TCatalogModuleCollection> modulesCatalog;
    juce::Array<TManufacturerInfo> profilerManufacturers;

    // The channel's messages and the actions they post, on the message thread.
    void DrainQueuedMessages();
    void HandleMessageFromDebugClient (const juce::ValueTree& message);
    void HandleSettingFromDebugMaster (const juce::ValueTree& setting);

    /** Applies the children of the designer's settings message from index first on; a child with
        an audio setup holds the rest, and the channel's next messages, until the device has been
        opened and closed again on the audio-setup thread. */
    void ApplySettingsFromDebugMaster (const juce::ValueTree& message, int first);
    void ApplyAudioSettingsFromDebugMaster (const juce::ValueTree& setting, std::function<void()> whenDone);
    bool settingsHeldForAudio = false;
    bool HandleChannelAction (const juce::String& message);
    void SendAllSettingsToClient();
    void SendSettingsBackToDesigner();
    void CheckDesignerIsThere();
    void WatchClientProcess();
    void CheckClientIsThere();
    void AwaitStartOfRunBreakpoints();
    void ForwardLogLinesToDesigner();

    std::unique_ptr<CDebuggerMaster> debuggerMaster;
    std::unique_ptr<CDebuggerClient> debuggerClient;
    int clientProcessID = -1;
    int clientExitCode = -1;
    std::unique_ptr<juce::Timer> designerWatch;   // client: ends the instance when its designer has gone
    std::unique_ptr<juce::Timer> clientWatch;     // designer: reaps the client, and notices it killed
    std::unique_ptr<juce::Timer> breakpointsWait; // designer: the start-of-run breakpoints being set
    juce::Array<int> formerClientIDs;             // designer: clients still ending when the next one started
    int designerProcessID = 0;
    juce::String testModuleFileName;
    juce::String testModulePackageName;
    juce::Uuid testModuleID;
    bool debugInitComplete = true;
    bool childTestProcessActive = false;
    bool profileLaunchRequested = false;
    bool launchedProfileClient = false;
    bool bHasLaunchedSent = false;

    // Designer: what the build-and-run command asked the end of the build to start.
    bool launchClientAfterBuild = false;
    bool runDebugClient = false;

    /** Destroys a module the way its owner must (its skin goes with it). */
    struct TModuleDestroyer
    {
        void operator() (CTestModeModule* module) const;
    };

    // Debug client: the module loaded, outside any cabinet, only so that the designer's debugger
    // finds its classes before the module under test runs.
    std::unique_ptr<CTestModeModule, TModuleDestroyer> dummyModule;

    /** Designer: ends a run in a client instance (the client is told to quit and the debugger
        lets go) and returns to the design view. */
    void StopClientRun();

    /** Designer: whether the project is still the one the client was launched for. */
    bool IsProjectOfClientRun() const;

    /** Designer: a client's set-up has arrived; a changed one marks the project changed and is
        saved when the stop asked for it. */
    void KeepClientSettingsInProject (bool changed, bool lastMessage);

    juce::ValueTree clientRunProject;           // designer: the document tree of the client's run
    juce::File projectToSaveWithClientSettings; // designer: saved again once the client's set-up arrives

    /** Designer: a connection to the debugger's port came from a program other than the debug
        client; the run ends and the user is told (message thread). */
    void OnDebugAgentRefused (const juce::String& reason);

    /** Designer: tells a running client instance that the debugged program goes on. */
    void SendResumeToClient();

    /** The commands the designer and a client instance handle alike: About, the zoom commands
        and a running test's tempo, screenshots and computer keyboard; false for any other id. */
    bool DoSharedMenuCommand (int id);
    bool DoBuildMenuCommand (int id);
    void CaptureTestModeSettings();

    // Set when the save before the build saved the project; the end of the run saves it again.
    bool bSavedBeforeBuild = false;

    std::unique_ptr<TempoEditorDlg> tempoEditor;
    std::unique_ptr<TempoEditorWindow> tempoWindow;
    bool DoDesignerMenuCommand (int id);

    /** The Debug menu's commands; false for any other id. */
    bool DoDebugMenuCommand (int id);

    /** The debugger's stops and resumes as the message thread learns of them; false for other texts. */
    bool HandleDebuggerAction (const juce::String& message);

    /** After a stop: the class tab's values, the enabled views, the threads tab, then the
        locals tab and the buttons through the output pane's messages. */
    void RefreshDebuggerViewsOnStop();

    /** While the program runs the views show their last stop, disabled. */
    void DisableDebuggerViewsOnResume();
    bool DoClientMenuCommand (int id);
    void OpenProjectFromMenu (const juce::File& file);
    void ReportSaveFailure (const juce::File& file);

    // Deleted when the main interface goes, that is when the application quits.
    juce::StringArray tempFilesToDelete;

    // Full paths of the screw pictures, in number order.
    juce::StringArray newScrewImages, wornScrewImages;

    juce::OwnedArray<CControlSet> controlSets;

    // The built-in and user skins and their thumbnails (owned by each record).
    juce::Array<TLoadedSkin> builtInSkins, userSkins;

    // The labels and user overlays, in load order.
    juce::OwnedArray<TButtonOverlay> buttonOverlays;
    std::unique_ptr<juce::PropertiesFile> overlayIDsFile;

    bool bSelectionRectsEnabled = true;

    // Shows the dialog layer's message boxes inside this window.
    std::unique_ptr<SafeMsgPresenter> messageBoxPresenter;

    std::unique_ptr<SoftwareUpdater> softwareUpdater;

    // Asks the update question once the web client reports the catalog or the user's products.
    bool HandleStoreMessage (const juce::String& message);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CMainInterface)
};
