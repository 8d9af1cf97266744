package korvale.core;

/** A rectangle drawn on a module's panel. */
public class KorvaleRectangle extends KorvaleComponent
{
}
