// Debugging a real client instance through the main interface's own commands: a pause shows where
// every thread is now, a breakpoint in a class that loads late is hit without holding the message
// thread, a client killed while stopped ends the session, and no ended client is left unreaped.
#include "MainInterfaceTestTools.h"
#include "app/MainWindow.h"
#include "code_editor/CodeEditor.h"
#include "debugger/DebugComm.h"
#include "debugger/OutputPane.h"
#include "source/SourcePane.h"
#include "support/MessagePump.h"

#include <signal.h>

namespace
{
/** Calls a function with every line written to the log while it exists, on the thread that
    wrote it; the lines go nowhere else meanwhile. */
class LogWatch : public juce::Logger
{
public:
    explicit LogWatch (std::function<void (const juce::String&)> f)
        : previous (juce::Logger::getCurrentLogger()), onLine (std::move (f))
    {
        juce::Logger::setCurrentLogger (this);
    }

    ~LogWatch() override { juce::Logger::setCurrentLogger (previous); }

protected:
    void logMessage (const juce::String& message) override { onLine (message); }

private:
    juce::Logger* previous;
    std::function<void (const juce::String&)> onLine;
};

class MainInterfaceClientDebugTest : public MainInterfaceTest
{
protected:
    void TearDown() override
    {
        KillClientInstance (mi);
        MainInterfaceTest::TearDown();
    }

    bool Invoke (int id) { return mi->invoke (juce::ApplicationCommandTarget::InvocationInfo (id), false); }

    CCodeEditor& Editor() { return *mi->GetSourceCodePane()->GetModuleCodeEditor(); }
    COutputPane& Output() { return *static_cast<COutputPane*> (mi->GetOutputPane()); }
    CDebugComm& Debugger() { return *mi->GetSourceCodePane()->GetDebugComm(); }

    /** The first editor line that holds the text; -1 when none. */
    int LineWith (const juce::String& text)
    {
        for (int i = 0; i < Editor().document.getNumLines(); ++i)
            if (Editor().document.getLine (i).contains (text))
                return i;

        return -1;
    }

    void SetBreakpoint (int line)
    {
        ASSERT_GE (line, 0);
        Editor().document.getLineObject (line)->hasBreakpoint = true;
        Editor().OnBreakpointChanged (line, true);
    }

    bool IsExecutionLine (int line)
    {
        auto* record = Editor().document.getLineObject (line);
        return record != nullptr && record->isExecutionLine;
    }

    bool OutputHas (const juce::String& key) { return Output().GetOutputLines().contains (juce::translate (key)); }

    /** Starts the Debug command and waits for the client's module to stop on the line; false when
        it never does. */
    bool DebugUntilStoppedAt (int line)
    {
        if (! PumpUntil ([&] { return mi->javacVersion.isNotEmpty(); }, 60000))
            return false;

        // The project has no file: the first build asks whether to save it, and is told no.
        if (! saveQuestionAnswered)
            responder.PushButton (juce::translate ("no"));

        saveQuestionAnswered = true;

        if (! Invoke (CommandIDs::debugger) || ! PumpUntil ([&] { return mi->GetBuildAndRunState() == 1; }, 120000))
        {
            ADD_FAILURE() << Output().GetOutputLines().joinIntoString ("\n");
            return false;
        }

        if (! PumpUntil ([&] { return IsExecutionLine (line) && mi->IsDebugExecutionPaused(); }, 120000))
        {
            ADD_FAILURE() << Messages (ClientLog()).joinIntoString ("\n");
            return false;
        }

        return true;
    }

    /** Whether the process is gone for good: ended and reaped, not left as a zombie. */
    static bool IsReaped (int pid) { return ! juce::File ("/proc/" + juce::String (pid)).exists(); }

    bool saveQuestionAnswered = false;
    std::unique_ptr<CMainWindow> window = std::make_unique<CMainWindow> ("Korvale Module Designer", "");
    CMainInterface* mi = window->GetMainInterface();
};

/** The row of a list whose text holds the text, or is the text; -1 when none. */
int RowWith (COruListbox& list, const juce::String& text, bool whole = false)
{
    auto& rows = list.GetModel()->rows;

    for (int i = 0; i < rows.size(); ++i)
        if (rows[i] != nullptr && (whole ? rows[i]->text == text : rows[i]->text.contains (text)))
            return i;

    return -1;
}
} // namespace

