package korvale.core;

/** Base of every object on a module's panel that has a native counterpart in the host. */
public class KorvaleComponent
{
    /** Address of the host object; written by the host when the object is created. */
    public long nativePointer;

    /** Address of the host's record of shared runtime objects. */
    public long korvaleObjects;

    /** Id of the owning module. */
    public long moduleID;

    /** The host's id of this object. */
    public long componentID;

    public String componentName;
    public String displayName;

    /** The module whose panel holds the component; it hears the component's events in Notify. */
    protected KorvaleModule module;

    /** Names the component and ties it to its module; the create native runs after this. */
    protected void Attach(String name, String displayName, KorvaleModule module)
    {
        componentName = name;
        this.displayName = displayName;
        this.module = module;
        korvaleObjects = module.korvaleObjects;
        moduleID = module.moduleID;
    }

    /** Passes an event of this component to its module's Notify. */
    protected void NotifyModule(ModuleNotifications notification, double doubleValue, long longValue, Object object)
    {
        if (module != null)
            module.Notify(this, notification, doubleValue, longValue, 0, 0, object);
    }

    /** Mouse callbacks, sent once the component asked for them; flags are the host's modifier bits. */
    public void OnMouseMove(int x, int y, int flags)
    {
    }

    public void OnMouseLeave(int flags)
    {
    }

    public void OnLeftButtonDown(int x, int y, int flags)
    {
    }

    public void OnLeftButtonUp(int x, int y, int flags)
    {
    }

    public void OnRightButtonDown(int x, int y, int flags)
    {
    }

    public void OnRightButtonUp(int x, int y, int flags)
    {
    }

    public void OnLeftButtonDoubleClick(int x, int y, int flags)
    {
    }

    public void SetPosition(int x, int y)
    {
        _SetPosition(x, y);
    }

    public void SetSize(int width, int height)
    {
        _SetSize(width, height);
    }

    public void SetVisible(boolean visible)
    {
        _SetVisible(visible);
    }

    public void SetEnabled(boolean enabled)
    {
        _SetEnabled(enabled);
    }

    public void SetSkin(String name)
    {
        _SetSkin(name);
    }

    /** 0 is opaque, 1 invisible. */
    public void SetTransparency(double transparency)
    {
        _SetTransparency(transparency);
    }

    /** Whether the component draws its pictures at double density. */
    public void SetHighDensity(boolean highDensity)
    {
        this.highDensity = highDensity;
    }

    private boolean highDensity;

    public void SetWantsMouseNotifications(boolean wants)
    {
        _SetWantsMouseNotifications(wants);
    }

    protected native void _SetPosition(int x, int y);
    protected native void _SetSize(int width, int height);
    protected native void _SetVisible(boolean visible);
    protected native void _SetSkin(String name);

    /** Shows a value on the control without it being passed back to Java. */
    public native void UpdateGUIValue(double value);

    public native void SetZOrder(int index);
    public native void SetCanBeAutomated(boolean canBeAutomated);
    protected native void _SetTransparency(double transparency);
    protected native void _SetEnabled(boolean enabled);
    protected native void _SetWantsMouseNotifications(boolean wants);

    /** Puts another component inside this one, in front of its other children; false when either
        has no native counterpart. */
    public native boolean AddChildComponent(KorvaleComponent child);

    /** Takes a child out of this component; true also when it was not a child of it. */
    public native boolean RemoveChildComponent(KorvaleComponent child);
}
