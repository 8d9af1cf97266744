// The shipped test-signal module in a cabinet manager with the real JVM, and small javac-built
// rack modules that take the test signal in and hand samples back, run by calling the engine
// callback's blocks directly.
#pragma once

#include "build_run/EngineAudioCallback.h"
#include "build_run/testSignalsModule.h"
#include "core/KorvaleObjects.h"
#include "host_ui/ExitThread.h"
#include "java/JavaModule.h"
#include "java/KorvaleCommon.h"
#include "patch/CabinetMgr.h"
#include "support/JavaTestTools.h"
#include "support/MessagePump.h"
#include "support/DoublerModule.h"
#include "support/ThroughModule.h"

/** Rack modules for the tests besides Through: "Recorder" writes down the host's gate, trigger
    and pitch of every sample. */
inline const char* const recorderSource = R"JAVA(package test.rack;

import korvale.core.*;

public class Recorder extends KorvaleModule
{
    public final double[] gate = new double[4096], trigger = new double[4096], pitch = new double[4096];
    public int count;

    public Recorder(long moduleID, KorvaleObjects objects) { super(moduleID, objects); }

    @Override public void ProcessSample()
    {
        if (count < gate.length)
        {
            gate[count] = KorvaleRack.hostGate;
            trigger[count] = KorvaleRack.hostTrigger;
            pitch[count] = KorvaleRack.hostPitch;
            ++count;
        }
    }
}
)JAVA";

/** A user module with two poly inputs and a MIDI input: it keeps the voices of its last sample
    and writes down each message with its sample, checking it against the rack's own MIDI input. */
inline const char* const voicesSource = R"JAVA(package test.rack;

import korvale.core.*;

public class Voices extends KorvaleModule
{
    public KorvalePolyJack pitch, gate;
    public KorvaleMidiJack midi;
    public final double[] pitches = new double[16], gates = new double[16];
    public int pitchVoices, gateVoices, mismatches;
    private final StringBuilder heard = new StringBuilder();
    private int sample;

    public Voices(long moduleID, KorvaleObjects objects) { super(moduleID, objects); }

    @Override public void Initialize()
    {
        pitch = new KorvalePolyJack("pitch", "Pitch", this, Jack.JackType.JackType_PolyInput);
        gate = new KorvalePolyJack("gate", "Gate", this, Jack.JackType.JackType_PolyInput);
        midi = new KorvaleMidiJack("midi", "MIDI", this, Jack.JackType.JackType_MidiInput);
        for (KorvaleComponent jack : new KorvaleComponent[] { pitch, gate, midi })
            AddComponent(jack);
    }

    @Override public void ProcessSample()
    {
        pitchVoices = pitch.GetNumVoices();
        gateVoices = gate.GetNumVoices();

        for (int v = 0; v < 16; ++v)
        {
            pitches[v] = pitch.GetVoiceValue(v);
            gates[v] = gate.GetVoiceValue(v);
        }

        int n = midi.GetNumMessages();
        if (n != KorvaleRack.numMidiInput)
            ++mismatches;

        for (int m = 0; m < n; ++m)
        {
            int status = midi.GetMessageStatus(m), data1 = midi.GetMessageData1(m), data2 = midi.GetMessageData2(m);
            heard.append(sample).append(':').append(status).append('/').append(data1).append('/').append(data2).append(' ');
            if (m < KorvaleRack.numMidiInput && (KorvaleRack.midiInput[3 * m] != status
                || KorvaleRack.midiInput[3 * m + 1] != data1 || KorvaleRack.midiInput[3 * m + 2] != data2))
                ++mismatches;
        }

        ++sample;
    }

    public String Heard() { return heard.toString().trim(); }
}
)JAVA";

