package korvale.core;

/** A MIDI input or output jack on a module's panel. */
public class KorvaleMidiJack extends KorvaleComponent
{
}
