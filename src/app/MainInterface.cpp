#include "MainInterface.h"
#include "KnobRingThumbnailWriterThread.h"
#include "audio/MTK.h"
#include "audio/SoundManager.h"
#include "DesignerSettings.h"
#include "assets/About.h"
#include "assets/TempoEditorDlg.h"
#include "MainInterfaceShared.h"
#include "prefs/LogLine.h"
#include "prefs/SettingsFileCheck.h"
#include "core/BoundedText.h"
#include "core/KorvaleObjects.h"
#include "MainWindow.h"
#include "build_run/DebuggerClient.h"
#include "build_run/DebuggerMaster.h"
#include "build_run/ProfilerCabinet.h"
#include "build_run/testSignalsModule.h"
#include "components/ResourceManager.h"
#include "components/SVNCache.h"
#include "debugger/OutputPane.h"
#include "designer_ui/PaneManager.h"
#include "designer_ui/mdLookAndFeel.h"
#include "designer_ui/ModalDialogLauncher.h"
#include "document/EditableModule.h"
#include "components/KorvaleLabel.h"
#include "host_ui/ExitThread.h"
#include "host_ui/KorvaleInterface.h"
#include "host_ui/WebBrowser.h"
#include "document/ControlsPane.h"
#include "document/EditableModule.h"
#include "document/GuiDesignerPanel.h"
#include "document/PropertiesPane.h"
#include "java/JavaModule.h"
#include "java/KorvaleCommon.h"
#include "patch/CabinetMgr.h"
#include "prefs/KorvalePrefs.h"
#include "prefs/PlatformPaths.h"
#include "prefs/ServiceSettings.h"
#include "prefs/SystemFacts.h"
#include "prefs/UtilityFunctions.h"
#include "source/SourcePane.h"
#include "store/KorvaleWeb.h"

#include <thread>

using mainInterface::applicationName;

namespace
{
const char* const asterisks = "************************************";

/** Far above what the shipped strings file holds. */
constexpr size_t maxStringsFileBytes = (size_t) 16 << 20;

/** The typeface list read from every font file and the strings file, each on a thread of its own. */
struct TStartupReads
{
    std::thread typefaces, stringsReader;
    std::unique_ptr<juce::LocalisedStrings> strings;

    void Join()
    {
        for (auto* thread : { &typefaces, &stringsReader })
            if (thread->joinable())
                thread->join();
    }

    ~TStartupReads() { Join(); }
};

/** Reads started by the application and not yet taken by a main interface. */
std::unique_ptr<TStartupReads> pendingStartupReads;

const char* const nonDebugClientWord = "NON_DEBUG_CLIENT";
const char* const profileClientWord = "PROFILE_CLIENT";
const char* const debugClientWord = "DEBUG_CLIENT";

// A debug client's argument: the word directly followed by the port its designer listens on for
// the client's debug agent.
const char* const debuggerPortWord = "DEBUGGER_PORT";

const char* const logMessageAction = "log message";
const char* const queuedMessageAction = "queuedMsgFromMaster";
const char* const updateMenusAction = "update menus";
const char* const rebuildPropertyPanelAction = "rebuild property panel";

// The drawable cache a main interface owns now.
SVNCache* imageCacheHeldByMainInterface = nullptr;

// A client mode is a whole argument: the mode word directly followed by the pipe number's digits.
// The word alone is a client whose number is missing: it runs as a client whose pipe does not
// open, so it never takes the designer's place or its log.
bool MatchClientArgument (const juce::String& argument, const char* modeWord, juce::String& pipeNumber)
{
    if (! argument.startsWith (modeWord))
        return false;

    auto digits = argument.substring ((int) strlen (modeWord));

    if (! digits.containsOnly ("0123456789"))
        return false;

    pipeNumber = digits;
    return true;
}

juce::String BoolText (bool value)
{
    return value ? "1" : "0";
}

} // namespace

//==============================================================================
CMainInterface::CMainInterface (const juce::String& commandLine)
    : CMainInterface (commandLine, juce::StringArray::fromTokens (commandLine, true))
{
}

