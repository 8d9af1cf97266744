/*
 * Turns a loaded sample into audio blocks through a chain of reader, source and resampler, in
 * which each stage holds a plain pointer to the one before it. A load first clears the old chain,
 * then opens a reader or copies raw samples, and ends by working out the resampling ratio.
 * Playback is handed to the sound manager while a timer polls for its end; ReadSamples instead
 * pulls blocks directly through the same getNextAudioBlock. Lengths, offsets and seeks convert
 * between source and output samples with that same ratio.
 */
#include "KorvaleSound.h"
#include "core/BoundedFile.h"
#include "SoundManager.h"
#include "core/KorvaleObjects.h"
#include "components/ResourceManager.h"
#include "java/JavaEngine.h"

MemoryPositionableSource::MemoryPositionableSource (std::unique_ptr<juce::AudioBuffer<float>> samples)
    : buffer (std::move (samples)), length (buffer != nullptr ? buffer->getNumSamples() : 0)
{
}

// Copies one run up to the sample's end, then, when looping, further runs from the start until the
// block is full. With length 100, position 90 and a looping request for 30, it copies 10, wraps to
// 0 and copies 20.
void MemoryPositionableSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    if (buffer == nullptr || buffer->getNumChannels() < 1)
        return;

    int remaining = info.numSamples;
    int written = 0;
    int n = juce::jmin (length - position, remaining);

    while (n >= 1)
    {
        for (int c = 0; c < info.buffer->getNumChannels(); ++c)
        {
            if (buffer->hasBeenCleared())
            {
                if (! info.buffer->hasBeenCleared())
                    info.buffer->clear (c, info.startSample + written, n);
            }
            else
            {
                // Output channels beyond the sample's last one repeat that last channel: a stereo
                // sample played into four channels puts its channel 1 in outputs 1, 2 and 3.
                info.buffer->copyFrom (c, info.startSample + written, *buffer,
                                       juce::jmin (c, buffer->getNumChannels() - 1), position, n);
            }
        }

        position += n;
        written += n;
        remaining -= n;

        if (remaining < 1 || ! looping)
            return;

        position = 0;
        // A sample shorter than the block repeats within it: length 100 with 250 still to fill
        // gives runs of 100, 100 and 50.
        n = juce::jmin (length, remaining);
    }
}

//==============================================================================
KorvaleSound::KorvaleSound (KorvaleObjects* objects) : KorvaleComponent (objects, nullptr) {}

// A virtual call made from here reaches this class's Stop, so a derived class with its own Stop
// must do that work in its own destructor.
KorvaleSound::~KorvaleSound()
{
    CleanUp();
    masterReference.clear();
}

KorvSoundManager* KorvaleSound::GetSoundManager() const
{
    return korvaleObjects != nullptr ? korvaleObjects->soundMgr : nullptr;
}

// The flag lives in the source, so it is lost with every load and ignored when nothing is loaded:
// set it after loading.
void KorvaleSound::SetLooping (bool on)
{
    if (source != nullptr)
        source->setLooping (on);
}

bool KorvaleSound::CreateReaderForFile (const juce::File& file)
{
    auto* manager = GetSoundManager();

    // The readers stream the file themselves: a FIFO would keep them waiting for ever.
    if (manager == nullptr || ! BoundedFile::IsRegularFile (file))
        return false;

    // This frees the previous reader, which a source may still point to, so callers run CleanUp
    // first.
    reader.reset (manager->GetFormatManager().createReaderFor (file));
    return reader != nullptr;
}

// Offers the stream to each known format in turn. Once the formats have been tried, the caller's
// pointer is empty either way: the new reader owns the stream, or it has been deleted.
bool KorvaleSound::CreateReaderForStream (std::unique_ptr<juce::MemoryInputStream>& stream)
{
    auto* manager = GetSoundManager();

    if (manager == nullptr || stream == nullptr)
        return false;

    auto& formats = manager->GetFormatManager();
    const auto start = stream->getPosition();

    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        // Passing false keeps the stream alive when a format rejects it, so that the next one can
        // try.
        if (auto* made = formats.getKnownFormat (i)->createReaderFor (stream.get(), false))
        {
            stream.release();
            reader.reset (made);
            return true;
        }

        // A rejected attempt may have consumed bytes, so the next format must start from the same
        // place.
        stream->setPosition (start);
    }

    stream.reset();
    reader.reset();
    return false;
}

