package korvale.core;

/** A surface on a module's panel that the module paints. */
public class KorvaleCanvas extends KorvaleComponent
{
    private final int canvasWidth;
    private final int canvasHeight;

    public KorvaleCanvas(String name, String displayName, KorvaleModule module, int width, int height)
    {
        Attach(name, displayName, module);
        canvasWidth = width;
        canvasHeight = height;
    }

    public int GetCanvasWidth()
    {
        return canvasWidth;
    }

    public int GetCanvasHeight()
    {
        return canvasHeight;
    }
}
