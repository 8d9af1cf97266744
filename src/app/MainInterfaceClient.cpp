// The designer and its client instance: launching the client, the messages they exchange over
// the channel, and how either side ends the client.
#include "MainInterface.h"
#include "MainWindow.h"
#include "build_run/DebuggerClient.h"
#include "build_run/DebuggerMaster.h"
#include "build_run/TestModeModule.h"
#include "core/ArgumentVector.h"
#include "prefs/LogLine.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts a second process of the designer's program and runs both ends of the talk between the
// two, the same class playing either role. Messages arrive on the channel's reader, wait in a
// locked queue and are drained on the message thread, where the role decides the handler; many
// handlers merely post an action that HandleChannelAction carries out later. A debug run is a
// fixed handshake: launched, settings, ready for debug init, debugger ready, dummy module deleted,
// breakpoints taken, module launched. At the end the client returns its test settings and window
// state before it closes, and a timer on each side notices when the other process has gone.
extern char** environ;

namespace
{
/** The command codes of the designer/client messages ("commandName"). */
enum TDebugMessageCode
{
    // The numbers travel between two processes, so both ends must agree on them. dmcAllSettings is
    // an envelope: its children carry codes of their own, such as dmcAudioSettings or
    // dmcSetModuleFile, and are applied one after the other. dmcTestModeSettings and
    // dmcWindowState go both ways, to the client at its start and back to the designer at its end.
    dmcSetModuleFile = 0,
    dmcAllSettings = 1,
    dmcAudioSettings = 2,
    dmcTestModeSettings = 3,
    dmcQuit = 4,
    dmcMasterHasInitializedDebugging = 5,
    dmcHasLaunched = 6,
    dmcHasLoadedModule = 7,
    dmcClientReadyForDebugInit = 8,
    dmcClientHasDeletedDummyModule = 9,
    dmcMasterHasInitializedBreakpoints = 10,
    dmcLogMessage = 11,
    dmcQuitting = 12,
    dmcSetTestModuleUUID = 13,
    dmcPackageName = 14,
    dmcCatalogRefreshed = 15,
    dmcWindowState = 16,
    childReceivesDebugResume = 17,
    masterReceivesDebugResumeAck = 18,
    dmcProfilerManufacturers = 19
};

// Sender and receiver look properties up by these names, so a changed name has to change for both
// processes together.
const juce::Identifier commandName ("commandName");
const juce::Identifier socketNumber ("socket number");
const juce::Identifier moduleFileName ("module file name");
const juce::Identifier audioProps ("audio props");
const juce::Identifier audioPropsTagName ("audio props tag name");
const juce::Identifier moduleUUID ("module UUID");
const juce::Identifier packageNameProperty ("package name");
const juce::Identifier windowStateProperty ("dmcWindowState");
const juce::Identifier openGLProperty ("openGL");
const juce::Identifier logMessageProperty ("log message");

// Actions the messages post to the main interface, done on the message thread.
const char* const queuedFromMasterAction = "queuedMsgFromMaster";
const char* const queuedFromClientAction = "queuedMsgFromClient";
const char* const launchTestModuleAction = "launchTestModule";
const char* const closeAppAction = "close app";
const char* const initOpenGLAction = "init openGL";
const char* const dmcQuitSentAction = "dmcQuit sent";
const char* const masterDebugInitializedAction = "master debug initialized";
const char* const masterBreakpointsSetAction = "master breakpoints set";
const char* const childReceivesDebugResumeAction = "childReceivesDebugResume";
const char* const sendAllSettingsAction = "dmcSendAllSettingsToClient";
const char* const readyForDebugInitAction = "dmcReadyForDebugInit";
const char* const clientDeletedDummyAction = "dmcClientHasDeletedDummyModule";
const char* const debugClientQuittingAction = "debug client quitting";
const char* const resumeAckAction = "masterReceivesDebugResumeAck";

juce::ValueTree Message (const char* type, int code)
{
    // The type is a label for people reading a dump; the receiving switches look at commandName
    // alone.
    juce::ValueTree message (type);
    message.setProperty (commandName, code, nullptr);
    return message;
}

/** Starts the program of the first argument with the rest as its arguments, without a shell and
    with its output discarded; the process id, or -1. */
int SpawnProcess (const juce::StringArray& arguments)
{
    TArgumentVector argv (arguments);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // File actions run in the order they were added: output goes to /dev/null first, then the
    // error stream is made a copy of it. The other way round, errors would still go to the
    // designer's own output.
    posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2 (&actions, 1, 2);

    pid_t pid = -1;
    // posix_spawn returns an error number, 0 for success, and pid counts only in that case. It
    // does not search PATH, so the first argument has to be a path to the program; the environment
    // is handed on as it is.
    auto error = posix_spawn (&pid, argv.Program(), &actions, nullptr, argv.Arguments(), environ);
    posix_spawn_file_actions_destroy (&actions);
    return error == 0 ? (int) pid : -1;
}

// How long the client's start waits at most for the debugger to take its breakpoints: a
// debugger that hangs must not keep the module from running.
constexpr juce::uint32 breakpointsWaitLimitMs = 10000;

/** Calls its function on the message thread at every tick. */
class CallbackTimer : public juce::Timer
{
public:
    // The function may stop its own timer but must not destroy it, as it would be deleting the
    // object it runs in. Destroying the timer from elsewhere on the message thread ends the ticks.
    explicit CallbackTimer (std::function<void()> f) : callback (std::move (f)) {}
    void timerCallback() override { callback(); }

private:
    std::function<void()> callback;
};
} // namespace

//==============================================================================
// Designer: the launch and the end of a client instance.

