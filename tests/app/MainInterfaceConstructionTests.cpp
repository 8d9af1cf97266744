/*
 * Builds the main interface with different command lines and checks what its constructor leaves
 * behind: parts, static flags, log lines and files. An empty command line gives a designer, and a
 * mode word followed by a number gives a client. Settings, temporary files and static flags are
 * prepared before the constructor runs, since it reads or changes them. The logs are then searched
 * for lines and their order. The last two tests cover the clean-up of temporary files and the
 * calls made through the globals interface.
 */
#include "MainInterfaceTestTools.h"
#include "core/KorvaleObjects.h"
#include "components/SVNCache.h"
#include "designer_ui/mdLookAndFeel.h"
#include "host_ui/ExitThread.h"
#include "java/JavaModule.h"
#include "patch/CabinetMgr.h"

#include <unistd.h>

namespace
{
// Adds nothing to the base fixture; it gives these tests a suite name of their own while they
// share its home folder, logs and responder.
class MainInterfaceConstructionTest : public MainInterfaceTest
{
};

// Index of the first message that starts with the text; -1 when none does.
int IndexStartingWith (const juce::StringArray& messages, const juce::String& start)
{
    // Matches by prefix because many log lines end in a value that varies, such as a port. The -1
    // for a missing line sorts below every real index, so an order check must also establish that
    // its earlier line is present.
    for (int i = 0; i < messages.size(); ++i)
        if (messages[i].startsWith (start))
            return i;

    return -1;
}
} // namespace

TEST_F (MainInterfaceConstructionTest, DesignerBuildsTheHostRuntimePartsAndStartsJava)
{
    // Starts as false so that the true found later can only have been set by the constructor.
    JavaModule::bAllowPopups = false;

    {
        // The inner scope destroys the designer before the checks below it, which need its
        // destructor to have run.
        CMainInterface designer ("");

        auto* record = designer.GetKorvaleObjectStuff();
        ASSERT_NE (record, nullptr);
        EXPECT_EQ (record->cabinetMgr, designer.GetCabinetManager());
        ASSERT_NE (record->cabinetMgr, nullptr);
        EXPECT_EQ (record->presetMgr, nullptr);
        EXPECT_EQ (record->hostProcessor, nullptr);
        EXPECT_EQ (record->mainWindow, nullptr);
        EXPECT_EQ (record->glRenderer, nullptr);
        EXPECT_EQ (record->javaTwin, nullptr);
        EXPECT_NE (record->commonInterface, nullptr);
        ASSERT_NE (record->exitThread, nullptr);
        EXPECT_EQ (record->exitThread->getThreadName(), "Exit Thread");
        // The exit thread is created along with the other parts but must not be started by
        // construction.
        EXPECT_FALSE (record->exitThread->isThreadRunning());

        EXPECT_NE (SVNCache::svnc, nullptr);
        ASSERT_NE (designer.GetLookAndFeelManager(), nullptr);
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), designer.GetLookAndFeelManager());
        EXPECT_EQ (&designer.getLookAndFeel(), designer.GetLookAndFeelManager());

        // The strings file shipped beside the program is installed.
        EXPECT_EQ (juce::translate ("yes"), "Yes");

        EXPECT_TRUE (JavaModule::bAllowPopups);
        ASSERT_NE (designer.GetJavaEngine(), nullptr);
        EXPECT_TRUE (designer.GetJavaEngine()->mInitialized);
        // With auto complete not enabled no debugger port is assigned, which the absence of an
        // "assigning debugger port" line confirms below.
        EXPECT_EQ (designer.GetDebuggerPort(), -1);
        EXPECT_EQ (designer.GetBuildAndRunState(), 2);
        EXPECT_FALSE (designer.InTestMode());
        EXPECT_DOUBLE_EQ (designer.GetTempo(), 120.0);
        EXPECT_EQ (designer.GetPolyphony(), 8);
        EXPECT_EQ (designer.GetDesignerPipeName(), "");
        EXPECT_EQ (designer.getWidth(), 1280);
        EXPECT_EQ (designer.getHeight(), 650);
        EXPECT_NE (designer.GetCommandManager(), nullptr);
        EXPECT_EQ (designer.GetLastCustomJarFilesFolder(),
                   home.GetFolder().getChildFile ("Documents").getFullPathName());

        // No device is opened during construction.
        EXPECT_EQ (designer.deviceManager.getCurrentAudioDevice(), nullptr);
    }

    // The static cache pointer lives only as long as the designer and must not dangle after it.
    EXPECT_EQ (SVNCache::svnc, nullptr);

    auto messages = Messages (DesignerLog());
    auto engineLine = messages.indexOf ("Global Java engine initialization = 1, Error Code = 0");
    // A missing engine line would give -1, which exceeds no index, so this comparison also proves
    // that the engine line was logged.
    EXPECT_GT (engineLine, messages.indexOf ("command line = <>"));
    EXPECT_EQ (IndexStartingWith (messages, "assigning debugger port "), -1);
    EXPECT_EQ (IndexStartingWith (messages, "Java Engine initialization failed"), -1);
    EXPECT_EQ (responder.GetNumRequests(), 0);
}

