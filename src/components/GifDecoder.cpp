#include "GifDecoder.h"

namespace
{
int ReadLittleEndian16 (const juce::uint8* bytes)
{
    return bytes[0] | (bytes[1] << 8);
}

struct InterlacePass
{
    int firstRow;
    int step;
};

const InterlacePass interlacePasses[] = { { 0, 8 }, { 4, 8 }, { 2, 4 }, { 1, 2 } };
const InterlacePass progressivePass[] = { { 0, 1 } };
} // namespace

GifDecoder::GifDecoder (juce::InputStream& in) : input (in) {}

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
bool GifDecoder::Decode (juce::Array<juce::Image>& frames)
{
    input.setPosition (0);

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
        globalColourCount = 2 << (screen[4] & 7);

        if (! ReadColourTable (globalColourTable, globalColourCount))
            return true;
    }

    int transparentIndex = -1;

    for (;;)
    {
        auto introducer = ReadByte();

        if (introducer < 0 || introducer == ';')
            break;

        if (introducer == '!')
        {
            auto label = ReadByte();

            if (label < 0)
                break;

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

    if (transparentIndex >= 0)
        colourTable[transparentIndex] = juce::PixelARGB (0, 0, 0, 0);

    if ((juce::int64) width * height > maxPixels)
        return false;

    juce::Image image;

    if (width > 0 && height > 0)
    {
        image = juce::Image (juce::Image::ARGB, width, height, true);
        image.getProperties()->set ("originalImageHadAlpha", transparentIndex >= 0);
    }

    auto minimumCodeSize = ReadByte();
    StartLZW (minimumCodeSize);

    if (image.isValid() && minimumCodeSize >= 0)
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        auto interlaced = (flags & 0x40) != 0;
        auto stopped = false;

        auto* passes = interlaced ? interlacePasses : progressivePass;
        auto numPasses = interlaced ? (int) std::size (interlacePasses) : 1;

        for (int p = 0; p < numPasses; ++p)
        {
            auto& pass = passes[p];

            for (int y = pass.firstRow; y < height && ! stopped; y += pass.step)
            {
                auto* row = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));

                for (int x = 0; x < width; ++x)
                {
                    auto index = readLZWByte();

                    if (index < 0)
                    {
                        stopped = true;
                        break;
                    }

                    row[x] = colourTable[index];
                }
            }
        }
    }

    // The rest of the image's data, up to its terminator, belongs to no pixel.
    auto complete = minimumCodeSize >= 0 && ! dataEnded && (lastBlockWasZero || SkipSubBlocks());

    juce::Image frame;

    if (left == 0 && top == 0 && width == screenWidth && height == screenHeight)
    {
        frame = image;
    }
    else if (! frames.isEmpty() && frames.getLast().isValid())
    {
        frame = frames.getLast().createCopy();

        if (image.isValid())
        {
            const juce::Image::BitmapData from (image, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData to (frame, juce::Image::BitmapData::readWrite);

            for (int y = 0; y < height && top + y < to.height; ++y)
            {
                for (int x = 0; x < width && left + x < to.width; ++x)
                {
                    auto pixel = from.getPixelColour (x, y);

                    if (pixel.getAlpha() != 0)
                        to.setPixelColour (left + x, top + y, pixel);
                }
            }
        }
    }

    frames.add (frame);
    return complete;
}

//==============================================================================
void GifDecoder::StartLZW (int minimumCodeSize)
{
    getCode (0, true);
    stackTop = 0;
    oldCode = -1;
    firstCode = 0;

    // Colour indexes have at most 8 bits: any other size is corrupt and decodes no pixel.
    finished = minimumCodeSize < 1 || minimumCodeSize > 8;

    if (finished)
        return;

    clearCode = 1 << minimumCodeSize;
    endCode = clearCode + 1;
    initialCodeSize = minimumCodeSize + 1;
    codeSize = initialCodeSize;
    maxCode = 1 << codeSize;
    nextCode = clearCode + 2;

    for (int i = 0; i < clearCode; ++i)
    {
        codeTable[0][i] = 0;
        codeTable[1][i] = i;
    }
}

int GifDecoder::getCode (int size, bool initialise)
{
    if (initialise)
    {
        bitBuffer = 0;
        bitsInBuffer = 0;
        blockSize = 0;
        blockPosition = 0;
        lastBlockWasZero = false;
        dataEnded = false;
        return 0;
    }

    while (bitsInBuffer < size)
    {
        if (blockPosition >= blockSize)
        {
            if (lastBlockWasZero || dataEnded)
                return -1;

            auto length = ReadByte();

            if (length <= 0)
            {
                lastBlockWasZero = length == 0;
                dataEnded = length < 0;
                return -1;
            }

            // A block cut short by the end of the data still gives its bytes.
            auto got = input.read (block, length);

            if (got < length)
                dataEnded = true;

            if (got <= 0)
                return -1;

            blockSize = got;
            blockPosition = 0;
        }

        bitBuffer |= (juce::uint32) block[blockPosition++] << bitsInBuffer;
        bitsInBuffer += 8;
    }

    auto code = (int) (bitBuffer & ((1u << size) - 1));
    bitBuffer >>= size;
    bitsInBuffer -= size;
    return code;
}

int GifDecoder::readLZWByte()
{
    if (stackTop > 0)
        return stack[--stackTop];

    if (finished)
        return -1;

    for (;;)
    {
        auto code = getCode (codeSize, false);

        if (code < 0 || code == endCode)
        {
            finished = true;
            return -1;
        }

        if (code == clearCode)
        {
            codeSize = initialCodeSize;
            maxCode = 1 << codeSize;
            nextCode = clearCode + 2;
            oldCode = -1;
            continue;
        }

        // The first code after a clear is a colour of its own.
        if (oldCode < 0)
        {
            if (code > clearCode)
            {
                finished = true;
                return -1;
            }

            oldCode = firstCode = code;
            return code;
        }

        auto incoming = code;

        // A code may name the entry being made, never one past it.
        if (code > nextCode || (code == nextCode && nextCode >= 4096))
        {
            finished = true;
            return -1;
        }

        if (code == nextCode)
        {
            stack[stackTop++] = firstCode;
            code = oldCode;
        }

        while (code >= clearCode)
        {
            stack[stackTop++] = codeTable[1][code];
            code = codeTable[0][code];
        }

        firstCode = code;
        stack[stackTop++] = firstCode;

        if (nextCode < 4096)
        {
            codeTable[0][nextCode] = oldCode;
            codeTable[1][nextCode] = firstCode;

            if (++nextCode >= maxCode && codeSize < 12)
            {
                ++codeSize;
                maxCode <<= 1;
            }
        }

        oldCode = incoming;
        return stack[--stackTop];
    }
}
