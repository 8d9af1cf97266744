package korvale.core;

import java.awt.Color;

/** A line drawn on a module's panel between two points, optionally ending in an arrow head. */
public class KorvaleLine extends KorvaleComponent
{
    private int x, y, width, height;

    public KorvaleLine(String name, String displayName, KorvaleModule module)
    {
        Attach(name, displayName, module);
        componentID = CreateLineGUIObject(module.moduleID);
    }

    /** The colour as the designer writes it. */
    public void SetLineColor(Color colour)
    {
        SetLineColor(colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha());
    }

    /** Called by the host with the line's bounds in its module whenever they are recomputed. */
    public void _SetRectangle(int newX, int newY, int newWidth, int newHeight)
    {
        x = newX;
        y = newY;
        width = newWidth;
        height = newHeight;
    }

    public int GetX() { return x; }
    public int GetY() { return y; }
    public int GetWidth() { return width; }
    public int GetHeight() { return height; }

    public void SetLineColor(int red, int green, int blue, int alpha) { SetLineColorNative(red, green, blue, alpha); }
    public void SetLineWidth(float thickness) { SetLineWidthNative(thickness); }
    public void SetStartPosition(int startX, int startY) { SetStartPositionNative(startX, startY); }
    public void SetEndPosition(int endX, int endY) { SetEndPositionNative(endX, endY); }
    public void SetLinePosition(int startX, int startY, int endX, int endY) { SetPositionNative(startX, startY, endX, endY); }
    public void SetHasArrow(boolean hasArrow) { SetHasArrowNative(hasArrow); }
    public void SetArrowWidth(float arrowWidth) { SetArrowWidthNative(arrowWidth); }
    public void SetArrowLength(float arrowLength) { SetArrowLengthNative(arrowLength); }

    protected native long CreateLineGUIObject(long moduleID);
    protected native void SetLineColorNative(int red, int green, int blue, int alpha);
    protected native void SetLineWidthNative(float thickness);
    protected native void SetStartPositionNative(int x, int y);
    protected native void SetEndPositionNative(int x, int y);
    protected native void SetPositionNative(int startX, int startY, int endX, int endY);
    protected native void SetHasArrowNative(boolean hasArrow);
    protected native void SetArrowWidthNative(float width);
    protected native void SetArrowLengthNative(float length);
}
