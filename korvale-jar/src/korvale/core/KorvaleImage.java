package korvale.core;

/** A still or animated picture on a module's panel. */
public class KorvaleImage extends KorvaleComponent
{
}
