package korvale.core;

/** A poly patch cable: the voice values and the voice count of a sample. */
public class KorvalePolyCable extends KorvaleCable
{
    public KorvalePolyCable(KorvaleObjects objects)
    {
        super(objects);
    }

    @Override protected double Carry(Jack from, Jack to)
    {
        double[] source = from.voiceValues, target = to.voiceValues;

        if (source == null || target == null)
            return 0.0;

        int voices = from.numVoices;
        double peak = 0.0;

        for (int v = 0; v < Jack.maxVoices; ++v)
        {
            double carried = source[v];
            target[v] = carried;

            if (v < voices)
                peak = Math.max(peak, Math.abs(carried));
        }

        to.numVoices = voices;
        return peak;
    }
}
