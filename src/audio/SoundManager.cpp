/*
 * Keeps a list of weak references to playing sounds in step with the inputs of the JUCE mixer it
 * derives from. PlaySound and StopSound change both under the list lock. For each block the audio
 * side first asks HasAdditionalSoundsToMix, which prunes the list, and then RenderNextBlock, which
 * mixes into a buffer that lives from prepareToPlay to releaseResources. The thumbnail cache is
 * loaded on construction and saved on destruction.
 */
#include "SoundManager.h"
#include "KorvaleSound.h"
#include "core/BoundedFile.h"
#include "prefs/PlatformPaths.h"

namespace
{
/** Far above what the thumbnails of the cache's entries take. */
constexpr size_t maxCacheFileBytes = (size_t) 64 << 20;
} // namespace

KorvSoundManager::KorvSoundManager()
{
    formatManager.registerBasicFormats();

    juce::File cacheFile (GetThumbnailCacheFileLocation());

    if (juce::MemoryBlock bytes;
        cacheFile.existsAsFile() && BoundedFile::Read (cacheFile, maxCacheFileBytes, bytes).wasOk())
    {
        juce::MemoryInputStream in (bytes, false);

        // A stream the cache does not recognise leaves it empty.
        if (! thumbnailCache.readFromStream (in))
            thumbnailCache.clear();
    }
}

KorvSoundManager::~KorvSoundManager()
{
    juce::File cacheFile (GetThumbnailCacheFileLocation());

    // Written beside the old file and renamed over it, so a failed write never loses the old cache.
    if (cacheFile.getParentDirectory().createDirectory())
    {
        juce::TemporaryFile temporary (cacheFile);

        {
            // The inner scope closes the stream before the file is renamed.
            juce::FileOutputStream out (temporary.getFile(), 16384);

            if (out.openedOk())
            {
                thumbnailCache.writeToStream (out);
                out.flush();
            }
        }

        temporary.overwriteTargetFileWithTemporary();
    }

    // The info holds a plain pointer to the buffer, so it goes first.
    mixInfo.reset();
    mixBuffer.reset();
    removeAllInputs();
}

juce::String KorvSoundManager::GetThumbnailCacheFileLocation()
{
    return PlatformPaths::GetUserApplicationDataFolder()
        .getChildFile ("Korvale")
        .getChildFile ("Cache")
        .getChildFile ("KorvaleSoundsThumb.db")
        .getFullPathName();
}

void KorvSoundManager::PlaySound (juce::WeakReference<KorvaleSound> sound)
{
    const juce::ScopedLock sl (listLock);

    if (sound == nullptr || playingSounds.contains (sound))
        return;

    playingSounds.add (sound);
    // The false leaves ownership with the caller: removing the input later does not delete the
    // sound.
    addInputSource (sound.get(), false);
}

void KorvSoundManager::StopSound (juce::WeakReference<KorvaleSound> sound)
{
    if (sound == nullptr)
        return;

    const juce::ScopedLock sl (listLock);
    const int index = playingSounds.indexOf (sound);

    if (index < 0)
        return;

    // A sound started to be released when stopped is deleted by its own timer on the message
    // thread, never here: this runs on the audio thread when a sound ends by itself.
    removeInputSource (sound.get());
    playingSounds.remove (index);
}

bool KorvSoundManager::IsPlayingSound (juce::WeakReference<KorvaleSound> sound)
{
    const juce::ScopedLock sl (listLock);
    // The null test comes first because a null reference would match the entry of a sound that has
    // been destroyed.
    return sound != nullptr && playingSounds.contains (sound);
}

int KorvSoundManager::GetNumPlayingSounds()
{
    const juce::ScopedLock sl (listLock);
    return playingSounds.size();
}

// Takes the list lock in short stretches and asks each sound whether it has finished with the lock
// released. The list can therefore change during the walk, and each step checks its index again.
bool KorvSoundManager::HasAdditionalSoundsToMix()
{
    int n;

    {
        const juce::ScopedLock sl (listLock);
        n = playingSounds.size();
    }

    if (n == 0)
        return false;

    // Walking from the back keeps the indices still to visit valid: removing entry 2 of three
    // leaves 0 and 1 where they were.
    for (int i = n - 1; i >= 0; --i)
    {
        juce::WeakReference<KorvaleSound> entry;

        {
            const juce::ScopedLock sl (listLock);

            if (i >= playingSounds.size())
                continue;

            // This copy stays usable after the lock is released, even if the list drops or moves
            // the entry.
            entry = playingSounds.getReference (i);

            if (entry == nullptr)
            {
                playingSounds.remove (i);
                continue;
            }
        }

        if (entry->IsFinishedPlaying())
            StopSound (entry);
    }

    const juce::ScopedLock sl (listLock);
    return playingSounds.size() > 0;
}

const juce::AudioBuffer<float>* KorvSoundManager::RenderNextBlock()
{
    if (mixInfo == nullptr || mixBuffer == nullptr)
        return nullptr;

    // Fills the whole buffer, whose length is the block size given to prepareToPlay.
    getNextAudioBlock (*mixInfo);
    return mixBuffer.get();
}

void KorvSoundManager::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    // The old info points at the buffer replaced on the next line, so it must go before it.
    mixInfo.reset();
    mixBuffer = std::make_unique<juce::AudioBuffer<float>> (2, samplesPerBlockExpected);
    mixInfo = std::make_unique<juce::AudioSourceChannelInfo> (mixBuffer.get(), 0, samplesPerBlockExpected);
    juce::MixerAudioSource::prepareToPlay (samplesPerBlockExpected, sampleRate);
}

void KorvSoundManager::releaseResources()
{
    // From here until the next prepareToPlay, RenderNextBlock answers null.
    mixInfo.reset();
    mixBuffer.reset();
    juce::MixerAudioSource::releaseResources();
}
