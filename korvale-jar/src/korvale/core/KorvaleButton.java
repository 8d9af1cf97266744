package korvale.core;

/** A push button on a module's panel. */
public class KorvaleButton extends KorvaleComponent
{
}
