// The jar's audio, poly and MIDI jacks at their limits: a javac-built module whose outputs are
// patched into its own inputs with host cables, run through the Java rack loop.
#include "ControlsModuleTest.h"
#include "patch/Cable.h"
#include "patch/CableMgr.h"
#include "patch/KorvaleJack.h"

namespace
{
// Each sample reads the inputs before it writes the outputs, so what is sent in one sample can be
// heard in the next at the earliest. Patched back into itself, the audio value grows by 1 as it
// goes round and voice v grows by v, so the signals keep changing. ProcessSample sets burst back
// to 0, which makes a burst last for one sample. Its notes count up from 0, so a message's first
// data byte tells its place in the burst.
const char* const signalsSource = R"JAVA(package test.jacks;

import korvale.core.*;

public class Signals extends KorvaleModule
{
    public KorvaleAudioJack audioIn, audioOut;
    public KorvalePolyJack polyIn, polyOut;
    public KorvaleMidiJack midiIn, midiOut;

    /** Note ons to send in the next sample, how many of them were taken, and what the MIDI input heard. */
    public int burst, accepted, heardCount, heardFirst, heardLast, heardPast;
    private final StringBuilder events = new StringBuilder();

    public Signals(long moduleID, KorvaleObjects objects) { super(moduleID, objects); }

    @Override public void Initialize()
    {
        audioIn = Place(new KorvaleAudioJack("audioIn", "Audio In", this, Jack.JackType.JackType_AudioInput), 0);
        audioOut = Place(new KorvaleAudioJack("audioOut", "Audio Out", this, Jack.JackType.JackType_AudioOutput), 1);
        polyIn = Place(new KorvalePolyJack("polyIn", "Poly In", this, Jack.JackType.JackType_PolyInput), 2);
        polyOut = Place(new KorvalePolyJack("polyOut", "Poly Out", this, Jack.JackType.JackType_PolyOutput), 3);
        midiIn = Place(new KorvaleMidiJack("midiIn", "MIDI In", this, Jack.JackType.JackType_MidiInput), 4);
        midiOut = Place(new KorvaleMidiJack("midiOut", "MIDI Out", this, Jack.JackType.JackType_MidiOutput), 5);
    }

    private <T extends Jack> T Place(T jack, int column)
    {
        jack.SetPosition(10 + 40 * column, 10);
        jack.SetSize(30, 30);
        AddComponent(jack);
        return jack;
    }

    @Override public void ProcessSample()
    {
        heardCount = midiIn.GetNumMessages();
        heardFirst = midiIn.GetMessageData1(0);
        heardLast = midiIn.GetMessageData1(heardCount - 1);
        heardPast = midiIn.GetMessageStatus(heardCount);
        accepted = 0;

        for (int i = 0; i < burst; ++i)
            if (midiOut.SendMessage(0x90, i % 128, 1))
                ++accepted;

        burst = 0;
        audioOut.SetValue(audioIn.GetValue() + 1.0);
        polyOut.SetNumVoices(16);

        for (int v = 0; v < 16; ++v)
            polyOut.SetVoiceValue(v, polyIn.GetVoiceValue(v) + v);
    }

    @Override public boolean Notify(KorvaleComponent component, ModuleNotifications notification, double doubleValue,
                                    long longValue, int x, int y, Object object)
    {
        if (notification == ModuleNotifications.Jack_Connected || notification == ModuleNotifications.Jack_Disconnected)
            events.append(component.componentName).append(' ').append(notification).append(' ').append(longValue).append('\n');
        return true;
    }

    public String TakeEvents() { String taken = events.toString(); events.setLength(0); return taken; }

    /** 'y' for each message taken, 'n' for each refused: bytes out of range, system exclusive, an input's send, a reset. */
    public String Sends()
    {
        boolean[] taken = { midiOut.SendMessage(0x7f, 0, 0), midiOut.SendMessage(0x100, 0, 0),
                            midiOut.SendMessage(0xf0, 1, 2), midiOut.SendMessage(0x90, -1, 0),
                            midiOut.SendMessage(0x90, 0, 128), midiIn.SendMessage(0x90, 60, 1),
                            midiOut.SendMessage(0xff, 0, 0) };
        StringBuilder text = new StringBuilder();
        for (boolean t : taken)
            text.append(t ? 'y' : 'n');
        return text.toString();
    }

