#pragma once

#include "FlexibleAudioBuffer.h"

/**
    Converts one mono stream of float samples between two rates, block by block, with a fixed
    latency and no clicks between blocks: 4-point cubic Hermite interpolation at twice the output
    rate, a second-order Butterworth low-pass at 3/8 of that rate, then every second sample.

    The results are defined to the bit: every product and sum is rounded on its own (this file is
    built without fused multiply-add), and the filter's stored coefficients are used as they stand.

    No lock: used by one thread at a time (the audio thread, or the thread that prepares the
    device while it is stopped). Allocates only when a block is larger than any before it.
*/
class QuelsResamplerHQ
{
public:
    QuelsResamplerHQ();
    virtual ~QuelsResamplerHQ();

    /** Appends `inputCount` samples and writes exactly `outputCount` samples. On average
        outputCount x 2 x step must equal inputCount, so the read position keeps pace. */
    void Resample (const float* input, int inputCount, float* output, int outputCount);

    /** Back to the start state with a new step (half the input samples per output sample);
        the coefficients and the storage stay. */
    void Reset (double newStep);

    /** Sizes the work buffer for output blocks of up to `maxOutputCount`, so that blocks of that
        size never allocate. Called while the device is stopped. */
    void Reserve (int maxOutputCount);

    double GetStep() const { return step; }
    double GetReadPosition() const { return readPosition; }
    const FlexibleAudioBuffer& GetInputQueue() const { return inputQueue; }
    int GetWorkCapacity() const { return workCapacity; }

    /** The filter's state: its last two inputs and unrounded outputs. */
    double GetX1() const { return x1; }
    double GetX2() const { return x2; }
    double GetY1() const { return y1; }
    double GetY2() const { return y2; }

    // The low-pass filter's coefficients (a0 = 1).
    static constexpr double b0 = 0.5690355937288492;
    static constexpr double b1 = 1.1380711874576983;
    static constexpr double b2 = 0.5690355937288492;
    static constexpr double a1 = 0.9428090415820632;
    static constexpr double a2 = 0.33333333333333326;

    /** The read position at which the consumed front of the queue is dropped. */
    static constexpr double frontDropPosition = 32768.0;
    static constexpr int initialQueueCapacity = 65536;
    static constexpr int primedSilence = 6;

private:
    FlexibleAudioBuffer inputQueue{ initialQueueCapacity };
    float* work = nullptr;
    int workCapacity = 0;
    FlexibleAudioDoubleBuffer spareQueue{ initialQueueCapacity };
    double readPosition = 1.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    double step = 1.0;

    QuelsResamplerHQ (const QuelsResamplerHQ&) = delete;
    QuelsResamplerHQ& operator= (const QuelsResamplerHQ&) = delete;
};
