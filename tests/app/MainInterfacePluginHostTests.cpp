/*
 * Runs a hosted plug-in inside the designer's own engine and checks both its sound and its
 * transport. A small Java rack module creates the plug-in host in its Initialize and passes the
 * rack's input through it. The test loads that module, finds the native host behind its Java field
 * through JNI, adds the module to the rack and pushes sine blocks through the engine. The position
 * the host reports must then have moved by exactly the samples run.
 */
#include "MainInterfaceTestTools.h"
#include "audio/KorvalePluginHost.h"
#include "build_run/testSignalsModule.h"
#include "support/JavaTestTools.h"

namespace
{
// A rack module that runs the test signal through a hosted compressor in blocks of the host's
// size: each block goes out while the next one is collected.
const char* const effectSource = R"JAVA(package test.rack;

import korvale.core.*;

public class Effect extends KorvaleModule
{
    public KorvalePluginHost fx;
    public boolean loaded;
    float[] collected = new float[128], block = new float[128], played = new float[128];
    int position;

    public Effect(long moduleID, KorvaleObjects objects) { super(moduleID, objects); }

    @Override public void Initialize()
    {
        fx = new KorvalePluginHost("fx", this);
        loaded = fx.Load("/usr/lib/vst3/ZamComp.vst3", -1);
    }

    @Override public void ProcessSample()
    {
        collected[position] = (float) KorvaleRack.audioInput[0];
        KorvaleRack.outputBuses[0] += played[position];
        if (++position == collected.length)
        {
            System.arraycopy(collected, 0, block, 0, block.length);
            fx.ProcessSamples(block, new float[0], new float[0], new float[0]);
            System.arraycopy(block, 0, played, 0, block.length);
            position = 0;
        }
    }
}
)JAVA";
} // namespace

// Through the designer's own engine: the plug-in processes the rack's audio and its play head
// follows the engine's tempo and the samples the engine has run.
TEST_F (MainInterfaceTest, AHostedPluginRunsInTheEngineAndReadsItsTransport)
{
    CMainInterface client ("NON_DEBUG_CLIENT9");
    auto* testSignals = client.GetEngineAudio().GetTestSignalsModule();
    ASSERT_NE (testSignals, nullptr);

    auto package = WriteModulePackage (home.GetFolder(), "test/rack/Effect", effectSource);
    JavaModule effect (client.GetKorvaleObjectStuff());
    ASSERT_TRUE (effect.Load (package.getFullPathName()));

    auto* env = JavaEngine::GetInstance()->GetJNIEnv();
    auto effectClass = env->GetObjectClass (effect.javaObject);
    // The flag holds what fx.Load returned inside Initialize, so a plug-in that failed to load
    // stops the test here.
    ASSERT_TRUE (env->GetBooleanField (effect.javaObject, env->GetFieldID (effectClass, "loaded", "Z")));
    auto fx = env->GetObjectField (effect.javaObject,
                                   env->GetFieldID (effectClass, "fx", "Lkorvale/core/KorvalePluginHost;"));
    auto* host = dynamic_cast<KorvalePluginHost*> (KorvaleComponent::GetComponent (env, fx).get());
    ASSERT_NE (host, nullptr);

    auto rack = JavaEngine::FindClass (env, "korvale/core/KorvaleRack");
    env->CallStaticVoidMethod (rack, env->GetStaticMethodID (rack, "AddModule", "(Lkorvale/core/KorvaleModule;)V"),
                               effect.javaObject);

    // The device input feeds the rack, as the panel's toggle chooses it.
    ASSERT_TRUE (PressDeviceInputToggle (*testSignals));

    client.prepareToPlay (480, 48000.0);
    // Taken after prepareToPlay, so the check at the end counts only the samples of the loop
    // below.
    const auto startSamples = *host->getPosition()->getTimeInSamples();
    float peak = 0.0f;

    // Twenty blocks of 480 samples make 9600, which is 75 whole blocks of the module's 128. A
    // sample collected at position 0 is played 128 samples later, so the first 128 samples carry
    // nothing from the plug-in.
    for (int block = 0; block < 20; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 480);

        // The phase runs on across block borders (block 1 starts at sample 480), so the sine has
        // no jumps.
        for (int i = 0; i < 480; ++i)
            buffer.setSample (0, i, 0.8f * (float) std::sin (0.13 * (block * 480 + i)));

        buffer.copyFrom (1, 0, buffer, 0, 0, 480);
        client.getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, 480));

        for (int i = 0; i < 480; ++i)
        {
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
            peak = juce::jmax (peak, std::abs (buffer.getSample (0, i)));
        }
    }

    EXPECT_GT (peak, 0.01f);

    auto position = host->getPosition();
    ASSERT_TRUE (position.hasValue());
    EXPECT_EQ (*position->getTimeInSamples() - startSamples, 20 * 480);
    EXPECT_EQ (*position->getBpm(), client.GetTempo());

    // The rack is reached through static methods, not through the client, so the module is taken
    // out explicitly.
    env->CallStaticVoidMethod (rack, env->GetStaticMethodID (rack, "RemoveAllModules", "()V"));
    env->DeleteLocalRef (rack);
    env->DeleteLocalRef (effectClass);
}
