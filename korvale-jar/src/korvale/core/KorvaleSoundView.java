package korvale.core;

/** The waveform of a sound on a module's panel. */
public class KorvaleSoundView extends KorvaleComponent
{
}
