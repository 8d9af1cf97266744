#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/**
    The transport that hosted plug-ins read through their play head: tempo, time signature and
    the position in engine samples (48000 Hz). The engine advances the position on the audio
    thread and the tempo is set on the message thread; readers on any thread take each value
    atomically.
*/
class KorvaleTransport
{
public:
    static constexpr double engineRate = 48000.0;

    std::atomic<double> tempo{ 120.0 };
    std::atomic<int> timeSigNumerator{ 4 };
    std::atomic<int> timeSigDenominator{ 4 };
    std::atomic<juce::int64> samplePosition{ 0 };

    /** Audio thread: the engine ran `samples` more samples. */
    void Advance (int samples) { samplePosition.fetch_add (samples, std::memory_order_relaxed); }

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (KorvaleTransport)
};
