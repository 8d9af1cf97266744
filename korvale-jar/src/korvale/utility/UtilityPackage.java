package korvale.utility;

/** Keeps the package present for the module source's import of it; not visible outside it. */
final class UtilityPackage
{
    private UtilityPackage()
    {
    }
}
