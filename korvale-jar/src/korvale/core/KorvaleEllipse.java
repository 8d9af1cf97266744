package korvale.core;

/** An ellipse drawn on a module's panel. */
public class KorvaleEllipse extends KorvaleComponent
{
}
