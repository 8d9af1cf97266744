// The debugger beside jdb on this machine's JDK. The designer's Debug command, from the request to
// the module stopped at its breakpoint in a client instance, against a jdb session started on a
// class with the same method stopping at the same line; and one step over a line while stopped,
// views refreshed, against jdb's "next". Needs a display (xvfb-run) and the designer's executable
// beside this one.
#include "BenchDesigner.h"
#include "code_editor/CodeEditor.h"
#include "core/ArgumentVector.h"
#include "core/CommandIDs.h"
#include "debugger/OutputPane.h"
#include "prefs/PlatformPaths.h"
#include "source/SourcePane.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
using BenchDesigner::PumpUntil;

BenchDesigner::QuietLogger quiet;

/** Times each iteration's timed part and reports their median beside the framework's mean. */
struct Laps
{
    explicit Laps (benchmark::State& s) : state (s) {}
    ~Laps()
    {
        if (laps.empty())
            return;

        std::sort (laps.begin(), laps.end());
        state.counters["median_ms"] = laps[laps.size() / 2];
    }

    void Start() { started = juce::Time::getMillisecondCounterHiRes(); }
    void Stop() { laps.push_back (juce::Time::getMillisecondCounterHiRes() - started); }

    benchmark::State& state;
    std::vector<double> laps;
    double started = 0;
};

// The lines both debuggers stop at: the first of the method, then the loop's two lines in turn.
// The loop is short: the client runs the method once before the debugger attaches as well.
const char* const markLine = "int debugMark = 42;";
const char* const loopLines[] = { "for (int i = 0; i < 40; ++i)", "debugMark = debugMark + i;" };

/** A designer in a home of its own whose module stops at the first line of its Initialize. */
struct Designer : BenchDesigner::TWindow
{
    Designer()
    {
        // Added in reverse: each goes first in the method.
        AddToInitialize (juce::String (loopLines[1]));
        AddToInitialize (juce::String (loopLines[0]));
        AddToInitialize (markLine);

        auto& document = Editor().document;
        document.getLineObject (LineWith (markLine))->hasBreakpoint = true;
        Editor().OnBreakpointChanged (LineWith (markLine), true);
    }

    ~Designer() { EndClient(); }

    CCodeEditor& Editor() { return *mi->GetSourceCodePane()->GetModuleCodeEditor(); }

    void AddToInitialize (const juce::String& line)
    {
        auto& document = Editor().document;
        int index = LineWith ("public void Initialize()");

        while (index >= 0 && index < document.getNumLines() && ! document.getLine (index).trimStart().startsWith ("{"))
            ++index;

        if (index >= 0)
            document.AddLine ("      " + line, index + 1, false, nullptr, true);
    }

    int LineWith (const juce::String& text)
    {
        for (int i = 0; i < Editor().document.getNumLines(); ++i)
            if (Editor().document.getLine (i).contains (text))
                return i;

        return -1;
    }

    bool IsStoppedAt (int line)
    {
        auto* record = Editor().document.getLineObject (line);
        return record != nullptr && record->isExecutionLine && mi->IsDebugExecutionPaused();
    }

    int CountOutput (const juce::String& key)
    {
        int count = 0;

        for (auto& line : mi->GetOutputPane()->GetOutputLines())
            count += line.startsWith (juce::translate (key)) ? 1 : 0;

        return count;
    }

    bool Invoke (int id) { return mi->invoke (juce::ApplicationCommandTarget::InvocationInfo (id), false); }

    /** The Debug command until the module has stopped at its first line. */
    bool DebugUntilStopped()
    {
        return Invoke (CommandIDs::debugger) &&
               PumpUntil ([this] { return IsStoppedAt (LineWith (markLine)); }, 120000);
    }

    /** One step over the current line until the stop is shown on the other line of the loop. */
    bool StepOver()
    {
        const int before = CountOutput ("dbg.step");

        if (! Invoke (CommandIDs::stepOver))
            return false;

        return PumpUntil (
            [&]
            {
                return CountOutput ("dbg.step") > before &&
                       (IsStoppedAt (LineWith (loopLines[0])) || IsStoppedAt (LineWith (loopLines[1])));
            },
            30000);
    }

    void EndClient()
    {
        if (mi == nullptr)
            return;

        if (mi->IsDebuggingUnderway() || mi->IsChildTestProcessActive())
            Invoke (CommandIDs::stop);

        if (! PumpUntil ([this] { return ! mi->IsClientProcessRunning(); }, 20000))
        {
            ::kill ((pid_t) mi->GetClientProcessID(), SIGKILL);
            PumpUntil ([this] { return ! mi->IsClientProcessRunning(); }, 20000);
        }
    }
};

//==============================================================================
/** A program run with its standard input and output on pipes of ours. */
struct PipedProcess
{
    explicit PipedProcess (const juce::StringArray& arguments)
    {
        int in[2], out[2];

        if (::pipe2 (in, O_CLOEXEC) != 0 || ::pipe2 (out, O_CLOEXEC) != 0)
            return;

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, in[0], 0);
        posix_spawn_file_actions_adddup2 (&actions, out[1], 1);
        posix_spawn_file_actions_adddup2 (&actions, out[1], 2);

        TArgumentVector argv (arguments);

        if (posix_spawn (&pid, argv.Program(), &actions, nullptr, argv.Arguments(), environ) != 0)
            pid = -1;