CMainInterface::CMainInterface (const juce::String& commandLine, const juce::StringArray& arguments)
{
    AddSettingsListener (this);
    AddAudioDeviceTypes();

    if (! CheckStartupMode (commandLine, arguments))
        return;

    OpenLogFile (commandLine);

    if (IsRunningAsChildProcess())
        debuggerClient = std::make_unique<CDebuggerClient> (this, designerPipeName);

    // The designer's logger is installed first, so the host settings open no log of their own.
    KorvalePrefs::GetInstance();

    StartJavaEngine();
    CreateHostRuntimeParts();

    // The mouse wheel steps number-editor labels from now on.
    KorvaleLabel::sbAllowMouseWheelForTesting = true;

    // Panes, layout and commands.
    CreatePanes();
    WaitForJavaEngine();
    undoManager.addChangeListener (this);
    OnNewProject();
    commandManager = std::make_unique<juce::ApplicationCommandManager>();
    commandManager->registerAllCommandsForTarget (this);
    paneManager->SetCommandTarget (this);
    paneManager->SetCommandManager (commandManager.get());

    if (IsRunningAsChildProcess())
        setSize (800, 450);
    else
        setSize (1280, 650);

    ArrangePanes();
    paneManager->AddListener (this);
    resized();
    // The audio callback's two scratch buffers stay unallocated until it first needs them.

    ReportJavaEngineFailure();

    if (IsRunningAsChildProcess() && cabinetManager != nullptr)
        cabinetManager->setVisible (false);

    messageBoxPresenter = std::make_unique<SafeMsgPresenter> (this);

    if (! IsRunningAsChildProcess())
    {
        softwareUpdater = std::make_unique<SoftwareUpdater> (
            korvaleObjects.get(), this, SoftwareUpdater::PRODUCT_MODULE_DESIGNER, KORVALE_APP_VERSION);
        KorvaleWeb::GetInstance()->addActionListener (this);
    }
}

CMainInterface::~CMainInterface()
{
    RemoveSettingsListener (this);

    // An audio opening on its way reads the panes that go below.
    audioSetup.Stop();

    // From here on, changes that Java posted to components are dropped when they run.
    if (korvaleObjects != nullptr && korvaleObjects->exitThread != nullptr)
        korvaleObjects->exitThread->signalThreadShouldExit();

    // Each end's reader queues into this object: both stop before anything else goes.
    designerWatch.reset();
    clientWatch.reset();
    breakpointsWait.reset();
    debuggerMaster.reset();
    debuggerClient.reset();

    // A shown About box is in a window that does not own it.
    if (aboutBox != nullptr)
        if (auto* window = aboutBox->findParentComponentOfClass<juce::DialogWindow>())
        {
            window->setContentNonOwned (nullptr, false);
            window->exitModalState (0);
        }

    // The debug session's thread reports to this object: it ends first.
    if (sourcePane != nullptr)
        sourcePane->StopDebugging();

    // A cache still being read is read whole first, so that the file written now keeps its classes.
    if (sourcePane != nullptr)
        sourcePane->StopLoadingBrowseInfo();

    if (! IsRunningAsChildProcess())
        SaveJavaBrowseData();

    if (softwareUpdater != nullptr && KorvaleWeb::mInstance != nullptr)
        KorvaleWeb::mInstance->removeActionListener (this);

    softwareUpdater.reset();
    messageBoxPresenter.reset();
    menuBarModel = nullptr;

    if (paneManager != nullptr)
        paneManager->RemoveListener (this);

    paneManager.reset();

    // The module goes while the panes that follow it and the Java engine still exist; the panes
    // go before the look-and-feel and the cabinet manager they show.
    moduleDocument.reset();
    dummyModule.reset();
    outputPane.reset();
    propertiesPane.reset();
    sourcePane.reset();
    designPane.reset();
    controlsPane.reset();
    controlSets.clear();

    if (knobRingWriterThread != nullptr)
        knobRingWriterThread->stopThread (5000);

    skinThumbnailsTimer.reset();
    ClearSkins (true);
    knobRingWriterThread.reset();
    SaveAndClearButtonOverlays();
    JavaEngine::moduleListeners.remove (this);
    undoManager.removeChangeListener (this);
    removeActionListener (this);
    ShutdownAudio();
    shutdownAudio();
    commandManager.reset();

    if (korvaleObjects != nullptr)
    {
        auto& record = *korvaleObjects;

        // The synthesizer's window, the preset manager and the OpenGL renderer are never made by
        // the designer; their fields stay null.
        delete record.mainWindow;
        record.mainWindow = nullptr;
        delete record.cabinetMgr;
        record.cabinetMgr = nullptr;
        cabinetManager = nullptr;
        engineAudio.SetSoundManager (nullptr);
        delete record.soundMgr;
        record.soundMgr = nullptr;
        delete record.exitThread;
        record.exitThread = nullptr;

        if (record.javaTwin != nullptr && javaEngine != nullptr)
        {
            if (auto* env = javaEngine->GetJNIEnv())
            {
                auto twinClass = env->GetObjectClass (record.javaTwin);

                if (auto destroy = env->GetMethodID (twinClass, "Destroy", "()V"))
                    javaEngine->CallVoidMethod (record.javaTwin, destroy);

                env->ExceptionClear();
                env->DeleteLocalRef (twinClass);
                env->DeleteGlobalRef (record.javaTwin);
            }

            record.javaTwin = nullptr;
        }

        delete record.commonInterface;
        record.commonInterface = nullptr;
        korvaleObjects.reset();
    }

    // Resources are given back before the virtual machine goes.
    ResourceManager::DeleteInstance();

    if (javaEngine != nullptr)
    {
        javaEngine = nullptr;
        JavaEngine::DeleteInstance();
    }

    setLookAndFeel (nullptr);

    if (lookAndFeel != nullptr && &juce::LookAndFeel::getDefaultLookAndFeel() == lookAndFeel.get())
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    lookAndFeel.reset();

    if (imageCache != nullptr)
    {
        imageCache.reset();
        imageCacheHeldByMainInterface = nullptr;
    }

    // Last, once nothing that was made from them is left.
    for (auto& path : tempFilesToDelete)
        if (juce::File::isAbsolutePath (path))
            juce::File (path).deleteFile();

    if (logger != nullptr)
    {
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        juce::Logger::setCurrentLogger (nullptr);
        logger.reset();
    }
}

