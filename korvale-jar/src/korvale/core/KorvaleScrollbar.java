package korvale.core;

import java.awt.Color;

/** A scroll bar on a module's panel; the module hears each position the user scrolls to. */
public class KorvaleScrollbar extends KorvaleComponent
{
    private int position;

    public KorvaleScrollbar(String name, String displayName, KorvaleModule module, boolean vertical,
                            boolean autoHide)
    {
        Attach(name, displayName, module);
        componentID = CreateScrollbarGUIObject(module.moduleID, vertical, autoHide);
    }

    public int GetPosition()
    {
        return position;
    }

    /** Called by the host with the start of the visible range; the module hears it as Scrollbar_Position. */
    public void OnChange(int newPosition)
    {
        position = newPosition;
        NotifyModule(ModuleNotifications.Scrollbar_Position, 0, newPosition, null);
    }

    public void SetRange(int minimum, int maximum)
    {
        _SetRange(minimum, maximum);
    }

    /** The length of the visible range. */
    public void SetThumbSize(int size)
    {
        _SetThumbSize(size);
    }

    public void SetSingleStepSize(int size)
    {
        _SetSingleStepSize(size);
    }

    /** Moves the visible range without a Scrollbar_Position notification. */
    public void ScrollTo(int newPosition)
    {
        position = newPosition;
        _ScrollTo(newPosition);
    }

    public void SetThumbColor(Color colour)
    {
        _SetThumbColor(colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha());
    }

    public void SetBackgroundColor(Color colour)
    {
        _SetBackgroundColor(colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha());
    }

    /** The thumb colour by its components, each 0 to 255. */
    public void SetThumbColor(int red, int green, int blue, int alpha)
    {
        _SetThumbColor(red, green, blue, alpha);
    }

    /** The track colour by its components, each 0 to 255. */
    public void SetBackgroundColor(int red, int green, int blue, int alpha)
    {
        _SetBackgroundColor(red, green, blue, alpha);
    }

    public void SetThumbCornerSize(double size)
    {
        _SetThumbCornerSize(size);
    }

    protected native long CreateScrollbarGUIObject(long moduleID, boolean vertical, boolean autoHide);
    protected native void _SetRange(int minimum, int maximum);
    protected native void _SetThumbSize(int size);
    protected native void _SetSingleStepSize(int size);
    protected native void _ScrollTo(int position);
    protected native void _SetThumbColor(int red, int green, int blue, int alpha);
    protected native void _SetBackgroundColor(int red, int green, int blue, int alpha);
    protected native void _SetThumbCornerSize(double size);
}
