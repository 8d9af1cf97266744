package korvale.core;

/** A text on a module's panel, fixed or editable. */
public class KorvaleLabel extends KorvaleComponent
{
}
