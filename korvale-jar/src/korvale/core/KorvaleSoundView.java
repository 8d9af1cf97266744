package korvale.core;

/**
 * A sound shown on a module's panel as its waveform: the part already played in one colour, the
 * rest in another, and while it plays a line at the play position. An interactive view moves the
 * play position to where it is clicked; another lets clicks through to what lies below.
 */
public class KorvaleSoundView extends KorvaleSound
{
    /** @param resolution milliseconds of sound per point of the waveform */
    public KorvaleSoundView(String name, KorvaleModule module, boolean interactive, int resolution)
    {
        Attach(name, name, module);
        componentID = CreateSoundViewObject(module.moduleID, interactive, resolution);
    }

    protected native long CreateSoundViewObject(long moduleID, boolean interactive, int resolution);

    /** Opaque played, unplayed, background and play-indicator colours, red, green and blue each. */
    public native void SetColors(int playedRed, int playedGreen, int playedBlue, int unplayedRed, int unplayedGreen,
                                 int unplayedBlue, int backRed, int backGreen, int backBlue, int indicatorRed,
                                 int indicatorGreen, int indicatorBlue);
    public native void SetPlayedColor(int red, int green, int blue, int alpha);
    public native void SetUnplayedColor(int red, int green, int blue, int alpha);
    public native void SetBackColor(int red, int green, int blue, int alpha);
    public native void SetPlayIndicatorColor(int red, int green, int blue, int alpha);
}
