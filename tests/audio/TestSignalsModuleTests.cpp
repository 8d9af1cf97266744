/*
 * Runs the test-signals module inside a rack and checks what comes out as audio, as jack signals
 * and as fields of its Java object. Audio tests go through the engine: they hand it the module,
 * call Prepare with block size and device rate, choose a source by clicking a panel button, then
 * push blocks through RenderBlock. MIDI tests call MixSamples directly with a buffer of timed
 * messages and read the Java side afterwards. Cables, held notes and the file position live on
 * between blocks, so the order of blocks within a test matters.
 */
#include "TestSignalsTestRig.h"
#include "patch/KorvaleJack.h"
#include "support/ToolProcess.h"

#include <cmath>

namespace
{
// A sawtooth from -scale to +scale that repeats every 97 samples. Neighbouring samples always
// differ, so a signal shifted by even one sample fails a comparison; at scale 0.75 it starts at
// -0.75 and climbs by 0.015625.
std::vector<float> Ramp (int n, float scale)
{
    std::vector<float> samples ((size_t) n);
    for (int i = 0; i < n; ++i)
        samples[(size_t) i] = scale * (float) ((i % 97) - 48) / 48.0f;
    return samples;
}
} // namespace

TEST_F (TestSignalsRig, LoadsTheShippedPackageWithItsPanelAndFixedId)
{
    EXPECT_TRUE (log.Contains ("CTestSignalsModule::Load returns 1"));
    EXPECT_EQ (testSignals->moduleID, juce::Uuid ("10fd7ebc99b644028b4742b5764a33ea"));
    EXPECT_EQ (testSignals->getWidth(), 172);
    EXPECT_FALSE (testSignals->CanBeDeletedByUser());

    // Each part must be found under its lookup name and also carry that name on the component
    // itself; the two are stored separately, so both are checked.
    for (auto* name :
         { "oscillator toggle button", "squareWaveButton", "Ext In toggle button", "AUDIO FILE toggle button",
           "loadFileButton", "playButton", "stopButton", "rewindButton", "loopButton", "Progress Slider" })
    {
        auto found = testSignals->GetKorvaleComponentByName (name);
        ASSERT_NE (found.get(), nullptr) << name;
        EXPECT_EQ (found->component->getName(), juce::String (name));
    }

    // Eleven jacks of their kinds on the panel, each named by its tooltip and captioned just below,
    // none covered by another part of the panel.
    const std::pair<const char*, int> jacks[] = {
        { "Pitch Out", 1 },      { "Gate Out", 1 },      { "Trigger Out", 1 },  { "MIDI Out", 3 },
        { "Poly Pitch Out", 5 }, { "Poly Gate Out", 5 }, { "Mono Out", 1 },     { "Left Out", 1 },
        { "Right Out", 1 },      { "Left To Host", 0 },  { "Right To Host", 0 }
    };
    const juce::Rectangle<int> panel (CTestSignalsModule::panelWidth, CTestSignalsModule::panelHeight);

    for (auto [name, kind] : jacks)
    {
        SCOPED_TRACE (name);
        auto found = testSignals->GetKorvaleComponentByName (name);
        // A missing part gives a null jack here, so the test stops at the assertion below instead
        // of reading through a null reference.
        auto* jack = found != nullptr ? dynamic_cast<KorvaleJack*> (found->component) : nullptr;
        ASSERT_NE (jack, nullptr);
        EXPECT_EQ (jack->jackType, kind);
        EXPECT_EQ (jack->getTooltip(), juce::String (name));
        EXPECT_TRUE (panel.contains (jack->getBounds())) << jack->getBounds().toString();
        bool captioned = false;

        for (auto& reference : testSignals->components)
        {
            auto* part = reference.get();

            // The module is in its own component list and its bounds would be compared with every
            // jack's, so it is skipped along with the jack itself and entries whose component has
            // gone.
            if (part == nullptr || part == testSignals.get() || part == jack)
                continue;

            EXPECT_FALSE (part->component->getBounds().intersects (jack->getBounds())) << part->name;

            // A caption is a label with text whose top lies within 2 pixels of the jack's bottom
            // edge, that spans the jack's centre column and stays inside the panel. For a jack
            // ending at y 100 the label may start from 98 to 102. One match among all parts is
            // enough.
            if (auto* label = dynamic_cast<juce::Label*> (part->component))
                captioned |= label->getText().isNotEmpty() && std::abs (label->getY() - jack->getBottom()) <= 2 &&
                             label->getX() <= jack->getBounds().getCentreX() &&
                             label->getRight() >= jack->getBounds().getCentreX() && panel.contains (label->getBounds());
        }

        EXPECT_TRUE (captioned);
    }
}

