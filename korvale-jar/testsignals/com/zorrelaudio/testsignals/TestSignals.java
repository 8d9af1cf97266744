package com.zorrelaudio.testsignals;

import korvale.core.*;

/**
 * The test-signal module: once per audio block the host hands it the block's two channels and
 * MIDI. It turns the MIDI into the rack's control signals and poly voices, makes the chosen test
 * signal (sine, square, device input or audio file), runs the rack sample by sample, and writes
 * the rack's output back into the block.
 *
 * MixSamples runs on the host's audio thread and allocates nothing; the notifications and
 * SetTempo come from the message thread.
 */
public class TestSignals extends KorvaleModule
{
    public static final int sourceSine = 0, sourceInput = 1, sourceFile = 2, sourceSquare = 3;
    private static final int sourceRadioGroup = 1;
    private static final double engineRate = 48000.0;

    /** One of the rack's poly voices. */
    public static final class Voice
    {
        public int note = -1;
        public double pitch, velocity;
        public long noteCounter;
        public boolean gate;
    }

    public volatile int sourceMode = sourceSine;
    private double frequency = 440.0, phase;
    private final Smoother volume = new Smoother(1.0);
    private double tempo = 120.0;

    // The monophonic voice: held notes with the last on top.
    private final int[] keyStack = new int[128];
    private int keyStackSize;
    public int currentNote = -1;
    public boolean gate, lastGate, trigger, retrigger;
    public double pitch, velocity, sustain;
    private final Smoother pitchBend = new Smoother(0.0), pressure = new Smoother(0.0), modWheel = new Smoother(0.0);

    // The values the last MIDI events asked for, before smoothing.
    public double pitchBendValue, pressureValue, modWheelValue;

    public final Voice[] voices = new Voice[KorvaleRack.maxPolyVoices];
    private int startIndex;
    private long noteCounter;
    public volatile boolean midiSeen;

    // What the rack plays back to the host: the values of the two to-host input jacks.
    public double leftToHost, rightToHost;
    public boolean rightToHostConnected;
    public double leftTestOutput, rightTestOutput, monoOutput;

    // The panel's jacks: the host's signals go out into the rack, the rack's sound comes back in.
    public KorvaleAudioJack pitchJack, gateJack, triggerJack, monoJack, leftTestJack, rightTestJack;
    public KorvaleAudioJack leftToHostJack, rightToHostJack;
    public KorvalePolyJack polyPitchJack, polyGateJack;
    public KorvaleMidiJack midiJack;

    public TestSignals(long moduleID, KorvaleObjects objects)
    {
        super(moduleID, objects, "Test Signals", ModuleType.ModuleType_Utility, 172.0 / 72.0);
        for (int i = 0; i < voices.length; ++i)
            voices[i] = new Voice();
    }

    // Built-in skins of the designer's library.
    private static final String toggleSkin = "924580c23a274f3b842ddb022b031084";
    private static final String buttonSkin = "3c831cf89a814ec7bd41ae7b2d1d8393";
    private static final String knobSkin = "5b03a1dcf89f4f9dad05f22ff125ff00";
    private static final String sliderSkin = "29142411994246a3b8b09f6aedadb860";
    private static final String lightSkin = "d75da00c94d245eb93d491c0d52905d3";
    private static final String audioJackSkin = "d69c8f35874a4a3aa1e5cdd7dbf0f04d";
    private static final String midiJackSkin = "6aed033a810243b497e24720c5ccfdba";
    private static final String polyJackSkin = "5e576e7982c7401cb80f4236872f36e0";

    private KorvaleLED midiLight;
    private java.util.Timer displayTimer;