// Fixture that builds the native half and looks up the Java rack class afresh for each test. Rack
// modules are added through static methods of that class, so what they register belongs to the
// class and not to this object, and TearDown has to empty the rack for the next test.
class TestSignalsRig : public JavaTest
{
protected:
    // A failed ASSERT here skips the test body, but gtest still runs TearDown, which therefore has
    // to cope with members that are still null. The test-signal module is not handed to the engine
    // here; a test that wants it in the signal path calls engine.SetTestSignalsModule itself.
    void SetUp() override
    {
        // The table of shared objects is filled in before any module is constructed, because each
        // one is given a pointer to it.
        objects.commonInterface = &common;
        objects.exitThread = &exitThread;
        cabinet = std::make_unique<CabinetMgr> (&objects, false);
        objects.cabinetMgr = cabinet.get();
        env = Engine().GetJNIEnv();
        testSignals.reset (new CTestSignalsModule (&objects, nullptr));
        // A null javaObject means the Java half was not created; the captured log is printed as
        // the reason.
        ASSERT_NE (testSignals->javaObject, nullptr) << log.GetLines().joinIntoString ("\n");
        rackClass = JavaEngine::FindClass (env, "korvale/core/KorvaleRack");
        ASSERT_NE (rackClass, nullptr);
    }

    // Takes things apart from the users down to what they use: engine, cables, Java rack, native
    // modules, then the cabinet.
    void TearDown() override
    {
        // The engine member outlives testSignals, so it must drop its pointer before the module is
        // destroyed below.
        engine.SetTestSignalsModule (nullptr);
        cabinet->GetCableMgr()->DeleteAll();
        // The Java rack gives up its modules while their native owners still exist; clearing
        // rackModules first would turn that order round.
        CallRack ("RemoveAllModules", "()V");
        rackModules.clear();
        testSignals.reset();
        cabinet.reset();
        JavaTest::TearDown();
    }

    /** Loads one of the rack modules above from a javac-built package and adds it to the rack. */
    JavaModule& AddRackModule (const juce::String& className)
    {
        // For "test.rack.Voices" this gives "Voices", which picks the source, while the package is
        // written under "test/rack/Voices". A name that matches none of the three gets the Through
        // source, so a new module needs its own branch here.
        auto simpleName = className.fromLastOccurrenceOf (".", false, false);
        auto package = WriteModulePackage (home.GetFolder(), className.replaceCharacter ('.', '/'),
                                           simpleName == "Recorder"  ? recorderSource
                                           : simpleName == "Doubler" ? doublerModuleSource
                                           : simpleName == "Voices"  ? voicesSource
                                                                     : throughModuleSource);
        // Held by pointer so that the reference returned to the test stays valid when a later call
        // makes the vector grow.
        rackModules.push_back (std::make_unique<JavaModule> (&objects));
        auto& module = *rackModules.back();
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE (module.Load (package.getFullPathName())) << log.GetLines().joinIntoString ("\n");
        auto add = env->GetStaticMethodID (rackClass, "AddModule", "(Lkorvale/core/KorvaleModule;)V");
        env->CallStaticVoidMethod (rackClass, add, module.javaObject);
        EXPECT_FALSE (env->ExceptionCheck());
        return module;
    }

    // Handles two shapes of static void method: "()V", where the argument is ignored, and a
    // signature taking a single int. Other parameter types would not match the jint passed through
    // the variadic call.
    void CallRack (const char* name, const char* signature, jint argument = 0)
    {
        // Reached from TearDown when SetUp stopped before finding the class.
        if (rackClass == nullptr)
            return;

        auto method = env->GetStaticMethodID (rackClass, name, signature);

        if (juce::String (signature) == "()V")
            env->CallStaticVoidMethod (rackClass, method);
        else
            env->CallStaticVoidMethod (rackClass, method, argument);

        // A Java exception left pending would make most later JNI calls illegal. Clearing it also
        // means that the caller does not learn of it.
        env->ExceptionClear();
    }