//==============================================================================
bool CMainInterface::CheckStartupMode (const juce::String&, const juce::StringArray& arguments)
{
    juce::StringArray unquoted;

    for (auto& argument : arguments)
        unquoted.add (argument.unquoted());

    // The proxy only starts the command in the arguments after its marker and ends.
    auto markerIndex = unquoted.indexOf (proxyMarker);

    if (markerIndex >= 0)
    {
        juce::StringArray command;

        for (int i = markerIndex + 1; i < unquoted.size(); ++i)
            command.add (unquoted[i]);

        if (! command.isEmpty())
        {
            // Neither waited for nor stopped: the command runs on by itself.
            juce::ChildProcess child;
            child.start (command, 0);
        }

        juce::MessageManager::getInstance()->stopDispatchLoop();
        bProxyStop = true;
        return false;
    }

    juce::String nonDebugPipe, profilePipe, debugPipe;
    bool nonDebug = false, profile = false, debug = false;

    for (auto& argument : unquoted)
    {
        juce::String pipe;

        if (juce::String portDigits; MatchClientArgument (argument, debuggerPortWord, portDigits))
            designerAgentPort = portDigits.length() > 0 && portDigits.length() <= 5 ? portDigits.getIntValue() : -1;
        else if (! nonDebug && MatchClientArgument (argument, nonDebugClientWord, pipe))
            nonDebug = true, nonDebugPipe = pipe;
        else if (! profile && MatchClientArgument (argument, profileClientWord, pipe))
            profile = true, profilePipe = pipe;
        else if (! debug && MatchClientArgument (argument, debugClientWord, pipe))
            debug = true, debugPipe = pipe;
    }

    if (! (nonDebug || profile || debug))
    {
        JavaModule::bAllowPopups = true;
        return true;
    }

    juce::String pipeNumber;

    if (nonDebug)
    {
        bNonDebuggerClient = true;
        pipeNumber = nonDebugPipe;
    }
    else if (profile)
    {
        bNonDebuggerClient = true;
        bProfilerClient = true;
        JavaEngine::mProfile = true;
        pipeNumber = profilePipe;
    }
    else
    {
        bDebuggerClient = true;
        pipeNumber = debugPipe;
    }

    clientPipeNumber = pipeNumber.isEmpty() ? -1 : pipeNumber.getIntValue();
    designerPipeName = juce::String (pipeBaseName) + pipeNumber;

    JavaModule::bAllowPopups = false;
    return true;
}

juce::File CMainInterface::GetLogFolder()
{
    return PlatformPaths::GetUserLogsFolder (applicationName);
}

juce::StringArray CMainInterface::GetBannerLines (const juce::String& commandLine)
{
    juce::StringArray lines;
    lines.add ("Module Designer version : " + juce::String (KORVALE_APP_VERSION));
    lines.add (asterisks);
    lines.add (SystemFacts::GetOperatingSystemText() + ", 64-bit");
    lines.add (" " + juce::SystemStats::getCpuModel() + ", " + juce::String (SystemFacts::GetCpuSpeedMHz()) + " mhz, " +
               juce::String (juce::SystemStats::getNumCpus()) + " logical cores, " +
               juce::String (juce::SystemStats::getNumPhysicalCpus()) + " physical cores, " +
               juce::String (SystemFacts::GetMemorySizeMB()) + " mb RAM");
    lines.add (SystemFacts::GetHardwareModel());

    const auto& displays = juce::Desktop::getInstance().getDisplays().displays;

    for (int i = 0; i < displays.size(); ++i)
    {
        const auto& d = displays.getReference (i);
        lines.add ("Display " + juce::String (i) + ": " + juce::String (d.dpi) + " dpi, " +
                   juce::String (d.totalArea.getWidth()) + " x " + juce::String (d.totalArea.getHeight()));
    }

    lines.add (asterisks);
    lines.add ("command line = <" + commandLine + ">");
    return lines;
}

void CMainInterface::OpenLogFile (const juce::String& commandLine)
{
    auto file =
        GetLogFolder().getChildFile (IsRunningAsChildProcess() ? "ModuleDesignerTestClient.log" : "ModuleDesigner.log");
    logger = std::make_unique<TimeStampLogger> (file, juce::String(), 0);
    juce::Logger::setCurrentLogger (logger.get());

    addActionListener (this);

    for (auto& line : GetBannerLines (commandLine))
        logger->logMessage (line);
}

//==============================================================================
juce::File CMainInterface::GetModuleDesignerTempFolder()
{
    return PlatformPaths::GetDesignerTempFolder();
}

