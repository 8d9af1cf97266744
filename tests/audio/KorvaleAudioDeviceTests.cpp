/*
 * Runs the native half of an audio device component through its Java methods, first with no device
 * type set up and then against a dummy JACK server. A small Java class is compiled into a module,
 * its device field is fetched over JNI, and each test calls Java methods on it that end in native
 * code. The audio callback reports back through volatile fields of the Java object, which the
 * tests poll. Initialize has to run before devices can be listed or opened, and OpenDevices before
 * Start.
 */
#include "audio/KorvaleAudioDevice.h"
#include "support/JackServer.h"
#include "support/LoadedModuleTest.h"

namespace
{
// The callback raises blocks after it has written its other fields, so a test that sees a new
// count also sees the values of that block. It raises the count before it may throw, so refused
// blocks are counted too. The -1 in inputs and outputs means no block has arrived yet, while 0
// means null or empty channel arrays.
const char* const ownerSource = R"JAVA(package test.device;

import korvale.core.*;
import java.nio.FloatBuffer;

public class Owner extends KorvaleModule
{
    public static class Counting extends KorvaleAudioDevice
    {
        public volatile int blocks, lastSamples, inputs = -1, outputs = -1, viewLength;
        public volatile boolean throwing;

        public Counting(String name, KorvaleModule module) { super(name, module); }

        @Override public void AudioDeviceCallback(FloatBuffer[] in, FloatBuffer[] out, int numSamples)
        {
            lastSamples = numSamples;
            inputs = in == null ? 0 : in.length;
            outputs = out == null ? 0 : out.length;
            if (out != null && out.length > 0 && out[0] != null)
            {
                viewLength = out[0].capacity();
                for (int i = 0; i < numSamples; ++i)
                    out[0].put(i, 0.25f);
            }
            blocks++;
            if (throwing)
                throw new IllegalStateException("block refused");
        }
    }

    public Counting device;

    public Owner(long moduleID, KorvaleObjects objects) { super(moduleID, objects); }

    @Override public void Initialize() { device = new Counting("device", this); }
}
)JAVA";
} // namespace

/** A javac-built module that owns an audio device component. */
class AudioDeviceNatives : public LoadedModuleTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (LoadModule ("test/device/Owner", ownerSource));
        device = ModuleField ("device", "Ltest/device/Owner$Counting;");
        ASSERT_NE (device, nullptr);
        // Taken from the object and not from the declared base type, so lookups find both the test
        // fields of Counting and the methods it inherits.
        deviceClass = env->GetObjectClass (device);
    }

    bool CallBool (const char* name) { return env->CallBooleanMethod (device, Method (name, "()Z")) != JNI_FALSE; }
    int IntField (const char* name) { return env->GetIntField (device, env->GetFieldID (deviceClass, name, "I")); }
    jmethodID Method (const char* name, const char* signature)
    {
        return env->GetMethodID (deviceClass, name, signature);
    }

    juce::StringArray Names (const char* method)
    {
        auto array = (jobjectArray) env->CallObjectMethod (device, Method (method, "()[Ljava/lang/String;"));
        juce::StringArray names;

        for (int i = 0; i < env->GetArrayLength (array); ++i)
            names.add (JavaEngine::GetJavaString (env, (jstring) env->GetObjectArrayElement (array, i)));

        return names;
    }

    bool Open (const juce::String& input, const juce::String& output)
    {
        auto in = env->NewStringUTF (input.toRawUTF8());
        auto out = env->NewStringUTF (output.toRawUTF8());
        auto opened =
            env->CallBooleanMethod (device, Method ("OpenDevices", "(Ljava/lang/String;Ljava/lang/String;)Z"), in, out);
        return opened != JNI_FALSE;
    }

    // Polls every 10 ms for at most 500 rounds, about 5 seconds, so a device that never calls back
    // fails the test instead of hanging it. The count is absolute and is not reset between opens,
    // so later callers add to the current value.
    bool WaitForBlocks (int count)
    {
        for (int i = 0; i < 500 && IntField ("blocks") < count; ++i)
            juce::Thread::sleep (10);

        return IntField ("blocks") >= count;
    }

    jobject device = nullptr;
    jclass deviceClass = nullptr;
};

TEST_F (AudioDeviceNatives, WithoutADeviceTypeNothingOpens)
{
    // Initialize has not been called, so even a plausible device name finds nothing, and the error
    // text stays empty.
    EXPECT_FALSE (Open ("system", "system"));
    EXPECT_EQ (JavaEngine::GetJavaString (
                   env, (jstring) env->CallObjectMethod (device, Method ("GetLastError", "()Ljava/lang/String;"))),
               "");
    EXPECT_TRUE (Names ("GetOutputDeviceNames").isEmpty());
    EXPECT_FALSE (CallBool ("Start"));
    EXPECT_FALSE (CallBool ("Stop"));
    EXPECT_EQ (env->CallIntMethod (device, Method ("GetBufferSize", "()I")), 0);
}

