#include "ImageDataCheck.h"
#include "core/GifCodes.h"
#include "core/BoundedFile.h"

#include <csetjmp>
#include <cstdio>
#include <png.h>
#include <jpeglib.h>

namespace
{
bool IsPlausibleSize (juce::int64 width, juce::int64 height)
{
    return width > 0 && height > 0 && width * height <= maxImagePixels;
}

/** Walks the GIF data sub-blocks that start at `position` and passes their terminator, appending
    their bytes to `joined` when given; false when the data end first. */
bool WalkSubBlocks (const juce::uint8* bytes, size_t size, size_t& position, juce::MemoryBlock* joined = nullptr)
{
    while (position < size)
    {
        auto length = (size_t) bytes[position++];

        if (length == 0)
            return true;

        if (length > size - position)
            return false;

        if (joined != nullptr)
            joined->append (bytes + position, length);

        position += length;
    }

    return false;
}

//==============================================================================
struct PngSource
{
    const juce::uint8* data;
    size_t size;
    size_t position;
};

void PngRead (png_structp png, png_bytep destination, size_t numBytes)
{
    auto* source = static_cast<PngSource*> (png_get_io_ptr (png));

    if (numBytes > source->size - source->position)
        png_error (png, "unexpected end of data");

    memcpy (destination, source->data + source->position, numBytes);
    source->position += numBytes;
}

void PngError (png_structp png, png_const_charp)
{
    png_longjmp (png, 1);
}

void PngWarning (png_structp, png_const_charp) {}

/** Reads the header and sets up the framework's transforms. Plain C data only in the
    frames that set a jump point, as longjmp skips destructors. */
bool ReadPngHeader (png_structp png, png_infop info, size_t& rowBytes, png_uint_32& height, int& numPasses)
{
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;

    png_read_info (png, info);

    png_uint_32 width = 0;
    int bitDepth = 0, colourType = 0;
    png_get_IHDR (png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);

    if (! IsPlausibleSize (width, height))
        return false;

    if (bitDepth == 16)
        png_set_strip_16 (png);

    if (colourType == PNG_COLOR_TYPE_PALETTE || bitDepth < 8 || png_get_valid (png, info, PNG_INFO_tRNS))
        png_set_expand (png);

    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb (png);

    png_set_add_alpha (png, 0xff, PNG_FILLER_AFTER);
    numPasses = png_set_interlace_handling (png);
    png_read_update_info (png, info);
    rowBytes = png_get_rowbytes (png, info);
    return true;
}

bool ReadPngRows (png_structp png, png_infop info, png_bytep row, png_uint_32 height, int numPasses)
{
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;

    for (int pass = 0; pass < numPasses; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row (png, row, nullptr);

    png_read_end (png, info);
    return true;
}

/** Decodes the whole picture with the calls and transforms the framework makes, down to the
    end chunk, so that any error the framework would meet shows here first. */
bool IsDecodablePNG (const void* data, size_t size)
{
    auto png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);

    if (png == nullptr)
        return false;

    auto info = png_create_info_struct (png);
    PngSource source{ static_cast<const juce::uint8*> (data), size, 0 };
    png_set_read_fn (png, &source, PngRead);

    size_t rowBytes = 0;
    png_uint_32 height = 0;
    int numPasses = 0;
    auto decodable = info != nullptr && ReadPngHeader (png, info, rowBytes, height, numPasses);

    if (decodable)
    {
        juce::HeapBlock<png_byte> row (rowBytes);
        decodable = ReadPngRows (png, info, row.get(), height, numPasses);
    }

    png_destroy_read_struct (&png, info != nullptr ? &info : nullptr, nullptr);
    return decodable;
}

//==============================================================================
struct JpegErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void JpegErrorExit (j_common_ptr info)
{
    std::longjmp (reinterpret_cast<JpegErrorManager*> (info->err)->jump, 1);
}

void JpegOutputMessage (j_common_ptr) {}
void JpegInitSource (j_decompress_ptr) {}

// The framework's source: all bytes at once, and a request for more suspends the decoder.
boolean JpegFillInput (j_decompress_ptr)
{
    return FALSE;
}

void JpegSkipInput (j_decompress_ptr info, long numBytes)
{
    info->src->next_input_byte += numBytes;
    numBytes = juce::jmin (numBytes, (long) info->src->bytes_in_buffer);
    info->src->bytes_in_buffer -= (size_t) numBytes;
}

/** Decodes the whole picture with the source and the calls the framework uses, so that any
    error the framework would meet shows here first. Only plain C data lives in this frame,
    as longjmp skips destructors. */
bool IsDecodableJPEG (const void* data, size_t size)
{
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    jpeg_source_mgr source;
    info.err = jpeg_std_error (&errors.base);
    errors.base.error_exit = JpegErrorExit;
    errors.base.output_message = JpegOutputMessage;

    if (setjmp (errors.jump) != 0)
    {
        jpeg_destroy_decompress (&info);
        return false;
    }

    jpeg_create_decompress (&info);

    source.init_source = JpegInitSource;
    source.fill_input_buffer = JpegFillInput;
    source.skip_input_data = JpegSkipInput;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = JpegInitSource;
    source.next_input_byte = static_cast<const JOCTET*> (data);
    source.bytes_in_buffer = size;
    info.src = &source;

    auto decodable =
        jpeg_read_header (&info, TRUE) == JPEG_HEADER_OK && IsPlausibleSize (info.image_width, info.image_height);

    if (decodable)
    {
        jpeg_calc_output_dimensions (&info);
        info.out_color_space = JCS_RGB;

        auto rows =
            (*info.mem->alloc_sarray) (reinterpret_cast<j_common_ptr> (&info), JPOOL_IMAGE, info.output_width * 3, 1);
        decodable = jpeg_start_decompress (&info) != FALSE;

        if (decodable)
        {
            for (JDIMENSION y = 0; y < info.output_height; ++y)
                jpeg_read_scanlines (&info, rows, 1);

            jpeg_finish_decompress (&info);
        }
    }

    jpeg_destroy_decompress (&info);
    return decodable;
}

//==============================================================================
/** Walks a GIF up to the end of its first picture, as the framework's decoder reads it, and
    runs its LZW codes: every code must name a string that exists, so the decoder's tables
    stay acyclic and its stack bounded, and the codes must cover every pixel, as the decoder
    reads garbage once they end early. */
class GifCheck
{
public:
    GifCheck (const void* data, size_t size) : bytes (static_cast<const juce::uint8*> (data)), size (size) {}