TEST_F (MainInterfaceConstructionTest, DesignerWithAutoCompleteAssignsADebuggerPortBeforeTheEngineStarts)
{
    // The settings must be on disk before the constructor runs, because the port is chosen while
    // the designer is being built.
    auto file = home.GetFolder().getChildFile (".config/Korvale Module Designer/Korvale Module Designer.settings");
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                          "<VALUE name=\"enable auto complete\" val=\"1\"/>\n</PROPERTIES>\n");
    // Kept to show at the end that construction reads the preference without rewriting the file.
    auto before = file.loadFileAsString();

    CMainInterface designer ("");
    EXPECT_TRUE (designer.IsAutoCompleteEnabled());
    EXPECT_GT (designer.GetDebuggerPort(), 0);
    EXPECT_TRUE (JavaEngine::mDebug);
    EXPECT_EQ (JavaEngine::mDebugPort, designer.GetDebuggerPort());

    // The Java virtual machine's agent connected out to the designer's own port, which then
    // stopped listening: nobody else can reach the agent.
    juce::StreamingSocket socket;
    EXPECT_FALSE (socket.connect ("127.0.0.1", designer.GetDebuggerPort(), 1000));

    auto messages = Messages (DesignerLog());
    EXPECT_GE (messages.indexOf ("Debug agent link: accepted the agent's connection"), 0);
    auto portLine = messages.indexOf ("assigning debugger port " + juce::String (designer.GetDebuggerPort()));
    EXPECT_GE (portLine, 0);
    // Fails if the engine line is missing too, since portLine is already known to be at least 0
    // and cannot be less than -1.
    EXPECT_LT (portLine, IndexStartingWith (messages, "Global Java engine initialization = "));
    EXPECT_EQ (IndexStartingWith (messages, "Set auto-complete"), -1);
    EXPECT_EQ (file.loadFileAsString(), before);
}

TEST_F (MainInterfaceConstructionTest, DebugClientAssignsAPortAndHidesItsCabinets)
{
    // Set to true first, so that the false checked below shows that a client switches popups off.
    JavaModule::bAllowPopups = true;

    {
        // The client's virtual machine, in this process here, connects out to its designer's port.
        CDebugAgentLink designerLink;
        // The link has to listen before the client exists, because its port number goes into the
        // client's command line. Expect is given this process's own id, as the client runs inside
        // the test and the connection comes from here.
        const auto port = designerLink.Open();
        ASSERT_GT (port, 0);
        designerLink.Expect ((int) ::getpid(), true, {});

        // The command line carries two numbers: 17 directly after the mode word becomes the end of
        // the pipe name, and the number after DEBUGGER_PORT becomes the debugger port.
        CMainInterface client ("DEBUG_CLIENT17 DEBUGGER_PORT" + juce::String (port));
        EXPECT_NE (designerLink.TakeConnection (5000), nullptr);
        EXPECT_EQ (client.GetDebuggerPort(), port);
        EXPECT_TRUE (client.IsRunningAsDebuggerClient());
        EXPECT_TRUE (client.IsRunningAsChildProcess());
        EXPECT_EQ (client.GetDesignerPipeName(), "korvale module designer debugger pipe17");
        EXPECT_FALSE (JavaModule::bAllowPopups);
        EXPECT_FALSE (client.GetCabinetManager()->isVisible());
        EXPECT_EQ (client.getWidth(), 800);
        EXPECT_EQ (client.getHeight(), 450);
    }

    auto messages = Messages (ClientLog());
    EXPECT_GE (IndexStartingWith (messages, "assigning debugger port "), 0);
    EXPECT_LT (IndexStartingWith (messages, "assigning debugger port "),
               messages.indexOf ("Global Java engine initialization = 1, Error Code = 0"));
    // Only a client was built in this test, so a designer log would mean that its lines went to
    // the wrong file.
    EXPECT_FALSE (DesignerLog().exists());
}

TEST_F (MainInterfaceConstructionTest, PlainAndProfilingClientsReadNoPreferencesAndCleanNothing)
{
    auto temp = CMainInterface::GetModuleDesignerTempFolder();
    auto old = temp.getChildFile ("old.png");
    old.replaceWithText ("x");
    // At 200 hours the file is past the 168-hour limit, so its survival shows that a client does
    // no clean-up.
    old.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (200));

    // This flag is static and outlives the client: cleared here so that the true below comes from
    // the constructor, and again at the end so that later tests do not inherit it.
    JavaEngine::mProfile = false;
    CMainInterface client ("PROFILE_CLIENT7");
    EXPECT_TRUE (client.IsRunningAsNonDebuggerClient());
    EXPECT_TRUE (client.IsRunningAsProfilerClient());
    EXPECT_TRUE (client.IsRunningAsChildProcess());
    EXPECT_FALSE (client.IsRunningAsDebuggerClient());
    EXPECT_TRUE (JavaEngine::mProfile);
    EXPECT_EQ (client.GetDebuggerPort(), -1);
    EXPECT_TRUE (old.existsAsFile());
    JavaEngine::mProfile = false;
}

