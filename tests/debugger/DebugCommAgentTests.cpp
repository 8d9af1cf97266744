// The JDWP client against the real debug agent of the JDK: breakpoints in classes loaded later,
// the constructor's "this", stepping by javac's line tables, threads and call stacks.
#include "debugger/DebugComm.h"
#include "support/JdwpDebuggee.h"
#include "support/LogCapture.h"
#include "support/TestHome.h"

namespace
{
// Lines are 1-based as javac numbers them; the marker comments name them for the test.
const char* const mainSource = R"(package dbgt;

public class Main {
    public static void main(String[] args) throws Exception {
        Holder h = new Holder(3);              // @new
        int r = h.twice();                     // @twice
        int q = new Holder.Inner().get();      // @inner
        Runnable run = () -> {
            System.out.println("lambda " + (r + q));   // @lambda
        };
        run.run();
        System.out.println(r);
    }
}
)";

const char* const holderSource = R"(package dbgt;

public class Holder {
    private int field = 7;                     // @field

    Holder(int v) {
        field += v;                            // @ctor
    }                                          // @ctorEnd

    int twice() {
        int a = field;                         // @a

        int b = a * 2;                         // @b
        return b;
    }

    static class Inner {
        int get() {
            return 5;                          // @get
        }
    }
}
)";

int LineOf (const char* source, const juce::String& marker)
{
    return JdwpDebuggee::LineOf (source, marker);
}

class DebugCommAgentTest : public KorvaleTest
{
protected:
    void SetUp() override
    {
        auto failure = debuggee.Start (home.GetFolder().getChildFile ("debuggee"),
                                       { { "dbgt/Main.java", mainSource }, { "dbgt/Holder.java", holderSource } },
                                       "dbgt.Main", "Ldbgt");
        ASSERT_TRUE (failure.isEmpty()) << failure;
    }

    void QueueBreakpoint (const juce::String& signature, int oneBasedLine, bool add = true)
    {
        debuggee.QueueBreakpoint (signature, oneBasedLine, add);
    }

    void SettleQueue() { debuggee.SettleQueue(); }
    void Resume() { debuggee.Resume(); }

    /** The source line and class of a location, as the client reads them. */
    std::pair<juce::String, int> Where (const TLocation& location)
    {
        juce::String className, methodName;
        int line = -1;
        comm.GetLineNumberInfoFromLocation (location, className, methodName, line, false);
        return { className, line };
    }

    LogCapture log;
    JdwpDebuggee debuggee;
    CDebugComm& comm = debuggee.comm;
    JdwpEventQueue& events = debuggee.events;
};
} // namespace

