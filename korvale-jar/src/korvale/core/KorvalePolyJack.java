package korvale.core;

/** A polyphonic input or output jack on a module's panel. */
public class KorvalePolyJack extends KorvaleComponent
{
    private final Jack.JackType jackType;

    public KorvalePolyJack(String name, String displayName, KorvaleModule module, Jack.JackType type)
    {
        Attach(name, displayName, module);
        jackType = type;
    }

    public Jack.JackType GetJackType()
    {
        return jackType;
    }
}
