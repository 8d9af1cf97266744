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

    /** A jack without a host object (nothing can plug into it). */
    public Jack(JackType type)
    {
        this.type = type;
    }

    /** A jack on a module's panel; the host makes its socket. */
    public Jack(String name, KorvaleModule module, JackType type)
    {
        this.type = type;
        Attach(name, name, module);
        componentID = CreateJackGUIObject(module.moduleID, type);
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

    protected native long CreateJackGUIObject(long moduleID, JackType type);

    /** Hands the jack's socket to a strip's host object. */
    protected native void AddToMultiJack(MultiJack multiJack);
}
