package korvale.core;

/** An audio input or output jack on a module's panel. */
public class KorvaleAudioJack extends KorvaleComponent
{
    private final Jack.JackType jackType;

    public KorvaleAudioJack(String name, String displayName, KorvaleModule module, Jack.JackType type)
    {
        Attach(name, displayName, module);
        jackType = type;
    }

    public Jack.JackType GetJackType()
    {
        return jackType;
    }
}
