package korvale.core;

import java.awt.Color;

/**
 * A push button on a module's panel: 1 while held, 0 otherwise. In drag mode a press and drag
 * sweeps over the module's other drag-mode buttons; the module hears each step of the sweep.
 */
public class KorvaleButton extends KorvaleComponent
{
    /** Text placement, in the order the host reads it. */
    public enum Justification
    {
        Left,
        Right,
        HorizCentered,
        Top,
        Bottom,
        VertCentered,
        HorizJustified,
        Centered,
        CenteredLeft,
        CenteredRight,
        CenteredTop,
        CenteredBottom,
        TopLeft,
        TopRight,
        BottomLeft,
        BottomRight
    }

    /** The visual states that overlays and text colours are given for. */
    public enum ButtonState
    {
        Normal,
        Hover,
        Pushed,
        Disabled
    }

    protected double value;

    public KorvaleButton(String name, String displayName, KorvaleModule module)
    {
        Attach(name, displayName, module);
        componentID = CreateButtonGUIObject(module.moduleID);
    }

    /** For subclasses that create a host object of their own. */
    protected KorvaleButton()
    {
    }

    public double GetValue()
    {
        return value;
    }

    /** Called by the host with the button's new value; the module hears it as Button_Changed. */
    public void SetValue(double newValue, boolean notify)
    {
        value = newValue;
        NotifyModule(ModuleNotifications.Button_Changed, newValue, 0, null);
    }

    /** Called by the host when a drag-mode sweep starts on this button. */
    public void OnDragStart()
    {
        NotifyModule(ModuleNotifications.Control_DragStart, 0, 0, null);
    }

    /** Called by the host when a sweep started on another button reaches this one. */
    public void OnDragOn(KorvaleButton pressed)
    {
        NotifyModule(ModuleNotifications.Control_DragOn, 0, 0, pressed);
    }

    public void OnDragOff(KorvaleButton pressed)
    {
        NotifyModule(ModuleNotifications.Control_DragOff, 0, 0, pressed);
    }

    public void OnDragEnd()
    {
        NotifyModule(ModuleNotifications.Control_DragEnd, 0, 0, null);
    }

    public void SetImageOverlay(String imageName)
    {
        _SetImageOverlay(imageName);
    }

    public void SetButtonStateImageOverlay(String imageName, ButtonState state)
    {
        _SetButtonStateImageOverlay(imageName, state.ordinal());
    }

    public void SetAutoRepeat(boolean on)
    {
        _SetAutoRepeat(on);
    }

    public void ShowOverlay(boolean show)
    {
        _ShowOverlay(show);
    }

    /** Where overlays go; a width of 0 centres them on the button. */
    public void SetOverlayArea(int x, int y, int width, int height)
    {
        _SetOverlayArea(x, y, width, height);
    }

    public void SetOverlayTextFont(String typefaceName, int height, boolean bold, boolean italic)
    {
        _SetOverlayTextFont(typefaceName, height, bold, italic);
    }

    public void SetOverlayText(String text)
    {
        _SetOverlayText(text);
    }

    public void SetOverlayTextJustification(Justification justification)
    {
        _SetOverlayTextJustification(justification);
    }

    public void SetOverlayTextColor(Color colour)
    {
        _SetOverlayTextColor(colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha());
    }

    /** A state's text colour; a transparent one gives the state the normal colour again. */
    public void SetOverlayStateTextColor(Color colour, ButtonState state)
    {
        _SetOverlayStateTextColor(colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha(),
                                  state.ordinal());
    }

    public void SetDragMode(boolean on)
    {
        _SetDragMode(on);
    }

    protected native long CreateButtonGUIObject(long moduleID);
    protected native void _SetImageOverlay(String imageName);
    protected native void _SetButtonStateImageOverlay(String imageName, int state);
    protected native void _SetAutoRepeat(boolean on);
    protected native void _ShowOverlay(boolean show);
    protected native void _SetOverlayArea(int x, int y, int width, int height);
    protected native void _SetOverlayTextFont(String typefaceName, int height, boolean bold, boolean italic);
    protected native void _SetOverlayText(String text);
    protected native void _SetOverlayTextJustification(Justification justification);
    protected native void _SetOverlayTextColor(int red, int green, int blue, int alpha);
    protected native void _SetOverlayStateTextColor(int red, int green, int blue, int alpha, int state);
    protected native void _SetDragMode(boolean on);
}