void CMainInterface::CleanUpTempFolder (juce::Time now)
{
    auto folder = GetModuleDesignerTempFolder();

    // Never the system's temporary folder itself: only the designer's own.
    if (! folder.isDirectory() || folder.getFullPathName().length() < 15 ||
        folder == PlatformPaths::GetTemporaryFolder())
        return;

    for (auto* pattern : { "*.jpg", "*.png", "*.module" })
    {
        for (auto& file : folder.findChildFiles (juce::File::findFiles, false, pattern))
        {
            // A link is not followed, not even to read its target's age.
            if (file.isSymbolicLink() || ! file.existsAsFile())
                continue;

            auto hours = (double) (now - file.getLastModificationTime()).inMilliseconds() / 1000.0 / 3600.0;

            if (hours >= 168.0)
                file.deleteFile();
        }
    }
}

juce::File CMainInterface::GetCommonAppDataFolder()
{
    return PlatformPaths::GetShippedDataFolder();
}

juce::File CMainInterface::GetDefaultProjectsFolder()
{
    auto documents = PlatformPaths::GetUserDocumentsFolder();
    auto folder = documents.getChildFile (applicationName);

    if (! folder.isDirectory() && ! folder.createDirectory())
        return documents;

    return folder;
}

void CMainInterface::AssignDebuggerPort()
{
    if (debuggerPort > 0)
        return;

    // A designer that already runs an engine starts it again with the agent.
    auto restartEngine = ! IsRunningAsChildProcess() && javaEngine != nullptr;

    if (restartEngine)
    {
        javaEngine = nullptr;
        JavaEngine::DeleteInstance();
    }

    // JDWP asks nobody who connects: the agent connects out ("server=n") to a port the designer
    // listens on, and the designer takes only a connection of its own user and process. A
    // virtual machine whose agent finds nobody there ends its process: without a port the
    // virtual machine starts without the agent.
    int port = -1;

    if (IsRunningAsChildProcess())
    {
        if (designerAgentPort > 0 && designerAgentPort <= 65535)
            port = designerAgentPort;
    }
    else
    {
        ownAgentLink = std::make_unique<CDebugAgentLink>();
        port = ownAgentLink->Open();

        // Its own virtual machine's agent: a stranger's connection is refused, and the link waits on.
        if (port > 0)
            ownAgentLink->Expect ((int) ::getpid(), false, {});
    }

    debuggerPort = port;
    WriteLogLine ("assigning debugger port " + juce::String (port));
    JavaEngine::mDebugPort = port;
    JavaEngine::mDebug = port > 0;

    if (! JavaEngine::moduleListeners.contains (this))
        JavaEngine::moduleListeners.add (this);

    if (restartEngine)
        javaEngine = JavaEngine::GetInstance();
}

void CMainInterface::StartJavaEngine()
{
    if (IsRunningAsDebuggerClient())
    {
        AssignDebuggerPort();
    }
    else if (! IsRunningAsChildProcess())
    {
        // Read straight into the flag: no "Set auto-complete" line, and the file is not written.
        juce::PropertiesFile::Options options;
        InitializePropertiesFileOptions (options);
        juce::PropertiesFile preferences (SettingsFileCheck::SetAsideIfUnsafe (GetPropertiesFileFor (options)),
                                          options);
        InitialiseSetting (TSetting::enableAutoComplete,
                           DesignerSettings::Of (TSetting::enableAutoComplete).Read (preferences, *this));

        if (IsAutoCompleteEnabled())
            AssignDebuggerPort();
    }

    // The virtual machine starts on a thread of its own while the message thread builds the host's
    // parts and the panes, which need nothing from Java; WaitForJavaEngine joins it before the
    // first new project. Anything that asks for the engine sooner waits for it in GetInstance.
    javaEngineStarter = std::thread ([] { JavaEngine::GetInstance(); });

    // Old temporary files are swept meanwhile as well; the engine does not use that folder, and
    // nothing is written there before WaitForJavaEngine.
    if (! IsRunningAsChildProcess())
        tempFolderSweeper = std::thread ([] { CleanUpTempFolder (juce::Time::getCurrentTime()); });

    // The first text measured would wait for the typefaces anyway. Nothing is measured or
    // translated before both reads are joined, so no font is touched on two threads at once.
    if (pendingStartupReads == nullptr)
        StartStartupReads();

    const auto reads = std::move (pendingStartupReads);
    reads->Join();
    juce::LocalisedStrings::setCurrentMappings (reads->strings.release());
}

void CMainInterface::StartStartupReads()
{
    if (pendingStartupReads != nullptr)
        return;

    pendingStartupReads = std::make_unique<TStartupReads>();
    auto& reads = *pendingStartupReads;
    reads.typefaces = std::thread ([] { juce::Font::findAllTypefaceNames(); });
    reads.stringsReader = std::thread ([&reads] { reads.strings = ReadStringsFile(); });
}

