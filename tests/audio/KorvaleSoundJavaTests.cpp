/*
 * Drives a sound through its Java methods over JNI and checks the answers against audio of known
 * length. SetUp loads a small Java module whose Initialize creates the sound, then keeps that
 * object and its class, which the helpers use to look up and call methods. Audio comes from sox,
 * so expected sample counts follow from the requested rate and frame count. Playback is checked
 * from both sides: counters in the Java module and the number of playing sounds in the manager.
 */
#include "audio/KorvaleSound.h"
#include "audio/SoundManager.h"
#include "support/LoadedModuleTest.h"
#include "support/ToolProcess.h"

namespace
{
// The C++ code finds this class and its fields by name, so the package must match the path given
// to LoadModule, and sound, started and stopped must keep their names and types. Notify turns
// playback notifications into counts that JavaCount can read.
const char* const playerSource = R"JAVA(package test.sound;

import korvale.core.*;

public class Player extends KorvaleModule
{
    public KorvaleSound sound;
    public int started, stopped;

    public Player(long moduleID, KorvaleObjects objects) { super(moduleID, objects); }

    @Override public void Initialize() { sound = new KorvaleSound("sample", this); }

    @Override public boolean Notify(KorvaleComponent component, ModuleNotifications notification, double doubleValue,
                                    long longValue, int x, int y, Object object)
    {
        if (notification == ModuleNotifications.SoundPlayback_Start) ++started;
        if (notification == ModuleNotifications.SoundPlayback_End) ++stopped;
        return true;
    }
}
)JAVA";
} // namespace

/** A javac-built module with one sound, loaded into a cabinet manager with a sound manager. */
class SoundNatives : public LoadedModuleTest
{
protected:
    void SetUp() override
    {
        // Must be set before LoadModule, because the module's Initialize creates the sound with
        // these objects.
        objects.soundMgr = &sounds;
        ASSERT_TRUE (LoadModule ("test/sound/Player", playerSource));
        sound = ModuleField ("sound", "Lkorvale/core/KorvaleSound;");
        soundClass = env->GetObjectClass (sound);
        ASSERT_NE (sound, nullptr);
    }

    // The "s" suffix makes sox count the length in samples, so the file holds exactly the
    // requested frames at any rate. A failed run is reported with EXPECT, since ASSERT cannot be
    // used in a function that returns a value.
    juce::File MakeWave (const juce::String& name, int rate, int frames)
    {
        auto file = home.GetFolder().getChildFile (name);
        auto made = RunProcess ({ "/usr/bin/sox", "-r", juce::String (rate), "-c", "1", "-n", "-b", "16",
                                  file.getFullPathName(), "synth", juce::String (frames) + "s", "sine", "440" });
        EXPECT_EQ (made.exitCode, 0) << made.output;
        return file;
    }

    // The signature must match the Java declaration exactly; otherwise GetMethodID returns null
    // and leaves a Java exception pending.
    jmethodID Method (const char* name, const char* signature)
    {
        return env->GetMethodID (soundClass, name, signature);
    }

    bool LoadFile (const juce::File& file)
    {
        auto path = env->NewStringUTF (file.getFullPathName().toRawUTF8());
        auto loaded = env->CallBooleanMethod (sound, Method ("LoadFromFile", "(Ljava/lang/String;)Z"), path);
        env->DeleteLocalRef (path);
        return loaded != JNI_FALSE;
    }

    int NumSamples() { return env->CallIntMethod (sound, Method ("NumSamples", "()I")); }

    int JavaCount (const char* field)
    {
        auto moduleClass = env->GetObjectClass (module->javaObject);
        auto value = env->GetIntField (module->javaObject, env->GetFieldID (moduleClass, field, "I"));
        env->DeleteLocalRef (moduleClass);
        return value;
    }

    KorvSoundManager sounds;
    jobject sound = nullptr;
    jclass soundClass = nullptr;
};

