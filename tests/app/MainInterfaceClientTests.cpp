// The designer launches a real client instance of the application and the two talk over the
// channel: the settings go out, the debugger attaches to the client's Java virtual machine, and
// either side's end brings the client's settings and window state back to the project.
#include "MainInterfaceTestTools.h"
#include "app/MainWindow.h"
#include "build_run/DebuggerClient.h"
#include "build_run/DebuggerMaster.h"
#include "build_run/testSignalsModule.h"
#include "code_editor/CodeEditor.h"
#include "document/EditableModule.h"
#include "document/GuiDesignerPanel.h"
#include "patch/KorvaleJack.h"
#include "prefs/PlatformPaths.h"
#include "source/SourcePane.h"
#include "support/MessagePump.h"
#include "support/ScriptedResponder.h"
#include "support/OtherUser.h"
#include "support/ToolProcess.h"

#include <signal.h>
#include <sys/wait.h>

namespace
{
class MainInterfaceClientTest : public MainInterfaceTest
{
protected:
    void TearDown() override
    {
        KillClientInstance (mi);
        MainInterfaceTest::TearDown();
    }

    bool DesignerLogged (const juce::String& line, int timeoutMs = 60000)
    {
        return PumpUntil ([&] { return Messages (DesignerLog()).contains (line); }, timeoutMs);
    }

    bool ClientLogged (const juce::String& line, int timeoutMs = 60000)
    {
        return PumpUntil ([&] { return Messages (ClientLog()).contains (line); }, timeoutMs);
    }

    bool ClientEnded (int timeoutMs = 30000)
    {
        return PumpUntil ([&] { return ! mi->IsClientProcessRunning(); }, timeoutMs);
    }

    /** The order of the lines in the log: each must come after the one before it. */
    static void ExpectInOrder (const juce::StringArray& log, const juce::StringArray& lines)
    {
        int at = -1;

        for (auto& line : lines)
        {
            auto next = log.indexOf (line, false, at + 1);
            EXPECT_GT (next, at) << "missing or out of order: " << line;
            at = juce::jmax (at, next);
        }
    }

    bool Invoke (int id) { return mi->invoke (juce::ApplicationCommandTarget::InvocationInfo (id), false); }

    /** Sets a gutter breakpoint on a new line of the module's Initialize and starts the Debug
        command; the line, once the client's module under test has stopped on it (-1 when not). */
    int DebugUntilTheBreakpointInInitialize()
    {
        if (! PumpUntil ([&] { return mi->javacVersion.isNotEmpty(); }, 60000))
            return -1;

        AddToSourceBlock (*mi, "public void Initialize()", "      int debugMark = 42;");
        auto& editor = Editor();
        int line = -1;

        for (int i = 0; line < 0 && i < editor.document.getNumLines(); ++i)
            if (editor.document.getLine (i).contains ("int debugMark"))
                line = i;

        if (line < 0)
            return -1;

        editor.document.getLineObject (line)->hasBreakpoint = true;
        editor.OnBreakpointChanged (line, true);

        // The project has no file: the save question is answered "no" and the build goes on.
        responder.PushButton (juce::translate ("no"));
        EXPECT_TRUE (Invoke (CommandIDs::debugger));
        EXPECT_TRUE (PumpUntil ([&] { return mi->GetBuildAndRunState() != 0; }, 120000));
        EXPECT_EQ (mi->GetBuildAndRunState(), 1) << mi->GetOutputPane()->GetOutputLines().joinIntoString ("\n");

        if (! PumpUntil ([&] { return IsExecutionLine (line); }, 120000))
        {
            ADD_FAILURE() << Messages (ClientLog()).joinIntoString ("\n");
            return -1;
        }

        return line;
    }

    CCodeEditor& Editor() { return *mi->GetSourceCodePane()->GetModuleCodeEditor(); }

    bool IsExecutionLine (int line)
    {
        auto* record = Editor().document.getLineObject (line);
        return record != nullptr && record->isExecutionLine;
    }

    juce::File package{ home.GetFolder().getChildFile ("Built Module.module") };
    bool packageWritten{ package.replaceWithText ("the built module") };
    std::unique_ptr<CMainWindow> window = std::make_unique<CMainWindow> ("Korvale Module Designer", "");
    CMainInterface* mi = window->GetMainInterface();
};

} // namespace