void CMainInterface::FinishStartupReads()
{
    pendingStartupReads.reset();
}

void CMainInterface::WaitForJavaEngine()
{
    for (auto* thread : { &javaEngineStarter, &tempFolderSweeper })
        if (thread->joinable())
            thread->join();

    javaEngine = JavaEngine::GetInstance();

    bJavaEngineInitialized = javaEngine->mInitialized;
    javaEngineErrorCode = javaEngine->mErrorCode;

    WriteLogLine ("Global Java engine initialization = " + BoolText (bJavaEngineInitialized) +
                  ", Error Code = " + juce::String (javaEngineErrorCode));
}

void CMainInterface::CreateHostRuntimeParts()
{
    korvaleObjects = std::make_unique<KorvaleObjects>();
    korvaleObjects->exitThread = new ExitThread ("Exit Thread");
    korvaleObjects->commonInterface = new KorvaleCommon();

    korvaleObjects->soundMgr = new KorvSoundManager();
    engineAudio.SetSoundManager (korvaleObjects->soundMgr);

    cabinetManager = new CModuleDesignerCabinetManager (korvaleObjects.get(), this);
    korvaleObjects->cabinetMgr = cabinetManager;
    cabinetManager->nextCommandTarget = this;

    // The designer has no input/output module: hosted plug-ins read the engine's transport.
    cabinetManager->transport = &engineAudio.GetTransport();

    if (IsRunningAsChildProcess())
        cabinetManager->setVisible (false);

    if (SVNCache::svnc == nullptr)
        SVNCache::svnc = new SVNCache();

    // One owner only, should a second main interface exist in the process.
    if (SVNCache::svnc != imageCacheHeldByMainInterface)
    {
        imageCache.reset (SVNCache::svnc);
        imageCacheHeldByMainInterface = SVNCache::svnc;
    }

    lookAndFeel = std::make_unique<CModuleDesignerLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    setLookAndFeel (lookAndFeel.get());

    if (! IsRunningAsChildProcess())
    {
        LoadScrews();
        MoveOldUserSkins();

        for (auto& name : GetBuiltInSkinFolderNames())
            LoadSkins (true, GetResourcesRootFolder().getChildFile (name));

        ResourceManager::GetInstance()->AddResourceFolder (GetUserSkinsFolder().getFullPathName(), true);
        LoadSkins (false, GetUserSkinsFolder());
        LoadButtonOverlays();

        CreateControlSkinThumbnails (true);
    }

    paneManager = std::make_unique<CPaneManager> (this);

    if (! IsRunningAsChildProcess())
    {
        controlsPane = std::make_unique<CControlsPane> (this);
        LoadControlSets();
    }
}

void CMainInterface::CreatePanes()
{
    designPane = std::make_unique<CGuiDesignerPanel> (this, korvaleObjects.get());

    if (IsRunningAsChildProcess())
    {
        designPane->bShowTitleBar = false;
        designPane->resized();
        return;
    }

    // The first new project comes before the main window reads the preferences: its source is
    // written with the user's editor settings, read here.
    {
        juce::PropertiesFile::Options options;
        InitializePropertiesFileOptions (options);
        juce::PropertiesFile preferences (GetPropertiesFileFor (options), options);
        ReadCodeEditorSettings (preferences);
    }

    sourcePane = std::make_unique<CSourcePane> (this);

    // The pane's editors take the designer's editor settings.
    sourcePane->SetNumSpacesPerTab (CGlobalsServer::GetNumSpacesPerTab(), false);
    sourcePane->SetCodeEditorUsingTabs (CGlobalsServer::IsCodeEditorUsingTabs(), false);

    propertiesPane = std::make_unique<CPropertiesPane> (this);
    outputPane = std::make_unique<COutputPane> (this);
}

void CMainInterface::ArrangePanes()
{
    addAndMakeVisible (designPane.get());
    designPane->AddListener (this);

    if (IsRunningAsChildProcess())
    {
        paneManager->AddRow (1.0);
        paneManager->AddPane (designPane.get(), 0, 1.0);
        return;
    }

    addAndMakeVisible (controlsPane.get());
    addAndMakeVisible (sourcePane.get());
    sourcePane->AddListener (this);
    addAndMakeVisible (propertiesPane.get());
    addAndMakeVisible (outputPane.get());
    outputPane->AddListener (this);

    paneManager->AddRow (0.8);
    paneManager->AddRow (0.2);
    paneManager->AddPane (controlsPane.get(), 0, 0.15);
    paneManager->AddPane (designPane.get(), 0, 0.35);
    paneManager->AddPane (propertiesPane.get(), 0, 0.15);
    paneManager->AddPane (sourcePane.get(), 0, 0.35);
    paneManager->AddPane (outputPane.get(), 1, 1.0);
}

void CMainInterface::OnMainWindowFirstPainted()
{
    HoldSkinThumbnails (false);

    // Builds need the compiler's version: asked now, while the user is still editing. Each probe
    // forks this process, which the first paint need not wait for; a build asked for sooner
    // starts them itself.
    if (! IsRunningAsChildProcess() && sourcePane != nullptr)
        sourcePane->StartVersionProbes();
}

