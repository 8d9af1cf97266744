package korvale.core;

/** A light on a module's panel. */
public class KorvaleLED extends KorvaleComponent
{
}
