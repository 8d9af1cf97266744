package korvale.core;

/** A button on a module's panel that stays on or off. */
public class KorvaleToggle extends KorvaleComponent
{
}
