package korvale.core;

/**
 * A surface on a module's panel that the module paints: whenever the host draws an area of it,
 * it asks GetPixelDataRect for that area's pixels. In high density the surface has two pixels
 * per point each way.
 */
public class KorvaleCanvas extends KorvaleComponent
{
    public KorvaleCanvas(String name, String displayName, KorvaleModule module, int width, int height)
    {
        Attach(name, displayName, module);
        componentID = CreateImageGUIObject(module.moduleID, width, height);
    }

    /**
     * Fills pixels with the area from (left, top) to (right, bottom), both exclusive at the end:
     * four ints a pixel (red, green, blue, alpha, 0 to 255, not premultiplied), rows from the
     * top, each from the left, from element 0 on. May be called on a thread of the host.
     */
    public void GetPixelDataRect(int[] pixels, int left, int top, int right, int bottom)
    {
    }

    @Override
    public void SetHighDensity(boolean highDensity)
    {
        _SetHighDensity(highDensity);
    }

    protected native long CreateImageGUIObject(long moduleID, int width, int height);

    /** Has the whole surface drawn again. */
    public native void Invalidate();

    /** Has an area drawn again; a width and height of 0 mean the whole surface. */
    public native void InvalidateRect(int x, int y, int width, int height);

    protected native void _SetHighDensity(boolean highDensity);
}
