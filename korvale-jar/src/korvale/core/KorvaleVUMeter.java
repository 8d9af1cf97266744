package korvale.core;

/** A level meter on a module's panel; its level is the component value, 0 to 1. */
public class KorvaleVUMeter extends KorvaleComponent
{
    public KorvaleVUMeter(String name, String displayName, KorvaleModule module)
    {
        Attach(name, displayName, module);
        componentID = CreateVUMeterGUIObject(module.moduleID);
    }

    public void SetLevel(double level)
    {
        UpdateGUIValue(level);
    }

    protected native long CreateVUMeterGUIObject(long moduleID);
}
