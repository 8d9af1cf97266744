package korvale.core;

/** An audio patch cable: one value a sample. */
public class KorvaleAudioCable extends KorvaleCable
{
    public KorvaleAudioCable(KorvaleObjects objects)
    {
        super(objects);
    }

    @Override protected double Carry(Jack from, Jack to)
    {
        double carried = from.value;
        to.value = carried;
        return Math.abs(carried);
    }
}
