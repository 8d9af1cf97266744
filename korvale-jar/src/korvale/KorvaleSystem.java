package korvale;

/** Entry class of the module runtime's Java side. */
public final class KorvaleSystem
{
    private KorvaleSystem()
    {
    }
}
