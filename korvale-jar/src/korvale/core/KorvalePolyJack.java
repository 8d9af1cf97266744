package korvale.core;

/** A polyphonic input or output jack on a module's panel. */
public class KorvalePolyJack extends KorvaleComponent
{
}
