/*
 * Checks the resampler against a slow reference that does the same arithmetic one step at a time,
 * and pins down its queue bookkeeping. Input is appended to a queue, cubic interpolation reads two
 * points per output sample from it, a second-order recursive filter runs over the points, and
 * every other one is kept. Queue, read position and filter history carry over from call to call,
 * so both sides must see the same blocks in the same order. Reset takes the distance between two
 * points, half the input/output rate ratio.
 */
#include "audio/QuelsResamplerHQ.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// The conversion written out from its definition, one point at a time, with a plain vector for
// the queue: what the resampler must give to the bit.
struct ReferenceResampler
{
    // Six zeros and a start at position 1.0 let the first point read one sample back, at index 0,
    // without leaving the queue.
    std::vector<float> queue = std::vector<float> (6, 0.0f);
    double position = 1.0, step = 0.5;
    double fx1 = 0, fx2 = 0, fy1 = 0, fy2 = 0;

    void Run (const float* in, int inCount, float* out, int outCount)
    {
        queue.insert (queue.end(), in, in + inCount);

        if (position >= 32768.0)
        {
            // Keeps one sample of history: at position 32768.0 it drops 32767 samples and goes on
            // at 1.0, so index k - 1 still exists.
            auto d = (long) std::trunc (position - 1.0);
            queue.erase (queue.begin(), queue.begin() + std::min<long> (d, (long) queue.size()));
            position -= (double) d;
        }

        std::vector<float> points;

        for (int i = 0; i < 2 * outCount; ++i)
        {
            // A point needs queue entries k - 1 to k + 2, so the caller must supply enough input
            // for the output count it asks for.
            auto k = (long) std::trunc (position);
            double t = position - (double) k;
            double a = queue[(size_t) k - 1], b = queue[(size_t) k], c = queue[(size_t) k + 1],
                   d = queue[(size_t) k + 2];
            float point = queue[(size_t) k];

            if (t != 0.0)
            {
                // The volatile locals force each step to be rounded to double in this order; a
                // fused or reordered operation could change the last bit. The two differences are
                // taken in float before they are widened.
                volatile double c1 = (double) (queue[(size_t) k + 1] - queue[(size_t) k - 1]);
                volatile double e = (double) (queue[(size_t) k] - queue[(size_t) k + 1]);
                volatile double twoA = a + a;
                volatile double fiveB = -5.0 * b;
                volatile double fourC = 4.0 * c;
                volatile double c2 = ((twoA + fiveB) + fourC) - d;
                volatile double threeE = 3.0 * e;
                volatile double c3 = (threeE + d) - a;
                volatile double tc3 = t * c3;
                volatile double inner = c2 + tc3;
                volatile double tInner = t * inner;
                volatile double sum = tInner + c1;
                volatile double half = 0.5 * t;
                volatile double product = sum * half;
                volatile double v = product + b;
                point = (float) v;
            }

            points.push_back (point);
            position += step;
        }

        for (auto& p : points)
        {
            volatile double x = (double) p;
            volatile double p0 = 0.5690355937288492 * x;
            volatile double p1 = 1.1380711874576983 * fx1;
            volatile double p2 = 0.5690355937288492 * fx2;
            volatile double q1 = 0.9428090415820632 * fy1;
            volatile double q2 = 0.33333333333333326 * fy2;
            volatile double y = ((p0 + p1) + p2) - q1 - q2;
            p = (float) y;
            // The older value moves first, or it would be overwritten. The history keeps y in
            // double although the point itself was rounded to float.
            fx2 = fx1;
            fx1 = x;
            fy2 = fy1;
            fy1 = y;
        }

        for (int j = 0; j < outCount; ++j)
            out[j] = points[(size_t) (2 * j)];
    }
};

// Comparing bit patterns tells 0.0 from -0.0, which == would not.
uint32_t Bits (float f)
{
    uint32_t b;
    std::memcpy (&b, &f, sizeof b);
    return b;
}

struct RateCase
{
    const char* name;
    double inputRate, outputRate;
    int blockSize;
};
} // namespace

TEST (QuelsResamplerHQ, StoresTheFilterCoefficientsAsGivenNotAsRecomputed)
{
    // These formulas give a filter that passes a constant unchanged: (b0 + b1 + b2) / (1 + a1 +
    // a2) is 2.2761 / 2.2761.
    const double k = 1.0 + std::sqrt (2.0);
    const double norm = 1.0 + std::sqrt (2.0) * k + k * k;

    // The stored values are within one unit in the last place of the formulas, and they are the ones kept.
    EXPECT_NEAR (QuelsResamplerHQ::b0, k * k / norm, 1e-15);
    EXPECT_NEAR (QuelsResamplerHQ::a1, 2.0 * (k * k - 1.0) / norm, 1e-15);
    EXPECT_NEAR (QuelsResamplerHQ::a2, (1.0 - std::sqrt (2.0) * k + k * k) / norm, 1e-15);
    // Exact equality here: a coefficient off in its last bit would still pass the checks above but
    // could spoil the bit-for-bit match.
    EXPECT_EQ (QuelsResamplerHQ::b0, 0.5690355937288492);
    EXPECT_EQ (QuelsResamplerHQ::b1, 1.1380711874576983);
    EXPECT_EQ (QuelsResamplerHQ::b2, 0.5690355937288492);
    EXPECT_EQ (QuelsResamplerHQ::a1, 0.9428090415820632);
    EXPECT_EQ (QuelsResamplerHQ::a2, 0.33333333333333326);
}