void CMainInterface::OnPaneReattached (CBasePane* pane)
{
    if (pane == nullptr)
        return;

    addAndMakeVisible (pane);
    resized();
    UpdateMenus();
}

void CMainInterface::LoadScrews()
{
    auto folder = GetResourcesRootFolder().getChildFile ("screws");

    for (int number = 1; number <= 6; ++number)
    {
        auto stem = "screw-head-" + juce::String (number).paddedLeft ('0', 2);

        for (auto [suffix, list] :
             { std::pair ("-new.svg", &newScrewImages), std::pair ("-worn.svg", &wornScrewImages) })
        {
            auto file = folder.getChildFile (stem + suffix);

            if (file.existsAsFile())
                list->add (file.getFullPathName());
        }
    }
}

std::unique_ptr<juce::LocalisedStrings> CMainInterface::ReadStringsFile()
{
    // A missing file gives empty mappings: every key then reads as itself.
    juce::String text;
    BoundedText::ReadFile (GetCommonAppDataFolder().getChildFile ("english.mds"), maxStringsFileBytes, text);
    return std::make_unique<juce::LocalisedStrings> (text, true);
}

void CMainInterface::ReportJavaEngineFailure()
{
    if (bJavaEngineInitialized)
        return;

    const juce::String restart =
        "  Please restart Module Designer.  If this error persists, please reinstall Module Designer.";
    juce::String name, title, message;

    switch (javaEngineErrorCode)
    {
        case JavaEngine::JVM_OPEN_FAILED:
            name = "JVM_OPEN_FAILED";
            title = "Module Host Failed To Open";
            message = "The Module Host failed to open." + restart;
            break;
        case JavaEngine::JVM_INIT_FAILED:
            name = "JVM_INIT_FAILED";
            title = "Module Host Failed To Initialize";
            message = "The Module Host failed to initialize." + restart;
            break;
        case JavaEngine::COMMON_LIBRARY_OPEN_FAILED:
            name = "COMMON_LIBRARY_OPEN_FAILED";
            title = "Common Interface Failed To Open";
            message = "The Common Interface failed to open." + restart;
            break;
        case JavaEngine::COMMON_LIBRARY_VERSION_WRONG:
            name = "COMMON_LIBRARY_VERSION_WRONG";
            title = "Common Interface Version Incorrect";
            message = "The Common Interface version is not correct.  Please reinstall Module Designer.  "
                      "Would you like to go to the website to download the latest version?";
            break;
        default:
            return;
    }

    WriteLogLine ("Java Engine initialization failed, " + name);

    if (javaEngineErrorCode != JavaEngine::COMMON_LIBRARY_VERSION_WRONG)
    {
        DialogLayer::ShowModal (
            DialogLayer::MakeMessageBox (DialogLayer::Icon::warning, title, message, { juce::translate ("OK") }));
        return;
    }

    if (ShowYesNoMessageBox (juce::MessageBoxIconType::WarningIcon, title, message))
        WebBrowser::Open (KorvaleWeb::GetInstance()->GetBaseAddress() + "/my/library");
}

//==============================================================================
juce::UndoManager* CMainInterface::GetUndoManager (bool honourSuppression)
{
    if (honourSuppression && IsUndoSuspended())
        return nullptr;

    return &undoManager;
}

juce::UndoManager* CMainInterface::GetEditUndoManager()
{
    // While this window runs the module under test, the edits the user makes are the rack's.
    if (! IsRunningAsChildProcess() && designPane != nullptr && designPane->GetTestModeModule() != nullptr &&
        cabinetManager != nullptr)
        return &cabinetManager->undoManager;

    return &undoManager;
}

void CMainInterface::SetProjectDirty (bool dirty)
{
    bProjectDirty = dirty;

    if (dirty && mainWindow != nullptr)
        mainWindow->setName (FormatTitleBarText());
}

juce::String CMainInterface::FormatTitleBarText() const
{
    auto title = juce::String (applicationName);

    if (currentProjectFile != juce::File())
        title << " - " << currentProjectFile.getFileName();

    if (bProjectDirty)
        title << " *";

    return title;
}

juce::File CMainInterface::GetProjectsFolder() const
{
    const auto path = GetSetting (TSetting::lastProjectsFolder).toString();

    if (juce::File::isAbsolutePath (path) && juce::File (path).isDirectory())
        return juce::File (path);

    return GetDefaultProjectsFolder();
}

void CMainInterface::OnSettingChanged (TSetting setting)
{
    switch (setting)
    {
        case TSetting::gridSize:
            if (moduleDocument != nullptr)
                moduleDocument->repaint();

            UpdateMenus();
            break;

        case TSetting::selectionRectOpacity:
            repaint();
            break;

        case TSetting::autoUpdateExternalSource:
            if (sourcePane != nullptr)
                sourcePane->OnAutoUpdateExternalCodeUpdatesFlagChanged (ShouldAutoUpdateExternallyEditedSourceFiles());
            break;

        default:
            break;
    }
}

