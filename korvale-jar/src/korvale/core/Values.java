package korvale.core;

/** Constants of the module API. */
public final class Values
{
    /** The version of the module API this runtime implements. */
    public static final int API_VERSION = 40;

    private Values()
    {
    }
}