bool CMainInterface::IsClientProcessRunning()
{
    // More than a question: when the client has ended, this call reaps it, keeps its exit code and
    // forgets its id. A second call then returns here at once.
    if (clientProcessID <= 0)
        return false;

    int status = 0;
    // With WNOHANG the call does not block: 0 means still running, the id means ended and now
    // reaped, and -1 means there is no such child to wait for.
    auto result = ::waitpid ((pid_t) clientProcessID, &status, WNOHANG);

    if (result == 0)
        return true;

    // A client that returns 3 leaves 3 here; one killed by a signal has no exit status and leaves
    // -1, which CheckClientIsThere counts as an unexpected end.
    if (result == (pid_t) clientProcessID)
        clientExitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;

    // Once reaped, the number may be given by the system to an unrelated process, so it must not
    // be asked about again.
    clientProcessID = -1;
    return false;
}

// Call on the message thread. Debugging wins over profiling: with both flags set,
// profileLaunchRequested is false and the client starts in debug mode. The pipe and the agent's
// port have to exist before the process starts, because their numbers are passed to it as
// arguments; the process id the debugger is to expect is known only afterwards.
void CMainInterface::LaunchClientInstance (const juce::File& modulePackage, bool debugClient, bool profileClient)
{
    JUCE_ASSERT_MESSAGE_THREAD

    profileLaunchRequested = profileClient && ! debugClient;
    // The path is not among the client's arguments. It is kept here until the client reports that
    // it has launched, and SendAllSettingsToClient then sends it.
    testModuleFileName = modulePackage.getFullPathName();
    childTestProcessActive = true;

    if (mainWindow != nullptr)
    {
        juce::PropertiesFile::Options options;
        InitializePropertiesFileOptions (options);
        juce::PropertiesFile preferences (GetPropertiesFileFor (options), options);
        preferences.setValue ("main window state", GetWindowStateString());
        SaveToPropertiesFile (preferences);
        SavePropertiesFile (preferences);
    }

    // The old pipe closes, and its reader ends, before a new one is made.
    debuggerMaster.reset();

    // The counter gives the launch a pipe name of its own, and the same number follows the mode in
    // the argument. With 81234 the pipe is pipeBaseName plus 81234 and a plain run gets
    // NON_DEBUG_CLIENT81234, from which the client can find the pipe.
    auto number = juce::String (juce::Time::getMillisecondCounter());
    debuggerMaster = std::make_unique<CDebuggerMaster> (this, pipeBaseName + number);

    // NON_DEBUG_CLIENT contains DEBUG_CLIENT, so whatever reads the argument has to match the mode
    // from its start, not anywhere within it.
    auto mode =
        juce::String (debugClient ? "DEBUG_CLIENT" : (profileLaunchRequested ? "PROFILE_CLIENT" : "NON_DEBUG_CLIENT"));

    // The same executable, its mode in an argument of its own: no shell sees any of it.
    juce::StringArray arguments;
    arguments.add (juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName());
    arguments.add (mode + number);

    auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);

    // Tests run from their own executables: the designer's lies beside them.
    if (! self.getFileName().startsWith ("KorvaleModuleDesigner"))
        arguments.set (0, self.getSiblingFile ("KorvaleModuleDesigner").getFullPathName());

    // A debug client's agent connects out to the debugger's link, which takes only the client's
    // own connection.
    auto* debugComm = debugClient && sourcePane != nullptr ? sourcePane->GetDebugComm() : nullptr;

    // Opened before the spawn, since the port is one of the arguments. Without a port above 0 the
    // client is started with no DEBUGGER_PORT argument.
    if (debugComm != nullptr)
        if (auto agentPort = debugComm->OpenAgentLink(); agentPort > 0)
            arguments.add ("DEBUGGER_PORT" + juce::String (agentPort));

    // The previous client, if it has ended, is reaped; one still ending is reaped by the watch.
    if (IsClientProcessRunning())
        formerClientIDs.add (clientProcessID);

    // Reset so that the exit code of an earlier client is not taken for this one's: a leftover 0
    // would make a crash look like an orderly end.
    clientExitCode = -1;
    clientProcessID = SpawnProcess (arguments);

    if (clientProcessID < 0)
        WriteLogLine ("Could not start the client instance " + arguments[0]);
    else
        WatchClientProcess();

    if (debugComm != nullptr && clientProcessID > 0)
    {
        // Made here, on the message thread; the link's thread only copies it on.
        juce::Component::SafePointer<CMainInterface> safeThis (this);
        // The refusal is reported later and from another thread, when this window may already be
        // gone. The pointer is therefore tested inside the call that runs on the message thread,
        // where components are deleted.
        debugComm->ExpectAgent (clientProcessID,
                                [safeThis] (const juce::String& reason)
                                {
                                    juce::MessageManager::callAsync (
                                        [safeThis, reason]
                                        {
                                            if (safeThis != nullptr)
                                                safeThis->OnDebugAgentRefused (reason);
                                        });
                                });
    }
    else if (debugComm != nullptr)
    {
        // No process was started, so no agent will come for the link opened above.
        debugComm->CloseAgentLink();
    }

    // The record of which kind of client is running: its closing messages go into the profiler's
    // or the test mode's settings according to this flag.
    launchedProfileClient = profileLaunchRequested;
    // Copying a ValueTree shares the tree rather than duplicating it. IsProjectOfClientRun can
    // therefore tell later whether the open project is still this very one.
    clientRunProject = moduleDocument != nullptr ? moduleDocument->moduleTree : juce::ValueTree();
    projectToSaveWithClientSettings = juce::File();
    WriteLogLine ("Launched debugger Client");
}

