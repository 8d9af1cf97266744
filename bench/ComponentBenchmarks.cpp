// Component updates from other threads: the cost of a thread-safe setter called off the message
// thread, and of one drain of the update queue.
#include "core/KorvaleObjects.h"
#include "components/KorvaleComponent.h"
#include "modules/ThreadSafeOperations.h"
#include "patch/CabinetMgr.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>

namespace
{
// A control whose value change costs what a real one's bookkeeping costs, without painting.
class ValueControl : public juce::Component, public KorvaleComponent
{
public:
    explicit ValueControl (KorvaleObjects* objects) : KorvaleComponent (objects, this) {}

    void SetComponentValue (double v, bool updateGui, bool) override
    {
        value = v;

        if (updateGui)
            repaint();
    }

    double value = 0.0;
};

// A Java thread moving one knob: each call replaces the waiting record of that knob.
void BM_ThreadSafeSetterFromWorkerThread (benchmark::State& state)
{
    KorvaleObjects objects;
    CabinetMgr cabinet (&objects, false);
    cabinet.GetUpdateQueue().stopTimer();
    ValueControl knob (&objects);
    constexpr int callsPerBatch = 1000;

    for (auto _ : state)
    {
        std::chrono::steady_clock::duration elapsed{};

        std::thread (
            [&]
            {
                auto start = std::chrono::steady_clock::now();

                for (int i = 0; i < callsPerBatch; ++i)
                    knob.thread_safe_SetComponentValue (i * 0.001, true, false, false);

                elapsed = std::chrono::steady_clock::now() - start;
            })
            .join();

        state.SetIterationTime (std::chrono::duration<double> (elapsed).count());
    }

    // One iteration is a batch of calls: the time of one call is reported as "per_call".
    state.counters["per_call"] = benchmark::Counter ((double) state.iterations() * callsPerBatch,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    cabinet.GetUpdateQueue().Clear();
}
BENCHMARK (BM_ThreadSafeSetterFromWorkerThread)->UseManualTime()->Unit (benchmark::kMicrosecond);

// One drain on the message thread with 1,000 controls each waiting for a value.
void BM_DrainWith1000PendingRecords (benchmark::State& state)
{
    KorvaleObjects objects;
    CabinetMgr cabinet (&objects, false);
    auto& queue = cabinet.GetUpdateQueue();
    queue.stopTimer();

    juce::OwnedArray<ValueControl> controls;

    for (int i = 0; i < 1000; ++i)
        controls.add (new ValueControl (&objects));

    for (auto _ : state)
    {
        for (auto* control : controls)
            queue.AddThreadSafeAction (std::make_unique<TSSetValue> (control, 0.5, false, true));

        auto start = std::chrono::steady_clock::now();
        queue.timerCallback();
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }

    queue.stopTimer();
}
BENCHMARK (BM_DrainWith1000PendingRecords)->UseManualTime()->Unit (benchmark::kMicrosecond)->MinTime (0.1);
} // namespace