    @Override public void Initialize()
    {
        Caption("Sine", 6, 14, 44);
        Caption("Square", 46, 14, 44);
        Caption("Input", 86, 14, 44);
        Caption("File", 126, 14, 44);
        Skinned(new KorvaleToggle("oscillator toggle button", "Sine", this, true, sourceRadioGroup), toggleSkin, 12, 30, 32, 16);
        Skinned(new KorvaleToggle("squareWaveButton", "Square", this, false, sourceRadioGroup), toggleSkin, 52, 30, 32, 16);
        Skinned(new KorvaleToggle("Ext In toggle button", "Input", this, false, sourceRadioGroup), toggleSkin, 92, 30, 32, 16);
        Skinned(new KorvaleToggle("AUDIO FILE toggle button", "File", this, false, sourceRadioGroup), toggleSkin, 132, 30, 32, 16);
        KorvaleKnob frequencyKnob = Skinned(new KorvaleKnob("frequency", "Frequency", this, 1.0, 2000.0, 440.0), knobSkin, 20, 56, 48, 48);
        KorvaleKnob volumeKnob = Skinned(new KorvaleKnob("volume", "Volume", this, 0.0, 2.0, 1.0), knobSkin, 104, 56, 48, 48);
        Caption("Frequency", 4, 106, 80);
        Caption("Volume", 88, 106, 80);
        Labelled(new KorvaleButton("loadFileButton", "Load", this), "Load", 10, 134, 150, 20);
        Labelled(new KorvaleButton("playButton", "Play", this), "Play", 10, 160, 45, 20);
        Labelled(new KorvaleButton("stopButton", "Stop", this), "Stop", 62, 160, 45, 20);
        Labelled(new KorvaleButton("rewindButton", "Rewind", this), "Rewind", 114, 160, 45, 20);
        Caption("Loop", 48, 187, 36);
        Skinned(new KorvaleToggle("loopButton", "Loop", this, false, 0), toggleSkin, 12, 186, 32, 16);
        Caption("MIDI", 100, 187, 44);
        midiLight = Skinned(new KorvaleLED("midi light", "MIDI", this), lightSkin, 144, 186, 16, 16);
        Skinned(new KorvaleSlider("Progress Slider", "Progress", this, false, 0.0, 1.0, 0.0, 0), sliderSkin, 10, 210, 150, 16);

        // Three rows of four jacks, each with its caption below it.
        pitchJack = AudioSocket("Pitch Out", "Pitch", Jack.JackType.JackType_AudioOutput, 0, 0);
        gateJack = AudioSocket("Gate Out", "Gate", Jack.JackType.JackType_AudioOutput, 1, 0);
        triggerJack = AudioSocket("Trigger Out", "Trigger", Jack.JackType.JackType_AudioOutput, 2, 0);
        midiJack = Socket(new KorvaleMidiJack("MIDI Out", "MIDI Out", this, Jack.JackType.JackType_MidiOutput),
                          midiJackSkin, "MIDI", 3, 0);
        polyPitchJack = Socket(new KorvalePolyJack("Poly Pitch Out", "Poly Pitch Out", this, Jack.JackType.JackType_PolyOutput),
                               polyJackSkin, "Poly Pitch", 0, 1);
        polyGateJack = Socket(new KorvalePolyJack("Poly Gate Out", "Poly Gate Out", this, Jack.JackType.JackType_PolyOutput),
                              polyJackSkin, "Poly Gate", 1, 1);
        monoJack = AudioSocket("Mono Out", "Mono", Jack.JackType.JackType_AudioOutput, 2, 1);
        leftTestJack = AudioSocket("Left Out", "Left", Jack.JackType.JackType_AudioOutput, 0, 2);
        rightTestJack = AudioSocket("Right Out", "Right", Jack.JackType.JackType_AudioOutput, 1, 2);
        leftToHostJack = AudioSocket("Left To Host", "To Host L", Jack.JackType.JackType_AudioInput, 2, 2);
        rightToHostJack = AudioSocket("Right To Host", "To Host R", Jack.JackType.JackType_AudioInput, 3, 2);

        // The display timer: MIDI seen since the last tick blinks the light.
        displayTimer = new java.util.Timer("test signals display", true);
        displayTimer.scheduleAtFixedRate(new java.util.TimerTask() {
            @Override public void run()
            {
                if (midiSeen)
                {
                    midiSeen = false;
                    midiLight.SetMomentaryBlink(100);
                }
            }
        }, 50, 50);

        frequency = frequencyKnob.GetValue();
        volume.Jump(volumeKnob.GetValue());
        sourceMode = sourceSine;

        for (Voice voice : voices)
        {
            voice.note = -1;
            voice.gate = false;
        }
    }

