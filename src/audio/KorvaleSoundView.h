#pragma once

#include "KorvaleSound.h"

/**
    A sound that is also a panel component showing its waveform: a thumbnail from the sound
    manager's cache, the part already played in its own colour, a line at the play position while
    it plays, and, when interactive, a click moves the play position to the clicked point.

    Painting, clicks and the timers run on the message thread; the thumbnail is filled by the
    thumbnail cache's thread and read through the framework's own locking.
*/
class KorvaleSoundView : public KorvaleSound, public juce::Component
{
public:
    KorvaleSoundView (KorvaleObjects* objects, bool interactive, int resolutionMs);
    ~KorvaleSoundView() override;

    bool LoadAudioData (const juce::AudioSourceChannelInfo& info, int rate, int targetRate) override;
    void Play (bool deleteWhenStopped) override;
    void Stop() override;
    void timerCallback() override;
    bool CreateReaderForStream (std::unique_ptr<juce::MemoryInputStream>& stream) override;
    bool CreateReaderForFile (const juce::File& file) override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    /** The played width in pixels for the current play position. */
    int GetPlayedWidth() const;

    /** The cache key of a text: the framework's string hash, unsigned, modulo 2147483647. */
    static juce::int64 HashKey (const juce::String& text);

    juce::AudioThumbnail* GetThumbnail() const { return thumbnail.get(); }

    juce::Colour playedColour{ 0xfffde613 };
    juce::Colour unplayedColour{ 0xffa6a6a6 };
    juce::Colour backColour{ 0xff000000 };
    juce::Colour playIndicatorColour{ 0xfffde613 };

private:
    bool SetUpThumbnail (double rate);

    const bool interactive;
    bool viewPlaying = false;
    const int resolutionMs;
    std::unique_ptr<juce::AudioThumbnail> thumbnail;

    JUCE_DECLARE_NON_COPYABLE (KorvaleSoundView)
};
