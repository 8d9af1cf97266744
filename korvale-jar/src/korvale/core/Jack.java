package korvale.core;

/**
 * One socket of a module's panel or strip. An output jack holds what its module wrote in the
 * last sample; a cable carries it to the input jack at its other end (see KorvaleCable). Audio
 * jacks carry one value, poly jacks up to 16 voice values and their count, MIDI jacks the short
 * messages of one sample. The classes the designer writes (KorvaleAudioJack, KorvalePolyJack,
 * KorvaleMidiJack) read and write these through their own methods.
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

    public static final int maxVoices = KorvaleRack.maxPolyVoices;
    public static final int maxMidiMessages = KorvaleRack.maxMidiMessagesPerSample;

    public final JackType type;

    /** The value read by an input jack's module, or written by an output jack's module. */
    public double value;

    // A poly jack's voice values and how many of them it carries; no array for other kinds.
    final double[] voiceValues;
    int numVoices;

    // A MIDI jack's messages of one sample, three ints each (status, data 1, data 2); no array
    // for other kinds. An output's messages belong to the rack sample midiSample.
    final int[] midiMessages;
    int numMidiMessages;
    long midiSample = Long.MIN_VALUE;

    final boolean output;

    /** The plugged cable, or null; set on the message thread, read by the sample loop. */
    protected volatile KorvaleCable cable;

    /** A jack without a host object (nothing can plug into it). */
    public Jack(JackType type)
    {
        this.type = type;
        output = type != null && (type.ordinal() & 1) == 1;
        voiceValues = type == JackType.JackType_PolyInput || type == JackType.JackType_PolyOutput
                          ? new double[maxVoices]
                          : null;
        midiMessages = type == JackType.JackType_MidiInput || type == JackType.JackType_MidiOutput
                           ? new int[3 * maxMidiMessages]
                           : null;
    }

    /** A jack on a module's panel named once for both its names. */
    public Jack(String name, KorvaleModule module, JackType type)
    {
        this(name, name, module, type);
    }

    /** A jack on a module's panel; the host makes its one socket of the given kind. */
    public Jack(String name, String displayName, KorvaleModule module, JackType type)
    {
        this(type);
        Attach(name, displayName, module);
        componentID = CreateJackGUIObject(module.moduleID, type);
    }

    public boolean IsOutput()
    {
        return output;
    }

    /** Called by the host when a cable is plugged into the jack; the module hears Jack_Connected. */
    public void Connect(KorvaleCable newCable)
    {
        cable = newCable;

        if (newCable != null)
        {
            newCable.Attach(this);
            NotifyModule(ModuleNotifications.Jack_Connected, 0.0, newCable.componentID, null);
        }
    }

    /** Called by the host when the jack's cable is pulled out; an input falls silent. */
    public void Disconnect()
    {
        KorvaleCable old = cable;
        cable = null;

        if (old != null)
            old.Detach(this);

        if (!output)
        {
            value = 0.0;
            numVoices = 0;
            numMidiMessages = 0;
        }

        if (old != null)
            NotifyModule(ModuleNotifications.Jack_Disconnected, 0.0, 0, null);
    }

    public boolean IsConnected()
    {
        return cable != null;
    }

    /** What a module reads: an unplugged input carries nothing. */
    final boolean Silent()
    {
        return !output && cable == null;
    }

    protected native long CreateJackGUIObject(long moduleID, JackType type);

    /** Hands the jack's socket to a strip's host object. */
    protected native void AddToMultiJack(MultiJack multiJack);
}