    @Override public void Destroy()
    {
        if (displayTimer != null)
            displayTimer.cancel();
        displayTimer = null;
    }

    private static final int jackSize = 28, jackColumnWidth = 43, firstJackRow = 232, jackRowHeight = 42;

    private KorvaleAudioJack AudioSocket(String name, String caption, Jack.JackType type, int column, int row)
    {
        return Socket(new KorvaleAudioJack(name, name, this, type), audioJackSkin, caption, column, row);
    }

    /** A jack in a column and row of the panel's jack area, with its caption below it. */
    private <T extends Jack> T Socket(T jack, String skin, String caption, int column, int row)
    {
        int x = column * jackColumnWidth, y = firstJackRow + row * jackRowHeight;
        Skinned(jack, skin, x + (jackColumnWidth - jackSize) / 2, y, jackSize, jackSize);
        KorvaleLabel label = Caption(caption, x, y + jackSize, jackColumnWidth);
        label.SetSize(jackColumnWidth, 12);
        label.SetFont("Arial", 10, false, false);
        return jack;
    }

    private <T extends KorvaleComponent> T Skinned(T component, String skin, int x, int y, int width, int height)
    {
        component.SetSkin(skin);
        component.SetPosition(x, y);
        component.SetSize(width, height);
        AddComponent(component);
        return component;
    }

    private void Labelled(KorvaleButton button, String text, int x, int y, int width, int height)
    {
        Skinned(button, buttonSkin, x, y, width, height);
        button.SetOverlayText(text);
        button.ShowOverlay(true);
    }

    private KorvaleLabel Caption(String text, int x, int y, int width)
    {
        KorvaleLabel label = new KorvaleLabel("caption " + text, text, this, text);
        label.SetPosition(x, y);
        label.SetSize(width, 14);
        label.SetJustification(KorvaleLabel.Justification.Centered);
        label.SetColor(new java.awt.Color(225, 225, 225));
        AddComponent(label);
        return label;
    }

    @Override public boolean Notify(KorvaleComponent component, ModuleNotifications notification, double doubleValue,
                                    long longValue, int x, int y, Object object)
    {
        if (component == null)
            return false;

        String name = component.componentName;

        if (notification == ModuleNotifications.Knob_Changed)
        {
            if (name.equals("volume"))
                volume.SetTarget(doubleValue);
            else if (name.equals("frequency"))
                frequency = doubleValue;
            return true;
        }

        if (notification == ModuleNotifications.Button_Changed && doubleValue >= 1.0)
        {
            switch (name)
            {
                case "oscillator toggle button": sourceMode = sourceSine; return true;
                case "Ext In toggle button": sourceMode = sourceInput; return true;
                case "AUDIO FILE toggle button": sourceMode = sourceFile; return true;
                case "squareWaveButton": sourceMode = sourceSquare; return true;
                default: break;
            }
        }

        return false;
    }

    @Override public byte[] GetStateInformation()
    {
        return new byte[0];
    }

