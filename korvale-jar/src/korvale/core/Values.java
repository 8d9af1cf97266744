package korvale.core;

/** Constants of the module API. */
public final class Values
{
    /** The version of the module API this runtime implements. */
    public static final int API_VERSION = 40;

    /** The rate at which the host runs every module, in samples per second. */
    public static final double SampleRate = 48000.0;

    /** The length of one sample, and the number of samples in one millisecond. */
    public static final double MsPerSample = 1000.0 / SampleRate;
    public static final double SamplesPerMs = SampleRate / 1000.0;

    public static final double PI = Math.PI;
    public static final double HALF_PI = Math.PI / 2.0;

    private Values()
    {
    }
}
