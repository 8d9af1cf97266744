package korvale.core;

/** A linear fader on a module's panel, vertical or horizontal; the module hears each value the user sets. */
public class KorvaleSlider extends KorvaleComponent
{
    private double value;
    private String units = "";
    private boolean displayInPercent;

    public KorvaleSlider(String name, String displayName, KorvaleModule module, boolean vertical, double minimum,
                         double maximum, double defaultValue, int numStops)
    {
        Attach(name, displayName, module);
        value = defaultValue;
        componentID = CreateSliderGUIObject(module.moduleID, vertical, minimum, maximum, defaultValue, numStops);
    }

    public double GetValue()
    {
        return value;
    }

    /** Called by the host with the slider's new value; the module hears it as Slider_Changed. */
    public void SetValue(double newValue, boolean notify)
    {
        value = newValue;
        NotifyModule(ModuleNotifications.Slider_Changed, newValue, 0, null);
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

    /** Pixels at the minimum end of the track where no track picture is drawn. */
    public void SetRangeMinBlankPixels(int pixels)
    {
        _SetRangeMinBlankPixels(pixels);
    }

    public void SetRangeMaxBlankPixels(int pixels)
    {
        _SetRangeMaxBlankPixels(pixels);
    }

    /** The units the module names the slider's value in. */
    public void SetUnits(String newUnits)
    {
        units = newUnits;
    }

    public String GetUnits()
    {
        return units;
    }

    /** Whether the module shows the slider's value as a percentage. */
    public void DisplayValueInPercent(boolean inPercent)
    {
        displayInPercent = inPercent;
    }

    public boolean IsValueDisplayedInPercent()
    {
        return displayInPercent;
    }

    protected native long CreateSliderGUIObject(long moduleID, boolean vertical, double minimum, double maximum,
                                                double defaultValue, int numStops);
    public native void SetSliderRange(double minimum, double maximum, double defaultValue, int numStops);
    public native void SetMouseDownRelativeDragMode(boolean relative);
    public native void SetMouseSensitivity(double sensitivity);
    public native void SetSliderSize(int width, int height);
    public native void SetTrackSize(int size);
    protected native void _SetRangeSkewValue(double skew, boolean symmetric);
    protected native void _SetMidpointValue(double midpoint);
    protected native void _SetRangeMinBlankPixels(int pixels);
    protected native void _SetRangeMaxBlankPixels(int pixels);
}