bool KorvaleSound::LoadFromFile (const juce::File& file)
{
    CleanUp();

    if (! CreateReaderForFile (file))
        return false;

    OnLoadPrep();
    return true;
}

bool KorvaleSound::LoadFromMemory (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return false;

    // The bytes are copied before CleanUp, so they may even belong to what the previous load held.
    // Null or empty data returns earlier and leaves the current sound loaded.
    auto stream = std::make_unique<juce::MemoryInputStream> (data, size, true);
    CleanUp();

    if (! CreateReaderForStream (stream))
        return false;

    OnLoadPrep();
    return true;
}

void KorvaleSound::OnLoadPrep()
{
    // Taken down from the outer end, because the resampler points to the source and the source to
    // the reader; the false arguments below mean neither owns what it reads.
    resampler.reset();
    source.reset();

    if (reader == nullptr)
        return;

    source = std::make_unique<juce::AudioFormatReaderSource> (reader.get(), false);
    stereo = reader->numChannels == 2;
    sourceRate = reader->sampleRate;
    resampler = std::make_unique<juce::ResamplingAudioSource> (source.get(), false, (int) reader->numChannels);
    // Source samples consumed per output sample: 44100 Hz gives 0.91875, 96000 Hz gives 2.
    resamplerRatio = juce::jmax (0.0, sourceRate / engineRate);
    resampler->setResamplingRatio (resamplerRatio);
    preparedBlockSize = 0;
}

bool KorvaleSound::LoadAudioData (const juce::AudioSourceChannelInfo& info, int rate, int targetRate)
{
    CleanUp();

    const int channels = info.buffer != nullptr ? info.buffer->getNumChannels() : 0;

    if (channels < 1 || targetRate <= 0)
        return false;

    // The source outlives this call, so it gets its own copy of the caller's samples.
    auto copy = std::make_unique<juce::AudioBuffer<float>> (channels, info.numSamples);

    for (int c = 0; c < channels; ++c)
        copy->copyFrom (c, 0, *info.buffer, c, info.startSample, info.numSamples);

    source = std::make_unique<MemoryPositionableSource> (std::move (copy));
    resampler = std::make_unique<juce::ResamplingAudioSource> (source.get(), false, channels);
    sourceRate = rate;
    resamplerRatio = juce::jmax (0.0, (double) rate / (double) targetRate);
    resampler->setResamplingRatio (resamplerRatio);
    preparedBlockSize = 0;
    return true;
}

void KorvaleSound::CleanUp()
{
    // Playback must end before the chain is freed, since the sound manager renders through it.
    if (IsPlaying())
        Stop();

    resampler.reset();
    source.reset();
    reader.reset();
    preparedBlockSize = 0;

    if (! resourceId.isNull())
    {
        ResourceManager::GetInstance()->UnloadResource (resourceId);
        resourceId = juce::Uuid::null();
    }
}

bool KorvaleSound::LoadFromResource (const juce::Uuid& id)
{
    CleanUp();
    auto* resource = id.isNull() ? nullptr : ResourceManager::GetInstance()->FindResource (id, true);

    if (resource == nullptr)
        return false;

    // Recorded before decoding, so that CleanUp gives the resource back if no format accepts it.
    resourceId = id;
    auto stream = std::make_unique<juce::MemoryInputStream> (resource->data, true);

    if (! CreateReaderForStream (stream))
    {
        CleanUp();
        return false;
    }

    OnLoadPrep();
    return true;
}

juce::String KorvaleSound::GetMetaDataValue (const juce::String& key) const
{
    return reader != nullptr ? reader->metadataValues.getValue (key, {}) : juce::String();
}

juce::uint64 KorvaleSound::NumSamples() const
{
    if (source == nullptr)
        return 0;

    if (! resampling)
        return (juce::uint64) source->getTotalLength();

    if (resampler == nullptr || resamplerRatio <= 0.0)
        return 0;

    // Adding 0.5 rounds to the nearest sample: 44100 source samples at ratio 0.91875 give 48000.
    return (juce::uint64) ((double) source->getTotalLength() / resamplerRatio + 0.5);
}

juce::uint64 KorvaleSound::CurrentOffset() const
{
    if (source == nullptr)
        return 0;

    if (! resampling)
        return (juce::uint64) source->getNextReadPosition();

    if (resampler == nullptr || resamplerRatio <= 0.0)
        return 0;

    // This follows the source's read position, which can be ahead of what was rendered because the
    // resampler buffers input.
    return (juce::uint64) ((double) source->getNextReadPosition() / resamplerRatio + 0.5);
}