void CMainInterface::WatchClientProcess()
{
    // One timer serves all launches; starting it again while it runs just restarts its interval.
    if (clientWatch == nullptr)
        clientWatch = std::make_unique<CallbackTimer> ([this] { CheckClientIsThere(); });

    clientWatch->startTimer (200);
}

// Runs at each tick of the watch. Former clients are reaped first, walking down so that a removal
// does not shift the entries still to be looked at. Any answer but 0 drops the id: the process was
// reaped now, or there is nothing left to wait for.
void CMainInterface::CheckClientIsThere()
{
    // Every end of a client is reaped here, whoever ended it.
    for (int i = formerClientIDs.size(); --i >= 0;)
        if (::waitpid ((pid_t) formerClientIDs[i], nullptr, WNOHANG) != 0)
            formerClientIDs.remove (i);

    if (IsClientProcessRunning())
        return;

    // The timer stops once the current client and the former ones are all gone. A former client
    // that is still closing keeps it ticking, or its process entry would stay behind unreaped.
    if (formerClientIDs.isEmpty())
        clientWatch->stopTimer();

    // A client that ends by itself hands back its settings and says so first; one killed, or
    // crashed, says nothing, and its run would look alive (and its debugger stopped) for good.
    if (clientExitCode == 0 || ! (childTestProcessActive || IsDebuggingUnderway()))
        return;

    WriteLogLine ("The client instance has ended unexpectedly");

    if (outputPane != nullptr)
        outputPane->AddOutputString (juce::translate ("dbg.clientEnded"));

    // Takes the same path as a client's own dmcQuitting, so a crash and an orderly end leave the
    // designer in the same state.
    HandleChannelAction (debugClientQuittingAction);
}

void CMainInterface::TerminateRemoteDebuggingProcess()
{
    // Without a channel there is nobody to tell, and without a run nothing to end, so repeated
    // calls do no harm to a later launch.
    if (debuggerMaster == nullptr || ! (IsDebuggingUnderway() || IsChildTestProcessActive()))
        return;

    if (sourcePane != nullptr && IsDebuggingUnderway())
    {
        auto* debugComm = sourcePane->GetDebugComm();
        // The breakpoints go before the resume below. Were the virtual machine resumed with them
        // still set, it could stop at the next one, and a stopped client cannot act on the quit
        // message.
        debugComm->ClearDeferredRequests();
        debugComm->SendHeaderOnlyMessage (JDWP::CommandSet::EventRequest, JDWP::EventRequest::ClearAllBreakpoints,
                                          ltClearAllBreakpoints);

        if (IsDebugExecutionPaused())
        {
            // Held from the clearing of the step and call stack requests to the resume, so that
            // another thread taking this lock cannot slip a request in between.
            const juce::ScopedLock lock (debugComm->m_debuggerLock);
            debugComm->ClearSingleStepRequests();
            debugComm->ClearCallStackRequestQueue();
            debugComm->SendHeaderOnlyMessage (JDWP::CommandSet::VirtualMachine, JDWP::VirtualMachine::Resume, ltResume);
            sourcePane->OnExecutionResumed();
        }
    }

    WriteLogLine ("Sending dmcQuit");
    // A request, not a kill: the client sends back its settings, closes by itself and is reaped by
    // the watch.
    debuggerMaster->SendMessage (Message ("module file", dmcQuit));
}

void CMainInterface::StopClientRun()
{
    // The client answers the quit with its set-up after the project has been saved below: a project
    // saved for the run is saved again when that arrives.
    if (bSavedBeforeBuild && currentProjectFile.existsAsFile() && IsChildTestProcessActive())
        projectToSaveWithClientSettings = currentProjectFile;

    // Comes before StopDebugging and SetTestMode, because it sends nothing once neither debugging
    // nor a child process counts as active.
    TerminateRemoteDebuggingProcess();
    buildAndRunState = 2;
    StopDebugging();
    SetTestMode (false);

    if (outputPane != nullptr)
        JavaEngine::moduleListeners.remove (this);

    UpdateMenus();
}

void CMainInterface::OnDebugAgentRefused (const juce::String& reason)
{
    JUCE_ASSERT_MESSAGE_THREAD

    WriteLogLine ("The debugger refused a connection that was not the debug client's: " + reason);

    if (outputPane != nullptr)
        outputPane->PostOutputString (juce::translate ("dbg.agentRefused"));

    // The client's agent finds the link closed and ends its process; it is told to quit as well.
    if (IsChildTestProcessActive())
        StopClientRun();
}

void CMainInterface::SendResumeToClient()
{
    // Starts a short round trip: the client brings its window to the front and answers with
    // masterReceivesDebugResumeAck. The designer then raises its own window if execution is paused
    // again by that time, for example at a breakpoint hit right after the resume.
    if (debuggerMaster != nullptr && childTestProcessActive)
        debuggerMaster->SendMessage (Message ("execution resumed", childReceivesDebugResume));
}

// A deleter for smart pointers: the module is ended through its own Destroy() and not with delete.
void CMainInterface::TModuleDestroyer::operator() (CTestModeModule* module) const
{
    if (module != nullptr)
        module->Destroy();
}

//==============================================================================
// Queue and drain: the channel's reader queues, the message thread handles one at a time.

void CMainInterface::QueueMessageFromDebugClient (const juce::ValueTree& message)
{
    {
        // A ValueTree is a shared reference without locking of its own. The deep copy gives the
        // queue a tree that the reader's thread no longer touches.
        const juce::ScopedLock hold (queuedMessagesLock);
        queuedMessages.add (message.createCopy());
    }

    // Sent after the lock is released. One action goes out per message, but a drain takes all that
    // is queued, so a surplus action simply finds the queue empty.
    sendActionMessage (queuedFromClientAction);
}