TEST (QuelsResamplerHQ, MatchesTheDefinitionToTheBitAcrossBlocksAndTheFrontDrop)
{
    const RateCase cases[] = {
        { "44.1 kHz device input to the engine", 44100.0, 48000.0, 512 },
        { "engine to a 44.1 kHz device", 48000.0, 44100.0, 557 },
        { "equal rates", 48000.0, 48000.0, 256 },
        { "96 kHz device input to the engine", 96000.0, 48000.0, 64 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QuelsResamplerHQ resampler;
        ReferenceResampler reference;
        const double ratio = c.inputRate / c.outputRate;
        resampler.Reset (ratio / 2.0);
        reference.step = ratio / 2.0;

        std::mt19937 random (7);
        std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
        double fraction = 0.0;
        int mismatches = 0;
        double consumed = 0.0;

        // Far enough that the read position passes the front drop more than once.
        while (consumed < 80000.0)
        {
            // Output counts that keep pace with the input, as the engine callback computes them.
            double exact = c.blockSize / ratio;
            int outCount = (int) std::ceil (exact);
            // Carries the surplus of rounding up. For 512 samples at 44.1 kHz the exact count is
            // 557.28: the first block asks for 558 and carries 0.72, the second reaches 1.44 and
            // so asks for 557, carrying 0.44.
            fraction += outCount - exact;

            if (fraction >= 1.0)
            {
                --outCount;
                fraction -= 1.0;
            }

            std::vector<float> in ((size_t) c.blockSize);
            for (auto& s : in)
                s = sample (random);

            std::vector<float> got ((size_t) outCount), want ((size_t) outCount);
            resampler.Resample (in.data(), c.blockSize, got.data(), outCount);
            reference.Run (in.data(), c.blockSize, want.data(), outCount);

            for (int i = 0; i < outCount; ++i)
                mismatches += Bits (got[(size_t) i]) != Bits (want[(size_t) i]) ? 1 : 0;

            consumed += c.blockSize;
        }

        EXPECT_EQ (mismatches, 0);
        EXPECT_EQ (resampler.GetReadPosition(), reference.position);
        // The drop happens at the start of a call, so a call may end past 32768 by about one block
        // of input.
        EXPECT_LT (resampler.GetReadPosition(), 32768.0 + 2.0 * c.blockSize);
    }
}

TEST (QuelsResamplerHQ, StartsOnAPrimedZeroAndStaysNearSilenceUntilTheInputArrives)
{
    QuelsResamplerHQ resampler;
    resampler.Reset (0.5);
    EXPECT_EQ (resampler.GetInputQueue().GetCount(), 6);
    EXPECT_EQ (resampler.GetReadPosition(), 1.0);

    // The 99 fill would show through if a checked output were left unwritten. Input starts at
    // queue index 6, so out[5] is the first to stand on a real sample and out[7] stands on the
    // third.
    std::vector<float> ones (8, 1.0f), out (8, 99.0f);
    resampler.Resample (ones.data(), 8, out.data(), 8);

    EXPECT_EQ (Bits (out[0]), Bits (0.0f));
    EXPECT_LT (std::abs (out[1]), 0.01f); // still among the primed zeros
    EXPECT_GT (out[7], 0.5f);             // the input has come through the filter
}

TEST (QuelsResamplerHQ, DropsTheConsumedFrontOnlyOnceTheReadPositionReaches32768)
{
    // With equal rates each output sample advances the read position by exactly 1.
    QuelsResamplerHQ resampler;
    resampler.Reset (0.5);
    std::vector<float> block (32766, 0.25f), out (32766);
    resampler.Resample (block.data(), 32766, out.data(), 32766);
    EXPECT_EQ (resampler.GetReadPosition(), 32767.0);

    float one = 0.25f, single = 0.0f;
    resampler.Resample (&one, 1, &single, 1);
    EXPECT_EQ (resampler.GetReadPosition(), 32768.0);
    EXPECT_EQ (resampler.GetInputQueue().GetCount(), 6 + 32767); // below the mark: nothing dropped

    // The mark is tested on entry: 32768.0 becomes 1.0, then this one output advances it to 2.0.
    // Of the 32774 samples queued by then, 7 remain.
    resampler.Resample (&one, 1, &single, 1);
    EXPECT_EQ (resampler.GetInputQueue().GetCount(), 6 + 32768 - 32767); // 32767 dropped, history kept
    EXPECT_EQ (resampler.GetReadPosition(), 2.0);
    EXPECT_EQ (resampler.GetInputQueue().GetStartOffset(), 0);
}

TEST (QuelsResamplerHQ, GrowsTheQueueToExactlyWhatABlockNeedsAndKeepsStateOnAnEmptyRequest)
{
    QuelsResamplerHQ resampler;
    resampler.Reset (0.5);
    std::vector<float> big (70000, 0.5f);
    float none = 0.0f;

    // An output count of 0 appends the input but consumes nothing and leaves the filter alone.
    resampler.Resample (big.data(), 70000, &none, 0);
    EXPECT_EQ (resampler.GetInputQueue().GetCapacity(), 70006);
    EXPECT_EQ (resampler.GetInputQueue().GetCount(), 70006);
    EXPECT_EQ (resampler.GetReadPosition(), 1.0);
    EXPECT_EQ (resampler.GetY1(), 0.0);
    EXPECT_EQ (resampler.GetX1(), 0.0);

    // The work buffer holds twice the largest output count seen and is reused below that.
    std::vector<float> out (100);
    resampler.Resample (big.data(), 100, out.data(), 100);
    EXPECT_EQ (resampler.GetWorkCapacity(), 200);
    // 50 outputs need 100 points, which fit in the 200 already there.
    resampler.Resample (big.data(), 50, out.data(), 50);
    EXPECT_EQ (resampler.GetWorkCapacity(), 200);
}
