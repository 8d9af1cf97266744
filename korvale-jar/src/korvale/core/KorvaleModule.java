package korvale.core;

/**
 * Base class of every module. The host constructs a module with its id and the runtime's
 * record, then calls Initialize and AddToSystem; it forwards panel events, state saving and
 * restoring, and the module's end (Destroy) to the methods below, which modules override.
 */
public abstract class KorvaleModule
{
    /** Address of the host's record of shared runtime objects. */
    public long korvaleObjects;

    /** The host's id of this module. */
    public long moduleID;

    /** Panel width in units of 72 pixels. */
    public double width = 1.0;

    public boolean canBeBypassed = true;
    public boolean isBypassed;

    protected final KorvaleObjects objects;
    protected boolean presetLoading;
    protected boolean variationLoading;

    protected KorvaleModule(long moduleID, KorvaleObjects objects)
    {
        this.moduleID = moduleID;
        this.objects = objects;
        this.korvaleObjects = objects != null ? objects.korvaleObjects : 0;
    }

    /** The constructor the generated module source calls: display name, type and width in inches. */
    protected KorvaleModule(long moduleID, KorvaleObjects objects, String name, ModuleType type, double widthInches)
    {
        this(moduleID, objects);
        this.name = name;
        this.type = type;
        this.width = widthInches;
    }

    /** The module's display name and type as the designer wrote them. */
    public String name = "";
    public ModuleType type = ModuleType.ModuleType_Utility;

    /** The components on the module's panel, in the order they were added. */
    protected final java.util.ArrayList<KorvaleComponent> components = new java.util.ArrayList<>();

    /** Adds a component the module made to its panel's list; a null or repeated one is ignored. */
    public void AddComponent(KorvaleComponent component)
    {
        if (component != null && !components.contains(component))
            components.add(component);
    }

    /** Panel events; true when the module handled the notification. */
    public boolean Notify(KorvaleComponent component, ModuleNotifications notification, double doubleValue,
                          long longValue, int x, int y, Object object)
    {
        return false;
    }

    /** Builds the module's panel. */
    public void Initialize()
    {
    }

    /** Called once the module is part of the rack. */
    public void AddToSystem()
    {
    }

    /** Called when the host removes the module. */
    public void Destroy()
    {
    }

    /** Computes one sample. */
    public void ProcessSample()
    {
    }

    /**
     * Computes one sample in place of ProcessSample while a module that can be bypassed is
     * bypassed; modules pass their inputs straight to their outputs here. By default the
     * module's outputs stay as they are.
     */
    public void ProcessBypassedSample()
    {
    }

    /** The value text shown for one of the module's controls; null for none. */
    public String GetTooltipText(KorvaleComponent component)
    {
        return null;
    }

    /** The module's own state for presets; null or empty when it has none. */
    public byte[] GetStateInformation()
    {
        return null;
    }

    public void SetStateInformation(byte[] state)
    {
    }

    /** The state stored in a variation; the preset state unless a module keeps a different one. */
    public byte[] GetStateInformationForVariations()
    {
        return GetStateInformation();
    }

    public void SetStateInformationForVariations(byte[] state)
    {
        SetStateInformation(state);
    }

    /** An undo step the module recorded is undone or redone. */
    public void OnUndoRedo(String key, double value, Object state)
    {
    }

    /** The user typed a value for one of the module's controls. */
    public void EditComponentValue(KorvaleComponent component, double value, String text)
    {
    }

    public void SetPresetLoadingStatus(boolean loading)
    {
        presetLoading = loading;
    }

    public void SetVariationLoadingStatus(boolean loading)
    {
        variationLoading = loading;
    }

    public void OnRandomized()
    {
    }

    public void OnReset()
    {
    }

    public void OnVariationListChanged()
    {
    }

    /**
     * A key press: key code, text character, API key code and modifier flags. The host first
     * calls it with four zeros: answering false there asks for the module's key presses. Answer
     * true for a key the module used.
     */
    public boolean _NotifyKeyPress(int keyCode, int textCharacter, int apiKeyCode, int modifiers)
    {
        return true;
    }

    /** A file with one of the registered extensions was dropped on the panel. */
    public void OnFileDropped(String path)
    {
    }

