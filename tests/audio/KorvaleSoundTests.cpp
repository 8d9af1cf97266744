/*
 * Tests sounds and their manager directly in C++, from loading and measuring to mixing, the
 * thumbnail cache and delayed release. Each test gets a new manager, reached by the sounds through
 * the shared objects. No audio device is involved: a test prepares the manager and pulls blocks
 * itself, so the number of blocks stands for elapsed time. Releasing a finished sound also needs
 * the message loop, which the last test pumps by hand.
 */
#include "audio/KorvaleSound.h"
#include "audio/SoundManager.h"
#include "core/KorvaleObjects.h"
#include "support/TestHome.h"
#include "support/ToolProcess.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
/** Makes an audio file with sox, an independent tool: a 1 kHz sine of the given rate and length. */
juce::File MakeSine (const juce::File& folder, const juce::String& name, int rate, int frames, int channels)
{
    // The "s" suffix gives the length in samples rather than seconds. The volume of 0.5 sets the
    // peak that the mixing test expects.
    auto file = folder.getChildFile (name);
    // The rate and channels go before "-n": they describe the generated input, so nothing is converted.
    auto made =
        RunProcess ({ "/usr/bin/sox", "-r", juce::String (rate), "-c", juce::String (channels), "-n", "-b", "16",
                      file.getFullPathName(), "synth", juce::String (frames) + "s", "sine", "1000", "vol", "0.5" });
    EXPECT_EQ (made.exitCode, 0) << made.output;
    return file;
}
} // namespace

class SoundTest : public KorvaleTest
{
protected:
    void SetUp() override
    {
        sounds = std::make_unique<KorvSoundManager>();
        objects.soundMgr = sounds.get();
    }

    // Sounds local to a test body are gone by now, so they never outlive the manager. A test may
    // already have reset it, in which case this does nothing.
    void TearDown() override { sounds.reset(); }

    KorvaleObjects objects;
    std::unique_ptr<KorvSoundManager> sounds;
};

TEST_F (SoundTest, AFileLoadsAndIsMeasuredAtTheEngineRateOrItsOwn)
{
    auto file = MakeSine (home.GetFolder(), "tone.wav", 44100, 44100, 2);
    KorvaleSound sound (&objects);
    ASSERT_TRUE (sound.LoadFromFile (file));

    EXPECT_TRUE (sound.IsStereo());
    EXPECT_EQ (sound.NumSamples(), 48000u);
    EXPECT_EQ (sound.GetSampleRate(), 48000.0);
    ASSERT_TRUE (sound.SeekTo (24000));
    // Offsets count engine samples, so 24000 stands for frame 22050 of the file. One sample of
    // tolerance covers the conversion between the rates.
    EXPECT_NEAR ((double) sound.CurrentOffset(), 24000.0, 1.0);
    // Valid offsets run from 0 to the length minus one, so the length itself is refused.
    EXPECT_FALSE (sound.SeekTo (48000));
    EXPECT_FALSE (sound.SeekTo (-1));

    sound.SetResampling (false);
    EXPECT_EQ (sound.NumSamples(), 44100u);
    EXPECT_EQ (sound.GetSampleRate(), 44100.0);
}

