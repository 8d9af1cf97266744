// The audio engine's load: the share of one core that the engine callback needs at 48 kHz for
// the test-signal module and a patch of ten Java modules, each a small oscillator and filter.
#include "build_run/EngineAudioCallback.h"
#include "build_run/testSignalsModule.h"
#include "core/KorvaleObjects.h"
#include "host_ui/ExitThread.h"
#include "java/JavaEngine.h"
#include "java/JavaModule.h"
#include "java/KorvaleCommon.h"
#include "patch/CabinetMgr.h"

#include <benchmark/benchmark.h>

namespace
{
// Instances that share one loaded class count up the static `made`, so their detune runs 1.00,
// 1.01, 1.02 and so on, which is 110.0, 111.1 and 112.2 Hz at a host pitch of 0. Output is added
// to the buses rather than assigned, so the voices mix. One subtraction is enough to wrap the
// phase while a step stays below 1.
const char* const voiceSource = R"JAVA(package bench.rack;

import korvale.core.*;

public class Voice extends KorvaleModule
{
    private static int made;
    private final double detune;
    private double phase, low;

    public Voice(long moduleID, KorvaleObjects objects) { super(moduleID, objects); detune = 1.0 + 0.01 * made++; }

    @Override public void ProcessSample()
    {
        double frequency = 110.0 * detune * Math.pow(2.0, KorvaleRack.hostPitch);
        phase += frequency / 48000.0;
        if (phase >= 1.0) phase -= 1.0;
        double saw = 2.0 * phase - 1.0 + 0.1 * KorvaleRack.audioInput[0];
        low += 0.05 * (saw - low);
        KorvaleRack.outputBuses[0] += 0.1 * low;
        KorvaleRack.outputBuses[1] += 0.1 * saw;
    }
}
)JAVA";

// Drops each message, so that writing a log adds nothing to the measured time.
struct QuietLog : juce::Logger
{
    void logMessage (const juce::String&) override {}
};

/** Runs a tool of the JDK with an argument list; true when it exited with 0. */
bool RunJdkTool (const juce::String& tool, juce::StringArray arguments)
{
    // The child process takes the first item of the list as the program to run.
    arguments.insert (0, JavaEngine::GetJavaRuntimePath() + "bin/" + tool);
    juce::ChildProcess process;
    // The exit code is read only once the tool has ended; a tool still running after two minutes
    // counts as failed.
    return process.start (arguments) && process.waitForProcessToFinish (120000) && process.getExitCode() == 0;
}

/** The voice module's package, compiled with javac against korvale.jar and packed with jar. */
juce::MemoryBlock VoicePackage (const juce::File& folder)
{
    auto source = folder.getChildFile ("src/bench/rack/Voice.java");
    source.getParentDirectory().createDirectory();
    source.replaceWithText (voiceSource);
    auto classes = folder.getChildFile ("classes");
    auto jar = folder.getChildFile ("voice.jar");
    auto korvaleJar = juce::File (JavaEngine::GetJarFilePath()).getChildFile ("korvale.jar");

    // The jar step runs only after a successful compile. Packing with -C and "." keeps the entry
    // names relative to the classes folder, so the class sits at bench/rack/Voice.class, in line
    // with the "class" property below. An empty block tells the caller that a tool failed.
    if (! RunJdkTool ("javac", { "--release", "17", "-cp", korvaleJar.getFullPathName(), "-d",
                                 classes.getFullPathName(), source.getFullPathName() }) ||
        ! RunJdkTool ("jar", { "--create", "--file", jar.getFullPathName(), "-C", classes.getFullPathName(), "." }))
        return {};

    juce::MemoryBlock jarBytes;
    jar.loadFileAsData (jarBytes);

    juce::ValueTree code ("code"), java ("java 0"), info ("info"), root ("module");
    java.setProperty ("class", "bench/rack/Voice", nullptr);
    java.setProperty ("jarData", jarBytes, nullptr);
    code.appendChild (java, nullptr);
    info.setProperty ("class", "bench/rack/Voice", nullptr);
    root.appendChild (code, nullptr);
    root.appendChild (info, nullptr);
    root.appendChild (juce::ValueTree ("resources"), nullptr);
    root.appendChild (juce::ValueTree ("resourceLookup"), nullptr);

    juce::MemoryOutputStream out;
    root.writeToStream (out);
    return out.getMemoryBlock();
}

