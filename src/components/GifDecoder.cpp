/*
 * Decodes an animated GIF from a stream into a list of images, one per picture, under a limit on
 * the total pixels made. Decode reads the header and global colours, then walks the blocks:
 * extensions are skipped apart from their transparent colour, and each picture goes to
 * DecodeImage, which appends a frame built on the one before. The methods share the stream
 * position, the scratch block, the colour tables and the pixel count, so blocks must be read
 * strictly in order. Data that end early keep the frames made so far, while exceeding the pixel
 * limit sets error and drops them.
 */
#include "GifDecoder.h"
#include "core/GifCodes.h"

namespace
{
int ReadLittleEndian16 (const juce::uint8* bytes)
{
    // The low byte comes first: 0x40 0x01 gives 64 + 256 = 320.
    return bytes[0] | (bytes[1] << 8);
}

struct InterlacePass
{
    int firstRow;
    int step;
};

// The passes together visit every row once: with 8 rows the order is 0, 4, 2, 6, 1, 3, 5, 7.
const InterlacePass interlacePasses[] = { { 0, 8 }, { 4, 8 }, { 2, 4 }, { 1, 2 } };
const InterlacePass progressivePass[] = { { 0, 1 } };
} // namespace

GifDecoder::GifDecoder (juce::InputStream& in) : input (in) {}

// Gives -1 when no byte is left, so the end of the data stays distinct from a zero byte.
int GifDecoder::ReadByte()
{
    juce::uint8 byte = 0;
    return input.read (&byte, 1) == 1 ? byte : -1;
}

bool GifDecoder::ReadBytes (void* destination, int count)
{
    return input.read (destination, count) == count;
}

bool GifDecoder::ReadColourTable (juce::PixelARGB* table, int entries)
{
    juce::uint8 rgb[256 * 3];

    if (! ReadBytes (rgb, entries * 3))
        return false;

    // Fills all 256 entries, the unused ones with opaque black, so that any byte used as an index
    // finds a defined colour.
    for (int i = 0; i < 256; ++i)
        table[i] = i < entries ? juce::PixelARGB (255, rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2])
                               : juce::PixelARGB (255, 0, 0, 0);

    return true;
}

bool GifDecoder::SkipSubBlocks()
{
    for (;;)
    {
        auto size = ReadByte();

        if (size < 0)
            return false;

        if (size == 0)
            return true;

        if (! ReadBytes (block, size))
            return false;
    }
}

//==============================================================================
bool GifDecoder::Spend (juce::int64 pixels)
{
    // Counted before the test and before the caller creates any image, so memory for a frame over
    // the limit is not requested.
    pixelsUsed += pixels;

    if (pixelsUsed <= maxTotalPixels)
        return true;

    error = "its frames need more than " + juce::String (maxTotalPixels / (1 << 20)) + " million pixels (a " +
            juce::String (screenWidth) + " x " + juce::String (screenHeight) + " screen)";
    return false;
}

// Returns false when the header is no GIF or the pixel limit is passed; otherwise true, even if no
// frame came out. Frames already in the array are left alone.
bool GifDecoder::Decode (juce::Array<juce::Image>& frames)
{
    input.setPosition (0);
    pixelsUsed = 0;
    error.clear();
    auto framesBefore = frames.size();

    char signature[6];

    if (! ReadBytes (signature, 6) || (memcmp (signature, "GIF87a", 6) != 0 && memcmp (signature, "GIF89a", 6) != 0))
        return false;

    juce::uint8 screen[7];

    if (! ReadBytes (screen, 4))
        return false;

    screenWidth = ReadLittleEndian16 (screen);
    screenHeight = ReadLittleEndian16 (screen + 2);

    if (screenWidth == 0 || screenHeight == 0 || ! ReadBytes (screen + 4, 3))
        return false;

    // From here on the data are a GIF: what follows only decides how many frames come out.
    globalColourCount = 0;

    for (auto& entry : globalColourTable)
        entry = juce::PixelARGB (255, 0, 0, 0);

    if ((screen[4] & 0x80) != 0)
    {
        // The low three bits give the size: 0 means 2 entries, 7 means 2 << 7 = 256.
        globalColourCount = 2 << (screen[4] & 7);

        if (! ReadColourTable (globalColourTable, globalColourCount))
            return true;
    }

    int transparentIndex = -1;

    for (;;)
    {
        // A byte that starts no known block matches neither branch below and is passed over.
        auto introducer = ReadByte();

        if (introducer < 0 || introducer == ';')
            break;

        if (introducer == '!')
        {
            auto label = ReadByte();

            if (label < 0)
                break;

            // Only the first sub-block is read here; SkipSubBlocks then takes the rest up to the
            // terminator.
            if (label == 0xf9)
            {
                auto size = ReadByte();

                if (size < 0 || ! ReadBytes (block, size))
                    break;

                if (size >= 4 && (block[0] & 1) != 0)
                    transparentIndex = block[3];
            }

            if (! SkipSubBlocks())
                break;
        }
        else if (introducer == ',')
        {
            // A transparent colour applies to the next image only.
            auto more = DecodeImage (frames, transparentIndex);
            transparentIndex = -1;

            // Tested before more, because DecodeImage returns false both for the pixel limit and
            // for data that merely end.
            if (error.isNotEmpty())
            {
                frames.removeRange (framesBefore, frames.size() - framesBefore);
                return false;
            }

            if (! more)
                break;
        }
    }

    return true;
}