TEST_F (MainInterfaceClientTest, DesignerEndsAPlainClientAndKeepsItsWindowState)
{
    ASSERT_TRUE (packageWritten);
    mi->LaunchClientInstance (package, false, false);
    ASSERT_NE (mi->GetDebuggerMaster(), nullptr);
    EXPECT_TRUE (mi->IsChildTestProcessActive());

    // The conversation: the client reports, the designer sends every setting, the client applies them.
    ASSERT_TRUE (DesignerLogged ("Received dmcHasLaunched from debug client"));
    ASSERT_TRUE (ClientLogged ("Loaded test settings"));

    auto clientLog = Messages (ClientLog());
    auto moduleID = mi->GetModule()->GetTestModeModuleID().toString();
    ExpectInOrder (clientLog,
                   { "CInterAppCommChannel: connection return = 1", "sending dmcHasLaunched",
                     "Received dmcAllSettings from host", "Received dmcAudioSettings from host via dmcAllSettings",
                     "Received dmcWindowState from host via dmcAllSettings",
                     "Received dmcPackageName from host via dmcAllSettings",
                     "RemoveExtraModules: package name = " + mi->GetModule()->GetModulePackageName(),
                     "Received dmcSetTestModuleUUID from host via dmcAllSettings, id = " + moduleID,
                     "Received dmcSetModuleFile from host via dmcAllSettings",
                     "Received dmcTestModeSettings from host via dmcAllSettings", "Loaded test settings" });

    // One argument: the mode word and the pipe's number, nothing a shell would have to split.
    juce::String commandLine;

    for (auto& line : clientLog)
        if (line.startsWith ("command line = <"))
            commandLine = line.fromFirstOccurrenceOf ("<", false, false).upToLastOccurrenceOf (">", false, false);

    EXPECT_TRUE (commandLine.startsWith ("NON_DEBUG_CLIENT")) << commandLine;
    EXPECT_TRUE (commandLine.substring (16).containsOnly ("0123456789")) << commandLine;
    EXPECT_TRUE (commandLine.substring (16).isNotEmpty()) << commandLine;
    EXPECT_FALSE (clientLog.joinIntoString ("\n").contains ("assigning debugger port"));

    // The designer ends it: settings and window state come back, and no dmcQuitting.
    mi->TerminateRemoteDebuggingProcess();
    ASSERT_TRUE (DesignerLogged ("Received dmcWindowState from client"));
    ASSERT_TRUE (ClientEnded());
    EXPECT_EQ (0, mi->GetClientExitCode());

    auto designerLog = Messages (DesignerLog());
    ExpectInOrder (designerLog,
                   { "Launched debugger Client", "Received dmcHasLaunched from debug client", "Sending dmcQuit",
                     "Received dmcTestModeSettings from client", "Received dmcWindowState from client" });
    EXPECT_FALSE (designerLog.contains ("Received dmcQuitting from debug client"));
    EXPECT_TRUE (mi->GetModule()->moduleTree[CEditableModule::testModeWindowProperties].toString().isNotEmpty());

    // The project has no file to save the run's set-up to: it stays marked changed, so quitting asks.
    EXPECT_TRUE (mi->IsProjectDirty());
}