TEST_F (MainInterfaceClientDebugTest, PauseShowsTheThreadsAsTheyAreNowWithTheirFramesAndValues)
{
    // After the breakpoint the module starts a thread of its own, then notes that it has gone on.
    // (The module's first instance, which the client makes before debugging, has done so too.)
    const auto goneOn = home.GetFolder().getChildFile ("gone on");
    AddToSourceBlock (*mi, "public void Initialize()",
                      "      try { new java.io.File(\"" + goneOn.getFullPathName() +
                          "\").createNewFile(); } catch (Exception e) {}");
    AddToSourceBlock (*mi, "public void Initialize()", "      probe.start();");
    AddToSourceBlock (*mi, "public void Initialize()", "      probe.setDaemon(true);");
    AddToSourceBlock (*mi, "public void Initialize()",
                      "      Thread probe = new Thread(() -> { long beat = 0; try { while (true) { beat++; "
                      "Thread.sleep(20); } } catch (Exception e) {} }, \"pause probe\");");
    AddToSourceBlock (*mi, "public void Initialize()", "      int debugMark = 42;");
    SetBreakpoint (LineWith ("int debugMark"));
    ASSERT_TRUE (DebugUntilStoppedAt (LineWith ("int debugMark")));
    ASSERT_TRUE (! goneOn.exists() || goneOn.deleteFile());
    auto& threads = Output().GetThreadsSubPane();
    auto& threadList = threads.GetThreadList();
    ASSERT_TRUE (PumpUntil ([&] { return threadList.getSelectedRow() >= 0; }));
    const auto stoppedThread = threadList.GetModel()->rows[threadList.getSelectedRow()]->text;
    const auto hitText = Output().GetOutputLines().joinIntoString ("\n").fromLastOccurrenceOf (
        juce::translate ("dbg.hitBreakpoint"), false, false);
    const auto stopName = hitText.upToFirstOccurrenceOf ("\n", false, false);
    ASSERT_TRUE (stopName.contains ("Initialize")) << stopName;

    // Continue, and pause once the module has gone on from the line.
    ASSERT_TRUE (Invoke (CommandIDs::pause));
    ASSERT_TRUE (PumpUntil ([&] { return goneOn.existsAsFile(); }, 30000));
    ASSERT_FALSE (mi->IsDebugExecutionPaused());
    ASSERT_TRUE (Invoke (CommandIDs::pause));
    ASSERT_TRUE (PumpUntil ([&] { return mi->IsDebugExecutionPaused() && OutputHas ("dbg.paused"); }, 10000));
    EXPECT_FALSE (IsExecutionLine (LineWith ("int debugMark")));

    // The thread that stopped at the breakpoint has left it: its frames are those of now.
    auto& stack = threads.GetCallStackList();
    auto settled = [&]
    {
        auto& rows = stack.GetModel()->rows;
        return ! rows.isEmpty() && rows[0]->text != juce::translate ("call stack pending");
    };

    const int stoppedRow = RowWith (threadList, stoppedThread);
    ASSERT_GE (stoppedRow, 0) << stoppedThread;
    threadList.selectRow (stoppedRow);
    ASSERT_TRUE (PumpUntil (settled, 10000));
    EXPECT_EQ (RowWith (stack, stopName, true), -1) << stoppedThread << " still shows the breakpoint's frame";

    // The module's own thread (the one that has run its loop already, when both instances' are
    // listed); choosing it shows its frames as they are now.
    for (int row = 0; row < threadList.GetModel()->rows.size() && RowWith (stack, "lambda$") < 0; ++row)
    {
        if (! threadList.GetModel()->rows[row]->text.contains ("pause probe"))
            continue;

        threadList.selectRow (row);
        ASSERT_TRUE (PumpUntil (settled, 10000));
    }

    ASSERT_GE (RowWith (stack, "lambda$"), 0) << "no thread of the module runs its loop";

    // Its loop's frame: the locals are read at this pause, with values.
    stack.selectRow (RowWith (stack, "lambda$"));
    auto* tabs = Output().GetTitleBar().GetTabBar();
    tabs->setCurrentTabIndex (2);
    auto* locals = Output().GetLocalsTree().rootItem;
    ASSERT_NE (locals, nullptr);
    CVariablesValueTreeItem* beat = nullptr;

    for (int i = 0; i < locals->getNumSubItems(); ++i)
        if (auto* row = locals->GetSubRow (i); row != nullptr && row->getUniqueName() == "beat")
            beat = row;

    ASSERT_NE (beat, nullptr);
    ASSERT_NE (beat->variable, nullptr);
    EXPECT_TRUE (beat->variable->valueUpToDate);
    EXPECT_GT (beat->variable->valueString.getLargeIntValue(), 0) << beat->variable->valueString;
    EXPECT_FALSE (IsExecutionLine (LineWith ("int debugMark")));
    EXPECT_FALSE (Messages (DesignerLog()).joinIntoString ("\n").contains ("INVALID_FRAMEID"));
}

