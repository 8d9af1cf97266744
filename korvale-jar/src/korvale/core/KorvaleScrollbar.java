package korvale.core;

/** A scroll bar on a module's panel. */
public class KorvaleScrollbar extends KorvaleComponent
{
}
