package korvale.core;

/** An audio patch cable. */
public class KorvaleAudioCable extends KorvaleCable
{
    public KorvaleAudioCable(KorvaleObjects objects)
    {
        super(objects);
    }
}