TEST_F (MainInterfaceConstructionTest, TemporaryFilesAWeekOldAreDeleted)
{
    auto temp = CMainInterface::GetModuleDesignerTempFolder();
    EXPECT_EQ (temp, tempFolder.getChildFile ("KorvaleModuleDesigner"));
    // One instant serves both for ageing the files and for the clean-up, so the 168-hour file sits
    // on the limit however long the test takes.
    auto now = juce::Time::getCurrentTime();

    auto make = [&] (const juce::String& relative, double hours)
    {
        auto file = temp.getChildFile (relative);
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("x");
        // Must follow the write, which would otherwise set the modification time back to the
        // present.
        file.setLastModificationTime (now - juce::RelativeTime::hours (hours));
        return file;
    };

    // The limit includes its own value: 167 hours is kept and 168 is deleted. Old files stay if
    // they have another extension, such as .txt, or lie in a subfolder.
    auto young = make ("young.png", 167.0);
    auto old = make ("old.png", 168.0);
    auto oldJpg = make ("old.jpg", 500.0);
    auto oldModule = make ("old.module", 169.0);
    auto text = make ("old.txt", 500.0);
    auto nested = make ("inner/old.png", 500.0);
    auto folder = temp.getChildFile ("folder.png");
    folder.createDirectory();

    CMainInterface::CleanUpTempFolder (now);

    EXPECT_TRUE (young.existsAsFile());
    EXPECT_FALSE (old.exists());
    EXPECT_FALSE (oldJpg.exists());
    EXPECT_FALSE (oldModule.exists());
    EXPECT_TRUE (text.existsAsFile());
    EXPECT_TRUE (nested.existsAsFile());
    EXPECT_TRUE (folder.isDirectory());
}

TEST_F (MainInterfaceConstructionTest, GlobalsInterfaceAnswersFromItsState)
{
    CMainInterface designer ("");
    CGlobalsServer& globals = designer;

    EXPECT_EQ (globals.GetMainInterfaceComponent(), &designer);
    EXPECT_EQ (globals.GetAudioDeviceManager(), &designer.deviceManager);
    EXPECT_EQ (globals.MaxRecentProjectsToShow(), 15);

    // Undo suppression hides the undo manager from editors that ask with true.
    auto* undo = globals.GetUndoManager (false);
    ASSERT_NE (undo, nullptr);
    EXPECT_EQ (globals.GetUndoManager (true), undo);
    {
        // The suspension lasts for this block only; its end brings the undo manager back for
        // callers that ask with true.
        const ScopedUndoSuspension quiet (&globals, true);
        EXPECT_EQ (globals.GetUndoManager (true), nullptr);
        EXPECT_EQ (globals.GetUndoManager (false), undo);
    }

    EXPECT_EQ (globals.GetUndoManager (true), undo);

    // A change of the undo manager marks the project changed.
    EXPECT_FALSE (globals.IsProjectDirty());
    // Sent synchronously, so the listener has run before the next line and no messages need
    // pumping.
    undo->sendSynchronousChangeMessage();
    EXPECT_TRUE (globals.IsProjectDirty());

    // The grid menu items set the grid size and the snap sides.
    EXPECT_TRUE (designer.OnMenuItemSelected (CommandIDs::grid20));
    EXPECT_FLOAT_EQ (globals.GetGridSize(), 20.0f);
    EXPECT_TRUE (designer.OnMenuItemSelected (CommandIDs::gridHP));
    EXPECT_FLOAT_EQ (globals.GetGridSize(), 14.4f);

    // The start value is 50. The first snapLeft sets 1 and clears 2 and 16, giving 33; the second
    // clears just the 1, giving 32; snapBottom sets 8 and clears 32, leaving 8.
    globals.SetSnapToGridProperties (2u | 16u | 32u);
    EXPECT_TRUE (designer.OnMenuItemSelected (CommandIDs::snapLeft)); // left on: right off, bit 4 cleared
    EXPECT_EQ (globals.GetSnapToGridProperties(), 1u | 32u);
    EXPECT_TRUE (designer.OnMenuItemSelected (CommandIDs::snapLeft)); // left off again
    EXPECT_EQ (globals.GetSnapToGridProperties(), 32u);
    EXPECT_TRUE (designer.OnMenuItemSelected (CommandIDs::snapBottom)); // bottom on: bit 5 cleared
    EXPECT_EQ (globals.GetSnapToGridProperties(), 8u);
    EXPECT_FALSE (designer.OnMenuItemSelected (99));

    // Without an application object CloseApp does nothing.
    designer.CloseApp (false);

    // Log lines of the Java engine reach the message thread as action messages.
    designer.OnLog ("from java");
    // Taken without pumping messages first, so the line is still pending here.
    EXPECT_EQ (designer.TakePendingLogLines(), juce::StringArray ("from java"));

    juce::ValueTree message ("test settings");
    message.setProperty ("commandName", 3, nullptr);
    designer.QueueMessageFromDebugMaster (message);
    message.setProperty ("commandName", 4, nullptr);
    EXPECT_EQ (designer.GetNumQueuedMessages(), 1);

    EXPECT_EQ (designer.GetWindowStateString(), "");
}
