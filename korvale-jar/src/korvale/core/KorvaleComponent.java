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
}
