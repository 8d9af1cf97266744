package korvale.core;

/**
 * The cables that carry signals in the rack, and the per-sample loop that moves them. A cable
 * joins when both its ends are plugged and leaves when one is pulled out; those changes wait for
 * the next block, so a block always runs one fixed list.
 *
 * The audio engine's per-sample loop calls UpdateCableLists once at the start of each block and
 * TransferAll once per sample before the modules run; ProcessSamples is that loop for a given
 * list of modules. Nothing here allocates per block.
 */
public final class KorvaleCables
{
    private static KorvaleCable[] cables = new KorvaleCable[0];
    private static final java.util.ArrayList<KorvaleCable> pending = new java.util.ArrayList<>();
    private static boolean pendingChanged;

    /** The number of the sample the modules now compute: one more at each TransferAll. */
    static long sampleClock;

    private KorvaleCables()
    {
    }

    /** A cable joins from the next block on. Any thread. */
    static void AddCable(KorvaleCable cable)
    {
        synchronized (pending)
        {
            if (cable != null && !pending.contains(cable))
            {
                pending.add(cable);
                pendingChanged = true;
            }
        }
    }

    /** A cable leaves from the next block on. Any thread. */
    static void RemoveCable(KorvaleCable cable)
    {
        synchronized (pending)
        {
            pendingChanged |= pending.remove(cable);
        }
    }

    /** Applies the cables added and removed since the last block. */
    public static void UpdateCableLists()
    {
        synchronized (pending)
        {
            if (pendingChanged)
            {
                cables = pending.toArray(new KorvaleCable[0]);
                pendingChanged = false;
            }
        }
    }

    /** The cables the current block runs. */
    public static int GetNumCables()
    {
        return cables.length;
    }

    /**
     * Moves every cable's sample from its output to its input: what the outputs wrote in the
     * previous sample, so each cable delays by one sample whatever the order of the modules.
     */
    public static void TransferAll()
    {
        ++sampleClock;

        for (KorvaleCable cable : cables)
            cable.Transfer();
    }

    /** Runs a block: the cable list is brought up to date, then each sample moves the cables and runs the modules in order. */
    public static void ProcessSamples(KorvaleModule[] modules, int numSamples)
    {
        UpdateCableLists();

        for (int n = 0; n < numSamples; ++n)
        {
            TransferAll();
            KorvaleRack.RunModules(modules);
        }
    }
}
