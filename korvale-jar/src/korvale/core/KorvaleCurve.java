package korvale.core;

/** A curve on a module's panel that the user can edit. */
public class KorvaleCurve extends KorvaleComponent
{
}
