// Test Mode for a module of 50 controls: the time from the request to the module running in the
// test cabinet, beside the floors it is measured against: the bare javac and jar programs as child
// processes on the same source, and a warm compile and jar inside the running virtual machine.
// The first run of a session in a client instance: the message thread's longest stall from the
// designer's launch message until the module runs and the audio device plays, beside the whole
// span, on JACK's dummy device with and without a setup stored in the designer's settings.
// Needs a display (xvfb-run) and jackd.
#include "BenchDesigner.h"
#include "build_run/JdkToolRun.h"
#include "core/CommandIDs.h"
#include "host_ui/DialogLayer.h"
#include "java/JavaEngine.h"
#include "prefs/PlatformPaths.h"
#include "source/SourcePane.h"
#include "support/JackServer.h"

#include <benchmark/benchmark.h>

namespace
{
using BenchDesigner::PumpUntil;

/** A designer with a module of 50 controls in a home and temporary folder of its own. */
struct Designer : BenchDesigner::TWindow
{
    Designer()
    {
        const TControlTypes kinds[] = { kControlTypeKnob, kControlTypeSlider, kControlTypeButton,
                                        kControlTypeToggleButton, kControlTypeLED };

        for (int i = 0; i < 50; ++i)
        {
            mi->GetModule()->AddControl (kinds[i % 5], { 10 + (i % 10) * 60, 10 + (i / 10) * 60 }, true, nullptr, true,
                                         true, true);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
    }

    bool Run()
    {
        if (! mi->invoke (juce::ApplicationCommandTarget::InvocationInfo (CommandIDs::testMode), false))
            return false;

        return PumpUntil ([this] { return mi->GetBuildAndRunState() != 0; }, 120000) && mi->GetBuildAndRunState() == 1;
    }

    void Stop() { mi->invoke (juce::ApplicationCommandTarget::InvocationInfo (CommandIDs::stop), false); }
};

/** The module's source written into a folder, with the two tools' argument lists for it. */
struct ToolInputs
{
    explicit ToolInputs (CMainInterface& mi)
    {
        classes.createDirectory();
        auto className = mi.GetModule()->GetModuleClassName();
        source = folder.getChildFile (className + ".java");
        source.replaceWithText (mi.GetModule()->GetModuleSourceCode());
        jar = folder.getChildFile (className + ".jar");
        javacArguments = { "-g:none",
                           "-encoding",
                           "utf-8",
                           "-classpath",
                           JavaEngine::GetJarFilePath() + "korvale.jar",
                           "-d",
                           classes.getFullPathName(),
                           source.getFullPathName() };
        jarArguments = { "cvf", jar.getFullPathName(), "-C", classes.getFullPathName(), "." };
    }

    ~ToolInputs() { folder.deleteRecursively(); }

    void Reset() const
    {
        jar.deleteFile();
        classes.deleteRecursively();
        classes.createDirectory();
    }

