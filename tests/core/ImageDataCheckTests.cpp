/*
 * Builds small PNG, JPEG and GIF pictures in memory and holds the functions from
 * core/ImageDataCheck.h against JUCE's own image loader. Two makers write GIF bytes by hand, one
 * from a literal table and one through a small LZW coder, which gives the tests control over codes
 * and flags. The tests go from whole pictures, through a pixel-by-pixel comparison and
 * hand-damaged data, to random changes from a fixed seed. The makers return blocks by value, so a
 * test may alter its copy.
 */
#include "core/ImageDataCheck.h"
#include "support/TestBytes.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock Encode (juce::ImageFileFormat& format, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colours::red, 0, 0, juce::Colours::transparentBlack, (float) width,
                                             (float) height, false));
    g.fillAll();

    juce::MemoryOutputStream out;
    format.writeImageToStream (image, out);
    return out.getMemoryBlock();
}

/** A 3 x 2 GIF89a with a four-colour palette, a transparent colour and a clear code midway. */
juce::MemoryBlock MakeSmallGif()
{
    // The codes are read lowest bit first, three bits at a time: 4 clears, 0 and 1 are pixels, 4
    // clears again, 2 and 3 are pixels, and 6 is the pair 2, 3 just entered. That fills the table
    // up to 8, so the end code 5 takes four bits. The pixels are 0 1 2 over 3 2 3.
    const juce::uint8 bytes[] = {
        'G',  'I',  'F',  '8',  '9',  'a',  3, 0,   2, 0, 0x81, 0,   0, // screen, 4-colour table
        0,    0,    0,    255,  0,    0,    0, 255, 0, 0, 0,    255,    // palette
        0x21, 0xf9, 4,    1,    0,    0,    3, 0,                       // transparency: colour 3
        0x2c, 0,    0,    0,    0,    3,    0, 2,   0, 0,               // image descriptor
        2,    4,    0x44, 0xa8, 0xb9, 0x00, 0,                          // codes, a clear midway
        0x3b,
    };

    return { bytes, sizeof (bytes) };
}

/** A GIF of a 16-colour pattern, LZW-coded with growing code sizes. */
juce::MemoryBlock MakePatternGif (int width, int height)
{
    const int minimumCodeSize = 4, clearCode = 1 << minimumCodeSize;
    std::vector<std::pair<int, int>> codes; // code, size
    std::map<std::pair<int, int>, int> table;
    // 16 clears and 17 ends, so the first string gets 18. No clear code is written later, so the
    // picture must stay small enough for codes below 4096; 40 by 30 enters fewer than 1200
    // strings.
    int nextCode = clearCode + 2;

    // The size a decoder reads the next code with: it widens once its table fills the current size.
    auto sizeFor = [&] (int decoderNextCode)
    {
        int size = minimumCodeSize + 1;

        while (decoderNextCode >= (1 << size) && size < 12)
            ++size;

        return size;
    };

    codes.push_back ({ clearCode, minimumCodeSize + 1 });
    int current = -1;

    for (int i = 0; i < width * height; ++i)
    {
        auto pixel = ((i % width) * 3 + (i / width) * 5 + (i % 7 == 0 ? 2 : 0)) % 16;

        if (current < 0)
        {
            current = pixel;
            continue;
        }

        auto found = table.find ({ current, pixel });

        if (found != table.end())
        {
            current = found->second;
            continue;
        }

        // The decoder enters a string one code later than this coder, as the first code gives it
        // nothing to enter. After n codes its next entry is 16 + 1 + n, so with 15 sent it is 32,
        // and the sixteenth code is the first of six bits.
        auto numEmitted = (int) codes.size() - 1;
        codes.push_back ({ current, sizeFor (numEmitted == 0 ? clearCode + 2 : clearCode + 1 + numEmitted) });
        table[{ current, pixel }] = nextCode++;
        current = pixel;
    }

    // The string still held when the pixels run out has to be sent too, and the end code is sized
    // for one more table entry.
    auto numEmitted = (int) codes.size() - 1;
    codes.push_back ({ current, sizeFor (clearCode + 1 + numEmitted) });
    codes.push_back ({ clearCode + 1, sizeFor (clearCode + 2 + numEmitted) });

    juce::MemoryBlock packed;
    juce::uint32 bits = 0;
    int numBits = 0;

    for (auto [code, size] : codes)
    {
        // At most 7 bits wait here and a code adds at most 12, so 32 bits are enough. The opening
        // codes 16 and 2, five bits each, make 16 + 2 * 32 = 80, sent as one byte with two bits
        // kept back.
        bits |= (juce::uint32) code << numBits;

        for (numBits += size; numBits >= 8; numBits -= 8, bits >>= 8)
            packed.append (&bits, 1);
    }

    if (numBits > 0)
        packed.append (&bits, 1);

    juce::MemoryOutputStream gif;
    gif.write ("GIF89a", 6);
    gif.writeShort ((short) width);
    gif.writeShort ((short) height);
    gif.writeByte ((char) 0x83);
    gif.writeByte (0);
    gif.writeByte (0);

    for (int i = 0; i < 16; ++i)
    {
        gif.writeByte ((char) (i * 16));
        gif.writeByte ((char) 0x40);
        gif.writeByte ((char) (255 - i * 16));
    }

    gif.writeByte (',');
    gif.writeShort (0);
    gif.writeShort (0);
    gif.writeShort ((short) width);
    gif.writeShort ((short) height);
    gif.writeByte (0);
    gif.writeByte ((char) minimumCodeSize);

    // A sub-block's length is a single byte, so longer data is split at 255; the zero length
    // written after the loop ends the list.
    for (size_t offset = 0; offset < packed.getSize(); offset += 255)
    {
        auto length = juce::jmin<size_t> (255, packed.getSize() - offset);
        gif.writeByte ((char) length);
        gif.write (static_cast<const char*> (packed.getData()) + offset, length);
    }

    gif.writeByte (0);
    gif.writeByte (';');
    return gif.getMemoryBlock();
}

} // namespace