bool GifDecoder::DecodeImage (juce::Array<juce::Image>& frames, int transparentIndex)
{
    juce::uint8 descriptor[9];

    if (! ReadBytes (descriptor, 9))
        return false;

    auto left = ReadLittleEndian16 (descriptor);
    auto top = ReadLittleEndian16 (descriptor + 2);
    auto width = ReadLittleEndian16 (descriptor + 4);
    auto height = ReadLittleEndian16 (descriptor + 6);
    auto flags = descriptor[8];

    // A local table serves this image only: the next one starts from the global table again.
    if ((flags & 0x80) != 0)
    {
        if (! ReadColourTable (colourTable, 2 << (flags & 7)))
            return false;
    }
    else
    {
        std::copy (std::begin (globalColourTable), std::end (globalColourTable), std::begin (colourTable));
    }

    // Done on the working copy, so the global table keeps this colour for later images.
    if (transparentIndex >= 0)
        colourTable[transparentIndex] = juce::PixelARGB (0, 0, 0, 0);

    // Widened before multiplying: 65535 x 65535 does not fit in an int.
    if ((juce::int64) width * height > maxPixels)
        return false;

    // Counted before anything is made: the image itself unless it is the frame, and the frame.
    auto isFullFrame = left == 0 && top == 0 && width == screenWidth && height == screenHeight;
    auto overPreviousFrame = ! frames.isEmpty() && frames.getLast().isValid();
    // For a 100 x 100 screen, a 20 x 10 image over a valid frame counts 10000 + 200 pixels, and a
    // full frame 10000.
    auto framePixels = isFullFrame || overPreviousFrame ? (juce::int64) screenWidth * screenHeight : 0;
    auto imagePixels = isFullFrame ? 0 : (juce::int64) width * height;

    if (! Spend (juce::jmax (minimumFrameCost, framePixels + imagePixels)))
        return false;

    // Stays null for an image without area, whose codes are still read below to bring the stream
    // to the next block.
    juce::Image image;

    if (width > 0 && height > 0)
    {
        image = juce::Image (juce::Image::ARGB, width, height, true);
        image.getProperties()->set ("originalImageHadAlpha", transparentIndex >= 0);
    }

    // The picture's codes: its data sub-blocks up to their terminator, or as far as the data go.
    auto minimumCodeSize = ReadByte();
    juce::MemoryBlock codes;
    auto complete = minimumCodeSize >= 0;

    while (complete)
    {
        auto length = ReadByte();

        if (length <= 0)
        {
            complete = length == 0;
            break;
        }

        // A block cut short by the end of the data still gives its bytes.
        auto got = input.read (block, length);

        if (got > 0)
            codes.append (block, (size_t) got);

        complete = got == length;
    }

    if (image.isValid() && minimumCodeSize >= 0)
    {
        // Corrupt codes end the picture with the pixels decoded before them.
        std::vector<juce::uint8> indices;
        GifCodes::Decode (codes.getData(), codes.getSize(), minimumCodeSize, (size_t) width * (size_t) height, indices);

        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        auto* passes = (flags & 0x40) != 0 ? interlacePasses : progressivePass;
        auto numPasses = (flags & 0x40) != 0 ? (int) std::size (interlacePasses) : 1;
        // Runs on across the passes, since the indices arrive in pass order; rows beyond the last
        // decoded index stay clear.
        size_t next = 0;

        for (int p = 0; p < numPasses; ++p)
            for (int y = passes[p].firstRow; y < height && next < indices.size(); y += passes[p].step)
            {
                auto* row = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));

                for (int x = 0; x < width && next < indices.size(); ++x)
                    row[x] = colourTable[indices[next++]];
            }
    }

    juce::Image frame;

    if (isFullFrame)
    {
        frame = image;
    }
    else if (! frames.isEmpty() && frames.getLast().isValid())
    {
        // Assigning an Image shares its pixels, so without a copy the drawing below would alter
        // the previous frame too.
        frame = frames.getLast().createCopy();

        if (image.isValid())
        {
            const juce::Image::BitmapData from (image, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData to (frame, juce::Image::BitmapData::readWrite);

            // Parts of the image beyond the right or bottom edge of the screen are clipped.
            for (int y = 0; y < height && top + y < to.height; ++y)
            {
                for (int x = 0; x < width && left + x < to.width; ++x)
                {
                    auto pixel = from.getPixelColour (x, y);

                    // Alpha is zero for the transparent colour and for pixels the codes never
                    // reached; there the previous frame shows through.
                    if (pixel.getAlpha() != 0)
                        to.setPixelColour (left + x, top + y, pixel);
                }
            }
        }
    }

    // Added even when the data were cut short; the result only tells Decode whether to read on.
    frames.add (frame);
    return complete;
}
