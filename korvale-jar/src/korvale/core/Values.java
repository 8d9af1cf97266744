package korvale.core;

/** Constants of the module API, and the reading of typed values. */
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

    /**
     * The number a user typed for a value: the decimal number at the start of the text (after
     * blanks), with an optional sign, fraction and exponent; what follows it, such as a unit, is
     * ignored. A text that does not start with a number gives 0.
     */
    public static double ParseStringToDouble(String text)
    {
        if (text == null)
            return 0.0;

        String s = text.trim();
        int end = 0;
        int length = s.length();

        if (end < length && (s.charAt(end) == '+' || s.charAt(end) == '-'))
            ++end;

        int digits = 0;

        while (end < length && Character.isDigit(s.charAt(end)))
        {
            ++end;
            ++digits;
        }

        if (end < length && s.charAt(end) == '.')
        {
            ++end;

            while (end < length && Character.isDigit(s.charAt(end)))
            {
                ++end;
                ++digits;
            }
        }

        if (digits == 0)
            return 0.0;

        // An exponent counts only when digits follow it.
        if (end < length && (s.charAt(end) == 'e' || s.charAt(end) == 'E'))
        {
            int exponent = end + 1;

            if (exponent < length && (s.charAt(exponent) == '+' || s.charAt(exponent) == '-'))
                ++exponent;

            if (exponent < length && Character.isDigit(s.charAt(exponent)))
            {
                end = exponent;

                while (end < length && Character.isDigit(s.charAt(end)))
                    ++end;
            }
        }

        try
        {
            return Double.parseDouble(s.substring(0, end));
        }
        catch (NumberFormatException e)
        {
            return 0.0;
        }
    }

    private Values()
    {
    }
}
