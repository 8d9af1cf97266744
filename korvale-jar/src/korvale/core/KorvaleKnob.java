package korvale.core;

/** A rotary knob on a module's panel; the host tells it of every value the user sets. */
public class KorvaleKnob extends KorvaleComponent
{
    private double value;
    private String units = "";
    private boolean displayInPercent;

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

    /** The range, the value to start at and return to, where the ring is lit from, and the number of
        positions (0 turns continuously). */
    public void SetRange(double minimum, double maximum, double defaultValue, boolean levelsFromCenter, int steps)
    {
        SetKnobRange(minimum, maximum, defaultValue, levelsFromCenter, steps);
    }

    /** The module's dial-ring skin of that name; an unknown name changes nothing. */
    public void SetRingSkin(String name)
    {
        _SetRingSkin(name);
    }

    /** Whether the ring follows the knob's value or shows a level set with SetRingValue. */
    public void SetKnobAdjustsRing(boolean adjusts)
    {
        _SetKnobAdjustsRing(adjusts);
    }

    public void SetRingValue(double value)
    {
        _SetRingValue(value);
    }

    public void SetRangeSkewValue(double skew, boolean symmetric)
    {
        _SetRangeSkewValue(skew, symmetric);
    }

    /** Skews the range so that this value lies in the middle of the travel. */
    public void SetMidpointValue(double midpoint)
    {
        _SetMidpointValue(midpoint);
    }

    /** The units the module names the knob's value in. */
    public void SetUnits(String newUnits)
    {
        units = newUnits;
    }

    public String GetUnits()
    {
        return units;
    }

    /** Whether the module shows the knob's value as a percentage. */
    public void DisplayValueInPercent(boolean inPercent)
    {
        displayInPercent = inPercent;
    }

    public boolean IsValueDisplayedInPercent()
    {
        return displayInPercent;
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
