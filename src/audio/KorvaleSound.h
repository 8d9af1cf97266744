#pragma once

#include "components/KorvaleComponent.h"

#include <juce_audio_utils/juce_audio_utils.h>

class KorvSoundManager;

/** Samples held in memory as a positionable source; a mono sample feeds every output channel. */
class MemoryPositionableSource : public juce::PositionableAudioSource
{
public:
    explicit MemoryPositionableSource (std::unique_ptr<juce::AudioBuffer<float>> samples);

    void prepareToPlay (int, double) override {}
    void releaseResources() override {}
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;
    void setNextReadPosition (juce::int64 newPosition) override { position = (int) newPosition; }
    juce::int64 getNextReadPosition() const override { return position; }
    juce::int64 getTotalLength() const override { return length; }
    bool isLooping() const override { return looping; }
    void setLooping (bool shouldLoop) override { looping = shouldLoop; }

private:
    std::unique_ptr<juce::AudioBuffer<float>> buffer;
    int position = 0;
    int length = 0;
    bool looping = false;
};

/**
    A sample a module loads (from a file, from bytes or from arrays Java fills) and plays through
    the sound manager: a positionable source, followed while resampling is on by the framework's
    resampler that brings the sample's own rate to the engine rate of 48000 Hz.

    Loads, Play and Stop run on Java threads or the message thread; the audio thread renders it
    through the sound manager; the 40 ms timer on the message thread reports a sound that ended
    by itself.
*/
class KorvaleSound : public KorvaleComponent,
                     public juce::AudioSource,
                     public juce::Timer,
                     public juce::ActionBroadcaster
{
public:
    explicit KorvaleSound (KorvaleObjects* objects);
    ~KorvaleSound() override;

    static constexpr double engineRate = 48000.0;

    void Destroy() override { UnloadSkinAndDelete(); }

    virtual bool LoadAudioData (const juce::AudioSourceChannelInfo& info, int rate, int targetRate);
    virtual void Play (bool deleteWhenStopped);
    virtual void Stop();
    void timerCallback() override;
    void prepareToPlay (int blockSize, double rate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;
    virtual bool CreateReaderForStream (std::unique_ptr<juce::MemoryInputStream>& stream);
    virtual bool CreateReaderForFile (const juce::File& file);

    /** Loads a file or the bytes of one; false (nothing loaded) when no format opens it. */
    bool LoadFromFile (const juce::File& file);
    bool LoadFromMemory (const void* data, size_t size);

    bool IsPlaying();
    bool IsFinishedPlaying();
    void CleanUp();
    void OnLoadPrep();

    /** Length and position in output samples (at 48000 Hz while resampling is on). */
    juce::uint64 NumSamples() const;
    juce::uint64 CurrentOffset() const;
    bool SeekTo (int position);

    /** Renders up to `count` samples into one or two arrays; the count rendered. */
    int ReadSamples (int count, float* left, float* right);

    bool ShouldDeleteWhenStopped() const { return deleteWhenStopped; }
    bool IsStereo() const { return stereo; }
    bool IsResampling() const { return resampling; }
    void SetResampling (bool on) { resampling = on; }
    double GetSourceRate() const { return sourceRate; }
    double GetSampleRate() const { return resampling ? engineRate : sourceRate; }
    bool IsLooping() const { return source != nullptr && source->isLooping(); }
    void SetLooping (bool on);

    /** Loads the bytes of the module's resource with that id, counting a use of it while loaded. */
    bool LoadFromResource (const juce::Uuid& id);

    /** The reader's metadata value for the key; empty when absent or nothing was decoded. */
    juce::String GetMetaDataValue (const juce::String& key) const;

    /** Java's "OnSoundPlayback" and "OnSoundStop", looked up by the create native. */
    jmethodID playbackCallback = nullptr;
    jmethodID stopCallback = nullptr;

protected:
    KorvSoundManager* GetSoundManager() const;
    void ReportStopped();

    juce::AudioFormatReader* GetReader() const { return reader.get(); }
    juce::PositionableAudioSource* GetSource() const { return source.get(); }
    bool HasResampler() const { return resampler != nullptr; }
    double GetResamplerRatio() const { return resampling ? resamplerRatio : 1.0; }
    const juce::Uuid& GetResourceId() const { return resourceId; }

private:
    bool deleteWhenStopped = false;
    std::unique_ptr<juce::AudioFormatReader> reader;
    std::unique_ptr<juce::PositionableAudioSource> source;
    std::unique_ptr<juce::ResamplingAudioSource> resampler;
    int preparedBlockSize = 0;
    bool stereo = true;
    bool resampling = true;
    double sourceRate = 0.0;
    double resamplerRatio = 1.0;
    juce::Uuid resourceId = juce::Uuid::null();

public:
    JUCE_DECLARE_WEAK_REFERENCEABLE (KorvaleSound)
};
