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
    was decoded, data that end early end the decoding with the frames so far.
*/
class GifDecoder
{
public:
    /** The stream is read from its start by Decode; it must outlive the decoder. */
    explicit GifDecoder (juce::InputStream& input);

    /** Appends the frames. False only when the signature or the logical screen descriptor is
        invalid; frames appended stay in the array in every case. */
    bool Decode (juce::Array<juce::Image>& frames);

    /** The largest image, in pixels, that is decoded: bigger ones end the decoding. */
    static constexpr int maxPixels = 1 << 24;

private:
    bool ReadColourTable (juce::PixelARGB* table, int entries);
    bool DecodeImage (juce::Array<juce::Image>& frames, int transparentIndex);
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

    JUCE_DECLARE_NON_COPYABLE (GifDecoder)
};