juce::Font CMainInterface::GetCodeEditorFont() const
{
    return sourcePane != nullptr ? sourcePane->GetCodeEditorFont() : CGlobalsServer::GetCodeEditorFont();
}

void CMainInterface::SetCodeEditorTypeface (const juce::String& typeface)
{
    CGlobalsServer::SetCodeEditorTypeface (typeface);

    if (sourcePane != nullptr)
        sourcePane->SetCodeEditorTypeface (typeface);
}

void CMainInterface::SetCodeEditorFontHeight (float height)
{
    CGlobalsServer::SetCodeEditorFontHeight (height);

    if (sourcePane != nullptr)
        sourcePane->SetCodeEditorFontHeight (height);
}

bool CMainInterface::IsCodeEditorUsingTabs() const
{
    return sourcePane != nullptr ? sourcePane->IsCodeEditorUsingTabs() : CGlobalsServer::IsCodeEditorUsingTabs();
}

void CMainInterface::SetCodeEditorUsingTabs (bool useTabs, bool convertSource)
{
    if (sourcePane != nullptr)
        sourcePane->SetCodeEditorUsingTabs (useTabs, convertSource);

    CGlobalsServer::SetCodeEditorUsingTabs (useTabs, convertSource);
}

int CMainInterface::GetNumSpacesPerTab() const
{
    return sourcePane != nullptr ? sourcePane->GetNumSpacesPerTab() : CGlobalsServer::GetNumSpacesPerTab();
}

void CMainInterface::SetNumSpacesPerTab (int spaces, bool rewriteSource)
{
    if (! DesignerSettings::IsTabSize (spaces))
        return;

    if (sourcePane != nullptr)
        sourcePane->SetNumSpacesPerTab (spaces, rewriteSource);

    CGlobalsServer::SetNumSpacesPerTab (spaces, rewriteSource);
}

void CMainInterface::SetCodeEditorIndentingClass (bool indent, bool rewriteSource)
{
    // The pane compares with the setting as it was, so it goes first.
    if (sourcePane != nullptr)
        sourcePane->SetCodeEditorIndentingClass (indent, rewriteSource);

    CGlobalsServer::SetCodeEditorIndentingClass (indent, rewriteSource);
}

//==============================================================================
CCodeEditor* CMainInterface::GetModuleCodeEditor()
{
    return sourcePane != nullptr ? sourcePane->GetModuleCodeEditor() : nullptr;
}

int CMainInterface::GetLineNumber (const juce::String& key)
{
    return sourcePane != nullptr ? sourcePane->GetLineNumber (key) : -1;
}

int CMainInterface::GetSourceCodeLineNumberForControl (const CEditableControl* control, const juce::String& key)
{
    return sourcePane != nullptr ? sourcePane->GetLineNumberForControl (control, key) : -1;
}

void CMainInterface::EnableCodeUpdates (bool enable, const juce::String& reason)
{
    if (sourcePane != nullptr)
        sourcePane->EnableCodeUpdates (enable, reason);

    CGlobalsServer::EnableCodeUpdates (enable, reason);
}

int CMainInterface::GetCodeUpdateReferenceCount() const
{
    return sourcePane != nullptr ? sourcePane->GetCodeUpdateReferenceCount() : 0;
}

juce::String CMainInterface::GetCodeIndentation (int level) const
{
    return sourcePane != nullptr ? sourcePane->GetCodeIndentation (level) : CGlobalsServer::GetCodeIndentation (level);
}

void CMainInterface::PostOutputString (const juce::String& text)
{
    if (outputPane != nullptr)
        outputPane->PostOutputString (text);
}

float CMainInterface::CurrentZoomLevel() const
{
    return designPane != nullptr ? designPane->GetZoomLevel() : 1.0f;
}

float CMainInterface::MinZoomLevel() const
{
    return designPane != nullptr ? designPane->MinZoomLevel() : CGlobalsServer::MinZoomLevel();
}

float CMainInterface::MaxZoomLevel() const
{
    return designPane != nullptr ? designPane->MaxZoomLevel() : CGlobalsServer::MaxZoomLevel();
}

bool CMainInterface::CanZoomIn() const
{
    return IsPaneVisible (designPane.get()) && CurrentZoomLevel() < MaxZoomLevel();
}

bool CMainInterface::CanZoomOut() const
{
    return IsPaneVisible (designPane.get()) && CurrentZoomLevel() > MinZoomLevel();
}

bool CMainInterface::CanUnzoom() const
{
    return IsPaneVisible (designPane.get()) && CurrentZoomLevel() != 1.0f;
}

CPropertyPanel* CMainInterface::GetPropertyPanel()
{
    return propertiesPane != nullptr ? propertiesPane->GetPropertyPanel() : nullptr;
}

