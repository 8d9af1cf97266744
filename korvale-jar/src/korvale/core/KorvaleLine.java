package korvale.core;

import java.awt.Color;

/** A line drawn on a module's panel, from a start point to an end point, with an optional arrow head. */
public class KorvaleLine extends KorvaleComponent
{
    private Color lineColor = new Color(165, 165, 165, 255);
    private float lineWidth;
    private int startX, startY, endX, endY;
    private boolean hasArrow;
    private float arrowWidth, arrowLength;

    public KorvaleLine(String name, String displayName, KorvaleModule module)
    {
        Attach(name, displayName, module);
    }

    public void SetLineColor(Color colour)
    {
        lineColor = colour;
    }

    public Color GetLineColor()
    {
        return lineColor;
    }

    public void SetLineWidth(float width)
    {
        lineWidth = width;
    }

    public float GetLineWidth()
    {
        return lineWidth;
    }

    /** Panel coordinates of the start point. */
    public void SetStartPosition(int x, int y)
    {
        startX = x;
        startY = y;
    }

    /** Panel coordinates of the end point, where the arrow head points. */
    public void SetEndPosition(int x, int y)
    {
        endX = x;
        endY = y;
    }

    public int GetStartX()
    {
        return startX;
    }

    public int GetStartY()
    {
        return startY;
    }

    public int GetEndX()
    {
        return endX;
    }

    public int GetEndY()
    {
        return endY;
    }

    public void SetHasArrow(boolean arrow)
    {
        hasArrow = arrow;
    }

    public boolean HasArrow()
    {
        return hasArrow;
    }

    public void SetArrowWidth(float width)
    {
        arrowWidth = width;
    }

    public void SetArrowLength(float length)
    {
        arrowLength = length;
    }

    public float GetArrowWidth()
    {
        return arrowWidth;
    }

    public float GetArrowLength()
    {
        return arrowLength;
    }
}
