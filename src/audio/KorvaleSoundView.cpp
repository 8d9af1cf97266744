/*
 * Draws a sound's waveform, marks how much of it has played and seeks on a click. Each load
 * override lets the base class take the audio first, then rebuilds the thumbnail at the source's
 * rate; a failed load leaves the old thumbnail in place. For files and streams a timer repaints
 * while the thumbnail fills or the sound plays, and reports the end of playback.
 */
#include "KorvaleSoundView.h"
#include "SoundManager.h"
#include "java/JavaEngine.h"

KorvaleSoundView::KorvaleSoundView (KorvaleObjects* objects, bool interactiveView, int resolution)
    : KorvaleSound (objects), interactive (interactiveView), resolutionMs (resolution)
{
    component = this;
    setInterceptsMouseClicks (interactive, interactive);
}

KorvaleSoundView::~KorvaleSoundView()
{
    stopTimer();
    thumbnail.reset();
}

juce::int64 KorvaleSoundView::HashKey (const juce::String& text)
{
    // The unsigned cast comes first so that a negative hash still gives a key from 0 to
    // 2147483646: -1 becomes 4294967295, then 1.
    return (juce::int64) ((juce::uint32) text.hashCode() % 2147483647u);
}

bool KorvaleSoundView::SetUpThumbnail (double rate)
{
    auto* manager = GetSoundManager();
    thumbnail.reset();

    if (manager == nullptr)
        return false;

    // At 44100 Hz and 10 ms a point covers 441 samples; the floor of 1 covers a resolution of 0.
    const int samplesPerPoint = juce::jmax (1, (int) ((double) resolutionMs * rate / 1000.0));
    thumbnail = std::make_unique<juce::AudioThumbnail> (samplesPerPoint, manager->GetFormatManager(),
                                                        manager->GetThumbnailCache());
    return true;
}

bool KorvaleSoundView::LoadAudioData (const juce::AudioSourceChannelInfo& info, int rate, int targetRate)
{
    if (! KorvaleSound::LoadAudioData (info, rate, targetRate))
        return false;

    if (SetUpThumbnail ((double) rate) && info.buffer != nullptr)
    {
        thumbnail->reset (info.buffer->getNumChannels(), (double) rate, info.numSamples);
        thumbnail->addBlock (0, *info.buffer, info.startSample, info.numSamples);
    }

    repaint();
    return true;
}

bool KorvaleSoundView::CreateReaderForFile (const juce::File& file)
{
    if (! KorvaleSound::CreateReaderForFile (file))
        return false;

    if (SetUpThumbnail (GetReader()->sampleRate))
    {
        // The thumbnail owns and reads this second reader on its own; the sound keeps its first
        // one.
        if (auto* second = GetSoundManager()->GetFormatManager().createReaderFor (file))
            thumbnail->setReader (second, HashKey (file.getFullPathName()));

        startTimer (80);
    }

    return true;
}

bool KorvaleSoundView::CreateReaderForStream (std::unique_ptr<juce::MemoryInputStream>& stream)
{
    // The bytes are copied first: the sound's reader takes the stream over.
    juce::MemoryBlock bytes;

    if (stream != nullptr)
    {
        // Reading moves the position, so it is put back for the base class to read from the same
        // place.
        const auto start = stream->getPosition();
        stream->readIntoMemoryBlock (bytes);
        stream->setPosition (start);
    }

    if (! KorvaleSound::CreateReaderForStream (stream))
        return false;

    if (SetUpThumbnail (GetReader()->sampleRate))
    {
        auto* manager = GetSoundManager();
        auto& formats = manager->GetFormatManager();
        const auto key = HashKey (GetResourceId().toString());

        for (int i = 0; i < formats.getNumKnownFormats(); ++i)
        {
            auto copy = std::make_unique<juce::MemoryInputStream> (bytes, false);
            std::unique_ptr<juce::AudioFormatReader> probe (
                formats.getKnownFormat (i)->createReaderFor (copy.get(), false));

            if (probe == nullptr)
                continue;

            // A reader that opened owns its stream, so the pointer lets go of it here.
            copy.release();
            thumbnail->setReader (probe.release(), key);
            startTimer (80);
            break;
        }
    }

    return true;
}

void KorvaleSoundView::Play (bool deleteWhenStoppedFlag)
{
    if (GetSource() == nullptr)
        return;

    viewPlaying = true;
    KorvaleSound::Play (deleteWhenStoppedFlag);
}

void KorvaleSoundView::Stop()
{
    // Clearing the flag first keeps the timer from reporting this stop as playback that ended by
    // itself.
    viewPlaying = false;
    KorvaleSound::Stop();
}

void KorvaleSoundView::timerCallback()
{
    if (thumbnail == nullptr)
        return;

    // Both must be over before the timer ends; the last repaint removes the play line.
    if (! IsPlaying() && thumbnail->isFullyLoaded())
    {
        repaint();
        stopTimer();

        if (viewPlaying)
        {
            viewPlaying = false;
            ReportStopped();
        }

        return;
    }

    repaint();
}

int KorvaleSoundView::GetPlayedWidth() const
{
    const auto length = NumSamples();

    if (thumbnail == nullptr || length == 0 || getWidth() <= 0)
        return 0;

    const double total = thumbnail->getTotalLength();

    if (total <= 0.0)
        return 0;

    const double secondsPerPixel = total / getWidth();
    const double position = (double) CurrentOffset();
    // Rounds to the nearest pixel: in a 200 pixel view of 10 seconds, a quarter of the samples is
    // 2.5 s at 0.05 s a pixel, so 50.
    const int pixel = (int) ((position / (double) length * total) / secondsPerPixel + 0.5);
    return (int) (((secondsPerPixel * pixel) / total) * getWidth());
}

void KorvaleSoundView::paint (juce::Graphics& g)
{
    g.fillAll (backColour);

    if (thumbnail == nullptr)
        return;

    const auto area = getLocalBounds();
    const double total = thumbnail->getTotalLength();
    g.setColour (unplayedColour);
    thumbnail->drawChannels (g, area, 0.0, total, 1.0f);

    const int played = GetPlayedWidth();

    if (played >= 1)
    {
        // The same drawing is clipped to the played part so that both waveforms line up; leaving
        // the scope lifts the clip, or the line at x = played would be cut off.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (0, 0, played, getHeight());
        g.setColour (playedColour);
        thumbnail->drawChannels (g, area, 0.0, total, 1.0f);
    }

    if (const_cast<KorvaleSoundView*> (this)->IsPlaying())
    {
        g.setColour (playIndicatorColour);
        g.drawRect (played, 0, 1, getHeight(), 1);
    }
}

void KorvaleSoundView::mouseDown (const juce::MouseEvent& e)
{
    if (thumbnail == nullptr || ! HasResampler() || getWidth() <= 0)
        return;

    const double total = thumbnail->getTotalLength();

    if (total <= 0.0)
        return;

    // The lengths cancel out to x / width: in 400 pixels, x = 9 gives 0.0225 and goes to 0, x = 12
    // gives 0.03 and stays.
    double fraction = ((total / getWidth()) * e.x) / total;

    // A click near the left edge goes back to the start.
    if (fraction < 0.025)
        fraction = 0.0;

    SeekTo ((int) (fraction * (double) NumSamples()));
    repaint();
}
