package korvale.core;

/** A level meter with a needle on a module's panel. */
public class KorvaleAnalogVUMeter extends KorvaleComponent
{
}
