package korvale.core;

/**
 * The rack the host runs once per sample: the modules that process, the signals the host feeds
 * in (its MIDI-derived control values, poly voices and the two test-signal audio inputs), and the
 * eight output buses the host reads back. The test-signal module drives it block by block through
 * PreMix, Mix (once a sample) and PostMix while it holds the module-list lock.
 *
 * Module additions and removals wait for the next block, so a block always runs one fixed list.
 * Nothing here allocates per block.
 */
public final class KorvaleRack
{
    public static final int numOutputBuses = 8;
    public static final int maxPolyVoices = 16;
    public static final int maxMidiMessagesPerSample = 64;

    /** Held for the whole of a block, and by whoever changes the list of modules. */
    public static final Object moduleListLock = new Object();

    /** What the host reads back after each sample. */
    public static final double[] outputBuses = new double[numOutputBuses];

    /** The test signal's left and right samples of the current sample. */
    public static final double[] audioInput = new double[2];

    // The host's monophonic control signals of the current sample.
    public static double hostPitch, hostVelocity, hostPitchBend, hostPressure, hostModWheel, hostSustain;
    public static double hostTrigger, hostGate;

    // The host's poly voices of the current sample.
    public static final double[] polyPitch = new double[maxPolyVoices];
    public static final double[] polyGate = new double[maxPolyVoices];
    public static final double[] polyVelocity = new double[maxPolyVoices];

    /** The short MIDI messages of the current sample: status, data 1, data 2 each. */
    public static final int[] midiInput = new int[3 * maxMidiMessagesPerSample];
    public static int numMidiInput;

    private static int numPolyVoices = maxPolyVoices;
    private static double tempo = 120.0;

    private static KorvaleModule[] modules = new KorvaleModule[0];

    static
    {
        // The cable list is loaded with the rack: loading a class reads the jar, which must
        // never happen first on the audio thread.
        KorvaleCables.GetNumCables();
    }
    private static final java.util.ArrayList<KorvaleModule> pending = new java.util.ArrayList<>();
    private static boolean pendingChanged;

    private KorvaleRack()
    {
    }

    /** Adds a module to the rack from the next block on. Any thread. */
    public static void AddModule(KorvaleModule module)
    {
        synchronized (pending)
        {
            if (module != null && !pending.contains(module))
            {
                pending.add(module);
                pendingChanged = true;
            }
        }
    }

    /** Takes a module out of the rack from the next block on. Any thread. */
    public static void RemoveModule(KorvaleModule module)
    {
        synchronized (pending)
        {
            pendingChanged |= pending.remove(module);
        }
    }

    /** Takes every module out from the next block on. Any thread. */
    public static void RemoveAllModules()
    {
        synchronized (pending)
        {
            pending.clear();
            pendingChanged = true;
        }
    }

    /** Applies the additions and removals made since the last block; call holding moduleListLock. */
    public static void UpdateModuleLists()
    {
        KorvaleCables.UpdateCableLists();

        synchronized (pending)
        {
            if (pendingChanged)
            {
                modules = pending.toArray(new KorvaleModule[0]);
                pendingChanged = false;
            }
        }
    }

    /** The modules the current block runs. */
    public static int GetNumModules()
    {
        return modules.length;
    }

    /** The start of a block of n samples. */
    public static void PreMix(int numSamples)
    {
        numMidiInput = 0;
    }

    /** Clears the output buses before the sample's modules add to them. */
    public static void ResetOutputBuses()
    {
        java.util.Arrays.fill(outputBuses, 0.0);
    }

    /** Runs one sample: the cables carry what their outputs wrote in the previous sample, then
     *  every module runs. */
    public static void Mix()
    {
        KorvaleCables.TransferAll();
        RunModules(modules);
    }

    /** Runs each module of the list for one sample, bypassed ones as bypassed. */
    static void RunModules(KorvaleModule[] list)
    {
        for (KorvaleModule module : list)
        {
            if (module.isBypassed && module.canBeBypassed)
                module.ProcessBypassedSample();
            else
                module.ProcessSample();
        }
    }

    /** The end of a block. */
    public static void PostMix()
    {
    }

    /** Forgets the MIDI messages of the previous sample. */
    public static void ClearMidiInput()
    {
        numMidiInput = 0;
    }

    /** Adds one short message to the current sample; false when the sample holds as many as it can. */
    public static boolean AddMidiInput(int status, int data1, int data2)
    {
        if (numMidiInput >= maxMidiMessagesPerSample || !PutShortMessage(midiInput, numMidiInput, status, data1, data2))
            return false;

        ++numMidiInput;
        return true;
    }

    /**
     * Writes a short message as the index-th three ints of a sample's messages: a status byte from
     * 128 to 255 other than system exclusive, data bytes from 0 to 127. False, writing nothing, for
     * anything else.
     */
    static boolean PutShortMessage(int[] messages, int index, int status, int data1, int data2)
    {
        if (status < 0x80 || status > 0xff || status == 0xf0 || data1 < 0 || data1 > 127 || data2 < 0 || data2 > 127)
            return false;

        int at = 3 * index;
        messages[at] = status;
        messages[at + 1] = data1;
        messages[at + 2] = data2;
        return true;
    }

    public static int GetNumPolyVoices()
    {
        return numPolyVoices;
    }

    public static void SetNumPolyVoices(int voices)
    {
        numPolyVoices = Math.max(1, Math.min(maxPolyVoices, voices));
    }

    public static double GetTempo()
    {
        return tempo;
    }

    /** Stores the tempo and tells every module of the rack. */
    public static void SetTempo(double newTempo)
    {
        tempo = newTempo;

        for (KorvaleModule module : modules)
            module.Notify(null, ModuleNotifications.Tempo_Changed, newTempo, 0, 0, 0, null);
    }
}