    /** The voice count after asking for 17 and for -1, and voices outside 0 to 15 after setting them. */
    public String VoiceLimits()
    {
        polyOut.SetNumVoices(17);
        int high = polyOut.GetNumVoices();
        polyOut.SetNumVoices(-1);
        polyOut.SetVoiceValue(16, 9.0);
        polyOut.SetVoiceValue(-1, 9.0);
        return high + " " + polyOut.GetNumVoices() + " " + polyOut.GetVoiceValue(16) + " " + polyOut.GetVoiceValue(-1);
    }

    /** Bytes this thread allocated while the rack ran the modules for `blocks` blocks of 256 samples, a
        few notes a block, after as many blocks to warm up. */
    public long AllocatedWhileRunning(KorvaleModule[] modules, int blocks)
    {
        com.sun.management.ThreadMXBean threads =
            (com.sun.management.ThreadMXBean) java.lang.management.ManagementFactory.getThreadMXBean();
        long before = threads.getCurrentThreadAllocatedBytes();

        for (int b = 0; b < 2 * blocks; ++b)
        {
            if (b == blocks)
                before = threads.getCurrentThreadAllocatedBytes();

            burst = 3;
            KorvaleCables.ProcessSamples(modules, 256);
        }

        return threads.getCurrentThreadAllocatedBytes() - before;
    }
}
)JAVA";

// Drives the module one sample at a time from the test's own thread: a test sets burst, runs
// samples and then reads the counters that ProcessSample left in the module's fields. Because the
// Java loop runs inside the call, the fields are settled when it returns and need no locking or
// waiting.
class JackSignalTest : public ControlsModuleTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE (ShowModule ("test/jacks/Signals", signalsSource, 60));
        // The rack loop takes an array of modules, so the single module is wrapped in one. It is
        // made once and kept for the whole test, which also leaves nothing to allocate for it
        // between runs.
        modules = env->NewObjectArray (1, JavaEngine::FindClass (env, "korvale/core/KorvaleModule"), nullptr);
        env->SetObjectArrayElement (modules, 0, module->javaObject);
    }

    // The cables go first, while the module and the jacks they join still exist. The base class
    // comes last, because the two steps before it still use the cabinet and the JNI environment.
    void TearDown() override
    {
        cabinet->GetCableMgr()->DeleteAll();
        env->DeleteLocalRef (modules);
        ControlsModuleTest::TearDown();
    }

    /** Plugs each output of the module into its own input of the same kind. */
    void PatchOutputsToInputs()
    {
        // Cables are made by the jacks' serial ids, output first. The names must match those given
        // to the jacks in Initialize, and the name in the message tells which of the three kinds
        // failed.
        for (auto [from, to] :
             { std::pair ("audioOut", "audioIn"), std::pair ("polyOut", "polyIn"), std::pair ("midiOut", "midiIn") })
            ASSERT_NE (cabinet->GetCableMgr()->AddAndConnectCable (Control<KorvaleJack> (from)->serialID,
                                                                   Control<KorvaleJack> (to)->serialID, false, nullptr),
                       nullptr)
                << from;
    }

    // Runs the loop to its end before returning, so RunSamples (1) twice is two separate samples,
    // with room to look at the fields in between.
    void RunSamples (int samples)
    {
        auto rack = JavaEngine::FindClass (env, "korvale/core/KorvaleCables");
        // ProcessSamples is static, so it is looked up and called on the class. The signature
        // names a module array and an int and returns nothing.
        env->CallStaticVoidMethod (rack,
                                   env->GetStaticMethodID (rack, "ProcessSamples", "([Lkorvale/core/KorvaleModule;I)V"),
                                   modules, (jint) samples);
        EXPECT_FALSE (env->ExceptionCheck());
        env->ExceptionClear();
        env->DeleteLocalRef (rack);
    }

    // Reads int fields only, such as accepted and heardCount, as the type code is fixed to "I".
    int Field (const char* name)
    {
        return env->GetIntField (module->javaObject, env->GetFieldID (moduleClass, name, "I"));
    }

    // Used to set burst before a run; the value serves the next sample only.
    void SetField (const char* name, int value)
    {
        env->SetIntField (module->javaObject, env->GetFieldID (moduleClass, name, "I"), (jint) value);
    }

    juce::String Text (const char* name)
    {
        auto text = (jstring) env->CallObjectMethod (module->javaObject, Method (name, "()Ljava/lang/String;"));
        auto result = JavaEngine::GetJavaString (env, text);
        env->DeleteLocalRef (text);
        return result;
    }

    // Null until SetUp has shown the module, since Google Test calls TearDown even when SetUp
    // stopped at a failed assertion.
    jobjectArray modules = nullptr;
};
} // namespace

