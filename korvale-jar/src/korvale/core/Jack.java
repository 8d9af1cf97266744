package korvale.core;

/**
 * One socket of a module's panel strip. An output jack's value is what its module wrote in the
 * last sample; a cable carries it to the input jack at its other end (see KorvaleCable).
 */
public class Jack extends KorvaleComponent
{
    /** A jack's kind; the ordinals are the host's jack kinds. */
    public enum JackType
    {
        JackType_AudioInput,
        JackType_AudioOutput,
        JackType_MidiInput,
        JackType_MidiOutput,
        JackType_PolyInput,
        JackType_PolyOutput
    }

    public final JackType type;

    /** The value read by an input jack's module, or written by an output jack's module. */
    public double value;

    /** The plugged cable, or null. */
    protected KorvaleCable cable;

    public Jack(JackType type)
    {
        this.type = type;
    }

    public boolean IsOutput()
    {
        return (type.ordinal() & 1) == 1;
    }

    /** Called by the host when a cable is plugged into the jack. */
    public void Connect(KorvaleCable newCable)
    {
        cable = newCable;

        if (newCable != null)
            newCable.Attach(this);
    }

    /** Called by the host when the jack's cable is pulled out. */
    public void Disconnect()
    {
        if (cable != null)
            cable.Detach(this);

        cable = null;

        if (!IsOutput())
            value = 0.0;
    }

    public boolean IsConnected()
    {
        return cable != null;
    }
}