TEST_F (MainInterfaceClientDebugTest, ABreakpointInAClassThatLoadsLateIsHitAndTheStartDoesNotHoldTheMessageThread)
{
    // A nested class that the module first uses once the test says so, from a thread of its own.
    const auto go = home.GetFolder().getChildFile ("go late");
    AddToSourceBlock (*mi, "public void Initialize()",
                      "      new Thread(() -> { try { while (!new java.io.File(\"" + go.getFullPathName() +
                          "\").exists()) Thread.sleep(20); LateHelper.Twice(21); } catch (Exception e) {} }).start();");
    const auto className = mi->GetModule()->GetModuleClassName();
    AddToSourceBlock (*mi, "public class " + className, "   }");
    AddToSourceBlock (*mi, "public class " + className, "      static int Twice(int v) { return v * 2; }");
    AddToSourceBlock (*mi, "public class " + className, "   static class LateHelper {");
    const int line = LineWith ("return v * 2;");
    SetBreakpoint (line);

    // While the start-of-run breakpoints are set, the message thread goes on with its messages.
    std::atomic<bool> breakpointsSent{ false }, ranWhileWaiting{ false }, posted{ false };
    std::atomic<int> waitingForClass{ -1 };
    auto* debugComm = &Debugger();

    LogWatch watch (
        [&] (const juce::String& text)
        {
            if (text.startsWith ("Add breakpoint for class <") && ! posted.exchange (true))
                juce::MessageManager::callAsync ([&] { ranWhileWaiting = ! breakpointsSent; });

            if (text == "Sending dmcMasterHasInitializedBreakpoints")
            {
                const juce::ScopedLock lock (debugComm->m_debuggerLock);
                waitingForClass = debugComm->m_deferredRequests.size();
                breakpointsSent = true;
            }
        });

    ASSERT_TRUE (PumpUntil ([&] { return mi->javacVersion.isNotEmpty(); }, 60000));
    responder.PushButton (juce::translate ("no"));
    saveQuestionAnswered = true;
    ASSERT_TRUE (Invoke (CommandIDs::debugger));
    ASSERT_TRUE (PumpUntil ([&] { return breakpointsSent.load(); }, 180000))
        << Output().GetOutputLines().joinIntoString ("\n") << "\n"
        << Messages (ClientLog()).joinIntoString ("\n");
    EXPECT_TRUE (posted);
    EXPECT_TRUE (ranWhileWaiting);
    EXPECT_EQ (waitingForClass, 1) << "the class is not loaded yet: its breakpoint waits for it";

    // The class loads, and its breakpoint stops the program.
    ASSERT_TRUE (go.create().wasOk());
    ASSERT_TRUE (PumpUntil ([&] { return IsExecutionLine (line) && mi->IsDebugExecutionPaused(); }, 30000));
    EXPECT_TRUE (Output().GetOutputLines().joinIntoString ("\n").contains (juce::translate ("dbg.hitBreakpoint")));
}

