package korvale.processors;

import korvale.core.Values;

/** A second-order filter of the common audio cookbook kinds, one sample at a time. */
public class BiQuadFilter
{
    /** The filter's response. */
    public enum FilterType
    {
        PEAKINGEQ,
        LOWSHELF,
        HIGHSHELF,
        LOWPASS,
        HIGHPASS,
        BANDPASS,
        NOTCH
    }

    private double b0 = 1.0, b1, b2, a1, a2;
    private double x1, x2, y1, y2;

    /** Frequency in Hz, q above 0, gain in dB (used by the peaking and shelving kinds). */
    public void SetParameters(FilterType type, double frequency, double q, double gainDb)
    {
        final double w = 2.0 * Values.PI * Math.max(1.0, Math.min(frequency, Values.SampleRate * 0.49)) / Values.SampleRate;
        final double cosW = Math.cos(w), alpha = Math.sin(w) / (2.0 * Math.max(q, 0.01));
        final double a = Math.pow(10.0, gainDb / 40.0), rootA = 2.0 * Math.sqrt(a) * alpha;
        double n0, n1, n2, d0, d1, d2;

        switch (type)
        {
            case PEAKINGEQ: n0 = 1 + alpha * a; n1 = -2 * cosW; n2 = 1 - alpha * a; d0 = 1 + alpha / a; d1 = -2 * cosW; d2 = 1 - alpha / a; break;
            case LOWSHELF: n0 = a * ((a + 1) - (a - 1) * cosW + rootA); n1 = 2 * a * ((a - 1) - (a + 1) * cosW); n2 = a * ((a + 1) - (a - 1) * cosW - rootA);
                           d0 = (a + 1) + (a - 1) * cosW + rootA; d1 = -2 * ((a - 1) + (a + 1) * cosW); d2 = (a + 1) + (a - 1) * cosW - rootA; break;
            case HIGHSHELF: n0 = a * ((a + 1) + (a - 1) * cosW + rootA); n1 = -2 * a * ((a - 1) + (a + 1) * cosW); n2 = a * ((a + 1) + (a - 1) * cosW - rootA);
                            d0 = (a + 1) - (a - 1) * cosW + rootA; d1 = 2 * ((a - 1) - (a + 1) * cosW); d2 = (a + 1) - (a - 1) * cosW - rootA; break;
            case HIGHPASS: n0 = (1 + cosW) / 2; n1 = -(1 + cosW); n2 = (1 + cosW) / 2; d0 = 1 + alpha; d1 = -2 * cosW; d2 = 1 - alpha; break;
            case BANDPASS: n0 = alpha; n1 = 0; n2 = -alpha; d0 = 1 + alpha; d1 = -2 * cosW; d2 = 1 - alpha; break;
            case NOTCH: n0 = 1; n1 = -2 * cosW; n2 = 1; d0 = 1 + alpha; d1 = -2 * cosW; d2 = 1 - alpha; break;
            default: n0 = (1 - cosW) / 2; n1 = 1 - cosW; n2 = (1 - cosW) / 2; d0 = 1 + alpha; d1 = -2 * cosW; d2 = 1 - alpha; break;
        }

        b0 = n0 / d0;
        b1 = n1 / d0;
        b2 = n2 / d0;
        a1 = d1 / d0;
        a2 = d2 / d0;
    }

    public double ProcessSample(double input)
    {
        final double output = b0 * input + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = input;
        y2 = y1;
        y1 = output;
        return output;
    }

    public void Reset()
    {
        x1 = x2 = y1 = y2 = 0.0;
    }
}
