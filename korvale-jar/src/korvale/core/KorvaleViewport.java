package korvale.core;

/** A scrolled area of a module's panel that holds other components. */
public class KorvaleViewport extends KorvaleComponent
{
}
