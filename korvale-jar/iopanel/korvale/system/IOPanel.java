package korvale.system;

import korvale.core.*;

/**
 * The input/output panel of a host's patch: once per audio block the host hands it the device's
 * channels and MIDI. The device inputs go out into the rack through the panel's input jacks, the
 * rack runs sample by sample, and what reaches the panel's output jacks (plus the rack's output
 * buses) goes back to the device.
 *
 * MixSamples runs on the host's audio thread and allocates nothing; everything else comes from
 * the message thread.
 */
public class IOPanel extends KorvaleModule
{
    public static final int numChannels = 8;

    /** Device level 1.0 is 5.0 in the rack, as with the test-signal module. */
    private static final double rackLevel = 5.0;

    public final Jack[] fromDevice = new Jack[numChannels];
    public final Jack[] toDevice = new Jack[numChannels];

    public volatile boolean paused;
    public volatile boolean playing;
    public volatile int playState;
    public volatile double tempo = 120.0;
    public volatile int timeSigNumerator = 4, timeSigDenominator = 4;
    public volatile double playPositionBeats, playPositionSeconds;

    public IOPanel(long moduleID, KorvaleObjects objects)
    {
        super(moduleID, objects, "Input/Output", ModuleType.ModuleType_Utility, 921.0 / 72.0);
    }

    @Override public void Initialize()
    {
        for (int c = 0; c < numChannels; ++c)
        {
            fromDevice[c] = Socket("Input " + (c + 1), Jack.JackType.JackType_AudioOutput, 10 + 40 * c, 40);
            toDevice[c] = Socket("Output " + (c + 1), Jack.JackType.JackType_AudioInput, 10 + 40 * c, 90);
        }

        Place(new KorvaleButton("Save Variation", "Save Variation", this), 360, 40, 120, 20);
        Place(new KorvaleButton("Variation Name Selector", "Variations", this), 360, 70, 120, 20);
        Place(new KorvaleButton("Select Record Folder", "Record Folder", this), 360, 100, 120, 20);
    }

    private Jack Socket(String name, Jack.JackType type, int x, int y)
    {
        Jack jack = new Jack(name, this, type);
        jack.SetPosition(x, y);
        AddComponent(jack);
        return jack;
    }

    private <T extends KorvaleComponent> T Place(T component, int x, int y, int width, int height)
    {
        component.SetPosition(x, y);
        component.SetSize(width, height);
        AddComponent(component);
        return component;
    }

    @Override public byte[] GetStateInformation()
    {
        return new byte[0];
    }

    /**
     * The host's per-block call: n samples of eight device channels as little-endian doubles, each
     * buffer read as the channel's input and overwritten with its output, and eventCount MIDI
     * events of four ints (status, data 1, data 2, sample position, in order of position).
     */
    public void MixSamples(int n, java.nio.DoubleBuffer b0, java.nio.DoubleBuffer b1, java.nio.DoubleBuffer b2,
                           java.nio.DoubleBuffer b3, java.nio.DoubleBuffer b4, java.nio.DoubleBuffer b5,
                           java.nio.DoubleBuffer b6, java.nio.DoubleBuffer b7, int eventCount,
                           java.nio.IntBuffer events)
    {
        if (paused)
        {
            Silence(n, b0, b1, b2, b3, b4, b5, b6, b7);
            return;
        }

        int nextEvent = 0;
        int nextPosition = eventCount > 0 ? events.get(3) : -1;

        synchronized (KorvaleRack.moduleListLock)
        {
            KorvaleRack.UpdateModuleLists();
            KorvaleRack.PreMix(n);

            for (int i = 0; i < n; ++i)
            {
                KorvaleRack.ClearMidiInput();

                while (nextPosition == i)
                {
                    int at = 4 * nextEvent;
                    KorvaleRack.AddMidiInput(events.get(at), events.get(at + 1), events.get(at + 2));
                    ++nextEvent;
                    nextPosition = nextEvent < eventCount ? events.get(4 * nextEvent + 3) : -1;
                }

                In(0, b0, i); In(1, b1, i); In(2, b2, i); In(3, b3, i);
                In(4, b4, i); In(5, b5, i); In(6, b6, i); In(7, b7, i);

                KorvaleRack.ResetOutputBuses();
                KorvaleRack.Mix();

                Out(0, b0, i); Out(1, b1, i); Out(2, b2, i); Out(3, b3, i);
                Out(4, b4, i); Out(5, b5, i); Out(6, b6, i); Out(7, b7, i);
            }

            KorvaleRack.PostMix();
        }
    }

    private void In(int channel, java.nio.DoubleBuffer buffer, int i)
    {
        fromDevice[channel].value = buffer != null ? buffer.get(i) * rackLevel : 0.0;
        if (channel < KorvaleRack.audioInput.length)
            KorvaleRack.audioInput[channel] = fromDevice[channel].value;
    }

    private void Out(int channel, java.nio.DoubleBuffer buffer, int i)
    {
        if (buffer != null)
            buffer.put(i, (toDevice[channel].value + KorvaleRack.outputBuses[channel]) / rackLevel);
    }

    private static void Silence(int n, java.nio.DoubleBuffer... buffers)
    {
        for (java.nio.DoubleBuffer buffer : buffers)
            if (buffer != null)
                for (int i = 0; i < n; ++i)
                    buffer.put(i, 0.0);
    }

    /** While paused the rack does not run and the device hears silence. */
    public void PauseMixing(boolean pause)
    {
        paused = pause;
    }

    public void SetPlaying(boolean isPlaying, int state)
    {
        playing = isPlaying;
        playState = state;
    }

    /** The host's tempo in beats per minute; the rack hears of a change. */
    public void SetTempo(double newTempo)
    {
        if (newTempo != tempo)
        {
            tempo = newTempo;
            KorvaleRack.SetTempo(newTempo);
        }
    }

    public void SetTimeSignature(int numerator, int denominator)
    {
        timeSigNumerator = numerator;
        timeSigDenominator = denominator;
    }

    public void SetPlayPosition(double beats, double seconds)
    {
        playPositionBeats = beats;
        playPositionSeconds = seconds;
    }

    /** The rack sends no MIDI to the device: nothing waits. */
    public int GetNumMIDIOutputMessages()
    {
        return 0;
    }

    public void GetMIDIOutputMessages(java.nio.IntBuffer messages)
    {
    }
}