TEST_F (MainInterfaceClientTest, DebugClientsAgentConnectsOutToTheDebuggerAndTheUserQuitsIt)
{
    ASSERT_TRUE (packageWritten);

    mi->LaunchClientInstance (package, true, false);
    ASSERT_TRUE (DesignerLogged ("Sending dmcMasterHasInitializedBreakpoints"));
    ASSERT_TRUE (ClientLogged ("received dmcMasterHasInitializedBreakpoints from host"));

    auto* debugComm = mi->GetSourceCodePane()->GetDebugComm();
    const int port = debugComm->GetAgentLinkPort();
    ASSERT_GT (port, 0);
    EXPECT_TRUE (mi->IsDebuggingUnderway());
    EXPECT_TRUE (debugComm->m_bConnected);
    EXPECT_TRUE (mi->IsDebugInitComplete());

    // The client's agent was given the designer's port, and the session runs over its connection.
    EXPECT_TRUE (Messages (ClientLog()).contains ("assigning debugger port " + juce::String (port)));
    ExpectInOrder (Messages (DesignerLog()),
                   { "Debug agent link: listening on 127.0.0.1:" + juce::String (port), "Launched debugger Client",
                     "Debug agent link: accepted the agent's connection", "Handshake reply was <JDWP-Handshake>",
                     "Received dmcHasLaunched from debug client", "received dmcClientReadyForDebugInit from client",
                     "Received dmcReadyForDebugInit from debug client",
                     "InitializeDebugSocket: took the debug agent's connection",
                     "Sending dmcMasterHasInitializedDebugging", "received dmcClientHasDeletedDummyModule from client",
                     "Sending dmcMasterHasInitializedBreakpoints" });
    ExpectInOrder (Messages (ClientLog()),
                   { "sending dmcHasLaunched", "Sending dmcReadyForDebugInit",
                     "received dmcMasterHasInitializedDebugging from host", "Sending dmcClientHasDeletedDummyModule",
                     "received dmcMasterHasInitializedBreakpoints from host" });

    // Nothing of the client listens for a debugger, and the designer's port is closed: before
    // and after the designer's debugger lets go, another user reaches no agent.
    juce::String whyNot;
    const bool otherUser = OtherUser::GetUid (whyNot) >= 0;

    for (bool stopped : { false, true })
    {
        SCOPED_TRACE (stopped ? "after the debugger let go" : "while debugging");

        if (stopped)
            mi->StopDebugging();

        EXPECT_TRUE (OtherUser::ListeningPortsOf (mi->GetClientProcessID()).isEmpty());
        juce::StreamingSocket socket;
        EXPECT_FALSE (socket.connect ("127.0.0.1", port, 1000));

        if (otherUser)
            EXPECT_FALSE (OtherUser::TryHandshake (port, 2000).connected);
    }

    ASSERT_TRUE (mi->IsClientProcessRunning());

    // The user quits the client: settings, window state and dmcQuitting arrive in that order.
    ::kill ((pid_t) mi->GetClientProcessID(), SIGTERM);
    ASSERT_TRUE (DesignerLogged ("Received dmcQuitting from debug client"));
    ASSERT_TRUE (PumpUntil ([&] { return ! mi->IsChildTestProcessActive(); }));
    ExpectInOrder (Messages (DesignerLog()),
                   { "Received dmcTestModeSettings from client", "Received dmcWindowState from client",
                     "Received dmcQuitting from debug client" });
    EXPECT_FALSE (mi->IsDebuggingUnderway());
    EXPECT_TRUE (ClientEnded());
}

TEST_F (MainInterfaceClientTest, TheRunCommandWhileAPlainClientRunsTellsTheClientToQuit)
{
    ASSERT_TRUE (packageWritten);
    mi->LaunchClientInstance (package, false, false);
    ASSERT_TRUE (ClientLogged ("Loaded test settings"));

    // The same command that starts a run stops one, in the client too.
    ASSERT_TRUE (Invoke (CommandIDs::testMode));
    EXPECT_FALSE (mi->IsChildTestProcessActive());
    ASSERT_TRUE (ClientEnded());
    EXPECT_EQ (0, mi->GetClientExitCode());
    EXPECT_TRUE (Messages (DesignerLog()).contains ("Sending dmcQuit"));
    EXPECT_EQ (mi->GetBuildAndRunState(), 2);
}

TEST_F (MainInterfaceClientTest, AnotherUsersConnectionToTheDebuggerEndsTheRunAndSaysSo)
{
    ASSERT_TRUE (packageWritten);
    juce::String whyNot;
    const auto otherUid = OtherUser::GetUid (whyNot);

    if (otherUid < 0)
        GTEST_SKIP() << whyNot.toStdString();

    mi->LaunchClientInstance (package, true, false);
    auto* debugComm = mi->GetSourceCodePane()->GetDebugComm();
    ASSERT_GT (debugComm->GetAgentLinkPort(), 0);

    // Another user's program connects to the debugger's port while the client still starts.
    OtherUser::Attempt stranger (debugComm->GetAgentLinkPort(), 3000);
    ASSERT_TRUE (stranger.IsConnected());

    const auto notice = juce::translate ("dbg.agentRefused");
    EXPECT_NE (notice, "dbg.agentRefused");
    ASSERT_TRUE (PumpUntil (
        [&] { return mi->GetOutputPane()->GetOutputLines().joinIntoString ("\n").contains (notice); }, 30000));
    EXPECT_EQ (stranger.Finish().replyBytes, 0);

    // The run is over: the client's agent found the port closed and its process ended.
    EXPECT_TRUE (ClientEnded());
    EXPECT_EQ (mi->GetBuildAndRunState(), 2);
    EXPECT_FALSE (mi->IsDebuggingUnderway());
    auto designerLog = Messages (DesignerLog());
    EXPECT_TRUE (designerLog.contains ("The debugger refused a connection that was not the debug client's: the peer "
                                       "belongs to user " +
                                       juce::String (otherUid)));
    EXPECT_FALSE (designerLog.contains ("Debug agent link: accepted the agent's connection"));
}