    bool IsDecodable()
    {
        if (! Has (13) || (memcmp (bytes, "GIF87a", 6) != 0 && memcmp (bytes, "GIF89a", 6) != 0) ||
            ReadShort (6) == 0 || ReadShort (8) == 0)
            return false;

        auto flags = bytes[10];
        position = 13;

        if ((flags & 0x80) != 0 && ! Skip (3 * (2 << (flags & 7))))
            return false;

        while (Has (1))
        {
            auto introducer = bytes[position++];

            if (introducer == '!')
            {
                if (! Skip (1) || ! SkipSubBlocks())
                    return false;
            }
            else
            {
                return introducer == ',' && IsImageDecodable();
            }
        }

        return false;
    }

private:
    bool Has (size_t numBytes) const { return numBytes <= size - position; }

    bool Skip (size_t numBytes)
    {
        if (! Has (numBytes))
            return false;

        position += numBytes;
        return true;
    }

    int ReadShort (size_t offset) const { return bytes[offset] | (bytes[offset + 1] << 8); }

    bool SkipSubBlocks() { return WalkSubBlocks (bytes, size, position); }

    bool IsImageDecodable()
    {
        if (! Has (9))
            return false;

        auto width = ReadShort (position + 4);
        auto height = ReadShort (position + 6);
        auto flags = bytes[position + 8];
        position += 9;

        if (! IsPlausibleSize (width, height) || ((flags & 0x80) != 0 && ! Skip (3 * (2 << (flags & 7)))) || ! Has (1))
            return false;

        auto minimumCodeSize = (int) bytes[position++];

        if (minimumCodeSize < 2 || minimumCodeSize > 8)
            return false;

        juce::MemoryBlock codes;

        if (! WalkSubBlocks (bytes, size, position, &codes))
            return false;

        return AreCodesDecodable (codes, minimumCodeSize, (juce::int64) width * height);
    }

    static bool AreCodesDecodable (const juce::MemoryBlock& codes, int minimumCodeSize, juce::int64 numPixels)
    {
        // The framework's decoder reads on past an early end code into whatever follows.
        std::vector<juce::uint8> indices;
        return GifCodes::Decode (codes.getData(), codes.getSize(), minimumCodeSize, (size_t) numPixels, indices) ==
               GifCodes::Outcome::covered;
    }

    const juce::uint8* bytes;
    size_t size;
    size_t position = 0;
};

//==============================================================================
/** Decodes the first picture of a GIF that GifCheck passed. The framework's GIF decoder is
    never used: it reads before the start of its code buffer (and from an index it never set)
    when it fetches the first codes. Pixels follow the framework's rules: an RGB image, or ARGB
    when a graphic control extension names a transparent colour, of the picture's own size;
    indices beyond the palette are black. */
class GifDecoder
{
public:
    GifDecoder (const void* data, size_t size) : bytes (static_cast<const juce::uint8*> (data)), size (size) {}

