package korvale.core;

/**
 * A polyphonic input or output jack on a module's panel: up to 16 voice values a sample and the
 * number of voices in use. An output's voices reach the input at the other end of its cable one
 * sample later; an output carries no voices until its module sets their number.
 */
public class KorvalePolyJack extends Jack
{
    public KorvalePolyJack(String name, String displayName, KorvaleModule module, Jack.JackType type)
    {
        super(name, displayName, module, type);
    }

    public Jack.JackType GetJackType()
    {
        return type;
    }

    /** The value of one voice, 0 to 15; 0 for another index, for a jack of another kind and for an unplugged input. */
    public double GetVoiceValue(int voice)
    {
        if (voiceValues == null || voice < 0 || voice >= maxVoices || Silent())
            return 0.0;

        return voiceValues[voice];
    }

    /** Sets the value an output sends for one voice, 0 to 15; other indexes and inputs are ignored. */
    public void SetVoiceValue(int voice, double newValue)
    {
        if (output && voiceValues != null && voice >= 0 && voice < maxVoices)
            voiceValues[voice] = newValue;
    }

    /** The number of voices the jack carries: 0 to 16, 0 for an unplugged input. */
    public int GetNumVoices()
    {
        return Silent() ? 0 : numVoices;
    }

    /** Sets the number of voices an output sends, kept within 0 to 16; an input ignores it. */
    public void SetNumVoices(int voices)
    {
        if (output && voiceValues != null)
            numVoices = Math.max(0, Math.min(maxVoices, voices));
    }
}