TEST_F (MainInterfaceClientTest, ClientWhoseDesignerGoesAwayEndsByItself)
{
    ASSERT_TRUE (packageWritten);
    mi->LaunchClientInstance (package, false, false);
    ASSERT_TRUE (ClientLogged ("Loaded test settings"));

    // The designer's end of the pipe is removed, as when the designer quits without a word, and
    // the client ends by itself. (A second launch would also remove it, but the new client starts
    // its log afresh and could wipe the old client's last line before the test reads it.)
    for (auto& end : PlatformPaths::GetChannelFolder().findChildFiles (juce::File::findFiles, false, "*_in"))
        EXPECT_TRUE (end.deleteFile()) << end.getFullPathName();

    ASSERT_TRUE (ClientEnded());
    EXPECT_EQ (0, mi->GetClientExitCode());
    EXPECT_TRUE (Messages (ClientLog()).contains ("The designer has gone: the client ends"));
}

TEST_F (MainInterfaceClientTest, ClientWithoutItsModuleFileStopsAndSendsNothingMore)
{
    auto missing = home.GetFolder().getChildFile ("never built.module");
    mi->LaunchClientInstance (missing, false, false);

    ASSERT_TRUE (ClientEnded (60000));
    EXPECT_EQ (0, mi->GetClientExitCode());
    EXPECT_TRUE (Messages (ClientLog())
                     .contains ("Debug module file doesn't exist, exiting <" + missing.getFullPathName() + ">"));

    PumpFor (500);
    auto designerLog = Messages (DesignerLog());
    EXPECT_FALSE (designerLog.contains ("Received dmcTestModeSettings from client"));
    EXPECT_FALSE (designerLog.contains ("Received dmcQuitting from debug client"));

    // Stop still takes the designer out of the run whose client has gone, without waiting on it.
    EXPECT_TRUE (Invoke (CommandIDs::stop));
    EXPECT_FALSE (mi->IsChildTestProcessActive());
    EXPECT_EQ (mi->GetBuildAndRunState(), 2);
}

TEST_F (MainInterfaceClientTest, JavaLogLinesOfAClientReachTheDesignersOutputPane)
{
    // A client of this process joins a pipe the designer made.
    const juce::String number ("77123");
    CDebuggerMaster master (mi, CMainInterface::pipeBaseName + number);
    CMainInterface client ("NON_DEBUG_CLIENT" + number);
    ASSERT_NE (client.GetDebuggerClient(), nullptr);
    ASSERT_TRUE (PumpUntil ([&] { return client.GetDebuggerClient()->IsConnected(); }));

    client.OnLog ("a line of the module under test");
    EXPECT_TRUE (PumpUntil (
        [&] { return mi->GetOutputPane()->GetOutputLines().contains ("a line of the module under test"); }, 10000));

    // The designer only ever queues into its own queue; the client queue stays empty.
    EXPECT_EQ (0, client.GetNumQueuedMessages());
}