    /** The host's per-block call: n samples of the two channels as little-endian doubles, and
     *  eventCount MIDI events of four ints (status, data 1, data 2, sample position). */
    public void MixSamples(int n, java.nio.ByteBuffer left, java.nio.ByteBuffer right, int eventCount, int[] events)
    {
        int nextEvent = 0;
        int nextPosition = -1;

        if (eventCount > 0)
        {
            midiSeen = true;
            nextPosition = events[3];
        }

        synchronized (KorvaleRack.moduleListLock)
        {
            KorvaleRack.UpdateModuleLists();
            KorvaleRack.PreMix(n);
            int voiceCount = KorvaleRack.GetNumPolyVoices();

            for (int i = 0; i < n; ++i)
            {
                // The MIDI jack's messages of the last sample are dropped by its first message of this one.
                KorvaleRack.ClearMidiInput();

                while (nextPosition == i)
                {
                    int at = 4 * nextEvent;
                    ProcessEvent(events[at], events[at + 1], events[at + 2], voiceCount);
                    ++nextEvent;
                    nextPosition = nextEvent < eventCount ? events[4 * nextEvent + 3] : -1;
                }

                KorvaleRack.hostPitch = pitch;
                KorvaleRack.hostVelocity = velocity;
                KorvaleRack.hostPitchBend = pitchBend.Next();
                KorvaleRack.hostPressure = pressure.Next();
                KorvaleRack.hostModWheel = modWheel.Next();
                KorvaleRack.hostSustain = sustain;
                KorvaleRack.hostTrigger = trigger ? 5.0 : 0.0;
                trigger = false;
                boolean gateOut = gate && !retrigger;
                KorvaleRack.hostGate = gateOut ? 5.0 : 0.0;
                retrigger = false;
                lastGate = gateOut;
                pitchJack.SetValue(KorvaleRack.hostPitch);
                gateJack.SetValue(KorvaleRack.hostGate);
                triggerJack.SetValue(KorvaleRack.hostTrigger);

                for (int v = 0; v < voiceCount; ++v)
                {
                    KorvaleRack.polyPitch[v] = voices[v].pitch;
                    KorvaleRack.polyGate[v] = voices[v].gate ? 5.0 : 0.0;
                    KorvaleRack.polyVelocity[v] = voices[v].velocity;
                    polyPitchJack.SetVoiceValue(v, KorvaleRack.polyPitch[v]);
                    polyGateJack.SetVoiceValue(v, KorvaleRack.polyGate[v]);
                }

                polyPitchJack.SetNumVoices(voiceCount);
                polyGateJack.SetNumVoices(voiceCount);

                double l, r;
                int at = 8 * i;

                switch (sourceMode)
                {
                    case sourceSine:
                        l = r = 5.0 * Math.sin(phase);
                        Advance();
                        break;
                    case sourceSquare:
                        l = r = phase < Math.PI ? 5.0 : -5.0;
                        Advance();
                        break;
                    default:
                        l = left.getDouble(at) * 5.0;
                        r = right.getDouble(at) * 5.0;
                        break;
                }

                leftTestOutput = KorvaleRack.audioInput[0] = l;
                rightTestOutput = KorvaleRack.audioInput[1] = r;
                monoOutput = (l + r) / 2.0;
                leftTestJack.SetValue(l);
                rightTestJack.SetValue(r);
                monoJack.SetValue(monoOutput);

                KorvaleRack.ResetOutputBuses();
                KorvaleRack.Mix();
                leftToHost = leftToHostJack.GetValue();
                rightToHost = rightToHostJack.GetValue();
                rightToHostConnected = rightToHostJack.IsConnected();

                double v = volume.Next() * 0.2;
                double outL = (leftToHost + KorvaleRack.outputBuses[0]) * v;
                double outR = ((rightToHostConnected ? rightToHost : leftToHost) + KorvaleRack.outputBuses[1]) * v;
                left.putDouble(at, outL);
                right.putDouble(at, outR);
            }

            KorvaleRack.PostMix();
        }
    }

    private void Advance()
    {
        phase += 2.0 * Math.PI * frequency / engineRate;

        if (phase >= 2.0 * Math.PI)
            phase -= 2.0 * Math.PI;
    }