        posix_spawn_file_actions_destroy (&actions);
        ::close (in[0]);
        ::close (out[1]);
        input = in[1];
        output = out[0];
    }

    ~PipedProcess()
    {
        if (pid > 0)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }

        ::close (input);
        ::close (output);
    }

    void Send (const juce::String& line)
    {
        auto text = (line + "\n").toStdString();
        [[maybe_unused]] auto written = ::write (input, text.data(), text.size());
    }

    /** Reads until the text has come after everything read before; false at the end or time-out. */
    bool WaitFor (const juce::String& text, int timeoutMs = 60000)
    {
        auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        for (;;)
        {
            if (auto at = received.indexOf (consumed, text); at >= 0)
            {
                consumed = at + text.length();
                return true;
            }

            auto now = juce::Time::getMillisecondCounter();

            if (now >= end)
                return false;

            pollfd handle{ output, POLLIN, 0 };
            ::poll (&handle, 1, (int) (end - now));
            char buffer[4096];
            auto got = ::read (output, buffer, sizeof (buffer));

            if (got <= 0)
                return false;

            received += juce::String::fromUTF8 (buffer, (int) got);
        }
    }

    pid_t pid = -1;
    int input = -1, output = -1;
    juce::String received;
    int consumed = 0;
};

/** The floor's class, compiled with its line table, in a folder of its own. */
struct JdbFloor
{
    JdbFloor()
    {
        folder.createDirectory();
        juce::StringArray lines{ "public class DebugFloor {",
                                 "    public static void main(String[] args) {",
                                 "        new DebugFloor().Initialize();",
                                 "    }",
                                 "    public void Initialize() {",
                                 juce::String ("        ") + markLine,
                                 juce::String ("        ") + loopLines[0],
                                 juce::String ("        ") + loopLines[1],
                                 "        System.out.println(debugMark);",
                                 "    }",
                                 "}" };
        markLineNumber = 6;
        source.replaceWithText (lines.joinIntoString ("\n") + "\n");

        juce::ChildProcess javac;
        compiled = javac.start (juce::StringArray{ Tool ("javac"), "-g", "-d", folder.getFullPathName(),
                                                   source.getFullPathName() }) &&
                   javac.waitForProcessToFinish (60000) && javac.getExitCode() == 0;
    }

    ~JdbFloor() { folder.deleteRecursively(); }

    static juce::String Tool (const char* name)
    {
        return PlatformPaths::GetJavaRuntimeFolder().getChildFile ("bin").getChildFile (name).getFullPathName();
    }

    /** A jdb session started on the class until it has stopped at the first line of Initialize. */
    std::unique_ptr<PipedProcess> StartStopped()
    {
        auto session = std::make_unique<PipedProcess> (
            juce::StringArray{ Tool ("jdb"), "-classpath", folder.getFullPathName(), "DebugFloor" });

        if (! session->WaitFor ("> "))
            return nullptr;

        session->Send ("stop at DebugFloor:" + juce::String (markLineNumber));
        session->Send ("run");
        return session->WaitFor ("Breakpoint hit:") && session->WaitFor ("main[1] ") ? std::move (session) : nullptr;
    }

    juce::File folder = juce::File::createTempFile ("bench-jdb");
    juce::File source = folder.getChildFile ("DebugFloor.java");
    int markLineNumber = 0;
    bool compiled = false;
};

//==============================================================================
void BM_DebugCommandToStoppedAtBreakpoint (benchmark::State& state)
{
    juce::Logger::setCurrentLogger (&quiet);
    Designer designer;

    // The first run warms the build up, as any earlier build of the session would.
    if (! designer.DebugUntilStopped())
        return state.SkipWithError ("the first debug run did not stop");

    designer.EndClient();
    Laps laps (state);

    for (auto _ : state)
    {
        laps.Start();

        if (! designer.DebugUntilStopped())
            return state.SkipWithError ("the debug run did not stop");

        laps.Stop();
        state.PauseTiming();
        designer.EndClient();
        state.ResumeTiming();
    }
}

void BM_JdbSessionToStoppedAtBreakpoint (benchmark::State& state)
{
    JdbFloor floor;

    if (! floor.compiled)
        return state.SkipWithError ("the floor's class did not compile");

    Laps laps (state);

    for (auto _ : state)
    {
        laps.Start();
        auto session = floor.StartStopped();

        if (session == nullptr)
            return state.SkipWithError ("jdb did not stop");

        laps.Stop();
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
}

void BM_DebuggerStepOver (benchmark::State& state)
{
    juce::Logger::setCurrentLogger (&quiet);
    Designer designer;

    if (! designer.DebugUntilStopped())
        return state.SkipWithError ("the debug run did not stop");

    Laps laps (state);

    for (auto _ : state)
    {
        laps.Start();

        if (! designer.StepOver())
            return state.SkipWithError ("the step did not stop");

        laps.Stop();
    }
}

void BM_JdbNext (benchmark::State& state)
{
    JdbFloor floor;
    auto session = floor.compiled ? floor.StartStopped() : nullptr;

    if (session == nullptr)
        return state.SkipWithError ("jdb did not stop");

    Laps laps (state);

    for (auto _ : state)
    {
        laps.Start();
        session->Send ("next");

        if (! session->WaitFor ("Step completed:") || ! session->WaitFor ("main[1] "))
            return state.SkipWithError ("jdb's step did not complete");

        laps.Stop();
    }
}
} // namespace

BENCHMARK (BM_DebugCommandToStoppedAtBreakpoint)->Unit (benchmark::kMillisecond)->Iterations (8)->UseRealTime();
BENCHMARK (BM_JdbSessionToStoppedAtBreakpoint)->Unit (benchmark::kMillisecond)->Iterations (8)->UseRealTime();
BENCHMARK (BM_DebuggerStepOver)->Unit (benchmark::kMillisecond)->Iterations (30)->UseRealTime();
BENCHMARK (BM_JdbNext)->Unit (benchmark::kMillisecond)->Iterations (30)->UseRealTime();
