package korvale.core;

/** A line drawn on a module's panel. */
public class KorvaleLine extends KorvaleComponent
{
}
