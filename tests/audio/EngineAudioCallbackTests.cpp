/*
 * Drives the audio callback by hand, with no audio device open, and checks how many engine samples
 * it asks for per device block, what it logs on prepare and what it leaves in an output block.
 * Prepare comes before the other calls, since it sets the block size and rate they depend on.
 */
#include "audio/KorvaleSound.h"
#include "audio/SoundManager.h"
#include "build_run/EngineAudioCallback.h"
#include "core/KorvaleObjects.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

TEST (CEngineAudioCallback, EngineSampleCountsCarryTheRoundingFromBlockToBlock)
{
    juce::MidiMessageCollector collector;
    CEngineAudioCallback engine (collector);

    engine.Prepare (512, 44100.0);
    std::vector<int> firstTen;
    for (int i = 0; i < 10; ++i)
        firstTen.push_back (engine.NextEngineSampleCount (512));
    // One block is 512 * 48000 / 44100 = 557.28 engine samples. The counts keep the running total
    // at the exact total rounded up: 557.28 gives 558, 1114.56 gives 1115 (557 more), 1671.84
    // gives 1672 (557 more), 2229.12 gives 2230 (558 more).
    EXPECT_EQ (firstTen, (std::vector<int>{ 558, 557, 557, 558, 557, 557, 557, 558, 557, 557 }));

    long total = 0;
    for (int i = 10; i < 10000; ++i)
        total += engine.NextEngineSampleCount (512);
    EXPECT_NEAR ((double) total / 9990.0, 512.0 * 48000.0 / 44100.0, 0.001);

    // A new prepare starts the carry afresh; at the engine rate every block keeps its size.
    engine.Prepare (512, 44100.0);
    EXPECT_EQ (engine.NextEngineSampleCount (512), 558);
    engine.Prepare (480, 48000.0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (engine.NextEngineSampleCount (480), 480);
}

TEST (CEngineAudioCallback, LogsThePrepareLine)
{
    juce::MidiMessageCollector collector;
    CEngineAudioCallback engine (collector);

    struct Lines : juce::Logger
    {
        juce::StringArray lines;
        void logMessage (const juce::String& m) override { lines.add (m); }
    } lines;

    juce::Logger::setCurrentLogger (&lines);
    engine.Prepare (512, 48000.0);
    // The logger lives on this stack frame, so it is unset before it goes out of scope.
    juce::Logger::setCurrentLogger (nullptr);
    EXPECT_TRUE (lines.lines.contains ("CMainInterface::prepareToPlay: spbe = 512, sampleRate = 48000.0"));
}

class EngineWithSounds : public KorvaleTest
{
protected:
    void SetUp() override
    {
        sounds = std::make_unique<KorvSoundManager>();
        objects.soundMgr = sounds.get();
    }

    juce::MidiMessageCollector collector;
    CEngineAudioCallback engine{ collector };
    KorvaleObjects objects;
    std::unique_ptr<KorvSoundManager> sounds;
};

TEST_F (EngineWithSounds, WithoutATestSignalModuleEveryBlockIsSilentEvenWhileSoundsPlay)
{
    engine.SetSoundManager (sounds.get());
    engine.Prepare (256, 48000.0);

    KorvaleSound sound (&objects);
    juce::AudioBuffer<float> samples (1, 48000);
    for (int i = 0; i < 48000; ++i)
        samples.setSample (0, i, 0.5f);
    ASSERT_TRUE (sound.LoadAudioData (juce::AudioSourceChannelInfo (&samples, 0, 48000), 48000, 48000));
    sound.Play (false);
    ASSERT_TRUE (sound.IsPlaying());

    juce::AudioBuffer<float> block (2, 256);
    block.clear();
    // A leftover sample shows that Render writes the silence itself and does not just leave the
    // block alone.
    block.setSample (0, 10, 0.7f);
    engine.Render (juce::AudioSourceChannelInfo (&block, 0, 256));
    EXPECT_EQ (block.getMagnitude (0, 256), 0.0f);

    // The fixture destroys its members in reverse order, the sound manager before the engine, so
    // the engine lets go of it here.
    engine.SetSoundManager (nullptr);
}