    /** The icon of a message box; the order is the host's icon order. */
    public enum MessageBoxType
    {
        NoIcon,
        QuestionIcon,
        WarningIcon,
        InfoIcon
    }

    /** The values of the host's I/O panel a module can read. The poly values stand here too,
     *  after the mono ones, as module sources name them through this type. */
    public enum IOPanelValues
    {
        IOPanel_Pitch,
        IOPanel_Gate,
        IOPanel_Trigger,
        IOPanel_Velocity,
        IOPanel_Aftertouch,
        IOPanel_Sustain,
        IOPanel_Bend,
        IOPanel_ModWheel,
        IOPanel_Play,
        IOPanel_Stop,
        IOPanel_Sync,
        IOPanel_PlayGate,
        IOPanel_PolyPitch,
        IOPanel_PolyGate,
        IOPanel_PolyVelocity
    }

    /** The per-voice values of the host's I/O panel. */
    public enum IOPanelPolyValues
    {
        IOPanel_PolyPitch,
        IOPanel_PolyGate,
        IOPanel_PolyVelocity
    }

    /** The mouse cursors a module can show, in the host's order (0 is the parent's). The last one
     *  keeps the spelling module sources already use. */
    public enum MouseCursorTypes
    {
        Parent,
        Normal,
        Busy,
        IBeam,
        Crosshair,
        Copying,
        PointingHand,
        DraggingHand,
        ResizeLeftRight,
        ResizeUpDown,
        ResizeLeftRightUpDown,
        ResizeLeftEdge,
        ResizeRightEdge,
        ResizeTopEdge,
        ResizeBottomEdge,
        ResizeTopLeft,
        ResizeTopRight,
        ResizeBottomLeft,
        ResizeBottomRight,
        CustomCustor
    }

    /** A standard mouse cursor over the module, kinds 0 (parent's) to 18. */
    public native void _SetMouseCursor(int kind);

    /** A cursor made from the module's image resource of that name; false when there is none. */
    public native boolean _SetCustomCursor(String imageName, int hotSpotX, int hotSpotY);

    /** Writes one line to the host's log. */
    public native void Log(String text);

    /** Writes one error line to the host's log. */
    public native void LogError(String text);

    /**
     * Shows a drop-down menu under the component (or at the mouse) and answers the picked
     * index, or -1. Entries may carry "{ticked}", "{disabled}", "{{SubMenu}}" groups, or be "{sep}".
     */
    public native int ShowDropDownMenu(String[] items, int tickedIndex, KorvaleComponent target);

    public native void ShowMessageBox(MessageBoxType type, String title, String message);

    /** The main display's scale factor (2.0 on a high-density display). */
    public native double GetScreenScale();

    /** Loads the module skin of that name. */
    public native void SetSkin(String name);

    /** Records an undo step of the module's own state; OnUndoRedo receives the values back. */
    public native void CreateUndoNode(String key, String transactionName, double before, double after);

    public native void CreateUndoNode(String key, String transactionName, Object before, Object after);

    /** The bytes of the module's binary, audio or image resource of that name, or null. */
    public native java.nio.ByteBuffer GetBinaryResource(String name);

    /** Answers the chosen path, or null. */
    public native String ShowOpenFileDialog(String title, String folder, String filters);

    public native String ShowSaveFileDialog(String title, String folder, String filters);

    /** Properties shared by every instance of the module class, kept between runs. */
    public native String GetGlobalProperty(String key);

    public native void SetGlobalProperty(String key, String value);

    /** Properties shared by every module of the module's maker, kept between runs. */
    public native String GetManufacturerProperty(String key);

    public native void SetManufacturerProperty(String key, String value);

    /** The extensions of files that may be dropped on the panel; see OnFileDropped. */
    public native void RegisterFileTypesForFileDrop(String types);

    public native int GetNumberOfVariations();

    public native int GetCurrentVariationIndex();

    public native String GetCurrentVariationName();

    public native String[] GetVariationNames();

    public native boolean LoadVariation(int index);

    public native boolean LoadVariation(String name);

    public native boolean SaveVariation(String name);

    public native boolean DeleteVariation(int index);

    public native boolean DeleteVariation(String name);

    /** The modifier keys and mouse buttons held now (shift 1, control 2, option 4, command 8, buttons 16, 32, 64). */
    public native int _GetCurrentKeyStates();
}
