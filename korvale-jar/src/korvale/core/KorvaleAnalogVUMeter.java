package korvale.core;

/** A level meter with a needle on a module's panel; its level is the component value, 0 to 1. */
public class KorvaleAnalogVUMeter extends KorvaleComponent
{
    public KorvaleAnalogVUMeter(String name, String displayName, KorvaleModule module)
    {
        Attach(name, displayName, module);
        componentID = CreateAnalogVUMeterGUIObject(module.moduleID);
    }

    public void SetLevel(double level)
    {
        UpdateGUIValue(level);
    }

    protected native long CreateAnalogVUMeterGUIObject(long moduleID);
}
