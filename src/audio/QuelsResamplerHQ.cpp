/*
 * Queues the input and reads it at fractional positions one step apart, two points per output
 * sample. The points are low-pass filtered in place, and the first of each pair becomes the
 * output. The queue, the read position and the filter state carry over from call to call, which
 * joins the blocks; Reset puts all three back to the start.
 */
#include "QuelsResamplerHQ.h"

QuelsResamplerHQ::QuelsResamplerHQ()
{
    inputQueue.AddSilence (primedSilence);
}

QuelsResamplerHQ::~QuelsResamplerHQ()
{
    delete[] work;
}

void QuelsResamplerHQ::Reset (double newStep)
{
    inputQueue.Clear();
    // Position 1 is the lowest start at which queue[k - 1] exists.
    readPosition = 1.0;
    x1 = x2 = y1 = y2 = 0.0;
    step = newStep;
    inputQueue.AddSilence (primedSilence);
}

void QuelsResamplerHQ::Reserve (int maxOutputCount)
{
    if (workCapacity >= 2 * maxOutputCount)
        return;

    delete[] work;
    work = new float[(size_t) (2 * maxOutputCount)];
    workCapacity = 2 * maxOutputCount;
}

void QuelsResamplerHQ::Resample (const float* input, int inputCount, float* output, int outputCount)
{
    inputQueue.Append (input, inputCount);

    // Dropping the consumed front only now and then keeps the move rare; one sample of history stays.
    if (readPosition >= frontDropPosition)
    {
        // At 32768.25 this drops 32767 samples and leaves 1.25, so the fraction survives and the
        // history sample sits at index 0.
        auto drop = (int) (readPosition - 1.0);
        inputQueue.DropFront (drop);
        readPosition -= (double) drop;
    }

    const int points = 2 * outputCount;

    if (workCapacity < points)
    {
        delete[] work;
        work = new float[(size_t) points];
        workCapacity = points;
    }

    if (outputCount < 1)
        return;

    const float* queue = inputQueue.GetSamples();
    double position = readPosition;

    for (int i = 0; i < points; ++i)
    {
        auto k = (int) position;
        double t = position - (double) k;
        float xm1 = queue[k - 1], x0 = queue[k], xp1 = queue[k + 1], xp2 = queue[k + 2];

        if (t == 0.0)
        {
            work[i] = x0;
        }
        else
        {
            // The cubic passes through x0 at t = 0 and xp1 at t = 1. Samples 0, 0, 1, 1 at t = 0.5
            // give c1 = 1, c2 = 3, c3 = -2 and v = 0.5.
            double c1 = (double) (xp1 - xm1);
            double e = (double) (x0 - xp1);
            double c2 = ((((double) xm1 + (double) xm1) + (-5.0) * (double) x0) + 4.0 * (double) xp1) - (double) xp2;
            double c3 = (3.0 * e + (double) xp2) - (double) xm1;
            double v = ((t * (c2 + t * c3)) + c1) * (0.5 * t) + (double) x0;
            work[i] = (float) v;
        }

        position += step;
    }

    readPosition = position;

    // The points dropped below are filtered too, since later outputs depend on them through the
    // state.
    for (int i = 0; i < points; ++i)
    {
        double x = (double) work[i];
        double y = ((b0 * x + b1 * x1) + b2 * x2) - a1 * y1 - a2 * y2;
        work[i] = (float) y;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }

    for (int j = 0; j < outputCount; ++j)
        output[j] = work[2 * j];
}