TEST_F (TestSignalsRig, DeviceInputPassesThroughTheRackToTheOutputAt48kHz)
{
    AddRackModule ("test.rack.Through");
    engine.SetTestSignalsModule (testSignals.get());
    engine.Prepare (512, 48000.0);
    Click ("Ext In toggle button");
    EXPECT_EQ (JavaInt (testSignals->javaObject, "sourceMode"), 1);

    // Input x5 on the test-signal outputs, through the rack, x0.2 at volume 1: the input again.
    auto input = Ramp (512, 0.75f);
    auto [left, right] = RenderBlock (input);

    for (int i = 0; i < 512; ++i)
    {
        // Compared with a few units of float rounding allowed, since multiplying by 5 and then by
        // 0.2 need not give back the exact bits.
        ASSERT_FLOAT_EQ (left[(size_t) i], input[(size_t) i]) << i;
        ASSERT_FLOAT_EQ (right[(size_t) i], input[(size_t) i]) << i;
    }

    // The device already runs at the engine's rate, so the block must skip conversion and keep its
    // length.
    EXPECT_EQ (engine.GetNumResampledBlocks(), 0);
    EXPECT_EQ (engine.GetLastEngineSampleCount(), 512);
}

TEST_F (TestSignalsRig, AUserModulePatchedBetweenTheTestSignalJacksIsHeardThroughTheEngineCallback)
{
    auto& doubler = AddRackModule ("test.rack.Doubler");
    auto* cables = cabinet->GetCableMgr();
    // Looks up a jack's serial ID, which is what cables are connected by. It uses EXPECT because a
    // fatal ASSERT cannot be used in a function that returns a value; a missing jack yields 0 and
    // the cable assertion is then left to stop the test.
    auto jack = [] (JavaModule& module, const char* name) -> unsigned int
    {
        auto found = module.GetKorvaleComponentByName (name);
        auto* socket = found != nullptr ? dynamic_cast<KorvaleJack*> (found->component) : nullptr;
        EXPECT_NE (socket, nullptr) << name;
        return socket != nullptr ? socket->serialID : 0;
    };
    ASSERT_NE (cables->AddAndConnectCable (jack (*testSignals, "Left Out"), jack (doubler, "in"), false, nullptr),
               nullptr);
    ASSERT_NE (cables->AddAndConnectCable (jack (doubler, "out"), jack (*testSignals, "Left To Host"), false, nullptr),
               nullptr);

    engine.SetTestSignalsModule (testSignals.get());
    engine.Prepare (256, 48000.0);
    Click ("Ext In toggle button");

    // x5 out, doubled, x0.2 back: twice the input, one sample late (the cable into the to-host
    // jack carries what the user module wrote in the previous sample). With the right to-host
    // jack free, the right channel carries the left one.
    auto input = Ramp (256, 0.4f);
    auto [left, right] = RenderBlock (input);

    for (int i = 0; i < 256; ++i)
    {
        // The first input sample is -0.4, so the output is 0 at sample 0 and -0.8 at sample 1.
        const float expected = i == 0 ? 0.0f : 2.0f * input[(size_t) i - 1];
        ASSERT_NEAR (left[(size_t) i], expected, 1.0e-6f) << i;
        ASSERT_NEAR (right[(size_t) i], expected, 1.0e-6f) << i;
    }

    // Patched straight back, the right channel is its own input in the same sample; the block
    // boundary keeps the left channel's one-sample delay.
    ASSERT_NE (cables->AddAndConnectCable (jack (*testSignals, "Right Out"), jack (*testSignals, "Right To Host"),
                                           false, nullptr),
               nullptr);
    // The scale is negative so that samples left over from the first block would have the wrong
    // sign and be noticed.
    auto next = Ramp (256, -0.3f);
    std::tie (left, right) = RenderBlock (next);

    for (int i = 0; i < 256; ++i)
    {
        // Sample 0 of this block must come from the end of the last one: input.back() is 0.4 x 13
        // / 48 = 0.108, so the left output starts at 0.217. A delay that was reset for each block
        // would give 0 here.
        const float previous = i == 0 ? input.back() : next[(size_t) i - 1];
        ASSERT_NEAR (left[(size_t) i], 2.0f * previous, 1.0e-6f) << i;
        ASSERT_NEAR (right[(size_t) i], next[(size_t) i], 1.0e-6f) << i;
    }
}

