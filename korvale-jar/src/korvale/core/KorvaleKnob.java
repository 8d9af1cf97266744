package korvale.core;

/** A rotary knob on a module's panel; the host tells it of every value the user sets. */
public class KorvaleKnob extends KorvaleComponent
{
    private double value;

    public KorvaleKnob(String name, String displayName, KorvaleModule module, double minimum, double maximum,
                       double defaultValue)
    {
        Attach(name, displayName, module);
        value = defaultValue;
        componentID = CreateKnobGUIObject(module.moduleID, minimum, maximum, defaultValue);
    }

    public double GetValue()
    {
        return value;
    }

    /** Called by the host with the knob's new value; the module hears it as Knob_Changed. */
    public void SetValue(double newValue, boolean notify)
    {
        value = newValue;
        NotifyModule(ModuleNotifications.Knob_Changed, newValue, 0, null);
    }

    protected native long CreateKnobGUIObject(long moduleID, double minimum, double maximum, double defaultValue);
    public native void SetKnobRange(double minimum, double maximum, double defaultValue, boolean levelsFromCenter,
                                    int steps);
    public native void SetKnobParams(float startAngle, float endAngle);
    public native void SetDialRingSkin(String name);
    public native void SetMouseSensitivity(double sensitivity);
    protected native void _SetRingSkin(String name);
    protected native void _SetKnobAdjustsRing(boolean adjusts);
    protected native void _SetRingValue(double value);
    protected native void _SetRangeSkewValue(double skew, boolean symmetric);
    protected native void _SetMidpointValue(double midpoint);
}
