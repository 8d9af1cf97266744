package korvale.core;

/** A MIDI input or output jack on a module's panel. */
public class KorvaleMidiJack extends KorvaleComponent
{
    private final Jack.JackType jackType;

    public KorvaleMidiJack(String name, String displayName, KorvaleModule module, Jack.JackType type)
    {
        Attach(name, displayName, module);
        jackType = type;
    }

    public Jack.JackType GetJackType()
    {
        return jackType;
    }
}
