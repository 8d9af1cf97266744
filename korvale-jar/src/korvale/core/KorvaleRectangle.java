package korvale.core;

import java.awt.Color;

/** A rectangle drawn on a module's panel, with an optional border and rounded corners. */
public class KorvaleRectangle extends KorvaleComponent
{
    public KorvaleRectangle(String name, String displayName, KorvaleModule module)
    {
        Attach(name, displayName, module);
        componentID = CreateRectangleGUIObject(module.moduleID);
    }

    public void SetRectangleColor(Color colour)
    {
        SetRectangleColor(colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha());
    }

    public void SetBorderColor(Color colour)
    {
        SetBorderColor(colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha());
    }

    public void SetRectangleColor(int red, int green, int blue, int alpha)
    {
        SetRectangleColorNative(red, green, blue, alpha);
    }

    public void SetBorderColor(int red, int green, int blue, int alpha)
    {
        SetBorderColorNative(red, green, blue, alpha);
    }

    public void SetBorderSize(int size)
    {
        SetBorderSizeNative(size);
    }

    public void SetCornerSize(int size)
    {
        SetCornerSizeNative(size);
    }

    protected native long CreateRectangleGUIObject(long moduleID);
    protected native void SetRectangleColorNative(int red, int green, int blue, int alpha);
    protected native void SetBorderColorNative(int red, int green, int blue, int alpha);
    protected native void SetBorderSizeNative(int size);
    protected native void SetCornerSizeNative(int size);
}