TEST_F (SoundTest, DamagedOrForeignFilesAreRefusedAndLeaveNothingLoaded)
{
    auto good = MakeSine (home.GetFolder(), "good.wav", 48000, 4800, 1);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (good.loadFileAsData (bytes));

    struct Case
    {
        const char* name;
        juce::MemoryBlock data;
    };

    juce::MemoryBlock noise (4096);
    // The fixed seed gives the same noise in every run, so a failure can be repeated.
    juce::Random random (3);
    random.fillBitsRandomly (noise.getData(), noise.getSize());
    juce::MemoryBlock header (bytes.getData(), 12); // "RIFF", a length and "WAVE" only
    juce::MemoryBlock text ("not audio at all", 16);

    // Every case goes through both the file and the memory loader, and Play on the still empty
    // sound must not start anything.
    for (auto& c : { Case{ "random bytes", noise }, Case{ "header only", header }, Case{ "text", text } })
    {
        SCOPED_TRACE (c.name);
        auto file = home.GetFolder().getChildFile ("damaged.wav");
        file.replaceWithData (c.data.getData(), c.data.getSize());

        KorvaleSound sound (&objects);
        EXPECT_FALSE (sound.LoadFromFile (file));
        EXPECT_EQ (sound.NumSamples(), 0u);
        EXPECT_FALSE (sound.LoadFromMemory (c.data.getData(), c.data.getSize()));
        sound.Play (false);
        EXPECT_FALSE (sound.IsPlaying());
    }

    KorvaleSound sound (&objects);
    EXPECT_FALSE (sound.LoadFromFile (home.GetFolder().getChildFile ("missing.wav")));
    // A failed load does not spoil the object: the same sound then accepts good data.
    EXPECT_TRUE (sound.LoadFromMemory (bytes.getData(), bytes.getSize()));
    EXPECT_EQ (sound.NumSamples(), 4800u);
}

TEST_F (SoundTest, PlayingSoundsMixUntilTheyEndAndThenDropOut)
{
    sounds->prepareToPlay (480, 48000.0);

    // 0.1 s at 24 kHz plays as 4800 engine samples: ten blocks of 480.
    auto file = MakeSine (home.GetFolder(), "short.wav", 24000, 2400, 1);
    KorvaleSound sound (&objects);
    ASSERT_TRUE (sound.LoadFromFile (file));
    EXPECT_FALSE (sound.IsStereo());
    sound.Play (false);
    sound.Play (false);
    EXPECT_EQ (sounds->GetNumPlayingSounds(), 1);

    int blocks = 0;
    float peak = 0.0f;

    // The limit of 100 blocks makes a sound that never ends fail the count below instead of
    // hanging the test.
    while (sounds->HasAdditionalSoundsToMix() && blocks < 100)
    {
        auto* mix = sounds->RenderNextBlock();
        ASSERT_NE (mix, nullptr);
        peak = std::max (peak, mix->getMagnitude (0, 0, 480));
        ++blocks;
    }

    EXPECT_NEAR (blocks, 10, 1);
    // The file peaks at 0.5. Had the second Play mixed the sound in twice, the peak would be about
    // 1.0.
    EXPECT_NEAR (peak, 0.5f, 0.02f);
    EXPECT_FALSE (sound.IsPlaying());

    // Stopping a sound that no longer plays changes nothing.
    sound.Stop();
    EXPECT_EQ (sounds->GetNumPlayingSounds(), 0);
}

TEST_F (SoundTest, InMemorySamplesResampleAndLoopInOrder)
{
    // Each sample holds its own index, so any skipped, repeated or misplaced sample shows up as a
    // wrong value.
    juce::AudioBuffer<float> samples (1, 100);
    for (int i = 0; i < 100; ++i)
        samples.setSample (0, i, (float) i);

    KorvaleSound sound (&objects);
    ASSERT_TRUE (sound.LoadAudioData (juce::AudioSourceChannelInfo (&samples, 0, 100), 44100, 48000));
    // The ratio 44100 / 48000 is 0.91875, so 100 samples become 108.84, rounded to 109.
    EXPECT_EQ (sound.NumSamples(), (juce::uint64) (100 / 0.91875 + 0.5));

    // The source itself: a looping sample of 100 fills a block of 256 twice and then 56 more.
    MemoryPositionableSource source (std::make_unique<juce::AudioBuffer<float>> (samples));
    source.setLooping (true);
    juce::AudioBuffer<float> block (2, 256);
    source.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, 256));

    // Both output channels are compared because the mono source must fill each of them.
    for (int i = 0; i < 256; ++i)
    {
        ASSERT_EQ (block.getSample (0, i), (float) (i % 100)) << i;
        ASSERT_EQ (block.getSample (1, i), (float) (i % 100)) << i;
    }

    // The position wraps with the loop: 256 - 2 * 100 = 56.
    EXPECT_EQ (source.getNextReadPosition(), 56);

    // Without looping only the remaining samples are written; the rest stays as it was.
    source.setLooping (false);
    // Ten samples remain from position 90, so they land at indices 0 to 9, the last with value 99.
    // The marker at index 20 lies beyond them and must survive.
    source.setNextReadPosition (90);
    block.clear();
    block.setSample (0, 20, -1.0f);
    source.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, 256));
    EXPECT_EQ (block.getSample (0, 9), 99.0f);
    EXPECT_EQ (block.getSample (0, 20), -1.0f);
}

