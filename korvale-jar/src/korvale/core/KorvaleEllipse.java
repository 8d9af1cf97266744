package korvale.core;

import java.awt.Color;

/** An ellipse drawn on a module's panel: a fill and a border. */
public class KorvaleEllipse extends KorvaleComponent
{
    private Color fillColor = new Color(165, 165, 165, 255);
    private Color borderColor = new Color(35, 35, 35, 255);
    private int borderSize;

    public KorvaleEllipse(String name, String displayName, KorvaleModule module)
    {
        Attach(name, displayName, module);
    }

    public void SetEllipseColor(Color colour)
    {
        fillColor = colour;
    }

    public Color GetEllipseColor()
    {
        return fillColor;
    }

    public void SetBorderColor(Color colour)
    {
        borderColor = colour;
    }

    public Color GetBorderColor()
    {
        return borderColor;
    }

    public void SetBorderSize(int size)
    {
        borderSize = size;
    }

    public int GetBorderSize()
    {
        return borderSize;
    }
}
