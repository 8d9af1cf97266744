package korvale.core;

import java.awt.Color;

/** An ellipse drawn on a module's panel, with an optional border. */
public class KorvaleEllipse extends KorvaleComponent
{
    public KorvaleEllipse(String name, String displayName, KorvaleModule module)
    {
        Attach(name, displayName, module);
        componentID = CreateEllipseGUIObject(module.moduleID);
    }

    public void SetEllipseColor(Color colour)
    {
        SetEllipseColor(colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha());
    }

    public void SetBorderColor(Color colour)
    {
        SetBorderColor(colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha());
    }

    public void SetEllipseColor(int red, int green, int blue, int alpha)
    {
        SetEllipseColorNative(red, green, blue, alpha);
    }

    public void SetBorderColor(int red, int green, int blue, int alpha)
    {
        SetBorderColorNative(red, green, blue, alpha);
    }

    public void SetBorderSize(int size)
    {
        SetBorderSizeNative(size);
    }

    protected native long CreateEllipseGUIObject(long moduleID);
    protected native void SetEllipseColorNative(int red, int green, int blue, int alpha);
    protected native void SetBorderColorNative(int red, int green, int blue, int alpha);
    protected native void SetBorderSizeNative(int size);
}