TEST_F (TestSignalsRig, WithoutAnythingInTheRackTheOutputIsSilentAndTheSineReachesTheRack)
{
    engine.SetTestSignalsModule (testSignals.get());
    engine.Prepare (256, 48000.0);
    // A full-scale input is fed on purpose: with an empty rack none of it may leak to the output,
    // not even as rounding noise, hence the exact comparison with 0.
    auto [silent, unused] = RenderBlock (Ramp (256, 1.0f));

    for (auto s : silent)
        ASSERT_EQ (s, 0.0f);

    // The default source is the 440 Hz sine of the oscillator, 1.0 at the output once patched.
    AddRackModule ("test.rack.Through");
    // Ten blocks are joined into one run so that crossings falling on a block boundary are counted
    // too.
    std::vector<float> all;

    for (int block = 0; block < 10; ++block)
    {
        auto [left, right] = RenderBlock (std::vector<float> (256, 0.0f));
        all.insert (all.end(), left.begin(), left.end());
    }

    float peak = 0.0f;
    int upwardCrossings = 0;

    for (size_t i = 1; i < all.size(); ++i)
    {
        peak = std::max (peak, std::abs (all[i]));
        // Counts one crossing per period; a sample of exactly 0 belongs to the upper side, so it
        // cannot be counted twice.
        upwardCrossings += (all[i - 1] < 0.0f && all[i] >= 0.0f) ? 1 : 0;
    }

    EXPECT_NEAR (peak, 1.0f, 0.001f);
    // The exact figure is 23.47, so 23 or 24 crossings pass, whatever phase the run starts and
    // ends on.
    EXPECT_NEAR (upwardCrossings, 440.0 * 2560 / 48000.0, 1.0); // 23.5 periods in 2560 samples
}

TEST_F (TestSignalsRig, At441kHzTheBlockIsResampledToTheEngineRateAndBack)
{
    AddRackModule ("test.rack.Through");
    engine.SetTestSignalsModule (testSignals.get());
    engine.Prepare (512, 44100.0);
    Click ("Ext In toggle button");

    // A 1 kHz sine comes back with its level after both conversions, only delayed.
    double inEnergy = 0.0, outEnergy = 0.0;
    int sample = 0;

    for (int block = 0; block < 40; ++block)
    {
        std::vector<float> input (512);
        // The sample counter runs on across blocks, so the sine has no phase jump at the block
        // edges that would add energy of its own.
        for (auto& s : input)
            s = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * sample++ / 44100.0);

        auto [left, right] = RenderBlock (input);

        // The first four blocks are left out because the delay of the two conversions and the
        // filters settling would lower the measured output.
        if (block >= 4)
            for (int i = 0; i < 512; ++i)
            {
                inEnergy += input[(size_t) i] * input[(size_t) i];
                outEnergy += left[(size_t) i] * left[(size_t) i];
            }
    }

    // Comparing energy rather than samples makes the result insensitive to the delay. The 36
    // measured blocks hold about 418 periods, so the part-periods at either end hardly count.
    EXPECT_NEAR (std::sqrt (outEnergy / inEnergy), 1.0, 0.02);
    EXPECT_EQ (engine.GetNumResampledBlocks(), 40);
}

