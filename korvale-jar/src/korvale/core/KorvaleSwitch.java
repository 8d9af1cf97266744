package korvale.core;

/** A switch of several positions on a module's panel. */
public class KorvaleSwitch extends KorvaleComponent
{
}
