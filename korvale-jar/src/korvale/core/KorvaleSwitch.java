package korvale.core;

/** A switch of several positions on a module's panel; its skin gives one picture per position. */
public class KorvaleSwitch extends KorvaleComponent
{
    private double value;

    public KorvaleSwitch(String name, String displayName, KorvaleModule module, int initialState)
    {
        Attach(name, displayName, module);
        value = initialState;
        componentID = CreateSwitchGUIObject(module.moduleID, initialState);
    }

    public double GetValue()
    {
        return value;
    }

    /** Called by the host with the switch's new position; the module hears it as Switch_Changed. */
    public void SetValue(double newValue, boolean notify)
    {
        value = newValue;
        NotifyModule(ModuleNotifications.Switch_Changed, newValue, 0, null);
    }

    /** The position a double-click or a reset returns to; the current one stays. */
    public void SetInitialState(int position)
    {
        _SetInitialState(position);
    }

    protected native long CreateSwitchGUIObject(long moduleID, int initialState);
    protected native void _SetInitialState(int position);
    public native void SetMouseSensitivity(double sensitivity);

    /** The number of positions the switch's skin gives; 0 before a skin is loaded. */
    public native int GetNumStates();
}