TEST_F (MainInterfaceClientDebugTest, AClientKilledWhileStoppedEndsTheSessionAndTheNextDebugRunWorks)
{
    AddToSourceBlock (*mi, "public void Initialize()", "      int debugMark = 42;");
    const int line = LineWith ("int debugMark");
    SetBreakpoint (line);
    ASSERT_TRUE (DebugUntilStoppedAt (line));
    const auto killed = mi->GetClientProcessID();

    // Step Out goes back to the client's own code, which no editor holds: the line's mark goes,
    // also when the step is done before the designer has handled a single message meanwhile.
    auto stepped = [&]
    { return Output().GetOutputLines().joinIntoString ("\n").contains (juce::translate ("dbg.step")); };
    ASSERT_TRUE (Invoke (CommandIDs::stepOut));

    for (int i = 0; i < 6000 && ! mi->IsDebugExecutionPaused(); ++i)
        juce::Thread::sleep (5);

    ASSERT_TRUE (PumpUntil ([&] { return stepped() && mi->IsDebugExecutionPaused(); }, 30000));
    EXPECT_FALSE (IsExecutionLine (line));

    // Killed while stopped: once the connection is seen gone (no message handled meanwhile), a step is not sent
    // and does not claim the program goes on.
    ASSERT_EQ (::kill ((pid_t) killed, SIGKILL), 0);

    for (int i = 0; i < 2000 && Debugger().m_bConnected; ++i)
        juce::Thread::sleep (5);

    ASSERT_FALSE (Debugger().m_bConnected);
    const auto linesBefore = Output().GetOutputLines().size();
    EXPECT_TRUE (Invoke (CommandIDs::stepOver));
    PumpFor (50);
    auto after = Output().GetOutputLines();
    after.removeRange (0, linesBefore);
    EXPECT_FALSE (after.contains (juce::translate ("dbg.resume"))) << after.joinIntoString ("\n");
    EXPECT_TRUE (after.contains (juce::translate ("dbg.notSent"))) << after.joinIntoString ("\n");

    // The designer leaves the debug state by itself, says so, and reaps the process.
    ASSERT_TRUE (PumpUntil ([&] { return ! mi->IsDebuggingUnderway() && OutputHas ("dbg.clientEnded"); }, 5000));
    EXPECT_FALSE (mi->IsChildTestProcessActive());
    EXPECT_FALSE (IsExecutionLine (line));
    EXPECT_TRUE (PumpUntil ([&] { return IsReaped (killed); }));

    // The next Debug command starts a new client that stops on the same line.
    ASSERT_TRUE (DebugUntilStoppedAt (line));
    const auto second = mi->GetClientProcessID();
    EXPECT_NE (second, killed);

    // Stop Debugging ends it, and its process is reaped without a further launch. An end the
    // designer asked for is no surprise: the output says nothing of it.
    const auto linesAtStop = Output().GetOutputLines().size();
    ASSERT_TRUE (Invoke (CommandIDs::stop));
    EXPECT_FALSE (mi->IsDebuggingUnderway());
    EXPECT_TRUE (PumpUntil ([&] { return IsReaped (second); }, 30000));
    after = Output().GetOutputLines();
    after.removeRange (0, linesAtStop);
    EXPECT_FALSE (after.contains (juce::translate ("dbg.clientEnded"))) << after.joinIntoString ("\n");
}

TEST_F (MainInterfaceClientDebugTest, AClientStillEndingWhenTheNextOneStartsIsReapedToo)
{
    const auto package = home.GetFolder().getChildFile ("Built Module.module");
    ASSERT_TRUE (package.replaceWithText ("the built module"));
    mi->LaunchClientInstance (package, false, false);
    const auto first = mi->GetClientProcessID();
    ASSERT_TRUE (PumpUntil ([&] { return Messages (ClientLog()).contains ("Loaded test settings"); }, 60000));

    // The next launch takes the channel away from the first client, which then ends by itself.
    mi->LaunchClientInstance (package, false, false);
    const auto second = mi->GetClientProcessID();
    ASSERT_NE (first, second);
    EXPECT_TRUE (PumpUntil ([&] { return IsReaped (first); }, 30000));

    mi->TerminateRemoteDebuggingProcess();
    EXPECT_TRUE (PumpUntil ([&] { return IsReaped (second); }, 30000));
    EXPECT_EQ (mi->GetClientExitCode(), 0);
}
