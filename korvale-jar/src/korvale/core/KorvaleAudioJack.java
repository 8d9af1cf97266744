package korvale.core;

/** An audio input or output jack on a module's panel. */
public class KorvaleAudioJack extends KorvaleComponent
{
}