TEST (ImageDataCheck, WholePicturesPass)
{
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;

    for (auto& data : { Encode (png, 40, 20), Encode (jpeg, 33, 17), MakeSmallGif(), MakePatternGif (40, 30) })
    {
        EXPECT_TRUE (IsImageDataSafeToDecode (data.getData(), data.getSize()));
        EXPECT_TRUE (juce::ImageFileFormat::loadFrom (data.getData(), data.getSize()).isValid());
    }

    // The pattern decodes to what was coded (checks the test's own GIF writer).
    auto pattern = MakePatternGif (40, 30);
    auto image = juce::ImageFileFormat::loadFrom (pattern.getData(), pattern.getSize());
    ASSERT_EQ (image.getWidth(), 40);
    // Pixel 1199 is at x 39, y 29: 117 + 145 = 262, 1199 is no multiple of 7, and 262 % 16 = 6, so
    // its red is 96.
    auto last = 40 * 30 - 1;
    EXPECT_EQ (image.getPixelAt (39, 29).getRed(),
               (((last % 40) * 3 + (last / 40) * 5 + (last % 7 == 0 ? 2 : 0)) % 16) * 16);
}

TEST (ImageDataCheck, GifsDecodeToTheFrameworksPixelsWithoutItsDecoder)
{
    // The pattern with its rows stored interlaced: its descriptor follows the 16-colour palette.
    auto interlaced = MakePatternGif (13, 11);
    auto* descriptor = static_cast<juce::uint8*> (interlaced.getData()) + 13 + 16 * 3;
    ASSERT_EQ (descriptor[0], ',');
    // Setting the flag alone leaves the stored rows as they are but makes a reader place them at
    // 0, 8, then 4, then 2, 6, 10, then the odd rows.
    descriptor[9] |= 0x40;

    for (auto& gif : { MakeSmallGif(), MakePatternGif (40, 30), interlaced })
    {
        auto ours = DecodeImageData (gif.getData(), gif.getSize());
        auto framework = juce::ImageFileFormat::loadFrom (gif.getData(), gif.getSize());
        ASSERT_TRUE (ours.isValid());
        ASSERT_EQ (ours.getBounds(), framework.getBounds());
        EXPECT_EQ (ours.getFormat(), framework.getFormat());

        for (int y = 0; y < ours.getHeight(); ++y)
            for (int x = 0; x < ours.getWidth(); ++x)
                ASSERT_EQ (ours.getPixelAt (x, y), framework.getPixelAt (x, y)) << x << ", " << y;
    }

    EXPECT_FALSE (DecodeImageData ("GIF89a", 6).isValid());
}