    private void ProcessEvent(int status, int data1, int data2, int voiceCount)
    {
        int type = status & 0xf0;

        if (type == 0x90 && data2 > 0)
        {
            NoteOn(data1, data2, voiceCount);
        }
        else if (type == 0x80 || type == 0x90)
        {
            NoteOff(data1, voiceCount);
            status = 0x80 | (status & 0x0f);
        }
        else if (type == 0xe0)
        {
            int b = data1 + 128 * data2 - 8192;
            pitchBendValue = b >= 0 ? b / 8191.0 * 5.0 : b / 8192.0 * 5.0;
            pitchBend.SetTarget(pitchBendValue);
        }
        else if (type == 0xd0)
        {
            pressureValue = data1 / 127.0 * 5.0;
            pressure.SetTarget(pressureValue);
        }
        else if (type == 0xb0)
        {
            if (data1 == 1)
            {
                modWheelValue = data2 / 127.0 * 5.0;
                modWheel.SetTarget(modWheelValue);
            }
            else if (data1 == 64)
                sustain = data2 / 127.0 * 5.0;
        }

        // The jack's sample holds as many messages as the rack's: one refusal covers both.
        if (midiJack.IsConnected())
            midiJack.SendMessage(status, data1, data2);

        if (!KorvaleRack.AddMidiInput(status, data1, data2))
            LogError("MIDI message refused: " + status + " " + data1 + " " + data2);
    }

    private void NoteOn(int note, int noteVelocity, int voiceCount)
    {
        RemoveFromKeyStack(note);
        keyStack[keyStackSize++] = note;
        currentNote = note;

        if (lastGate)
            retrigger = true;

        gate = true;
        trigger = true;
        pitch = (note - 36) / 12.0;
        velocity = noteVelocity / 127.0 * 5.0;

        Voice chosen = null;

        for (int k = 0; k < voiceCount && chosen == null; ++k)
        {
            Voice voice = voices[(startIndex + k) % voiceCount];
            if (voice.note == note)
                chosen = voice;
        }

        for (int k = 0; k < voiceCount && chosen == null; ++k)
        {
            Voice voice = voices[(startIndex + k) % voiceCount];
            if (!voice.gate)
                chosen = voice;
        }

        if (chosen != null)
        {
            startIndex = (startIndex + 1) % voiceCount;
        }
        else
        {
            chosen = voices[0];
            for (int k = 1; k < voiceCount; ++k)
                if (voices[k].noteCounter > chosen.noteCounter)
                    chosen = voices[k];
        }

        chosen.note = note;
        chosen.pitch = (note - 36) / 12.0;
        chosen.velocity = noteVelocity / 127.0 * 5.0;
        chosen.noteCounter = noteCounter++;
        chosen.gate = true;
    }

    private void NoteOff(int note, int voiceCount)
    {
        boolean wasCurrent = note == currentNote;
        RemoveFromKeyStack(note);

        if (wasCurrent)
        {
            if (keyStackSize > 0)
            {
                currentNote = keyStack[keyStackSize - 1];
                gate = true;
                trigger = true;
                retrigger = true;
                pitch = (currentNote - 36) / 12.0;
            }
            else
            {
                currentNote = -1;
                gate = false;
            }
        }

        for (int k = 0; k < voiceCount; ++k)
        {
            if (voices[k].gate && voices[k].note == note)
            {
                voices[k].gate = false;
                break;
            }
        }
    }

    private void RemoveFromKeyStack(int note)
    {
        int kept = 0;

        for (int k = 0; k < keyStackSize; ++k)
            if (keyStack[k] != note)
                keyStack[kept++] = keyStack[k];

        keyStackSize = kept;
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

    /** A value that moves to its target in small steps, so that jumps do not click. */
    private static final class Smoother
    {
        private double current, target;
        private static final double coefficient = 0.002;

        Smoother(double start)
        {
            current = target = start;
        }

        void SetTarget(double value)
        {
            target = value;
        }

        void Jump(double value)
        {
            current = target = value;
        }

        double Next()
        {
            if (current != target)
            {
                current += (target - current) * coefficient;
                if (Math.abs(target - current) < 1e-9)
                    current = target;
            }
            return current;
        }
    }
}