// Both ends of a cable are told. The number sent along is the cable's id on plugging and 0 on
// pulling.
TEST_F (JackSignalTest, PluggingAndPullingAJackIsHeardWithTheCablesId)
{
    auto* cables = cabinet->GetCableMgr();
    auto* cable = cables->AddAndConnectCable (Control<KorvaleJack> ("audioOut")->serialID,
                                              Control<KorvaleJack> ("audioIn")->serialID, false, nullptr);
    ASSERT_NE (cable, nullptr);
    const auto id = juce::String (cable->serialID);
    auto plugged = Events();
    // Sorted so that the test does not depend on which end is told first; "audioIn" comes before
    // "audioOut" as 'I' sorts before 'O'.
    plugged.sort (false);
    EXPECT_EQ (plugged, juce::StringArray ("audioIn Jack_Connected " + id, "audioOut Jack_Connected " + id));

    ASSERT_TRUE (cables->DeleteCable (cable->serialID, false));
    auto pulled = Events();
    pulled.sort (false);
    EXPECT_EQ (pulled, juce::StringArray ("audioIn Jack_Disconnected 0", "audioOut Jack_Disconnected 0"));
}

// Follows one burst through three samples: sent in the first, heard in the second, gone in the
// third.
TEST_F (JackSignalTest, ASampleCarriesSixtyFourMessagesOnceAndJacksRefuseWhatTheyCannotCarry)
{
    // Asking for 17 voices gives 16 and asking for -1 gives 0, while voices 16 and -1 still read
    // 0.0 after 9.0 was written to them. The count of 0 does not last, as ProcessSample asks for
    // 16 again.
    EXPECT_EQ (Text ("VoiceLimits"), "16 0 0.0 0.0");
    PatchOutputsToInputs();

    // 65 note ons in one sample: 64 taken, all of them heard in the next sample and only there.
    SetField ("burst", 65);
    RunSamples (1);
    // The burst offers notes 0 to 64; the last one, note 64, finds the sample full and is refused.
    EXPECT_EQ (Field ("accepted"), 64);
    RunSamples (1);
    EXPECT_EQ (Field ("heardCount"), 64);
    EXPECT_EQ (Field ("heardFirst"), 0);
    // Index 63 holds note 63, so with the first note 0 and a count of 64 the messages kept their
    // order and the refused one was not slipped in.
    EXPECT_EQ (Field ("heardLast"), 63);
    EXPECT_EQ (Field ("heardPast"), 0) << "no message past the count";
    // Burst has been 0 since the first sample, so anything heard now would be an old message
    // delivered again.
    RunSamples (1);
    EXPECT_EQ (Field ("heardCount"), 0);

    // Only short messages within their ranges leave an output; the reset is heard in the next sample.
    EXPECT_EQ (Text ("Sends"), "nnnnnny");
    // Sends runs between samples, so the accepted reset waits in the output until this one. A
    // count of 1 also shows that the six refused messages left nothing behind.
    RunSamples (1);
    EXPECT_EQ (Field ("heardCount"), 1);
}

TEST_F (JackSignalTest, CarryingEveryKindOfSignalMakesNoGarbage)
{
    PatchOutputsToInputs();
    // The Java method runs 800 blocks and restarts its count at block 400, so 400 * 256 = 102400
    // samples are measured after as many to warm up.
    const int blocks = 400;
    const auto allocated =
        env->CallLongMethod (module->javaObject, Method ("AllocatedWhileRunning", "([Lkorvale/core/KorvaleModule;I)J"),
                             modules, (jint) blocks);
    EXPECT_FALSE (env->ExceptionCheck());
    env->ExceptionClear();

    // The virtual machine's optimising compiler may make an object once as it replaces the code; an
    // object made in every block would come to 16 bytes a block at least.
    EXPECT_GE (allocated, 0);
    // The limit is 400 bytes for the whole measured run, less than one byte a block. A single
    // 16-byte object in every block would make 6400, while a stray one or two still pass.
    EXPECT_LT (allocated, blocks);
}
