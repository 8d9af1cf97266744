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
    was decoded, data that end early end the decoding with the frames so far. The decoder's
    tables live inside the object, which a caller makes on the stack for one decode.
*/
class GifDecoder
{
public:
    /** The stream is read from its start by Decode; it must outlive the decoder. */
    explicit GifDecoder (juce::InputStream& input);

    /** Appends the frames. False only when the signature or the logical screen descriptor is
        invalid; frames appended stay in the array in every case. */
    bool Decode (juce::Array<juce::Image>& frames);

    /** The next colour index of the current image's pixel data; negative at the end code, at the
        end of the data or on corrupt codes. */
    int readLZWByte();

    /** The next code of `codeSize` bits from the data sub-blocks; negative at their end. With
        `initialise` the bit reader starts afresh and 0 is returned. */
    int getCode (int codeSize, bool initialise);

    /** The largest image, in pixels, that is decoded: bigger ones end the decoding. */
    static constexpr int maxPixels = 1 << 24;

private:
    bool ReadColourTable (juce::PixelARGB* table, int entries);
    bool DecodeImage (juce::Array<juce::Image>& frames, int transparentIndex);
    void StartLZW (int minimumCodeSize);
    bool SkipSubBlocks();
    bool ReadBytes (void* destination, int count);
    int ReadByte();

    juce::InputStream& input;

    /** The current data sub-block. */
    juce::uint8 block[260] = {};
    int blockSize = 0;
    int blockPosition = 0;

    juce::PixelARGB colourTable[256];
    juce::PixelARGB globalColourTable[256];
    int globalColourCount = 0;
    int screenWidth = 0;
    int screenHeight = 0;

    // Bit reader state.
    bool lastBlockWasZero = false;
    bool dataEnded = false;
    juce::uint32 bitBuffer = 0;
    int bitsInBuffer = 0;

    // LZW state.
    bool finished = false;
    int codeSize = 0;
    int initialCodeSize = 0;
    int maxCode = 0;
    int nextCode = 0;
    int firstCode = 0;
    int oldCode = -1;
    int clearCode = 0;
    int endCode = 0;
    int codeTable[2][4096] = {};
    int stack[8192] = {};
    int stackTop = 0;

    JUCE_DECLARE_NON_COPYABLE (GifDecoder)
};