TEST_F (TestSignalsRig, MidiReachesJavaPackedAsShortMessagesWithoutSysex)
{
    engine.SetTestSignalsModule (testSignals.get());
    engine.Prepare (64, 48000.0);

    juce::MidiBuffer midi;
    const juce::uint8 sysex[] = { 0xf0, 0x7e, 0x7f, 0x09, 0x01, 0xf7 };
    midi.addEvent (sysex, (int) sizeof (sysex), 1);
    midi.addEvent (juce::MidiMessage::programChange (1, 5), 2);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 3);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 16383), 5);
    midi.addEvent (juce::MidiMessage::channelPressureChange (1, 127), 6);

    std::vector<float> left (64, 0.0f), right (64, 0.0f);
    testSignals->MixSamples (64, left.data(), right.data(), midi);

    // Four ints each, contiguous: the sysex leaves no gap, the two-byte message is padded with 0.
    std::vector<jint> events (16);
    env->GetIntArrayRegion (testSignals->GetMidiEventsArray(), 0, 16, events.data());
    // Each group is status byte, first data byte, second data byte and sample offset. The bend
    // value 16383 splits into two 7-bit halves, 127 and 127, and arrives at sample 5.
    const std::vector<jint> expected{ 0xc0, 5, 0, 2, 0x90, 60, 127, 3, 0xe0, 127, 127, 5, 0xd0, 127, 0, 6 };
    EXPECT_EQ (events, expected);

    auto* object = testSignals->javaObject;
    // The gate is still open after the block because no note off was sent.
    EXPECT_TRUE (JavaBool (object, "gate"));
    EXPECT_DOUBLE_EQ (JavaDouble (object, "pitch"), 2.0);    // (60 - 36) / 12
    EXPECT_DOUBLE_EQ (JavaDouble (object, "velocity"), 5.0); // 127 / 127 x 5
    EXPECT_DOUBLE_EQ (JavaDouble (object, "pitchBendValue"), 5.0);
    EXPECT_DOUBLE_EQ (JavaDouble (object, "pressureValue"), 5.0);
}