    juce::Image Decode()
    {
        if (size < 13)
            return {};

        position = 13;

        if ((bytes[10] & 0x80) != 0 && ! ReadPalette (bytes[10]))
            return {};

        int transparent = -1;

        while (position < size)
        {
            auto introducer = bytes[position++];

            if (introducer == '!')
            {
                if (position >= size)
                    return {};

                auto label = bytes[position++];

                // A graphic control extension: flags, delay (2 bytes), transparent index.
                if (label == 0xf9 && position + 4 < size && bytes[position] >= 4 && (bytes[position + 1] & 1) != 0)
                    transparent = bytes[position + 4];

                if (! SkipSubBlocks())
                    return {};
            }
            else if (introducer == ',')
            {
                return DecodePicture (transparent);
            }
            else
            {
                return {};
            }
        }

        return {};
    }

private:
    bool ReadPalette (juce::uint8 flags)
    {
        auto numColours = (size_t) (2 << (flags & 7));

        if (numColours * 3 > size - position)
            return false;

        for (size_t i = 0; i < numColours; ++i, position += 3)
            palette[i] = juce::PixelARGB (0xff, bytes[position], bytes[position + 1], bytes[position + 2]);

        return true;
    }

    bool SkipSubBlocks() { return WalkSubBlocks (bytes, size, position); }

    juce::Image DecodePicture (int transparent)
    {
        if (size - position < 10)
            return {};

        auto width = bytes[position + 4] | (bytes[position + 5] << 8);
        auto height = bytes[position + 6] | (bytes[position + 7] << 8);
        auto flags = bytes[position + 8];
        position += 9;

        if (width <= 0 || height <= 0 || (juce::int64) width * height > maxImagePixels ||
            ((flags & 0x80) != 0 && ! ReadPalette (flags)) || position >= size)
            return {};

        auto minimumCodeSize = (int) bytes[position++];

        if (minimumCodeSize < 2 || minimumCodeSize > 8)
            return {};

        juce::MemoryBlock codes;

        if (! WalkSubBlocks (bytes, size, position, &codes))
            return {};

        std::vector<juce::uint8> indices;

        if (GifCodes::Decode (codes.getData(), codes.getSize(), minimumCodeSize, (size_t) width * (size_t) height,
                              indices) != GifCodes::Outcome::covered)
            return {};

        if (transparent >= 0)
            palette[transparent] = juce::PixelARGB (0, 0, 0, 0);

        juce::Image image (transparent >= 0 ? juce::Image::ARGB : juce::Image::RGB, width, height, true);
        image.getProperties()->set ("originalImageHadAlpha", transparent >= 0);
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        auto interlaced = (flags & 0x40) != 0;
        size_t next = 0;

        auto writeRow = [&] (int y)
        {
            for (int x = 0; x < width; ++x)
                pixels.setPixelColour (x, y, juce::Colour (palette[indices[next++]]));
        };

        if (! interlaced)
        {
            for (int y = 0; y < height; ++y)
                writeRow (y);
        }
        else
        {
            const int starts[] = { 0, 4, 2, 1 }, steps[] = { 8, 8, 4, 2 };

            for (int pass = 0; pass < 4; ++pass)
                for (int y = starts[pass]; y < height; y += steps[pass])
                    writeRow (y);
        }

        return image;
    }

    const juce::uint8* bytes;
    size_t size;
    size_t position = 0;
    juce::PixelARGB palette[256]{};
};
} // namespace

juce::Image DecodeImageData (const void* data, size_t size)
{
    if (! IsImageDataSafeToDecode (data, size))
        return {};

    if (std::memcmp (data, "GIF", 3) == 0)
        return GifDecoder (data, size).Decode();

    return juce::ImageFileFormat::loadFrom (data, size);
}

bool IsImageDataSafeToDecode (const void* data, size_t size)
{
    if (data == nullptr || size < 4)
        return false;

    auto* header = static_cast<const juce::uint8*> (data);

    if (header[1] == 'P' && header[2] == 'N' && header[3] == 'G')
        return IsDecodablePNG (data, size);

    if (header[0] == 0xff && header[1] == 0xd8 && header[2] == 0xff)
        return size > 16 && IsDecodableJPEG (data, size);

    if (header[0] == 'G' && header[1] == 'I' && header[2] == 'F')
        return GifCheck (data, size).IsDecodable();

    return false;
}

juce::Image DecodeImageFile (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (BoundedFile::Read (file, maxImageFileBytes, bytes).failed())
        return {};

    return DecodeImageData (bytes.getData(), bytes.getSize());
}
