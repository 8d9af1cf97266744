package korvale.core;

/** A level meter on a module's panel. */
public class KorvaleVUMeter extends KorvaleComponent
{
}