TEST_F (TestSignalsRig, ThePolyJacksCarryEveryVoiceOfTheRackAndTheMidiJackEachSamplesMessages)
{
    CallRack ("SetNumPolyVoices", "(I)V", 5);
    auto& voices = AddRackModule ("test.rack.Voices");
    auto* cables = cabinet->GetCableMgr();

    // All three cables run from the test-signals module to the recording module and are in place
    // before the block is rendered, so the very first sample is carried as well.
    for (auto [from, to] :
         { std::pair ("Poly Pitch Out", "pitch"), std::pair ("Poly Gate Out", "gate"), std::pair ("MIDI Out", "midi") })
    {
        auto* out = dynamic_cast<KorvaleJack*> (testSignals->GetKorvaleComponentByName (from)->component);
        auto* in = dynamic_cast<KorvaleJack*> (voices.GetKorvaleComponentByName (to)->component);
        ASSERT_TRUE (out != nullptr && in != nullptr) << from;
        ASSERT_NE (cables->AddAndConnectCable (out->serialID, in->serialID, false, nullptr), nullptr) << from;
    }

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (2, 67, (juce::uint8) 100), 2);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 5);
    midi.addEvent (juce::MidiMessage::noteOff (1, 64), 9);
    midi.addEvent (juce::MidiMessage::noteOn (2, 67, (juce::uint8) 0), 12); // passed on as a note off
    std::vector<float> left (16), right (16);
    testSignals->MixSamples (16, left.data(), right.data(), midi);

    // Each message in its own sample, the same as the rack's MIDI input there, and only there.
    auto voicesClass = env->GetObjectClass (voices.javaObject);
    auto heard = (jstring) env->CallObjectMethod (voices.javaObject,
                                                  env->GetMethodID (voicesClass, "Heard", "()Ljava/lang/String;"));
    // Each entry reads sample:status/data/data, with the channel in the low part of the status:
    // 144 is a note on for channel 1, 145 for channel 2, 128 and 129 the matching note offs.
    EXPECT_EQ (JavaEngine::GetJavaString (env, heard),
               "0:144/60/100 0:144/64/100 2:145/67/100 5:176/1/64 9:128/64/0 12:129/67/0");
    // References obtained through JNI from native code are not freed by leaving a C++ scope, so
    // they are deleted by hand.
    env->DeleteLocalRef (heard);
    env->DeleteLocalRef (voicesClass);
    EXPECT_EQ (JavaInt (voices.javaObject, "mismatches"), 0);

    // All five voices and their count; the released voices keep their pitch with the gate closed.
    EXPECT_EQ (JavaInt (voices.javaObject, "pitchVoices"), 5);
    EXPECT_EQ (JavaInt (voices.javaObject, "gateVoices"), 5);
    // The notes 60, 64 and 67 give (note - 36) / 12. Voices four and five were never started and
    // stay at 0, and the sixth entry shows that nothing is written past the voice count.
    EXPECT_EQ (JavaDoubles (voices.javaObject, "pitches", 6),
               (std::vector<double>{ 2.0, 28.0 / 12.0, 31.0 / 12.0, 0, 0, 0 }));
    // Only note 60 is still held at the end of the block, so only the first gate is open.
    EXPECT_EQ (JavaDoubles (voices.javaObject, "gates", 6), (std::vector<double>{ 5, 0, 0, 0, 0, 0 }));
    CallRack ("SetNumPolyVoices", "(I)V", 16);
}

TEST_F (TestSignalsRig, PitchBendScalesToPlusMinusFiveAroundTheCentre)
{
    struct Case
    {
        int first, second;
        double bend;
    };

    // The first data byte is the low half: 0 and 64 make 64 x 128 = 8192, the centre. There are
    // 8192 steps below the centre but 8191 above, and both ends must reach exactly 5; dividing the
    // upper side by 8192 would give 4.9994.
    for (auto c : { Case{ 127, 127, 5.0 }, Case{ 0, 64, 0.0 }, Case{ 0, 0, -5.0 } })
    {
        juce::MidiBuffer midi;
        const juce::uint8 bytes[] = { 0xe0, (juce::uint8) c.first, (juce::uint8) c.second };
        midi.addEvent (bytes, 3, 0);
        std::vector<float> left (8), right (8);
        testSignals->MixSamples (8, left.data(), right.data(), midi);
        EXPECT_DOUBLE_EQ (JavaDouble (testSignals->javaObject, "pitchBendValue"), c.bend) << c.first << " " << c.second;
    }
}

