/*
 * Compiles Java sources, runs them under the JDWP agent and drives a debugger client against them
 * from a test thread. Start launches the program, then starts the client's thread and waits until
 * it is connected and knows some classes. From then on breakpoint requests go out through the
 * client's queue, and its reports come back through the event queue, which the test thread empties
 * in order.
 */
#include "JdwpDebuggee.h"
#include "prefs/PlatformPaths.h"

JdwpEventQueue::TEvent JdwpEventQueue::Next (int timeoutMs)
{
    for (auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
         juce::Time::getMillisecondCounter() < end;)
    {
        {
            const juce::ScopedLock sl (lock);

            if (! events.empty())
            {
                auto event = events.front();
                events.erase (events.begin());
                return event;
            }
        }

        // The wait is outside the lock so that Add can get in. A signal given between the check
        // and the wait is kept by the event, and the 50 ms slices bring the loop back to its
        // deadline.
        arrived.wait (50);
    }

    return {};
}

void JdwpEventQueue::Add (const TEvent& event)
{
    const juce::ScopedLock sl (lock);
    events.push_back (event);
    arrived.signal();
}

//==============================================================================
juce::String JdwpProcess::Launch (const juce::File& folder,
                                  const std::vector<std::pair<juce::String, juce::String>>& sources,
                                  const juce::String& mainClass, bool suspended, const juce::StringArray& arguments)
{
    auto bin = PlatformPaths::GetJavaRuntimeFolder().getChildFile ("bin");
    // The -g option puts line numbers and local variables into the classes, which a debugger needs
    // for breakpoints and frames.
    juce::StringArray javac{ bin.getChildFile ("javac").getFullPathName(), "-g", "-d", folder.getFullPathName() };

    for (const auto& [path, text] : sources)
    {
        auto file = folder.getChildFile ("src").getChildFile (path);

        if (! file.getParentDirectory().createDirectory().wasOk() || ! file.replaceWithText (text))
            return "can't write " + file.getFullPathName();

        javac.add (file.getFullPathName());
    }

    juce::ChildProcess compiler;

    if (! compiler.start (javac))
        return "javac did not start";

    // Reading runs until the compiler closes its output, so a long error list can't block it on a
    // full pipe.
    auto output = compiler.readAllProcessOutput();

    if (compiler.getExitCode() != 0)
        return output;

    // A free port of our own for the agent to listen on.
    juce::StreamingSocket probe;

    // Port 0 makes the system pick a free one. The probe has to be closed again before the agent
    // can bind that number.
    if (! probe.createListener (0, "127.0.0.1"))
        return "no free port";

    port = probe.getBoundPort();
    probe.close();

    juce::StringArray command{ bin.getChildFile ("java").getFullPathName(),
                               "-agentlib:jdwp=transport=dt_socket,server=y,suspend=" +
                                   juce::String (suspended ? "y" : "n") + ",address=127.0.0.1:" + juce::String (port),
                               "-cp", folder.getFullPathName(), mainClass };
    command.addArray (arguments);

    if (! process.start (command))
        return "java did not start";

    // From here on the destructor kills the program, which would not end by itself while
    // suspended.
    started = true;

    // The agent prints one line once it listens.
    for (char c = 0; c != '\n';)
        if (process.readProcessOutput (&c, 1) != 1)
            break;

    return {};
}

JdwpProcess::~JdwpProcess()
{
    if (started)
        process.kill();
}

//==============================================================================
juce::String JdwpDebuggee::Start (const juce::File& folder,
                                  const std::vector<std::pair<juce::String, juce::String>>& sources,
                                  const juce::String& mainClass, const juce::String& classPrefix)
{
    if (auto failure = process.Launch (folder, sources, mainClass, true); failure.isNotEmpty())
        return failure;

    // The listener, port and prefix are set before the thread starts, so the session thread finds
    // them in place and no early event is lost.
    comm.AddListener (&events);
    comm.m_port = process.port;
    comm.m_classPrefix = classPrefix;
    comm.startThread();

    // 200 rounds of 50 ms: the connection gets about ten seconds.
    for (int i = 0; i < 200; ++i)
    {
        {
            // The start-up holds the lock until the class-prepare request is out.
            const juce::ScopedLock sl (comm.m_debuggerLock);

            if (comm.m_bConnected && ! comm.m_classes.isEmpty())
                return {};
        }

        juce::Thread::sleep (50);
    }

    return "the client did not connect";
}

JdwpDebuggee::~JdwpDebuggee()
{
    // Members are destroyed in reverse order, so the event queue goes before the client. The
    // thread must have stopped and the listener must be gone by then.
    comm.StopDebugThread (2000);
    comm.RemoveListener (&events);
}

void JdwpDebuggee::QueueBreakpoint (const juce::String& signature, int oneBasedLine, bool add)
{
    auto request = std::make_unique<TBreakpointRequest>();
    request->className = signature;
    request->line = oneBasedLine - 1;
    request->bAdd = add;
    comm.QueueRequest (std::move (request));
}

// Gives up silently after about two seconds (100 rounds of 20 ms). An empty queue shows that the
// requests were taken up, not that the debuggee has answered them.
void JdwpDebuggee::SettleQueue()
{
    for (int i = 0; i < 100; ++i)
    {
        {
            const juce::ScopedLock sl (comm.m_debuggerLock);

            if (comm.m_requestQueue.isEmpty())
                return;
        }

        juce::Thread::sleep (20);
    }
}

void JdwpDebuggee::Resume()
{
    comm.ClearSingleStepRequests();
    comm.ClearCallStackRequestQueue();
    comm.SendHeaderOnlyMessage (JDWP::CommandSet::VirtualMachine, JDWP::VirtualMachine::Resume, ltResume);
}

TLocation JdwpDebuggee::RunToBreakpoint()
{
    SettleQueue();
    Resume();
    // Next hands out the oldest event, so one left unread from an earlier run would be taken here.
    // A step event or a time-out gives the blank location.
    auto event = events.Next();
    return event.kind == "hit" ? event.location : TLocation();
}

juce::int64 JdwpDebuggee::TopFrameID (const TLocation& location)
{
    TCallStack stack;

    if (! comm.GetCallStack (location.threadID, stack, 2000) || stack.frames.isEmpty())
        return 0;

    return stack.frames.getFirst()->frameID;
}

int JdwpDebuggee::LineOf (const juce::String& source, const juce::String& marker)
{
    auto lines = juce::StringArray::fromLines (source);

    // This is a plain substring test: the marker "stop" also matches "// stopped", so an earlier
    // line with a longer marker would win.
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains ("// " + marker))
            return i + 1;

    return -1;
}
