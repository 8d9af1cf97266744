// Test Mode for a module of 50 controls: the time from the request to the module running in the
// test cabinet, beside the floors it is measured against: the bare javac and jar programs as child
// processes on the same source, and a warm compile and jar inside the running virtual machine.
// Needs a display (xvfb-run).
#include "BenchDesigner.h"
#include "build_run/JdkToolRun.h"
#include "core/CommandIDs.h"
#include "host_ui/DialogLayer.h"
#include "java/JavaEngine.h"
#include "prefs/PlatformPaths.h"
#include "source/SourcePane.h"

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
} // namespace

BENCHMARK (BM_TestModeRequestToModuleRunning)->Unit (benchmark::kMillisecond)->Iterations (10)->UseRealTime();
BENCHMARK (BM_BareJavacAndJarChildProcesses)->Unit (benchmark::kMillisecond)->Iterations (10)->UseRealTime();
BENCHMARK (BM_WarmCompileAndJarInTheVirtualMachine)->Unit (benchmark::kMillisecond)->Iterations (10)->UseRealTime();
