package korvale.core;

/** The Java twin of the host's record of shared runtime objects. */
public final class KorvaleObjects
{
    /** Address of the host's record; modules and components carry it as their "korvaleObjects". */
    public final long korvaleObjects;

    private final int[] highestBusChannels = new int[3];

    public KorvaleObjects(long objects)
    {
        korvaleObjects = objects;
    }

    /** The highest bus channel in use for a bus kind (0 mono, 1 poly, 2 MIDI); 0 means none. */
    public void SetHighestBusChannel(int busKind, int highestChannel)
    {
        if (busKind >= 0 && busKind < highestBusChannels.length)
            highestBusChannels[busKind] = highestChannel;
    }

    public int GetHighestBusChannel(int busKind)
    {
        return busKind >= 0 && busKind < highestBusChannels.length ? highestBusChannels[busKind] : 0;
    }

    /** Called by the host before it lets the record go. */
    public void Destroy()
    {
    }
}