    /** Presses a source toggle of the test-signal module as the mouse does: Java hears the press,
        the native side the new toggle state. */
    void Click (const juce::String& name)
    {
        // An unknown name and a component that is not a button both end as null and fail below.
        // That ASSERT leaves only this function, so the test itself carries on.
        auto found = testSignals->GetKorvaleComponentByName (name);
        auto* button = found != nullptr ? dynamic_cast<juce::Button*> (found->component) : nullptr;
        ASSERT_NE (button, nullptr) << name;
        auto now = juce::Time::getCurrentTime();
        juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), { 2.0f, 2.0f },
                                juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, button, button,
                                now, { 2.0f, 2.0f }, now, 1, false);
        // Button makes mouseDown protected; through the Component base it is public, and the
        // virtual call still reaches the button's override.
        static_cast<juce::Component*> (button)->mouseDown (press);
        // The state is set to on, not flipped, so clicking a button that is already on sends no
        // new notification. The synchronous form runs the listeners before Click returns.
        button->setToggleState (true, juce::sendNotificationSync);
    }

    // Reads an instance field, such as "mismatches" of Voices, whose declared type must be exactly
    // int. Static fields need a different JNI lookup and cannot be read this way.
    int JavaInt (jobject object, const char* field)
    {
        auto objectClass = env->GetObjectClass (object);
        auto value = env->GetIntField (object, env->GetFieldID (objectClass, field, "I"));
        // Native code called outside a Java frame gets no automatic release of local references,
        // so they would pile up over many reads.
        env->DeleteLocalRef (objectClass);
        return value;
    }

    double JavaDouble (jobject object, const char* field)
    {
        auto objectClass = env->GetObjectClass (object);
        auto value = env->GetDoubleField (object, env->GetFieldID (objectClass, field, "D"));
        env->DeleteLocalRef (objectClass);
        return value;
    }

    bool JavaBool (jobject object, const char* field)
    {
        auto objectClass = env->GetObjectClass (object);
        auto value = env->GetBooleanField (object, env->GetFieldID (objectClass, field, "Z"));
        env->DeleteLocalRef (objectClass);
        return value != JNI_FALSE;
    }

    // Copies the first count elements, so the result does not change when later blocks run. The
    // count must not exceed the Java array's length: 4096 for Recorder, 16 for Voices.
    std::vector<double> JavaDoubles (jobject object, const char* field, int count)
    {
        auto objectClass = env->GetObjectClass (object);
        auto array = (jdoubleArray) env->GetObjectField (object, env->GetFieldID (objectClass, field, "[D"));
        std::vector<double> values ((size_t) count);
        env->GetDoubleArrayRegion (array, 0, count, values.data());
        env->DeleteLocalRef (array);
        env->DeleteLocalRef (objectClass);
        return values;
    }

    /** One device block through the engine callback: the input in both channels, the output back. */
    std::pair<std::vector<float>, std::vector<float>> RenderBlock (const std::vector<float>& input)
    {
        // The input's length sets the block size, so a test chooses its block boundaries by how it
        // splits the signal.
        const int n = (int) input.size();
        juce::AudioBuffer<float> buffer (2, n);
        buffer.copyFrom (0, 0, input.data(), n);
        buffer.copyFrom (1, 0, input.data(), n);
        // Rendering works in place: the buffer holds the input before this call and the output
        // after it.
        engine.Render (juce::AudioSourceChannelInfo (&buffer, 0, n));
        return { std::vector<float> (buffer.getReadPointer (0), buffer.getReadPointer (0) + n),
                 std::vector<float> (buffer.getReadPointer (1), buffer.getReadPointer (1) + n) };
    }

    KorvaleCommon common;
    ExitThread exitThread{ "Exit Thread" };
    // Holds plain pointers to common, exitThread and the cabinet. Being declared before the
    // modules, it is destroyed after them.
    KorvaleObjects objects;
    std::unique_ptr<CabinetMgr> cabinet;
    std::unique_ptr<CTestSignalsModule> testSignals;
    std::vector<std::unique_ptr<JavaModule>> rackModules;
    // A JNIEnv is valid only on its own thread, so the helpers must be called on the thread that
    // ran SetUp.
    JNIEnv* env = nullptr;
    jclass rackClass = nullptr;
    // Declared ahead of the engine, whose constructor takes it, and so destroyed after it.
    juce::MidiMessageCollector collector;
    CEngineAudioCallback engine{ collector };
};
