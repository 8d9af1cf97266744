package korvale.core;

/** A linear fader on a module's panel, vertical or horizontal. */
public class KorvaleSlider extends KorvaleComponent
{
}
