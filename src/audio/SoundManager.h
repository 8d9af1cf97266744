#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

class KorvaleSound;

/**
    The one mixer through which every sound that modules play is heard, with the audio-format
    registry the sounds open their data with and the cache of waveform thumbnails, kept in
    "KorvaleSoundsThumb.db" between runs.

    The list lock is taken before the mixer's lock, never the other way. The engine callback calls
    HasAdditionalSoundsToMix and RenderNextBlock on the audio thread; the mix buffer is made in
    prepareToPlay, never per block.
*/
class KorvSoundManager : public juce::MixerAudioSource
{
public:
    KorvSoundManager();
    ~KorvSoundManager() override;

    void PlaySound (juce::WeakReference<KorvaleSound> sound);
    void StopSound (juce::WeakReference<KorvaleSound> sound);
    bool IsPlayingSound (juce::WeakReference<KorvaleSound> sound);

    /** Drops finished and destroyed sounds; true while any sound is left. Audio thread. */
    bool HasAdditionalSoundsToMix();

    /** Mixes the next block into the manager's own buffer and answers it (null before a prepare). Audio thread. */
    const juce::AudioBuffer<float>* RenderNextBlock();

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;

    /** The thumbnail cache file: "Korvale/Cache/KorvaleSoundsThumb.db" in the user's application data folder. */
    static juce::String GetThumbnailCacheFileLocation();

    juce::AudioFormatManager& GetFormatManager() { return formatManager; }
    juce::AudioThumbnailCache& GetThumbnailCache() { return thumbnailCache; }

    /** The number of sounds in the playing list. */
    int GetNumPlayingSounds();

private:
    juce::CriticalSection listLock;
    juce::Array<juce::WeakReference<KorvaleSound>> playingSounds;
    std::unique_ptr<juce::AudioSourceChannelInfo> mixInfo;
    std::unique_ptr<juce::AudioBuffer<float>> mixBuffer;
    juce::AudioFormatManager formatManager;
    juce::AudioThumbnailCache thumbnailCache{ 1000 };

    JUCE_DECLARE_NON_COPYABLE (KorvSoundManager)
};