void CMainInterface::SendMessageToDebugMaster (const juce::ValueTree& message)
{
    if (debuggerClient != nullptr)
        debuggerClient->SendMessage (message);
}

// The hold is tested again before each message, because the message just handled may have been the
// one that set it. The message stays in the queue in that case and keeps its place.
void CMainInterface::DrainQueuedMessages()
{
    for (;;)
    {
        // The settings still being applied come first; their end drains again.
        if (settingsHeldForAudio)
            return;

        juce::ValueTree message;

        {
            // Held just for taking one message out. Handling it under the lock would block the
            // channel's reader for as long as the handler runs.
            const juce::ScopedLock hold (queuedMessagesLock);

            if (queuedMessages.isEmpty())
                return;

            message = queuedMessages.removeAndReturn (0).createCopy();
        }

        if (IsRunningAsChildProcess())
            HandleMessageFromDebugMaster (message);
        else
            HandleMessageFromDebugClient (message);
    }
}

//==============================================================================
// Client side.

void CMainInterface::OnMainWindowBuilt()
{
    if (! IsRunningAsChildProcess() || bHasLaunchedSent)
        return;

    // Set before sending, so that a second call for the same process does not announce the launch
    // twice; the designer would answer each announcement with a full set of settings.
    bHasLaunchedSent = true;
    WriteLogLine ("sending dmcHasLaunched");
    auto message = Message ("hi there", dmcHasLaunched);

    // The presence of this property, not the message code, tells the designer that the client is
    // to be debugged.
    if (IsRunningAsDebuggerClient())
        message.setProperty (socketNumber, debuggerPort, nullptr);

    if (debuggerClient != nullptr)
        debuggerClient->SendMessage (message);

    buildAndRunState = 1;

    // Without a connection the watch is not started: CheckDesignerIsThere would find no pipe and
    // close the program at its first tick.
    if (debuggerClient == nullptr || ! debuggerClient->IsConnected())
        return;

    // A client whose designer has gone (its pipe removed, or this process handed to another
    // parent) ends by itself.
    designerProcessID = (int) ::getppid();
    designerWatch = std::make_unique<CallbackTimer> ([this] { CheckDesignerIsThere(); });
    designerWatch->startTimer (500);
}

void CMainInterface::CheckDesignerIsThere()
{
    // Two signs are checked because either may come alone. A designer that closes its channel can
    // go on running with its pipe gone, while one that crashes may leave the pipe behind but
    // changes this process's parent.
    auto pipe = CInterAppCommChannel::GetPipePath (designerPipeName).getFullPathName();
    auto pipeGone = ! juce::File (pipe + "_in").exists();

    if (! pipeGone && (int) ::getppid() == designerProcessID)
        return;

    WriteLogLine ("The designer has gone: the client ends");
    // Stopped first, so that another tick during the closing does not ask for it again.
    designerWatch->stopTimer();
    CloseApp (false);
}

void CMainInterface::ForwardLogLinesToDesigner()
{
    // Lines of the time the debugger attaches are dropped, as the designer would drop them.
    for (auto& line : TakePendingLogLines())
    {
        // Designer and client each hold a debugInitComplete of their own. The client's turns true
        // in HandleChannelAction when the start-of-run breakpoints are reported set.
        if (! debugInitComplete || debuggerClient == nullptr)
            continue;

        auto message = Message ("logMsg", dmcLogMessage);
        message.setProperty (logMessageProperty, line, nullptr);
        debuggerClient->SendMessage (message);
    }
}

void CMainInterface::HandleMessageFromDebugMaster (const juce::ValueTree& message)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const int code = message[commandName];

    switch (code)
    {
        case dmcAllSettings:
            WriteLogLine ("Received dmcAllSettings from host");

            if ((bool) message.getProperty (openGLProperty, false))
                sendActionMessage (initOpenGLAction);

            // Applied right here and not by a posted action, so that the settings are in place, or
            // the queue is on hold, before the next message is taken.
            ApplySettingsFromDebugMaster (message, 0);
            break;

        case dmcQuit:
            // The quit is posted too: the drain finishes first, and the settings go back and the
            // program closes after it.
            WriteLogLine ("Debugger received quit request (dmcQuit) from host");
            sendActionMessage (dmcQuitSentAction);
            break;

        case dmcMasterHasInitializedDebugging:
            WriteLogLine ("received dmcMasterHasInitializedDebugging from host");
            sendActionMessage (masterDebugInitializedAction);
            break;

        case dmcMasterHasInitializedBreakpoints:
            WriteLogLine ("received dmcMasterHasInitializedBreakpoints from host");
            sendActionMessage (masterBreakpointsSetAction);
            break;

        case childReceivesDebugResume:
            sendActionMessage (childReceivesDebugResumeAction);
            break;

        default:
            WriteLogLine ("Debugger received undefined message " + juce::String (code));
            break;
    }
}