TEST_F (MainInterfaceClientTest, TheDebugCommandStopsAtAModuleBreakpointInTheClientAndContinueLetsItRun)
{
    // The client's module under test stops on the line; the source pane shows it.
    const int line = DebugUntilTheBreakpointInInitialize();
    ASSERT_GE (line, 0);
    EXPECT_TRUE (mi->IsChildTestProcessActive());
    EXPECT_EQ (mi->GetDesignPane()->GetTestModeModule(), nullptr) << "the designer runs nothing itself";
    EXPECT_TRUE (mi->IsDebugExecutionPaused());
    ExpectInOrder (Messages (ClientLog()),
                   { "Sending dmcReadyForDebugInit", "Sending dmcClientHasDeletedDummyModule",
                     "received dmcMasterHasInitializedBreakpoints from host",
                     "LaunchTestModeModule: fn = <" + mi->GetTestModulePackageFile().getFullPathName() + ">" });

    // Continue: the mark goes and the launch carries on past the module's creation.
    ASSERT_TRUE (Invoke (CommandIDs::pause));
    ASSERT_TRUE (PumpUntil ([&] { return ! IsExecutionLine (line) && ! mi->IsDebugExecutionPaused(); }, 10000));
    ASSERT_TRUE (ClientLogged ("LaunchTestModeModule: no cable settings"));
    EXPECT_TRUE (
        Messages (ClientLog())
            .contains ("CTestModeModule::Load returns 1, id = " + mi->GetModule()->GetTestModeModuleID().toString()));
    EXPECT_TRUE (mi->IsDebuggingUnderway());

    // Stop ends the client, which hands back the positions of its run and its window state.
    ASSERT_TRUE (Invoke (CommandIDs::stop));
    ASSERT_TRUE (DesignerLogged ("Received dmcWindowState from client"));
    ASSERT_TRUE (ClientEnded());
    EXPECT_EQ (0, mi->GetClientExitCode());
    EXPECT_EQ (mi->GetBuildAndRunState(), 2);
    EXPECT_FALSE (mi->IsChildTestProcessActive());
    EXPECT_FALSE (mi->IsDebuggingUnderway());
    EXPECT_EQ (mi->GetTestModeSettings()->testModuleXPosition,
               CTestSignalsModule::panelWidth + 1); // a pixel apart once loaded
    EXPECT_EQ (mi->GetTestModeSettings()->testSignalsModuleXPosition, 0);
    EXPECT_TRUE (mi->GetModule()->moduleTree[CEditableModule::testModeWindowProperties].toString().isNotEmpty());
}

TEST_F (MainInterfaceClientTest, ADebugClientStoppedAtABreakpointEndsCleanlyWhenItsDesignerGoes)
{
    ASSERT_GE (DebugUntilTheBreakpointInInitialize(), 0);
    const auto client = (pid_t) mi->GetClientProcessID();

    // The designer goes while the client's message thread waits in the stopped module.
    window.reset();
    mi = nullptr;

    int status = -1;
    const bool ended = PumpUntil ([&] { return ::waitpid (client, &status, WNOHANG) == client; }, 30000);

    if (! ended)
    {
        ::kill (client, SIGKILL);
        ::waitpid (client, &status, 0);
    }

    ASSERT_TRUE (ended);
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << status;
    EXPECT_TRUE (Messages (ClientLog()).contains ("The designer has gone: the client ends"));
}

// A client instance loads no skin library: the test-signal panel draws from the skins its own
// package carries.
TEST_F (MainInterfaceTest, AClientInstancesTestSignalPanelDrawsItsControlsPictures)
{
    CMainInterface client ("NON_DEBUG_CLIENT" + juce::String (77321));
    ASSERT_EQ (client.NumBuiltInSkins(), 0);
    auto* panel = dynamic_cast<CTestSignalsModule*> (client.GetDesignPane()->GetTestSignalsModule());
    ASSERT_NE (panel, nullptr);

    for (auto* name : { "frequency", "oscillator toggle button", "playButton", "Progress Slider", "midi light" })
    {
        SCOPED_TRACE (name);
        auto found = panel->GetKorvaleComponentByName (name);
        ASSERT_NE (found.get(), nullptr);
        ASSERT_NE (found->component, nullptr);
        EXPECT_FALSE (found->skin.skinID.isNull());

        // Most of the control is drawn: its picture, not an empty square.
        auto* control = found->component;
        auto picture = control->createComponentSnapshot (control->getLocalBounds(), true, 1.0f);
        int drawn = 0;

        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                drawn += picture.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;

        EXPECT_GT (drawn, picture.getWidth() * picture.getHeight() / 8);
    }

    // The jacks wear the package's jack skins as well.
    ASSERT_FALSE (panel->jacks.isEmpty());

    for (auto* jack : panel->jacks)
        EXPECT_FALSE (jack->skin.skinID.isNull()) << jack->getName();
}
