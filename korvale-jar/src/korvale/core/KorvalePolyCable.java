package korvale.core;

/** A poly patch cable. */
public class KorvalePolyCable extends KorvaleCable
{
    public KorvalePolyCable(KorvaleObjects objects)
    {
        super(objects);
    }
}