// Works through the children from index first and carries on after an audio setting by calling
// itself. If child 0 is the audio setting, the call with 0 posts the device work and returns; when
// that is done, a call with 1 applies the window state and the rest.
void CMainInterface::ApplySettingsFromDebugMaster (const juce::ValueTree& message, int first)
{
    for (int i = first; i < message.getNumChildren(); ++i)
    {
        auto setting = message.getChild (i);

        // An audio setting without data has nothing to open, so it takes the ordinary path, where
        // it is just logged.
        if ((int) setting[commandName] != dmcAudioSettings || setting[audioProps].getBinaryData() == nullptr)
        {
            HandleSettingFromDebugMaster (setting);
            continue;
        }

        // The device opens and closes on the audio-setup thread; the settings after it, and the
        // messages after this one, wait for it.
        settingsHeldForAudio = true;
        // The capture of message keeps the shared tree alive until the device work is done, long
        // after the caller has returned.
        ApplyAudioSettingsFromDebugMaster (setting,
                                           [this, message, next = i + 1]
                                           {
                                               // Cleared before the rest is applied. Should another
                                               // audio setting follow, the inner call sets the flag
                                               // again and the drain below returns at once, leaving
                                               // the queue to that setting's end.
                                               settingsHeldForAudio = false;
                                               ApplySettingsFromDebugMaster (message, next);
                                               DrainQueuedMessages();
                                           });
        return;
    }
}

void CMainInterface::ApplyAudioSettingsFromDebugMaster (const juce::ValueTree& setting, std::function<void()> whenDone)
{
    WriteLogLine ("Received dmcAudioSettings from host via dmcAllSettings");
    // The block belongs to the setting's tree. It is parsed here, before anything is posted, so
    // the audio-setup thread sees the finished element and not the tree.
    auto* block = setting[audioProps].getBinaryData();
    std::shared_ptr<juce::XmlElement> element (
        juce::parseXML (juce::String::createStringFromData (block->getData(), (int) block->getSize())));

    if (element == nullptr)
    {
        WriteLogLine ("received audio settings, but couldn't initialize pXML");
        // Has to be called on failure as well: settingsHeldForAudio would otherwise stay true, and
        // no later message, not even the quit, would be handled.
        whenDone();
        return;
    }

    LogAudioManagerSettings (element.get());
    auto error = std::make_shared<juce::String>();

    // The error text is written by the audio-setup thread and read in the completion that follows
    // it, so the two do not touch it at the same time. An empty text means success.
    audioSetup.Post ([this, element, error]
                     { *error = deviceManager.initialise (2, 2, element.get(), true, {}, nullptr); },
                     [this, element, error, whenDone = std::move (whenDone)]
                     {
                         WriteLogLine ("initialize device manager returns <" + *error + ">");
                         // The order matters. The wanted names come from the XML, the enabled ones
                         // from the device manager, and the latter have to be read before
                         // ReleaseMIDIDevices below disables them.
                         StorePreferredMIDIDevices (element.get());
                         StoreEnabledMIDIDevices();

                         // Keeps inputs that are not plugged in now. With three names in the XML
                         // and two enabled, the list becomes the three names;
                         // EnableChosenMIDIDevices later skips a name it finds no device for.
                         if (mPreferredMIDIDevices.size() > mEnabledMIDIDevices.size())
                             mEnabledMIDIDevices = mPreferredMIDIDevices;

                         // Kept because the device is closed again below: InitializeAudio opens it
                         // from this copy.
                         mSavedAudioSettings = std::make_unique<juce::XmlElement> (*element);
                         ReleaseMIDIDevices();
                         // whenDone is the completion of the closing, not of the opening, so the
                         // settings that follow are applied with the device already shut.
                         audioSetup.Post ([this] { shutdownAudio(); }, whenDone);
                     });
}

