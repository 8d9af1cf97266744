package korvale.core;

import java.awt.Color;

/** A rectangle drawn on a module's panel: a fill, a border and rounded corners. */
public class KorvaleRectangle extends KorvaleComponent
{
    private Color fillColor = new Color(165, 165, 165, 255);
    private Color borderColor = new Color(35, 35, 35, 255);
    private int borderSize;
    private int cornerSize;

    public KorvaleRectangle(String name, String displayName, KorvaleModule module)
    {
        Attach(name, displayName, module);
    }

    public void SetRectangleColor(Color colour)
    {
        fillColor = colour;
    }

    public Color GetRectangleColor()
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

    public void SetCornerSize(int size)
    {
        cornerSize = size;
    }

    public int GetCornerSize()
    {
        return cornerSize;
    }
}
