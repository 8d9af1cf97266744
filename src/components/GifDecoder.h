#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    Turns GIF data (GIF87a or GIF89a) into frame images, one per image of the file, for the
    animated GIF resources of the image component.

    Each image is drawn over the previous frame: a full-screen image is its own frame, a partial
    one is laid over a copy of the previous frame (its transparent pixels showing that frame
    through), and a partial image with no full frame before it gives an empty frame. Delay times,
    disposal methods, the background colour and application extensions are not used.

    Damaged data never stop the program: corrupt compressed data end the current image with what
    was decoded, data that end early end the decoding with the frames so far. A file whose frames
    together would need more than maxTotalPixels is refused whole: a few bytes can describe a
    large screen with many tiny images, each of which costs a whole frame.
*/
class GifDecoder
{
public:
    /** The stream is read from its start by Decode; it must outlive the decoder. */
    explicit GifDecoder (juce::InputStream& input);

    /** Appends the frames. False when the signature or the logical screen descriptor is invalid,
        and when the file is refused for its size (GetError says why; the frames of this call
        are taken out again). Otherwise the frames appended stay in the array. */
    bool Decode (juce::Array<juce::Image>& frames);

    /** Why the last Decode refused the file; empty when it did not. */
    const juce::String& GetError() const { return error; }

    /** The largest image, in pixels, that is decoded: bigger ones end the decoding. */
    static constexpr int maxPixels = 1 << 24;

    /** The most pixels the images and frames of one file may need together (128 MB of frames). */
    static constexpr juce::int64 maxTotalPixels = (juce::int64) 1 << 25;

    /** What each frame counts against maxTotalPixels at least, however small it is. */
    static constexpr juce::int64 minimumFrameCost = 1024;

private:
    bool ReadColourTable (juce::PixelARGB* table, int entries);
    bool DecodeImage (juce::Array<juce::Image>& frames, int transparentIndex);

    /** Counts pixels against the whole file's bound; false (with the error set) past it. */
    bool Spend (juce::int64 pixels);
    bool SkipSubBlocks();
    bool ReadBytes (void* destination, int count);
    int ReadByte();

    juce::InputStream& input;

    /** The sub-block being read. */
    juce::uint8 block[260] = {};

    juce::PixelARGB colourTable[256];
    juce::PixelARGB globalColourTable[256];
    int globalColourCount = 0;
    int screenWidth = 0;
    int screenHeight = 0;

    /** Pixels of the images and frames made so far by Decode. */
    juce::int64 pixelsUsed = 0;
    juce::String error;

    JUCE_DECLARE_NON_COPYABLE (GifDecoder)
};
