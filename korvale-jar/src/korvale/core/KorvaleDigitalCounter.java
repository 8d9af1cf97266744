package korvale.core;

/** A number shown in digits on a module's panel. */
public class KorvaleDigitalCounter extends KorvaleComponent
{
}