void BM_EngineCpuShare (benchmark::State& state)
{
    QuietLog quiet;
    // The logger is held by plain pointer, so each way out of this function has to clear it before
    // `quiet` is destroyed.
    juce::Logger::setCurrentLogger (&quiet);
    const double deviceRate = (double) state.range (0);
    const int blockSize = 512;

    auto* javaEngine = JavaEngine::GetInstance();
    auto* env = javaEngine->GetJNIEnv();

    if (env == nullptr)
    {
        state.SkipWithError ("no virtual machine");
        juce::Logger::setCurrentLogger (nullptr);
        return;
    }

    // `objects` keeps bare pointers to these two, so they are declared first and outlive it.
    KorvaleCommon common;
    ExitThread exitThread ("Exit Thread");
    KorvaleObjects objects;
    objects.commonInterface = &common;
    objects.exitThread = &exitThread;
    auto cabinet = std::make_unique<CabinetMgr> (&objects, false);
    objects.cabinetMgr = cabinet.get();

    juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    auto package = VoicePackage (folder.getFile());
    auto testSignals = std::make_unique<CTestSignalsModule> (&objects, nullptr);

    if (package.isEmpty() || testSignals->javaObject == nullptr)
    {
        state.SkipWithError ("the modules could not be built");
        juce::Logger::setCurrentLogger (nullptr);
        return;
    }

    auto rack = JavaEngine::FindClass (env, "korvale/core/KorvaleRack");
    auto add = env->GetStaticMethodID (rack, "AddModule", "(Lkorvale/core/KorvaleModule;)V");
    std::vector<std::unique_ptr<JavaModule>> voices;

    for (int i = 0; i < 10; ++i)
    {
        voices.push_back (std::make_unique<JavaModule> (&objects));
        // The stream reads the package in place, without a copy, and each voice needs a fresh one
        // to start at the first byte.
        juce::MemoryInputStream stream (package, false);
        voices.back()->Load (&stream);
        env->CallStaticVoidMethod (rack, add, voices.back()->javaObject);
    }

    juce::MidiMessageCollector collector;
    CEngineAudioCallback engine (collector);
    engine.SetTestSignalsModule (testSignals.get());
    engine.Prepare (blockSize, deviceRate);
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    const juce::AudioSourceChannelInfo block (&buffer, 0, blockSize);

    // Until the virtual machine has compiled the rack's code.
    for (int i = 0; i < 3000; ++i)
        engine.Render (block);

    double busySeconds = 0.0;
    long blocks = 0;

    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        engine.Render (block);
        // Only the render call lies between the two clock readings, so the loop's own cost stays
        // out of the share.
        busySeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        ++blocks;
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[0]);
    }

    // The block's own duration is what the device allows; the share is the part of it spent here.
    const double blockSeconds = blockSize / deviceRate;
    // At 48000 Hz a block of 512 samples lasts 10.67 ms, so an average render of 1.067 ms gives 10
    // percent.
    state.counters["cpuSharePercent"] = 100.0 * busySeconds / ((double) blocks * blockSeconds);

    // The engine lets go of the test signals and the rack is emptied before the modules behind
    // them are destroyed. The logger is cleared last, so messages from the teardown are still
    // dropped.
    engine.SetTestSignalsModule (nullptr);
    env->CallStaticVoidMethod (rack, env->GetStaticMethodID (rack, "RemoveAllModules", "()V"));
    env->DeleteLocalRef (rack);
    voices.clear();
    testSignals.reset();
    cabinet.reset();
    juce::Logger::setCurrentLogger (nullptr);
}
} // namespace

// No iteration count is fixed, so the library may call the function several times while it looks
// for one, repeating the whole set-up and warm-up; the teardown therefore has to leave the rack
// empty. At 44100 Hz the same block lasts 11.61 ms, which leaves more time for equal work.
BENCHMARK (BM_EngineCpuShare)->Arg (48000)->Arg (44100)->Unit (benchmark::kMicrosecond);