TEST_F (AudioDeviceNatives, APairOnTheDummyJackDeviceRunsAt48kHzAndHandsJavaEveryBlock)
{
    ScopedJackServer jack;
    ASSERT_TRUE (jack.WaitUntilRunning());

    // The name lists below are filled only after this call; the server has to be running by then.
    env->CallVoidMethod (device, Method ("Initialize", "(ZZ)V"), JNI_TRUE, JNI_TRUE);
    const auto outputs = Names ("GetOutputDeviceNames");
    const auto inputs = Names ("GetInputDeviceNames");
    ASSERT_FALSE (outputs.isEmpty());
    ASSERT_FALSE (inputs.isEmpty());

    log.Clear();
    ASSERT_TRUE (Open (inputs[0], outputs[0]));
    EXPECT_TRUE (log.Contains ("KorvaleAudioDevice OpenDevices() Succeeded."));
    EXPECT_TRUE (log.Contains ("- Output Device: " + outputs[0]));
    EXPECT_TRUE (log.Contains ("Available sample rates:"));
    EXPECT_EQ (env->CallIntMethod (device, Method ("GetBufferSize", "()I")), 512);

    // Reaches the C++ object behind the Java one, because the rate of the open device is checked
    // on the native side.
    auto* native = dynamic_cast<KorvaleAudioDevice*> (KorvaleComponent::GetComponent (env, device).get());
    ASSERT_NE (native, nullptr);
    EXPECT_EQ (native->GetDevice()->getCurrentSampleRate(), 48000.0);

    // Never started: nothing to stop.
    EXPECT_FALSE (CallBool ("Stop"));
    ASSERT_TRUE (CallBool ("Start"));
    ASSERT_TRUE (WaitForBlocks (5));
    EXPECT_EQ (IntField ("lastSamples"), 512);
    // The direct buffer handed to Java is exactly one block long, with no spare room behind
    // numSamples.
    EXPECT_EQ (IntField ("viewLength"), 512);
    EXPECT_EQ (IntField ("inputs"), 2);
    EXPECT_EQ (IntField ("outputs"), 2);

    // A Java exception is logged and cleared once per block; the device keeps calling.
    log.Clear();
    env->SetBooleanField (device, env->GetFieldID (deviceClass, "throwing", "Z"), JNI_TRUE);
    // Read after the flag is set, so every block counted from here on throws. Four more blocks
    // prove that the first exceptions did not stop the device.
    const int before = IntField ("blocks");
    ASSERT_TRUE (WaitForBlocks (before + 4));
    EXPECT_TRUE (log.Contains ("Exception occurred calling void method."));

    EXPECT_TRUE (CallBool ("Stop"));
    EXPECT_FALSE (CallBool ("Stop"));
    env->CallVoidMethod (device, Method ("Close", "()V"));
    EXPECT_FALSE (CallBool ("Start"));
    // The size of the last open device is still reported after Close, unlike the 0 given before
    // any open.
    EXPECT_EQ (env->CallIntMethod (device, Method ("GetBufferSize", "()I")), 512);

    // Opened again after Close: one device calls Java, and it goes with its module.
    env->SetBooleanField (device, env->GetFieldID (deviceClass, "throwing", "Z"), JNI_FALSE);
    // An empty input name opens the output alone, which the callback sees as 0 inputs.
    ASSERT_TRUE (Open ("", outputs[0]));
    ASSERT_TRUE (CallBool ("Start"));
    ASSERT_TRUE (WaitForBlocks (IntField ("blocks") + 3));
    EXPECT_EQ (IntField ("inputs"), 0);
    // The device is still started here, so this also covers destroying the module while blocks
    // arrive. The JACK server is a local of this test and outlives it.
    module.reset();
}

TEST_F (AudioDeviceNatives, ANameNoDeviceAnswersToOpensNothing)
{
    ScopedJackServer jack;
    ASSERT_TRUE (jack.WaitUntilRunning());
    env->CallVoidMethod (device, Method ("Initialize", "(ZZ)V"), JNI_TRUE, JNI_TRUE);

    // Two empty names are refused even though the server offers devices, so nothing is picked by
    // default.
    EXPECT_FALSE (Open ("", ""));
    EXPECT_FALSE (CallBool ("Start"));
    EXPECT_EQ (env->CallIntMethod (device, Method ("GetBufferSize", "()I")), 0);
}