TEST_F (DebugCommAgentTest, BreakpointsInClassesLoadedLaterStopAndSteppingFollowsTheLineTables)
{
    const juce::String holder ("Ldbgt/Holder;");

    // Holder is not loaded yet: both requests wait for its class-prepare event. The queue counts
    // as pending until the session thread has taken every request up, deferred ones included.
    {
        const juce::ScopedLock sl (comm.m_debuggerLock);
        QueueBreakpoint (holder, LineOf (holderSource, "@ctor"));
        QueueBreakpoint (holder, LineOf (holderSource, "@b") - 1); // the blank line before "b"
        QueueBreakpoint ("Ldbgt/Holder$Inner;", LineOf (holderSource, "@get"));
        QueueBreakpoint ("Ldbgt/Main;", LineOf (mainSource, "@lambda"));
        EXPECT_TRUE (comm.HasPendingRequests());
    }

    SettleQueue();
    EXPECT_FALSE (comm.HasPendingRequests());

    {
        const juce::ScopedLock sl (comm.m_debuggerLock);
        EXPECT_GE (comm.m_deferredRequests.size(), 3);
    }

    EXPECT_TRUE (log.Contains ("Couldn't add breakpoint for class Ldbgt/Holder;, reference type ID not found"));
    Resume();

    // The constructor.
    auto hit = events.Next();
    ASSERT_EQ (hit.kind, "hit");
    EXPECT_FALSE (hit.breakpointID.isNull());
    EXPECT_EQ (Where (hit.location), std::make_pair (holder, LineOf (holderSource, "@ctor")));

    // Its "this" is the new object, read from the innermost frame.
    TMemberVariables locals;
    ASSERT_TRUE (comm.GetLocalVariables (hit.location, locals, false));
    CJavaVariable* self = nullptr;

    for (auto* local : locals.variables)
        if (local->fieldName == "this")
            self = local;

    ASSERT_NE (self, nullptr);
    TCallStack stack;
    ASSERT_TRUE (comm.GetCallStack (hit.location.threadID, stack, 2000));
    ASSERT_GE (stack.frames.size(), 2);
    EXPECT_EQ (stack.frames[0]->location.methodID, hit.location.methodID);
    EXPECT_EQ (stack.frames[0]->friendlyName,
               "dbgt.Holder.<init>, line " + juce::String (LineOf (holderSource, "@ctor")));
    EXPECT_EQ (stack.frames[1]->friendlyName, "dbgt.Main.main, line " + juce::String (LineOf (mainSource, "@new")));
    ASSERT_TRUE (comm.GetValueOfLocalVariable (hit.location, stack.frames[0]->frameID, self));
    EXPECT_NE (self->objectID, 0);

    // Over, to the constructor's closing line; out, back to the caller's line; over, to the next.
    comm.RequestStepExecution (stepOver);
    auto step = events.Next();
    ASSERT_EQ (step.kind, "step");
    EXPECT_EQ (Where (step.location).second, LineOf (holderSource, "@ctorEnd"));

    comm.RequestStepExecution (stepOut);
    step = events.Next();
    ASSERT_EQ (step.kind, "step");
    EXPECT_EQ (Where (step.location), std::make_pair (juce::String ("Ldbgt/Main;"), LineOf (mainSource, "@new")));

    comm.RequestStepExecution (stepOver);
    step = events.Next();
    EXPECT_EQ (Where (step.location).second, LineOf (mainSource, "@twice"));

    // Into twice(), at its first line.
    comm.RequestStepExecution (stepInto);
    step = events.Next();
    EXPECT_EQ (Where (step.location), std::make_pair (holder, LineOf (holderSource, "@a")));

    // The blank line's breakpoint stops at the next line with code.
    Resume();
    hit = events.Next();
    ASSERT_EQ (hit.kind, "hit");
    EXPECT_EQ (Where (hit.location).second, LineOf (holderSource, "@b"));

    // The nested class, loaded later still.
    Resume();
    hit = events.Next();
    ASSERT_EQ (hit.kind, "hit");
    EXPECT_EQ (Where (hit.location),
               std::make_pair (juce::String ("Ldbgt/Holder$Inner;"), LineOf (holderSource, "@get")));

    // The lambda's body, inside its synthetic method of Main.
    Resume();
    hit = events.Next();
    ASSERT_EQ (hit.kind, "hit");
    EXPECT_EQ (Where (hit.location), std::make_pair (juce::String ("Ldbgt/Main;"), LineOf (mainSource, "@lambda")));

    // The thread list holds the stopped thread, and its call stack is innermost first.
    comm.UpdateThreadInfo (hit.location);
    TJavaThreadInfo* mainThread = nullptr;

    for (auto* thread : comm.GetThreadInfo()->threads)
        if (thread->threadID == hit.location.threadID)
            mainThread = thread;

    ASSERT_NE (mainThread, nullptr);
    EXPECT_EQ (mainThread->name, "main");
    ASSERT_TRUE (mainThread->callStack.bValid);
    ASSERT_GE (mainThread->callStack.frames.size(), 2);
    EXPECT_TRUE (mainThread->callStack.frames[0]->friendlyName.startsWith ("dbgt.Main.lambda$main$"));
    EXPECT_EQ (mainThread->callStack.frames.getLast()->friendlyName,
               "dbgt.Main.main, line " + juce::String (LineOf (mainSource, "@lambda") + 2));
}

TEST_F (DebugCommAgentTest, FieldInitialiserGoesIntoTheConstructorAndARemovedBreakpointNeverStops)
{
    const juce::String holder ("Ldbgt/Holder;");

    // Set, then cleared before the class loads: the clear drops the waiting add.
    QueueBreakpoint (holder, LineOf (holderSource, "@a"));
    QueueBreakpoint (holder, LineOf (holderSource, "@a"), false);
    QueueBreakpoint (holder, LineOf (holderSource, "@field"));
    SettleQueue();
    Resume();

    auto hit = events.Next();
    ASSERT_EQ (hit.kind, "hit");
    EXPECT_EQ (Where (hit.location), std::make_pair (holder, LineOf (holderSource, "@field")));

    juce::String className, methodName;
    int line = 0;
    comm.GetLineNumberInfoFromLocation (hit.location, className, methodName, line, true);
    EXPECT_EQ (methodName, "<init>");
    EXPECT_EQ (className, "dbgt.Holder");

    // Clearing the active one: the program then runs to its end without another stop.
    QueueBreakpoint (holder, LineOf (holderSource, "@field"), false);
    SettleQueue();
    EXPECT_TRUE (log.Contains ("Received reply to remove-breakpoint request, no error"));
    Resume();
    EXPECT_EQ (events.Next (1500).kind, "");
}