TEST_F (TestSignalsRig, LastNotePriorityGivesAOneSampleGateGapAndTrigger)
{
    // The recorder keeps gate, trigger and pitch for each sample, so the block can be checked as a
    // timeline.
    auto& recorder = AddRackModule ("test.rack.Recorder");
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 4);
    midi.addEvent (juce::MidiMessage::noteOff (1, 48), 8); // not the current note: only the stack
    midi.addEvent (juce::MidiMessage::noteOn (1, 55, (juce::uint8) 100), 12);
    midi.addEvent (juce::MidiMessage::noteOff (1, 55), 16); // back to 60
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 20); // stack empty: gate off
    std::vector<float> left (24), right (24);
    testSignals->MixSamples (24, left.data(), right.data(), midi);

    auto gate = JavaDoubles (recorder.javaObject, "gate", 24);
    auto trigger = JavaDoubles (recorder.javaObject, "trigger", 24);
    auto pitch = JavaDoubles (recorder.javaObject, "pitch", 24);

    // The gate drops for one sample at 4, 12 and 16, wherever the sounding note changes while
    // another is held, so an envelope can restart. Note 48 at sample 0 starts from silence and
    // needs no gap, and releasing it at 8 leaves the gate open.
    const std::vector<double> expectedGate{ 5, 5, 5, 5, 0, 5, 5, 5, 5, 5, 5, 5, 0, 5, 5, 5, 0, 5, 5, 5, 0, 0, 0, 0 };
    EXPECT_EQ (gate, expectedGate);
    // Falling back to the held 60 at sample 16 counts as a new start and triggers like the three
    // note ons.
    for (int i : { 0, 4, 12, 16 })
        EXPECT_EQ (trigger[(size_t) i], 5.0) << i;
    EXPECT_EQ (trigger[8], 0.0);
    // Pitches are read one sample after each event, past the sample where the gate may be closed.
    EXPECT_DOUBLE_EQ (pitch[9], 2.0);          // releasing 48 left 60 sounding
    EXPECT_DOUBLE_EQ (pitch[13], 19.0 / 12.0); // 55
    EXPECT_DOUBLE_EQ (pitch[17], 2.0);         // back to 60
}

TEST_F (TestSignalsRig, WithEveryPolyVoiceBusyANewNoteTakesTheMostRecentlyStartedVoice)
{
    CallRack ("SetNumPolyVoices", "(I)V", 3);
    juce::MidiBuffer midi;
    // Four notes for three voices, all at sample 0, so only their order in the buffer decides
    // which voice is newest.
    for (int note : { 60, 62, 64, 67 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 90), 0);
    std::vector<float> left (4), right (4);
    testSignals->MixSamples (4, left.data(), right.data(), midi);

    auto objectClass = env->GetObjectClass (testSignals->javaObject);
    auto voices = (jobjectArray) env->GetObjectField (
        testSignals->javaObject,
        env->GetFieldID (objectClass, "voices", "[Lcom/zorrelaudio/testsignals/TestSignals$Voice;"));
    std::vector<int> notes;
    for (int v = 0; v < 3; ++v)
    {
        auto voice = env->GetObjectArrayElement (voices, v);
        notes.push_back (JavaInt (voice, "note"));
        env->DeleteLocalRef (voice);
    }

    // Taking the oldest voice instead would have given 67, 62, 64.
    EXPECT_EQ (notes, (std::vector<int>{ 60, 62, 67 })); // 67 stole 64's voice, the newest
}

TEST_F (TestSignalsRig, ABlockOfManyEventsGrowsTheEventArrayOnlyWhenItIsFull)
{
    // Fetches the array anew on each call, because a grown array is a different Java object from
    // the one it replaces.
    auto eventCapacity = [this] { return env->GetArrayLength (testSignals->GetMidiEventsArray()); };
    EXPECT_EQ (eventCapacity(), 400);

    for (int count : { 99, 100 })
    {
        juce::MidiBuffer midi;
        // The offsets wrap round after 32, but the buffer sorts events by time as they are added,
        // so they still reach the module in order.
        for (int e = 0; e < count; ++e)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, e % 128), e % 32);
        std::vector<float> left (32), right (32);
        testSignals->MixSamples (32, left.data(), right.data(), midi);
        EXPECT_EQ (eventCapacity(), 400) << count; // 99 fit; 100 replace it by one of 4 x 100
    }

    // No samples: Java is not called and the block is left alone.
    std::vector<float> left{ 0.5f }, right{ 0.5f };
    juce::MidiBuffer none;
    // The value 0.5 must survive: a zero-length block may not clear or scale the buffers it is
    // given.
    testSignals->MixSamples (0, left.data(), right.data(), none);
    EXPECT_EQ (left[0], 0.5f);
}