TEST (ImageDataCheck, DamagedPicturesAreRefu)
{
    juce::PNGImageFormat png;
    auto pngData = Encode (png, 40, 20);
    auto badCrc = pngData;
    // Byte 20 is the top byte of the height, behind the signature, length, type and width; the
    // checksum stored with the chunk no longer fits.
    static_cast<char*> (badCrc.getData())[20] ^= 0x40; // inside the header chunk

    const juce::MemoryBlock gifHeader = Bytes ({ 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0 });

    auto gifWith = [&gifHeader] (std::initializer_list<int> rest)
    {
        auto data = gifHeader;
        data.append (Bytes (rest).getData(), rest.size());
        return data;
    };

    struct Case
    {
        const char* what;
        juce::MemoryBlock data;
    };

    // The empty and the enormous picture carry well-formed codes (4, 1, 5), so it is their size
    // that counts. The undefined code is 7 after 4 and 0, when 6 is the highest a decoder could
    // accept; the next case sends 6 straight after the clear. The palette flag 0x87 promises 256
    // colours, 768 bytes, and three bytes follow.
    const Case cases[] = {
        { "nothing", {} },
        { "text", juce::MemoryBlock ("plain text", 10) },
        { "PNG signature only", juce::MemoryBlock (pngData.getData(), 8) },
        { "PNG header CRC", badCrc },
        { "PNG cut short", juce::MemoryBlock (pngData.getData(), pngData.getSize() / 2) },
        { "JPEG marker only",
          Bytes ({ 0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0 }) },
        { "GIF code size 12", gifWith ({ 0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 12, 2, 0xff, 0xff, 0, 0x3b }) },
        { "GIF code size 0", gifWith ({ 0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0x3b }) },
        { "GIF empty picture", gifWith ({ 0x2c, 0, 0, 0, 0, 0, 0, 1, 0, 0, 2, 2, 0x4c, 0x01, 0, 0x3b }) },
        { "GIF enormous picture",
          gifWith ({ 0x2c, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0, 2, 2, 0x4c, 0x01, 0, 0x3b }) },
        { "GIF undefined code", gifWith ({ 0x2c, 0, 0, 0, 0, 4, 0, 1, 0, 0, 2, 2, 0xc4, 0x01, 0, 0x3b }) },
        { "GIF first code not a colour", gifWith ({ 0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 1, 0x34, 0, 0x3b }) },
        { "GIF palette cut short", Bytes ({ 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x87, 0, 0, 1, 2, 3 }) },
        { "GIF trailer only", gifWith ({ 0x3b }) },
        { "GIF sub-block cut short", gifWith ({ 0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 9, 0x4c }) },
    };

    for (auto& c : cases)
        EXPECT_FALSE (IsImageDataSafeToDecode (c.data.getData(), c.data.getSize())) << c.what;
}

TEST (ImageDataCheck, WhateverPassesDecodesWithoutHarm)
{
    // Damaged copies of each kind: whatever the check lets through must decode in the
    // framework without bringing the process down.
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    juce::Random random (20240521);
    int numPas = 0;

    for (auto& original : { Encode (png, 24, 12), Encode (jpeg, 24, 12), MakeSmallGif(), MakePatternGif (24, 20) })
    {
        for (int i = 0; i < 3000; ++i)
        {
            auto data = original;
            auto* bytes = static_cast<juce::uint8*> (data.getData());

            // A third of the copies are cut to a random shorter length; the rest get one to four
            // new bytes, placed past the first four so that the start of the signature survives.
            // setSize may move the block, so bytes is not used after it.
            if (i % 3 == 0)
                data.setSize ((size_t) random.nextInt ((int) data.getSize()));
            else
                for (int k = 0; k < 1 + i % 4; ++k)
                    bytes[4 + random.nextInt ((int) data.getSize() - 4)] = (juce::uint8) random.nextInt (256);

            if (IsImageDataSafeToDecode (data.getData(), data.getSize()))
            {
                ++numPas;
                EXPECT_TRUE (DecodeImageData (data.getData(), data.getSize()).isValid());
            }
        }
    }

    // Without this, a check that refused every copy would pass the test.
    EXPECT_GT (numPas, 0);
}
