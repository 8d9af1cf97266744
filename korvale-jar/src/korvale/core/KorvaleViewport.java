package korvale.core;

/** A scrolling, zoomable window on a module's panel that holds other components. */
public class KorvaleViewport extends KorvaleComponent
{
    public KorvaleViewport(String name, String displayName, KorvaleModule module)
    {
        Attach(name, displayName, module);
        componentID = CreateViewportGUIObject(module.moduleID);
    }

    /** Moves a component into the viewed area at (x, y); false when it cannot be shown there. */
    public boolean AddKorvaleComponent(KorvaleComponent component, int x, int y)
    {
        return AddZeKorvaleComponent(component, x, y);
    }

    protected native long CreateViewportGUIObject(long moduleID);
    protected native boolean AddZeKorvaleComponent(KorvaleComponent component, int x, int y);
    public native void RemoveKorvaleComponent(KorvaleComponent component);
    public native int NumKorvaleComponents();
    public native KorvaleComponent GetKorvaleComponent(int index);
    public native void SetViewedSize(int width, int height);
    public native int GetViewedWidth();
    public native int GetViewedHeight();
    public native void SetViewedPosition(int x, int y);
    public native int GetViewedPositionX();
    public native int GetViewedPositionY();
    public native void SetShowScrollbarsIfNeeded(boolean vertical, boolean horizontal);
    public native void SetScrollThickness(int thickness);
    public native int GetScrollThickness();
    public native boolean CanScrollVertically();
    public native boolean CanScrollHorizontally();
    public native void SetScrollSingleStep(int xStep, int yStep);
    public native void SetZoom(float factor);
    public native void SetVerticalZoom(float factor);
    public native void SetHorizontalZoom(float factor);
    public native float GetVerticalZoom();
    public native float GetHorizontalZoom();
    public native void SetBackgroundColor(int red, int green, int blue);
    public native void SetScrollBackColor(int red, int green, int blue);
    public native void SetScrollTrackColor(int red, int green, int blue);
    public native void SetScrollThumbColor(int red, int green, int blue);
}
