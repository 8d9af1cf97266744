package korvale.effects;

/** Keeps the package present for the module source's import of it; not visible outside it. */
final class EffectsPackage
{
    private EffectsPackage()
    {
    }
}
