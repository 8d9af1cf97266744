package korvale.core;

/**
 * An audio input or output jack on a module's panel: one value a sample, audio or control. An
 * output's value reaches the input at the other end of its cable one sample later.
 */
public class KorvaleAudioJack extends Jack
{
    public KorvaleAudioJack(String name, String displayName, KorvaleModule module, Jack.JackType type)
    {
        super(name, displayName, module, type);
    }

    public Jack.JackType GetJackType()
    {
        return type;
    }

    /** An input's value of the current sample, 0 while unplugged; an output's last set value. */
    public double GetValue()
    {
        return Silent() ? 0.0 : value;
    }

    /** The value an output sends; an input ignores it. */
    public void SetValue(double newValue)
    {
        if (output)
            value = newValue;
    }
}
