package korvale.core;

/** A level meter on a module's panel; its level is the component value, 0 to 1. */
public class KorvaleVUMeter extends KorvaleComponent
{
    private boolean linearMode;

    public KorvaleVUMeter(String name, String displayName, KorvaleModule module)
    {
        Attach(name, displayName, module);
        componentID = CreateVUMeterGUIObject(module.moduleID);
    }

    public void SetLevel(double level)
    {
        UpdateGUIValue(level);
    }

    /** Whether the module scales the meter's level linearly (true) or logarithmically (false). */
    public void SetLinearMode(boolean linear)
    {
        linearMode = linear;
    }

    public boolean IsLinearMode()
    {
        return linearMode;
    }

    protected native long CreateVUMeterGUIObject(long moduleID);
}
