// Debugging through the real main interface: gutter breakpoints reach a real JDWP agent, the
// stop shows in the source pane, and the Debug menu's commands step, resume and stop.
#include "MainInterfaceTestTools.h"
#include "core/CommandIDs.h"
#include "app/MainWindow.h"
#include "code_editor/CodeEditor.h"
#include "source/SourcePane.h"
#include "support/JdwpDebuggee.h"
#include "support/MessagePump.h"

namespace
{
const char* const debuggedSource = R"(package dbge;

public class Main {
    private int field = 7;

    Main(int v) {
        field += v;                    // @ctor
    }                                  // @ctorEnd

    public static void main(String[] args) {
        Main m = new Main(3);          // @new
        System.out.println(m.field);   // @print
    }
}
)";

int SourceLine (const juce::String& marker)
{
    auto lines = juce::StringArray::fromLines (debuggedSource);

    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains ("// " + marker))
            return i; // the editor's lines count from 0

    return -1;
}

class MainInterfaceDebuggerTest : public MainInterfaceTest
{
protected:
    void SetUp() override
    {
        auto failure = debuggee.Launch (home.GetFolder().getChildFile ("debuggee"),
                                        { { "dbge/Main.java", debuggedSource } }, "dbge.Main", true);
        ASSERT_TRUE (failure.isEmpty()) << failure;

        // The module's source is the debugged class.
        ReplaceModuleSource (*mi, debuggedSource);
    }

    void TearDown() override
    {
        mi->StopDebugging();
        MainInterfaceTest::TearDown();
    }

    CCodeEditor& Editor() { return *mi->GetSourceCodePane()->GetModuleCodeEditor(); }

    bool IsExecutionLine (int line)
    {
        auto* record = Editor().document.getLineObject (line);
        return record != nullptr && record->isExecutionLine;
    }

    bool IsActive (int id)
    {
        juce::ApplicationCommandInfo info (id);
        mi->getCommandInfo (id, info);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    }

    bool Invoke (int id) { return mi->invoke (juce::ApplicationCommandTarget::InvocationInfo (id), false); }

    JdwpProcess debuggee;
    const int& port = debuggee.port;
    CMainWindow window{ "Korvale Module Designer", "" };
    CMainInterface* mi = window.GetMainInterface();
};
} // namespace

TEST_F (MainInterfaceDebuggerTest, GutterBreakpointStopsTheProgramAndTheDebugCommandsStepResumeAndStop)
{
    auto* debugComm = mi->GetSourceCodePane()->GetDebugComm();

    // Nothing runs yet: the Debug commands that need a session are greyed.
    for (int id :
         { CommandIDs::pause, CommandIDs::stop, CommandIDs::stepIn, CommandIDs::stepOver, CommandIDs::stepOut })
        EXPECT_FALSE (IsActive (id)) << id;

    // A breakpoint set while no session runs waits in the gutter for the next run.
    Editor().document.getLineObject (SourceLine ("@ctor"))->hasBreakpoint = true;
    Editor().OnBreakpointChanged (SourceLine ("@ctor"), true);
    EXPECT_TRUE (mi->IsProjectDirty());

    debugComm->m_port = port;
    mi->HandleClientReadyForDebugInit();
    ASSERT_TRUE (mi->IsDebuggingUnderway());
    ASSERT_TRUE (debugComm->m_bConnected);
    EXPECT_EQ (mi->GetSourceCodePane()->GetModuleFullClassName(), "Ldbge/Main;");

    mi->SetStartOfRunBreakpoints();

    // The class is not loaded yet: the request waits for it. Then the program may run.
    ASSERT_TRUE (PumpUntil (
        [&]
        {
            const juce::ScopedLock sl (debugComm->m_debuggerLock);
            return debugComm->m_requestQueue.isEmpty() && debugComm->m_deferredRequests.size() == 1;
        }));
    debugComm->SendHeaderOnlyMessage (JDWP::CommandSet::VirtualMachine, JDWP::VirtualMachine::Resume, ltResume);

    ASSERT_TRUE (PumpUntil ([&] { return IsExecutionLine (SourceLine ("@ctor")); }, 10000));
    EXPECT_TRUE (mi->IsDebugExecutionPaused());
    EXPECT_TRUE (IsActive (CommandIDs::stepOver));
    EXPECT_TRUE (IsActive (CommandIDs::stop));

    // Step over moves the mark to the constructor's closing line.
    EXPECT_TRUE (Invoke (CommandIDs::stepOver));
    ASSERT_TRUE (PumpUntil ([&] { return IsExecutionLine (SourceLine ("@ctorEnd")); }, 10000));
    EXPECT_FALSE (IsExecutionLine (SourceLine ("@ctor")));

    // Step out returns to the caller's line.
    EXPECT_TRUE (Invoke (CommandIDs::stepOut));
    ASSERT_TRUE (PumpUntil ([&] { return IsExecutionLine (SourceLine ("@new")); }, 10000));

    // The pause item resumes a stopped program: it runs to its end and the marks go.
    EXPECT_TRUE (Invoke (CommandIDs::pause));
    ASSERT_TRUE (PumpUntil ([&] { return ! mi->IsDebugExecutionPaused(); }, 10000));
    EXPECT_TRUE (PumpUntil ([&] { return ! IsExecutionLine (SourceLine ("@new")); }));

    EXPECT_TRUE (Invoke (CommandIDs::stop));
    EXPECT_FALSE (mi->IsDebuggingUnderway());
    EXPECT_FALSE (debugComm->isThreadRunning());
    EXPECT_FALSE (IsActive (CommandIDs::stepOver));
}

TEST_F (MainInterfaceDebuggerTest, DeleteAllBreakpointsClearsTheGutterAndTheWaitingRequests)
{
    auto* debugComm = mi->GetSourceCodePane()->GetDebugComm();
    debugComm->m_port = port;
    mi->HandleClientReadyForDebugInit();
    ASSERT_TRUE (debugComm->m_bConnected);

    // Set in the gutter during the run: queued at once, and waiting for its class.
    Editor().document.getLineObject (SourceLine ("@print"))->hasBreakpoint = true;
    Editor().OnBreakpointChanged (SourceLine ("@print"), true);
    ASSERT_TRUE (PumpUntil (
        [&]
        {
            const juce::ScopedLock sl (debugComm->m_debuggerLock);
            return debugComm->m_deferredRequests.size() == 1;
        }));

    EXPECT_TRUE (Invoke (CommandIDs::deleteBreakpoints));
    EXPECT_FALSE (Editor().document.getLineObject (SourceLine ("@print"))->hasBreakpoint);

    {
        const juce::ScopedLock sl (debugComm->m_debuggerLock);
        EXPECT_TRUE (debugComm->m_deferredRequests.isEmpty());
    }

    // The program runs to its end without a stop.
    debugComm->SendHeaderOnlyMessage (JDWP::CommandSet::VirtualMachine, JDWP::VirtualMachine::Resume, ltResume);
    PumpFor (1500);
    EXPECT_FALSE (mi->IsDebugExecutionPaused());
    EXPECT_FALSE (IsExecutionLine (SourceLine ("@print")));
}