bool KorvaleSound::SeekTo (int position)
{
    if (source == nullptr || resampler == nullptr || position < 0)
        return false;

    // The position counts output samples: 24000 at ratio 0.91875 seeks to source sample 22050. A
    // target at or past the end is refused and the position stays.
    const auto target = resampling ? (juce::int64) ((double) position * resamplerRatio) : (juce::int64) position;

    if (target >= source->getTotalLength())
        return false;

    source->setNextReadPosition (target);
    return true;
}

int KorvaleSound::ReadSamples (int count, float* left, float* right)
{
    if (source == nullptr || left == nullptr || count <= 0)
        return 0;

    // What is left is counted in source samples, then converted to output samples: 441 left at
    // ratio 0.91875 allows 480.
    double available = (double) juce::jmax<juce::int64> (0, source->getTotalLength() - source->getNextReadPosition());

    if (resampling && resamplerRatio > 0.0)
        available /= resamplerRatio;

    const int n = juce::jmin (count, (int) available);

    if (n <= 0)
        return 0;

    if (n != preparedBlockSize)
        prepareToPlay (n, engineRate);

    // The view wraps the caller's arrays without copying, so rendering writes straight into them.
    float* channels[] = { left, right };
    juce::AudioBuffer<float> view (channels, right != nullptr ? 2 : 1, n);
    getNextAudioBlock (juce::AudioSourceChannelInfo (&view, 0, n));
    return n;
}

bool KorvaleSound::IsPlaying()
{
    auto* manager = GetSoundManager();
    return manager != nullptr && manager->IsPlayingSound (this);
}

bool KorvaleSound::IsFinishedPlaying()
{
    // With nothing loaded both values are 0, so the sound counts as finished; a looping one does
    // not.
    if (CurrentOffset() < NumSamples())
        return false;

    return source == nullptr || ! source->isLooping();
}

void KorvaleSound::Play (bool deleteWhenStoppedFlag)
{
    if (source == nullptr)
        return;

    deleteWhenStopped = deleteWhenStoppedFlag;

    if (auto* manager = GetSoundManager())
        manager->PlaySound (this);

    // Started only after the sound is handed over, because a tick that finds it not playing
    // reports it as stopped.
    startTimer (40);
    sendActionMessage ("sound_played");

    if (playbackCallback != nullptr && javaObject != nullptr)
        JavaEngine::GetInstance()->CallVoidMethod (javaObject, playbackCallback);
}

void KorvaleSound::Stop()
{
    if (auto* manager = GetSoundManager())
        manager->StopSound (this);

    ReportStopped();
}

// Shared by Stop and the timer; ending the timer here keeps later ticks from reporting the same
// stop again.
void KorvaleSound::ReportStopped()
{
    stopTimer();
    sendActionMessage ("sound_stopped");

    if (stopCallback != nullptr && javaObject != nullptr)
        JavaEngine::GetInstance()->CallVoidMethod (javaObject, stopCallback);
}

// Destroy has to stay the last step, as the object may be gone once it returns.
void KorvaleSound::timerCallback()
{
    if (IsPlaying())
        return;

    ReportStopped();

    // Released when stopped: only a sound no module owns (a module's sound stays reachable from
    // its Java object and goes with the module).
    if (deleteWhenStopped && module.get() == nullptr)
        Destroy();
}

void KorvaleSound::prepareToPlay (int blockSize, double rate)
{
    // Preparing again empties the resampler's buffer and filter state, so it is done only when the
    // block size changes.
    if (resampler != nullptr && blockSize != preparedBlockSize)
    {
        resampler->prepareToPlay (blockSize, rate);
        preparedBlockSize = blockSize;
    }
}

void KorvaleSound::releaseResources()
{
    if (resampler != nullptr)
        resampler->releaseResources();

    // Zero makes the next prepareToPlay go through even for the same block size.
    preparedBlockSize = 0;
}

void KorvaleSound::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    if (resampling)
    {
        if (resampler != nullptr)
            resampler->getNextAudioBlock (info);
    }
    else if (source != nullptr)
    {
        // With resampling off, the source's samples pass through at their own rate.
        source->getNextAudioBlock (info);
    }
}