void CMainInterface::HandleSettingFromDebugMaster (const juce::ValueTree& setting)
{
    switch ((int) setting[commandName])
    {
        case dmcSetModuleFile:
        {
            WriteLogLine ("Received dmcSetModuleFile from host via dmcAllSettings");
            auto path = setting[moduleFileName].toString();

            // The path is tested as text first, since a juce::File is meant to be built from an
            // absolute path. An empty or relative one ends up with the missing files: the client
            // logs it and asks to close.
            if (! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
            {
                WriteLogLine ("Debug module file doesn't exist, exiting <" + path + ">");
                sendActionMessage (closeAppAction);
                break;
            }

            testModuleFileName = path;

            if (javaEngine == nullptr)
                javaEngine = JavaEngine::GetInstance();

            javaEngine->ResetClassLoader();
            // Posted, not called: the module file comes before the test settings in the envelope,
            // and the launch has to wait until those are applied too.
            sendActionMessage (launchTestModuleAction);
            break;
        }

        case dmcAudioSettings:
            // With "audio props" the setting is applied by ApplyAudioSettingsFromDebugMaster.
            WriteLogLine ("Received dmcAudioSettings from host via dmcAllSettings");
            break;

        case dmcTestModeSettings:
        {
            WriteLogLine ("Received dmcTestModeSettings from host via dmcAllSettings");
            TTestModeState::LogSettingsValueTree (setting);
            LoadTestModeSettingsFromValueTree (setting, IsRunningAsProfilerClient());
            auto& record = IsRunningAsProfilerClient() ? profilerTestModeState : testModeState;
            SetPolyphony (record.polyphony);
            tempo = record.tempo;
            // The tempo is held twice, by the interface and by the transport, and both must follow
            // the loaded record.
            engineAudio.GetTransport().tempo = tempo;
            WriteLogLine ("Loaded test settings");
            record.LogState();
            break;
        }

        case dmcSetTestModuleUUID:
        {
            auto text = setting[moduleUUID].toString();
            WriteLogLine ("Received dmcSetTestModuleUUID from host via dmcAllSettings, id = " + text);
            testModuleID = juce::Uuid (text);
            break;
        }

        case dmcPackageName:
            WriteLogLine ("Received dmcPackageName from host via dmcAllSettings");
            testModulePackageName = setting[packageNameProperty].toString();
            RemoveExtraModulesWithPackageName (testModulePackageName);
            break;

        case dmcWindowState:
        {
            WriteLogLine ("Received dmcWindowState from host via dmcAllSettings");
            auto state = setting[windowStateProperty].toString();

            // An empty state means the project has none stored, and the window stays as it is.
            if (state.isNotEmpty() && mainWindow != nullptr)
                mainWindow->restoreWindowStateFromString (state);

            break;
        }

        case dmcProfilerManufacturers:
        {
            juce::Array<TManufacturerInfo> manufacturers;

            // Reads the fields that SendAllSettingsToClient writes for its manufacturers. The
            // numbered type of the entries is ignored; their order is kept. The finished list then
            // replaces the old one as a whole.
            for (const auto& entry : setting)
            {
                TManufacturerInfo info;
                info.id = entry["id"].toString();
                info.name = entry["companyName"].toString();
                info.slug = entry["slug"].toString();
                info.website = entry["companyWebsite"].toString();
                manufacturers.add (info);
            }

            profilerManufacturers = manufacturers;
            bProfilerManufacturersLoaded = true;
            break;
        }

        default:
            break;
    }
}

void CMainInterface::SendSettingsBackToDesigner()
{
    if (debuggerClient == nullptr)
        return;

    auto settings = Message ("test settings", dmcTestModeSettings);

    // The live test rack becomes the record the designer keeps for its project.
    SetTestMode (false);
    SaveTestModeSettingsToValueTree (settings, IsRunningAsProfilerClient());
    GetTestModeSettings()->LogState();
    TTestModeState::LogSettingsValueTree (settings);
    SendMessageToDebugMaster (settings);

    // Must stay the last of the closing messages: on receiving it the designer forgets which
    // project file was to be saved again, so settings sent afterwards would reach the project but
    // not its file.
    auto window = Message ("window state", dmcWindowState);
    window.setProperty (windowStateProperty, GetWindowStateString(), nullptr);
    SendMessageToDebugMaster (window);
}

//==============================================================================
// Designer side.

void CMainInterface::HandleMessageFromDebugClient (const juce::ValueTree& message)
{
    JUCE_ASSERT_MESSAGE_THREAD

    switch ((int) message[commandName])
    {
        case dmcTestModeSettings:
        {
            WriteLogLine ("Received dmcTestModeSettings from client");

            if (! IsProjectOfClientRun())
                break;

            TTestModeState::LogSettingsValueTree (message);
            auto& record = launchedProfileClient ? profilerTestModeState : testModeState;
            juce::ValueTree before ("before"), after ("after");
            record.SaveToValueTree (before);
            LoadTestModeSettingsFromValueTree (message, launchedProfileClient);
            record.SaveToValueTree (after);
            polyphony = record.polyphony;
            WriteLogLine ("Loaded test mode settings");
            record.LogState();
            KeepClientSettingsInProject (! before.isEquivalentTo (after), false);
            break;
        }

        case dmcHasLaunched:
            WriteLogLine ("Received dmcHasLaunched from debug client");

            if (message.hasProperty (socketNumber))
            {
                debuggerPort = message[socketNumber];

                if (sourcePane != nullptr)
                    sourcePane->GetDebugComm()->m_port = debuggerPort;

                debuggerPort = -1;
                // From here until the breakpoints are taken, log lines from this client are
                // dropped by the dmcLogMessage case.
                debugInitComplete = false;
            }

            sendActionMessage (sendAllSettingsAction);
            break;

        case dmcHasLoadedModule:
            WriteLogLine ("Received dmcHasLoadedModule from debug client");
            break;

        case dmcClientReadyForDebugInit:
            WriteLogLine ("received dmcClientReadyForDebugInit from client");
            sendActionMessage (readyForDebugInitAction);
            break;

        case dmcClientHasDeletedDummyModule:
            WriteLogLine ("received dmcClientHasDeletedDummyModule from client");
            sendActionMessage (clientDeletedDummyAction);
            break;

        case dmcLogMessage:
            if (debugInitComplete && outputPane != nullptr)
                outputPane->PostOutputString (message[logMessageProperty].toString());
            break;

        case dmcQuitting:
            WriteLogLine ("Received dmcQuitting from debug client");
            sendActionMessage (debugClientQuittingAction);
            break;

        case dmcCatalogRefreshed:
            // The store's catalog is not kept on disk yet: there is nothing to read again.
            WriteLogLine ("Received dmcCatalogRefreshed from client");
            break;

        case dmcWindowState:
        {
            WriteLogLine ("Received dmcWindowState from client");

            if (! IsProjectOfClientRun())
                break;

            bool changed = false;

            if (message.hasProperty (windowStateProperty))
            {
                // The window state is stored under the key of the kind of run that was launched.
                // moduleDocument needs no test here, as IsProjectOfClientRun returns true only
                // when there is one.
                const auto& key = launchedProfileClient ? CEditableModule::idProfilerTestModeWindowProperties
                                                        : CEditableModule::testModeWindowProperties;
                auto& tree = moduleDocument->moduleTree;
                // Compared before the new value is written, or there would be no difference left
                // to see. The write passes no undo manager, so it does not become an undo step.
                changed = tree[key] != message[windowStateProperty];
                tree.setProperty (key, message[windowStateProperty], nullptr);
            }

            // The window state is the last of the client's closing messages.
            KeepClientSettingsInProject (changed, true);
            break;
        }

        case masterReceivesDebugResumeAck:
            sendActionMessage (resumeAckAction);
            break;

        default:
            break;
    }
}

// Comparing two ValueTrees asks whether they are the same shared tree, not whether their contents
// match. Edits made during the run therefore keep the match, while a project opened since fails it
// even if its contents are identical.
bool CMainInterface::IsProjectOfClientRun() const
{
    // A client's closing messages belong to the project it was launched for, not to one opened since.
    if (moduleDocument != nullptr && moduleDocument->moduleTree == clientRunProject)
        return true;

    WriteLogLine ("The client's settings are dropped: the project has changed since the launch");
    return false;
}

void CMainInterface::KeepClientSettingsInProject (bool changed, bool lastMessage)
{
    // The project holds the run's set-up once saved; until then it is marked changed.
    if (changed)
        SetProjectDirty (true);

    // Taken as a copy because the last message clears the member and may still have to save. After
    // StopClientRun has set the file, the test settings leave it in place for the window state,
    // which uses it and then clears it.
    auto file = projectToSaveWithClientSettings;

    if (lastMessage)
        projectToSaveWithClientSettings = juce::File();

    // Saves only into the file that is still the current project's and still on disk. A project
    // saved under another name since, or whose file was deleted, is just marked changed.
    if (changed && file != juce::File() && file == currentProjectFile && file.existsAsFile())
        SaveAs (file);
}

void CMainInterface::SendAllSettingsToClient()
{
    // The client applies the children in the order they are appended here. The audio setting comes
    // first and holds back the others until its device has been opened and closed.
    auto root = Message ("dmcSendAllSettingsToClient", dmcAllSettings);
    root.setProperty (openGLProperty, UseOpenGLRequested(), nullptr);

    auto audio = Message ("audio settings", dmcAudioSettings);
    AddAudioSettingsToValueTree (audio);
    root.appendChild (audio, nullptr);

    auto window = Message ("window state", dmcWindowState);

    if (moduleDocument != nullptr)
    {
        auto& tree = moduleDocument->moduleTree;
        // A profile run uses its own window state if the project has one and falls back to the
        // test mode's otherwise.
        auto text = profileLaunchRequested && tree.hasProperty (CEditableModule::idProfilerTestModeWindowProperties)
                        ? tree[CEditableModule::idProfilerTestModeWindowProperties].toString()
                        : tree[CEditableModule::testModeWindowProperties].toString();

        if (text.isNotEmpty())
            window.setProperty (windowStateProperty, text, nullptr);
    }

    root.appendChild (window, nullptr);

    auto package = Message ("test module package name", dmcPackageName);
    package.setProperty (packageNameProperty, moduleDocument != nullptr ? moduleDocument->GetModulePackageName() : "",
                         nullptr);
    root.appendChild (package, nullptr);

    auto id = Message ("test module UUID", dmcSetTestModuleUUID);
    id.setProperty (moduleUUID, moduleDocument != nullptr ? moduleDocument->GetTestModeModuleID().toString() : "",
                    nullptr);
    root.appendChild (id, nullptr);

    auto file = Message ("module file", dmcSetModuleFile);
    file.setProperty (moduleFileName, testModuleFileName, nullptr);
    root.appendChild (file, nullptr);

    if (profileLaunchRequested)
    {
        auto list = Message ("manufacturers", dmcProfilerManufacturers);
        int index = 0;

        for (auto& info : profilerManufacturers)
        {
            juce::ValueTree entry ("manufacturer" + juce::String (index++));
            entry.setProperty ("id", info.id, nullptr);
            entry.setProperty ("companyName", info.name, nullptr);
            entry.setProperty ("slug", info.slug, nullptr);
            entry.setProperty ("companyWebsite", info.website, nullptr);
            list.appendChild (entry, nullptr);
        }

        root.appendChild (list, nullptr);
    }

    auto settings = Message ("test settings", dmcTestModeSettings);
    (launchedProfileClient ? profilerTestModeState : testModeState).LogState();
    // The client files these under the profiler or the test mode by its own launch mode, which
    // matches the flag used here.
    SaveTestModeSettingsToValueTree (settings, launchedProfileClient);
    TTestModeState::LogSettingsValueTree (settings);
    root.appendChild (settings, nullptr);

    if (debuggerMaster != nullptr)
        debuggerMaster->SendMessage (root);
}

void CMainInterface::AddAudioSettingsToValueTree (juce::ValueTree& message)
{
    // The element is either borrowed from mSavedAudioSettings or owned by copy, which has to
    // outlive the writing below.
    std::unique_ptr<juce::XmlElement> copy;
    juce::XmlElement* element = nullptr;

    if (mSavedAudioSettings != nullptr)
    {
        // This adds to the held settings themselves. Repeated launches do not pile up entries,
        // since a name already listed is not added again.
        AddUnavailablePreferredMIDIDevicesToXML (mSavedAudioSettings.get());
        element = mSavedAudioSettings.get();
    }
    else
    {
        // Enabled just for the snapshot: the device manager's state lists the MIDI inputs that are
        // enabled at that moment. They are released again afterwards, whether or not a state came
        // back.
        EnableChosenMIDIDevices();

        if (auto state = deviceManager.createStateXml())
        {
            copy = std::move (state);
            element = copy.get();
        }

        ReleaseMIDIDevices();
    }

    // With no state to send, the message goes out without audio props, and the client then logs it
    // and opens nothing.
    if (element == nullptr)
        return;

    message.setProperty (commandName, dmcAudioSettings, nullptr);

    juce::MemoryOutputStream text;
    text.setNewLineString ("\r\n");
    element->writeTo (text, GetPreferredXMLFormat());
    // Stored as bytes, not as a string: the receiver tests for binary data and turns the block
    // back into text before parsing.
    message.setProperty (audioProps, text.getMemoryBlock(), nullptr);
    message.setProperty (audioPropsTagName, element->getTagName(), nullptr);
}

//==============================================================================
void CMainInterface::AwaitStartOfRunBreakpoints()
{
    // The debugger's thread takes the queued breakpoints; one whose class is not loaded yet then
    // waits apart and is set when the class loads, while the virtual machine is stopped for it.
    // So the client may run its module once the queue is empty. The message thread goes on
    // meanwhile: the queue is looked at between its messages, never waited on.
    const auto start = juce::Time::getMillisecondCounter();

    // Replacing the timer ends a wait left over from an earlier run, whose time limit counted from
    // its own start.
    breakpointsWait = std::make_unique<CallbackTimer> (
        [this, start]
        {
            auto* debugComm = sourcePane != nullptr ? sourcePane->GetDebugComm() : nullptr;
            // A debugger that is absent, stopped or not connected will not empty its queue, so it
            // does not count as pending and the wait ends at the first tick.
            const bool pending = debugComm != nullptr && debugComm->isThreadRunning() && debugComm->m_bConnected &&
                                 debugComm->HasPendingRequests();

            // The unsigned difference holds when the counter wraps: from 4294967290 to 10 it gives
            // 16 milliseconds.
            if (pending && juce::Time::getMillisecondCounter() - start < breakpointsWaitLimitMs)
                return;

            if (pending)
                WriteLogLine ("The start-of-run breakpoints were not all set in time");

            // Stopped and not reset, since this function is stored in the timer and resetting it
            // here would destroy the function while it runs.
            breakpointsWait->stopTimer();
            UpdateMenus();
            debugInitComplete = true;
            WriteLogLine ("Sending dmcMasterHasInitializedBreakpoints");

            // Sent after a timeout as well, because the client launches its module on this message
            // and would otherwise wait for good.
            if (debuggerMaster != nullptr)
                debuggerMaster->SendMessage (Message ("Breakpoints Initialized", dmcMasterHasInitializedBreakpoints));
        });

    breakpointsWait->startTimer (10);
}

// Carries out the posted actions of both roles and returns false for a text it does not know, so
// the caller can tell that the action was not one of the channel's.
bool CMainInterface::HandleChannelAction (const juce::String& message)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (message == queuedFromMasterAction || message == queuedFromClientAction)
    {
        DrainQueuedMessages();
    }
    else if (message == launchTestModuleAction)
    {
        if (! IsRunningAsDebuggerClient())
        {
            LaunchTestModeModule (testModuleFileName);
        }
        else
        {
            // A debug client does not launch its module yet. It creates the dummy module, reports
            // that it is ready and waits; the launch follows in the masterBreakpointsSetAction
            // branch.
            debugInitComplete = false;
            dummyModule.reset (new CTestModeModule (this, korvaleObjects.get(), testModuleFileName, testModuleID));

            if (debuggerClient != nullptr)
            {
                WriteLogLine ("Sending dmcReadyForDebugInit");
                debuggerClient->SendMessage (Message ("ready for debug init", dmcClientReadyForDebugInit));
            }
        }
    }
    else if (message == closeAppAction)
    {
        CloseApp (false);
    }
    else if (message == initOpenGLAction)
    {
        // The client draws as the designer does; the flag changes nothing here.
    }
    else if (message == dmcQuitSentAction)
    {
        // The settings have to leave before the program starts to close, while the channel and the
        // main window are still there.
        SendSettingsBackToDesigner();
        CloseApp (false);
    }
    else if (message == masterDebugInitializedAction)
    {
        // Deleted before the message is sent, because the designer sets its start-of-run
        // breakpoints on receiving it and counts on the dummy module being gone.
        dummyModule.reset();
        WriteLogLine ("Sending dmcClientHasDeletedDummyModule");
        SendMessageToDebugMaster (Message ("deleted dummy module", dmcClientHasDeletedDummyModule));
    }
    else if (message == masterBreakpointsSetAction)
    {
        debugInitComplete = true;
        LaunchTestModeModule (testModuleFileName);
    }
    else if (message == childReceivesDebugResumeAction)
    {
        if (mainWindow != nullptr)
            mainWindow->toFront (true);

        SendMessageToDebugMaster (Message ("debug resume ack", masterReceivesDebugResumeAck));
    }
    else if (message == sendAllSettingsAction)
    {
        SendAllSettingsToClient();
    }
    else if (message == readyForDebugInitAction)
    {
        WriteLogLine ("Received dmcReadyForDebugInit from debug client");
        // The debugger's preparation comes before the reply: the reply makes the client delete its
        // dummy module and move on to the breakpoints.
        HandleClientReadyForDebugInit();

        WriteLogLine ("Sending dmcMasterHasInitializedDebugging");

        if (debuggerMaster != nullptr)
            debuggerMaster->SendMessage (Message ("debugInitialized", dmcMasterHasInitializedDebugging));
    }
    else if (message == clientDeletedDummyAction)
    {
        // The breakpoints are requested before the wait begins, as the wait takes an empty queue
        // to mean that all of them have been handled.
        SetStartOfRunBreakpoints();
        AwaitStartOfRunBreakpoints();
    }
    else if (message == debugClientQuittingAction)
    {
        // Reached when the client says it is quitting and also, through CheckClientIsThere, when
        // it ended without a word. No quit is sent from here, unlike in StopClientRun, as the
        // client is already on its way out.
        buildAndRunState = 2;
        StopDebugging();
        SetTestMode (false);

        if (outputPane != nullptr)
            JavaEngine::moduleListeners.remove (this);

        UpdateMenus();
    }
    else if (message == resumeAckAction)
    {
        if (IsDebugExecutionPaused() && mainWindow != nullptr)
            mainWindow->toFront (true);
    }
    else
    {
        return false;
    }

    return true;
}