    juce::File folder = juce::File::createTempFile ("bench-tools");
    juce::File classes = folder.getChildFile ("classes");
    juce::File source, jar;
    juce::StringArray javacArguments, jarArguments;
};

BenchDesigner::QuietLogger quiet;

void BM_TestModeRequestToModuleRunning (benchmark::State& state)
{
    juce::Logger::setCurrentLogger (&quiet);
    Designer designer;

    // The first run warms the virtual machine's compiler up, as any earlier build of the session would.
    if (! designer.Run())
        return state.SkipWithError ("the first run did not start");

    designer.Stop();

    for (auto _ : state)
    {
        if (! designer.Run())
            return state.SkipWithError ("the run did not start");

        state.PauseTiming();
        designer.Stop();
        state.ResumeTiming();
    }

    auto& builder = designer.mi->GetSourceCodePane()->GetModuleBuilder();
    state.SetLabel (builder.toolsRunInVirtualMachine ? "tools in the virtual machine" : "tools as child processes");
}

void BM_BareJavacAndJarChildProcesses (benchmark::State& state)
{
    juce::Logger::setCurrentLogger (&quiet);
    Designer designer;
    ToolInputs inputs (*designer.mi);
    auto bin = PlatformPaths::GetJavaRuntimeFolder().getChildFile ("bin");

    for (auto _ : state)
    {
        inputs.Reset();

        for (auto [tool, arguments] : { std::pair (juce::String ("javac"), inputs.javacArguments),
                                        std::pair (juce::String ("jar"), inputs.jarArguments) })
        {
            juce::ChildProcess process;
            arguments.insert (0, bin.getChildFile (tool).getFullPathName());

            if (! process.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
                return state.SkipWithError ("a tool did not start");

            process.readAllProcessOutput();

            if (process.getExitCode() != 0)
                return state.SkipWithError ("a tool failed");
        }
    }
}

void BM_WarmCompileAndJarInTheVirtualMachine (benchmark::State& state)
{
    juce::Logger::setCurrentLogger (&quiet);
    Designer designer;
    ToolInputs inputs (*designer.mi);
    JdkToolRun::TResult result;

    // Warm: the compiler has run in this virtual machine before.
    for (int i = 0; i < 3; ++i)
        JdkToolRun::RunHere ("javac", inputs.javacArguments, result);

    for (auto _ : state)
    {
        inputs.Reset();

        if (! JdkToolRun::RunHere ("javac", inputs.javacArguments, result) || result.exitCode != 0 ||
            ! JdkToolRun::RunHere ("jar", inputs.jarArguments, result) || result.exitCode != 0)
            return state.SkipWithError (result.output.toRawUTF8());
    }
}
/** The longest time the message thread took to answer, one posted message at a time, while it runs. */
struct StallWatch : juce::Thread
{
    StallWatch() : juce::Thread ("stall watch") { startThread(); }
    ~StallWatch() override { stopThread (-1); }

    void run() override
    {
        while (! threadShouldExit())
        {
            auto answered = std::make_shared<juce::WaitableEvent>();
            const auto posted = juce::Time::getMillisecondCounterHiRes();
            juce::MessageManager::callAsync ([answered] { answered->signal(); });

            while (! answered->wait (20))
                if (threadShouldExit())
                    return;

            longestMs = juce::jmax (longestMs.load(), juce::Time::getMillisecondCounterHiRes() - posted);
        }
    }

    std::atomic<double> longestMs{ 0 };
};

/** The designer's launch message for its last package, with the audio setup given (none: no child). */
juce::ValueTree LaunchMessage (CMainInterface& designer, const juce::String& audioSetup)
{
    auto setting = [] (const char* type, int code)
    {
        juce::ValueTree tree (type);
        tree.setProperty ("commandName", code, nullptr);
        return tree;
    };

    auto launch = setting ("dmcSendAllSettingsToClient", 1);
    auto audio = setting ("audio settings", 2);

    if (audioSetup.isNotEmpty())
        audio.setProperty ("audio props", juce::MemoryBlock (audioSetup.toRawUTF8(), audioSetup.getNumBytesAsUTF8()),
                           nullptr);

    launch.appendChild (audio, nullptr);
    launch.appendChild (
        setting ("module file", 0).setProperty ("module file name", designer.GetTestModuleFileName(), nullptr),
        nullptr);
    return launch;
}

void FirstRunInAClient (benchmark::State& state, const juce::String& audioSetup)
{
    juce::Logger::setCurrentLogger (&quiet);

    // One server for every run: a name just freed is not taken again at once.
    static ScopedJackServer jack;
    static const bool running = jack.WaitUntilRunning();

    if (! running)
        return state.SkipWithError ("jackd did not start");

    Designer designer;

    if (! designer.Run())
        return state.SkipWithError ("the package was not built");

    designer.Stop();
    double stalls = 0, totals = 0;
    static int clients = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        auto window = std::make_unique<CMainWindow> ("Korvale Module Designer",
                                                     "NON_DEBUG_CLIENT" + juce::String (990000 + ++clients));
        auto& client = *window->GetMainInterface();
        juce::Logger::setCurrentLogger (&quiet);
        auto message = LaunchMessage (*designer.mi, audioSetup);
        state.ResumeTiming();

        const auto start = juce::Time::getMillisecondCounterHiRes();
        double longest = 0;

        {
            StallWatch watch;
            client.HandleMessageFromDebugMaster (message);
            const bool running = PumpUntil (
                [&client] { return client.GetDesignPane()->GetTestModeModule() != nullptr && client.IsAudioStarted(); },
                60000);

            if (! running)
                return state.SkipWithError ("the run did not start");

            longest = watch.longestMs;
        }

        const auto total = juce::Time::getMillisecondCounterHiRes() - start;
        stalls += longest;
        totals += total;

        state.PauseTiming();

        if (client.deviceManager.getCurrentAudioDevice() == nullptr)
            return state.SkipWithError ("no audio device opened");

        // A main interface takes the process's strings with it; the designer keeps its own.
        client.SetTestMode (false);
        auto* mappings = juce::LocalisedStrings::getCurrentMappings();
        auto strings = mappings != nullptr ? std::make_unique<juce::LocalisedStrings> (*mappings) : nullptr;
        window.reset();
        juce::LocalisedStrings::setCurrentMappings (strings.release());
        juce::Logger::setCurrentLogger (&quiet);
        state.ResumeTiming();
    }

    state.counters["longest stall ms"] = stalls / (double) state.iterations();
    state.counters["run ms"] = totals / (double) state.iterations();
    state.counters["stall / run"] = stalls / totals;
}

void BM_FirstRunOnJackDummy (benchmark::State& state)
{
    FirstRunInAClient (state, {});
}

void BM_FirstRunWithStoredJackSetup (benchmark::State& state)
{
    FirstRunInAClient (
        state, R"(<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>)");
}
} // namespace

BENCHMARK (BM_FirstRunOnJackDummy)->Unit (benchmark::kMillisecond)->Iterations (8)->UseRealTime();
BENCHMARK (BM_FirstRunWithStoredJackSetup)->Unit (benchmark::kMillisecond)->Iterations (8)->UseRealTime();
BENCHMARK (BM_TestModeRequestToModuleRunning)->Unit (benchmark::kMillisecond)->Iterations (10)->UseRealTime();
BENCHMARK (BM_BareJavacAndJarChildProcesses)->Unit (benchmark::kMillisecond)->Iterations (10)->UseRealTime();
BENCHMARK (BM_WarmCompileAndJarInTheVirtualMachine)->Unit (benchmark::kMillisecond)->Iterations (10)->UseRealTime();