TEST_F (TestSignalsRig, KeyboardNotesReachTheNextBlock)
{
    auto note = juce::MidiMessage::noteOn (1, 72, (juce::uint8) 64);
    // The note is handed over outside any block, and the buffer passed to MixSamples below is
    // empty, so the gate can only come from this call. Note 72 gives (72 - 36) / 12 = 3.
    testSignals->OnMidiMessage (note);
    juce::MidiBuffer midi;
    std::vector<float> left (16), right (16);
    testSignals->MixSamples (16, left.data(), right.data(), midi);

    EXPECT_TRUE (JavaBool (testSignals->javaObject, "gate"));
    EXPECT_DOUBLE_EQ (JavaDouble (testSignals->javaObject, "pitch"), 3.0);
}

TEST_F (TestSignalsRig, AnAudioFilePlaysAsTheTestSignalAndStopsOrLoopsAtItsEnd)
{
    auto file = home.GetFolder().getChildFile ("signal.wav");
    // Writes 4800 samples of mono sine with a peak of 0.5, which is exactly ten of the 480-sample
    // blocks used below.
    auto made = RunProcess ({ "/usr/bin/sox", "-r", "48000", "-c", "1", "-n", "-b", "16", file.getFullPathName(),
                              "synth", "4800s", "sine", "1000", "vol", "0.5" });
    ASSERT_EQ (made.exitCode, 0) << made.output;

    AddRackModule ("test.rack.Through");
    engine.SetTestSignalsModule (testSignals.get());
    engine.Prepare (480, 48000.0);
    Click ("AUDIO FILE toggle button");
    ASSERT_TRUE (testSignals->fileSourceSelected.load());
    EXPECT_EQ (JavaInt (testSignals->javaObject, "sourceMode"), 2);

    auto button = [this] (const char* name)
    { return dynamic_cast<juce::Button*> (testSignals->GetKorvaleComponentByName (name)->component); };

    // Play without a file does nothing; with the file stopped the rack hears silence, not the input.
    testSignals->buttonClicked (button ("playButton"));
    EXPECT_FALSE (testSignals->filePlaying.load());
    // The range is the first half of a temporary pair; binding to that member keeps the whole pair
    // alive until the loop ends.
    for (auto s : RenderBlock (std::vector<float> (480, 0.9f)).first)
        ASSERT_EQ (s, 0.0f);

    testSignals->LoadAudioFile (file.getFullPathName());
    testSignals->buttonClicked (button ("playButton"));
    ASSERT_TRUE (testSignals->filePlaying.load());

    float peak = 0.0f;
    int blocks = 0;

    // The limit of 30 blocks ends the loop even if the end of the file is never noticed; the block
    // count below then fails.
    while (testSignals->filePlaying.load() && blocks < 30)
    {
        auto [left, right] = RenderBlock (std::vector<float> (480, 0.0f));
        for (auto s : left)
            peak = std::max (peak, std::abs (s));
        ++blocks;
    }

    // At 48 samples per period the sine is sampled at its crest, so the file's own peak must come
    // through at unchanged level.
    EXPECT_NEAR (peak, 0.5f, 0.01f);
    // Ten blocks of file; the end is seen in the next block or the one after (the transport's
    // rate converter reads a few samples ahead).
    EXPECT_GE (blocks, 11);
    EXPECT_LE (blocks, 12);

    // With loop on, the end starts the file again from its beginning in the same block.
    testSignals->transport.setPosition (0.0);
    // The toggle state is set without notification and the handler is then called directly, so it
    // runs once and finds the new state.
    button ("loopButton")->setToggleState (true, juce::dontSendNotification);
    testSignals->buttonClicked (button ("loopButton"));
    testSignals->buttonClicked (button ("playButton"));

    // 30 blocks are 14400 samples, three times the length of the file, so the end has to be passed
    // more than once.
    for (int b = 0; b < 30; ++b)
        RenderBlock (std::vector<float> (480, 0.0f));

    EXPECT_TRUE (testSignals->filePlaying.load());
    // A read position that had simply kept counting would be near 14400; staying below file length
    // plus one block shows that it went back to the start.
    EXPECT_LT (testSignals->transport.getNextReadPosition(), 4800 + 480);
}
