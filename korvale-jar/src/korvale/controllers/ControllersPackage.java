package korvale.controllers;

/** Keeps the package present for the module source's import of it; not visible outside it. */
final class ControllersPackage
{
    private ControllersPackage()
    {
    }
}
