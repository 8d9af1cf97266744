package korvale.core;

/** A surface on a module's panel that the module paints. */
public class KorvaleCanvas extends KorvaleComponent
{
}
