// Java engine: the virtual machine's start-up and the cost of crossing between C++ and Java.
#include "core/KorvaleObjects.h"
#include "java/JavaEngine.h"

#include <benchmark/benchmark.h>

namespace
{
// Keeps the engine's start-up lines out of the benchmark's output.
struct SilentLogger : juce::Logger
{
    void logMessage (const juce::String&) override {}
};

SilentLogger silentLogger;

JavaEngine& StartedEngine()
{
    juce::Logger::setCurrentLogger (&silentLogger);
    return *JavaEngine::GetInstance();
}

// Must run first: only the process's first engine creates the virtual machine.
void BM_VirtualMachineStartUp (benchmark::State& state)
{
    for (auto _ : state)
    {
        if (JavaEngine::mEngine.load() != nullptr)
        {
            state.SkipWithError ("the virtual machine already runs in this process");
            break;
        }

        juce::Logger::setCurrentLogger (&silentLogger);
        auto start = std::chrono::steady_clock::now();
        auto& engine = StartedEngine();
        auto elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime (std::chrono::duration<double> (elapsed).count());

        if (! engine.mInitialized)
            state.SkipWithError ("the engine did not start");
    }
}
BENCHMARK (BM_VirtualMachineStartUp)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);

// A later engine attaches to the running virtual machine.
void BM_EngineRenewal (benchmark::State& state)
{
    StartedEngine();

    for (auto _ : state)
    {
        JavaEngine::DeleteInstance();
        benchmark::DoNotOptimize (StartedEngine().mInitialized);
    }
}
BENCHMARK (BM_EngineRenewal)->Unit (benchmark::kMillisecond);

// C++ calls a Java method through the engine's call helper and gets control back.
void BM_CallJavaMethod (benchmark::State& state)
{
    auto& engine = StartedEngine();
    static KorvaleObjects objects;
    engine.CreateJavaKorvaleObjects (&objects);

    auto* env = engine.GetJNIEnv();
    auto twinClass = env->GetObjectClass (objects.javaTwin);
    auto method = JavaEngine::GetMethod (env, twinClass, JavaMembers::ObjectsSetHighestBusChannel);
    env->DeleteLocalRef (twinClass);

    for (auto _ : state)
        engine.CallVoidMethod (objects.javaTwin, method, (jint) 0, (jint) 1);
}
BENCHMARK (BM_CallJavaMethod);

// C++ calls a Java native method: through the virtual machine into the Common Interface library and back.
void BM_CallNativeThroughJava (benchmark::State& state)
{
    auto& engine = StartedEngine();
    auto* env = engine.GetJNIEnv();
    auto systemClass = (jclass) env->NewGlobalRef (env->FindClass ("korvale/core/KorvaleSystem"));
    auto prepare = env->GetStaticMethodID (systemClass, "PrepareProcessor", "()V");

    for (auto _ : state)
        engine.CallStaticVoidMethod (systemClass, prepare);

    env->DeleteGlobalRef (systemClass);
}
BENCHMARK (BM_CallNativeThroughJava);
} // namespace