TEST_F (SoundNatives, AFileIsMeasuredInEngineOrOwnSamplesAndReadToItsEnd)
{
    ASSERT_TRUE (LoadFile (MakeWave ("tone.wav", 44100, 44100)));
    // 44100 frames at 44100 Hz last one second, which is 48000 samples at the engine rate.
    EXPECT_EQ (NumSamples(), 48000);
    EXPECT_EQ (env->CallDoubleMethod (sound, Method ("SampleRate", "()D")), 48000.0);
    EXPECT_FALSE (env->CallBooleanMethod (sound, Method ("IsStereo", "()Z")));

    env->CallVoidMethod (sound, Method ("SetResampling", "(Z)V"), JNI_FALSE);
    EXPECT_EQ (NumSamples(), 44100);
    EXPECT_EQ (env->CallDoubleMethod (sound, Method ("SampleRate", "()D")), 44100.0);

    // 300 frames read in a block of 512: the rest of the array keeps its values, then nothing is left.
    ASSERT_TRUE (LoadFile (MakeWave ("short.wav", 48000, 300)));
    env->CallVoidMethod (sound, Method ("SetResampling", "(Z)V"), JNI_FALSE);
    auto left = env->NewFloatArray (512);
    std::vector<float> marks (512, 9.0f);
    // A sine sample never reaches 9, so any element still holding 9 was not written.
    env->SetFloatArrayRegion (left, 0, 512, marks.data());
    auto read = Method ("ReadSamples", "(I[F[F)I");
    EXPECT_EQ (env->CallIntMethod (sound, read, 512, left, nullptr), 300);
    env->GetFloatArrayRegion (left, 0, 512, marks.data());
    EXPECT_EQ (marks[300], 9.0f);
    EXPECT_EQ (marks[511], 9.0f);
    EXPECT_NE (marks[10], 9.0f);
    // The first read consumed all 300 frames and moved the position to the end, so a second one
    // returns 0.
    EXPECT_EQ (env->CallIntMethod (sound, read, 512, left, nullptr), 0);
}

TEST_F (SoundNatives, FailedLoadsLeaveNothingLoadedExceptAnEmptyByteArray)
{
    ASSERT_TRUE (LoadFile (MakeWave ("tone.wav", 48000, 4800)));
    auto empty = env->NewByteArray (0);
    // An empty array is refused before the loaded sound is touched, unlike the failures below,
    // which drop it.
    EXPECT_FALSE (env->CallBooleanMethod (sound, Method ("LoadFromMemory", "([B)Z"), empty));
    EXPECT_EQ (NumSamples(), 4800); // the previous sound stays

    EXPECT_FALSE (LoadFile (home.GetFolder().getChildFile ("missing.wav")));
    EXPECT_EQ (NumSamples(), 0);
    auto key = env->NewStringUTF ("anything");
    EXPECT_EQ (
        env->CallObjectMethod (sound, Method ("GetMetaDataValue", "(Ljava/lang/String;)Ljava/lang/String;"), key),
        nullptr);

    auto damaged = home.GetFolder().getChildFile ("damaged.wav");
    damaged.replaceWithText ("RIFF....WAVEfmt nothing that decodes");
    // The earlier failure already emptied the sound, so this checks that undecodable data is
    // refused and adds nothing.
    EXPECT_FALSE (LoadFile (damaged));
    EXPECT_EQ (NumSamples(), 0);
}

TEST_F (SoundNatives, PlayTellsJavaEachTimeButMixesTheSoundOnceAndStopTellsItToo)
{
    ASSERT_TRUE (LoadFile (MakeWave ("tone.wav", 48000, 4800)));
    auto play = Method ("Play", "(Z)V");
    env->CallVoidMethod (sound, play, JNI_FALSE);
    env->CallVoidMethod (sound, play, JNI_FALSE);

    // Each Play notifies Java, but the second finds the sound already in the mix and does not add
    // it again. One Stop is therefore enough to bring the playing count from 1 to 0.
    EXPECT_EQ (JavaCount ("started"), 2);
    EXPECT_EQ (sounds.GetNumPlayingSounds(), 1);
    EXPECT_TRUE (env->CallBooleanMethod (sound, Method ("IsPlaying", "()Z")));

    env->CallVoidMethod (sound, Method ("Stop", "()V"));
    EXPECT_EQ (JavaCount ("stopped"), 1);
    EXPECT_EQ (sounds.GetNumPlayingSounds(), 0);
}
