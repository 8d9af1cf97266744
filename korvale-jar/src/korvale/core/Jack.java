package korvale.core;

/** A jack's kind; the ordinals are the host's jack kinds. */
public final class Jack
{
    public enum JackType
    {
        JackType_AudioInput,
        JackType_AudioOutput,
        JackType_MidiInput,
        JackType_MidiOutput,
        JackType_PolyInput,
        JackType_PolyOutput
    }

    private Jack()
    {
    }
}