bool CMainInterface::ProcessKeyPressCommand (const juce::KeyPress& key)
{
    if (commandManager == nullptr)
        return false;

    auto id = commandManager->getKeyMappings()->findCommandForKeyPress (key);

    return id >= 1 && commandManager->invokeDirectly (id, false);
}

//==============================================================================
juce::String CMainInterface::GetWindowStateString() const
{
    return mainWindow != nullptr ? mainWindow->getWindowStateAsString() : juce::String();
}

void CMainInterface::QueueMessageFromDebugMaster (const juce::ValueTree& message)
{
    {
        const juce::ScopedLock hold (queuedMessagesLock);
        queuedMessages.add (message.createCopy());
    }

    sendActionMessage (queuedMessageAction);
}

int CMainInterface::GetNumQueuedMessages() const
{
    const juce::ScopedLock hold (queuedMessagesLock);
    return queuedMessages.size();
}

void CMainInterface::OnLog (const juce::String& line)
{
    if (! bForwardLog)
        return;

    {
        const juce::ScopedLock hold (pendingLogLock);
        pendingLogLines.add (line);
    }

    sendActionMessage (logMessageAction);
}

juce::StringArray CMainInterface::TakePendingLogLines()
{
    const juce::ScopedLock hold (pendingLogLock);
    juce::StringArray lines;
    lines.swapWith (pendingLogLines);
    return lines;
}

void CMainInterface::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &undoManager)
        return;

    if (undoChangeSkipCount > 0)
    {
        --undoChangeSkipCount;
        return;
    }

    SetProjectDirty (true);
}

void CMainInterface::StartStoreClient()
{
    if (softwareUpdater == nullptr)
        return;

    auto* web = KorvaleWeb::GetInstance();
    web->apiVersion = javaEngine != nullptr ? javaEngine->GetAPIVersion() : 0;
    web->UpdateCatalog();
}

bool CMainInterface::HandleStoreMessage (const juce::String& message)
{
    if (message != KorvaleWeb::KW_CATALOG_SUCCESS && message != KorvaleWeb::KW_USER_PRODUCTS_SUCCESS &&
        message != KorvaleWeb::KW_SKIPPING_GETTING_USER_PRODUCTS)
        return false;

    // The catalog hears the same message and merges the page first: it was posted to it before this
    // call could post the question.
    juce::Component::SafePointer<CMainInterface> safeThis (this);
    juce::MessageManager::callAsync (
        [safeThis]
        {
            if (safeThis == nullptr || safeThis->softwareUpdater == nullptr)
                return;

            if (safeThis->softwareUpdater->HasUpdate())
                safeThis->softwareUpdater->AskUserIfTheyWantToUpdate();
        });
    return true;
}

void CMainInterface::actionListenerCallback (const juce::String& message)
{
    if (message == updateMenusAction)
    {
        UpdateMenus();
    }
    else if (message == logMessageAction)
    {
        // A client's lines go to its designer's output pane.
        if (IsRunningAsChildProcess())
            ForwardLogLinesToDesigner();
        // Without an output pane the lines stay queued.
        else if (outputPane != nullptr)
            for (auto& line : TakePendingLogLines())
                outputPane->PostOutputString (line);
    }
    else if (message == CSkinThumbnailsTimer::processQueueAction)
    {
        ProcessSkinThumbnailsQueue();
    }
    else if (message == rebuildPropertyPanelAction)
    {
        if (propertiesPane != nullptr && moduleDocument != nullptr)
            propertiesPane->RebuildPropertyPanel (moduleDocument->currentControl);
    }
    else if (HandleStoreMessage (message))
    {
    }
    else if (! HandleChannelAction (message))
    {
        HandleDebuggerAction (message);
    }
}

bool CMainInterface::perform (const InvocationInfo& info)
{
    // A menu pick reaches OnMenuItemSelected through the menu bar model.
    if (info.invocationMethod == InvocationInfo::fromMenu)
        return true;

    return OnMenuItemSelected (info.commandID);
}

//==============================================================================
void CMainInterface::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    engineAudio.Prepare (samplesPerBlockExpected, sampleRate);
}

void CMainInterface::getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill)
{
    engineAudio.Render (bufferToFill);
}

void CMainInterface::OnTestSignalsModuleChanged (CTestSignalsModule* module)
{
    engineAudio.SetTestSignalsModule (module);

    // The keyboard panel never plays into a module that is gone, and goes with the run.
    if (cabinetManager != nullptr && cabinetManager->qwertyKeyboard != nullptr)
    {
        cabinetManager->qwertyKeyboard->SetMidiReceiver (module);

        if (module == nullptr)
            cabinetManager->qwertyKeyboard->Hide();
    }
}

void CMainInterface::releaseResources() {}

void CMainInterface::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void CMainInterface::resized()
{
    if (paneManager != nullptr)
        paneManager->UpdateSizesAndPositions();
}

void CMainInterface::SetMainWindow (CMainWindow* window)
{
    mainWindow = window;

    if (paneManager != nullptr)
        paneManager->SetWindowAnchor (window);
}