TEST_F (SoundTest, TheThumbnailCacheIsWrittenOnCloseAndReadBackByTheNextRun)
{
    auto file = MakeSine (home.GetFolder(), "thumb.wav", 48000, 48000, 1);
    // The thumbnail is stored and looked up under this key, so both sides must use the same one.
    const juce::int64 hash = 0x5eed;

    {
        // The thumbnail refers to the manager's cache, so this scope must end before the manager
        // is reset.
        juce::AudioThumbnail thumbnail (512, sounds->GetFormatManager(), sounds->GetThumbnailCache());
        thumbnail.setSource (new juce::FileInputSource (file));
        // The file is scanned on a background thread, so this polls for up to 200 * 10 ms, or two
        // seconds. Storing earlier would save an incomplete thumbnail.
        ASSERT_TRUE (juce::Thread::currentThreadShouldExit() ||
                     [&]
                     {
                         for (int i = 0; i < 200 && ! thumbnail.isFullyLoaded(); ++i)
                             juce::Thread::sleep (10);
                         return thumbnail.isFullyLoaded();
                     }());
        sounds->GetThumbnailCache().storeThumb (thumbnail, hash);
    }

    // Destroying the manager is what writes the cache file.
    sounds.reset();
    juce::File cacheFile (KorvSoundManager::GetThumbnailCacheFileLocation());
    ASSERT_TRUE (cacheFile.existsAsFile());
    // The cache must lie inside the test's own home folder, so that a run leaves the user's cache
    // alone.
    EXPECT_TRUE (cacheFile.isAChildOf (home.GetFolder()));

    KorvSoundManager nextRun;
    juce::AudioThumbnail again (512, nextRun.GetFormatManager(), nextRun.GetThumbnailCache());
    EXPECT_TRUE (nextRun.GetThumbnailCache().loadThumb (again, hash));

    // A damaged cache file is ignored, not trusted.
    cacheFile.replaceWithText ("garbage");
    KorvSoundManager damaged;
    juce::AudioThumbnail none (512, damaged.GetFormatManager(), damaged.GetThumbnailCache());
    EXPECT_FALSE (damaged.GetThumbnailCache().loadThumb (none, hash));
}

TEST_F (SoundTest, ASoundReleasedWhenStoppedGoesOnTheMessageThreadNotInTheAudioBlock)
{
    sounds->prepareToPlay (480, 48000.0);
    juce::AudioBuffer<float> samples (1, 960);
    samples.clear();
    // Allocated with new and never deleted here, because Play (true) hands its release over to the
    // sound itself. The weak reference turns null on destruction, so it can be checked without
    // touching a dead object.
    auto* sound = new KorvaleSound (&objects);
    juce::WeakReference<KorvaleSound> watched (sound);
    ASSERT_TRUE (sound->LoadAudioData (juce::AudioSourceChannelInfo (&samples, 0, 960), 48000, 48000));
    sound->Play (true);

    int blocks = 0;
    // 960 samples need two blocks of 480; the limit of ten only prevents an endless loop.
    while (sounds->HasAdditionalSoundsToMix() && blocks++ < 10)
        sounds->RenderNextBlock();

    // Dropped from the mix by the audio blocks, but still alive there.
    EXPECT_EQ (sounds->GetNumPlayingSounds(), 0);
    // No messages have been dispatched since Play, so the timer has not had a chance to run yet.
    ASSERT_NE (watched.get(), nullptr);

    // Its 40 ms timer reports the stop and releases it.
    EXPECT_TRUE (PumpUntil ([&] { return watched.get() == nullptr; }, 2000));
}
