package korvale.processors;

/** Keeps the package present for the module source's import of it; not visible outside it. */
final class ProcessorsPackage
{
    private ProcessorsPackage()
    {
    }
}
