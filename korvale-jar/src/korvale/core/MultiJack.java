package korvale.core;

/**
 * A panel socket that holds a strip of jacks of one kind. The host asks it for one more jack
 * when all are plugged, takes jacks away, and tells it its bus.
 */
public class MultiJack extends KorvaleComponent
{
    protected final java.util.ArrayList<Jack> jacks = new java.util.ArrayList<>();

    /** The jacks as the sample loop reads them: replaced, never changed, when the strip changes. */
    private volatile Jack[] running = new Jack[0];
    protected final Jack.JackType type;
    protected int busChannel = -1;

    /** A strip without a host object. */
    public MultiJack(Jack.JackType type)
    {
        this.type = type;
    }

    /** A strip of `count` jacks on a module's panel; the host makes its socket. */
    public MultiJack(String name, KorvaleModule module, Jack.JackType type, int count)
    {
        this.type = type;
        Attach(name, name, module);
        componentID = CreateMultiJackGUIObject(module.moduleID, type);

        for (int i = 0; i < count; ++i)
            AddJack();
    }

    /** The bus channel less one; -1 is no bus. */
    public void AssignBus(int channel)
    {
        busChannel = channel;
    }

    /** A new jack of the strip; its host id, or 0 when the host made none. */
    public long AddJack()
    {
        Jack jack = module != null ? new Jack(componentName, module, type) : new Jack(type);
        jacks.add(jack);
        running = jacks.toArray(new Jack[0]);

        if (module != null && componentID != 0)
            jack.AddToMultiJack(this);

        return jack.componentID;
    }

    public boolean RemoveJack(long jackID)
    {
        for (Jack jack : jacks)
        {
            if (jack.componentID == jackID)
            {
                jack.Disconnect();
                jacks.remove(jack);
                running = jacks.toArray(new Jack[0]);
                return true;
            }
        }

        return false;
    }

    public int GetNumJacks()
    {
        return jacks.size();
    }

    public Jack GetJack(int index)
    {
        return index >= 0 && index < jacks.size() ? jacks.get(index) : null;
    }

    /**
     * The sum of the values at the strip's jacks: what an input strip's module reads. An output
     * strip's module writes with SetValue, which every jack of the strip then carries.
     */
    public double GetValue()
    {
        double sum = 0.0;

        for (Jack jack : running)
            sum += jack.value;

        return sum;
    }

    public void SetValue(double value)
    {
        for (Jack jack : running)
            jack.value = value;
    }

    protected native long CreateMultiJackGUIObject(long moduleID, Jack.JackType type);
}
