package korvale.core;

/**
 * A panel socket that holds a strip of jacks of one kind. The host asks it for one more jack
 * when all are plugged, takes jacks away, and tells it its bus.
 */
public class MultiJack extends KorvaleComponent
{
    protected final java.util.ArrayList<Jack> jacks = new java.util.ArrayList<>();
    protected final Jack.JackType type;
    protected int busChannel = -1;

    public MultiJack(Jack.JackType type)
    {
        this.type = type;
    }

    /** The bus channel less one; -1 is no bus. */
    public void AssignBus(int channel)
    {
        busChannel = channel;
    }

    /** A new jack of the strip; its host id, or 0 when the host made none. */
    public long AddJack()
    {
        Jack jack = new Jack(type);
        jacks.add(jack);
        return jack.componentID;
    }

    public boolean RemoveJack(long jackID)
    {
        return jacks.removeIf(j -> j.componentID == jackID);
    }
}
