package korvale.core;

/** A MIDI patch cable. */
public class KorvaleMidiCable extends KorvaleCable
{
    public KorvaleMidiCable(KorvaleObjects objects)
    {
        super(objects);
    }
}
