package korvale.core;

/** A light on a module's panel; its brightness is the component value, 0 to 1. */
public class KorvaleLED extends KorvaleComponent
{
    public KorvaleLED(String name, String displayName, KorvaleModule module)
    {
        Attach(name, displayName, module);
        componentID = CreateLEDGUIObject(module.moduleID);
    }

    /** Sets the brightness, 0 (off) to 1 (fully on). */
    public void SetValue(double value)
    {
        UpdateGUIValue(value);
    }

    protected native long CreateLEDGUIObject(long moduleID);

    /** Lights the LED at its last brightness for that many milliseconds, once. */
    public native void SetMomentaryBlink(int milliseconds);

    /** Lights the LED for litTime milliseconds at the start of every period. */
    public native void SetBlinkEvery(int period, int litTime);

    public native void SetStopBlinking();
}
