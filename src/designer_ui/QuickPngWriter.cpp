/*
 * Builds a whole PNG from an image: the pixels are copied into one raw buffer, deflated in a
 * single call, and sent as one IDAT chunk between IHDR and IEND. Nothing reaches the stream until
 * compression has succeeded, but a write that fails later can leave a partial file in it.
 */
#include "QuickPngWriter.h"

#include <zlib.h>

namespace
{
// PNG stores integers with the highest byte first on every platform: 258 is appended as 00 00 01
// 02.
void AppendBigEndian (juce::MemoryBlock& block, juce::uint32 value)
{
    const juce::uint8 bytes[] = { (juce::uint8) (value >> 24), (juce::uint8) (value >> 16), (juce::uint8) (value >> 8),
                                  (juce::uint8) value };
    block.append (bytes, sizeof (bytes));
}

/** A chunk: its length, type and data, and the CRC of type and data. */
bool WriteChunk (juce::OutputStream& out, const char* type, const void* data, size_t size)
{
    juce::MemoryBlock chunk;
    AppendBigEndian (chunk, (juce::uint32) size);
    chunk.append (type, 4);

    if (size > 0)
        chunk.append (data, size);

    auto crc = crc32 (0L, Z_NULL, 0);
    // The + 4 steps over the length field, and size + 4 counts the type in, so the empty IEND
    // chunk still sums four bytes.
    crc = crc32 (crc, static_cast<const Bytef*> (chunk.getData()) + 4, (uInt) (size + 4));
    AppendBigEndian (chunk, (juce::uint32) crc);
    return out.write (chunk.getData(), chunk.getSize());
}
} // namespace

bool QuickPngWriter::Write (const juce::Image& image, juce::OutputStream& out)
{
    if (! image.isValid())
        return false;

    const auto width = image.getWidth(), height = image.getHeight();
    // A width of 10 gives 41 bytes; widening before the multiplication keeps it out of int range
    // limits.
    const auto rowBytes = (size_t) width * 4 + 1;

    // Each row starts with its filter type, 0 (none); the pixels follow unpremultiplied.
    juce::HeapBlock<juce::uint8> raw (rowBytes * (size_t) height);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < height; ++y)
    {
        auto* row = raw.get() + rowBytes * (size_t) y;
        *row++ = 0;

        for (int x = 0; x < width; ++x)
        {
            auto colour = pixels.getPixelColour (x, y);
            *row++ = colour.getRed();
            *row++ = colour.getGreen();
            *row++ = colour.getBlue();
            *row++ = colour.getAlpha();
        }
    }

    // The bound is the worst case for this input; compress2 then replaces packedSize with the real
    // length, which IDAT uses.
    auto packedSize = compressBound ((uLong) (rowBytes * (size_t) height));
    juce::HeapBlock<Bytef> packed (packedSize);

    if (compress2 (packed, &packedSize, raw, (uLong) (rowBytes * (size_t) height), Z_BEST_SPEED) != Z_OK)
        return false;

    static const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    juce::MemoryBlock header;
    AppendBigEndian (header, (juce::uint32) width);
    AppendBigEndian (header, (juce::uint32) height);
    const juce::uint8 format[] = { 8, 6, 0, 0, 0 }; // 8 bits, RGBA, deflate, no filter set, no interlace
    header.append (format, sizeof (format));

    return out.write (signature, sizeof (signature)) && WriteChunk (out, "IHDR", header.getData(), header.getSize()) &&
           WriteChunk (out, "IDAT", packed, packedSize) && WriteChunk (out, "IEND", nullptr, 0);
}
