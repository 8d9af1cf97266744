#include "components/GifDecoder.h"
#include "support/TestHome.h"

namespace
{
/** GIF files made by ImageMagick, and ImageMagick's own reading of them, as the oracle. */
class GifDecoderTest : public KorvaleTest
{
protected:
    /** Runs convert with an argument list (no shell); the test fails when it does not succeed. */
    static bool Convert (const juce::StringArray& arguments)
    {
        juce::ChildProcess process;
        juce::StringArray command ("convert");
        command.addArray (arguments);

        if (! process.start (command, juce::ChildProcess::wantStdErr | juce::ChildProcess::wantStdOut))
            return false;

        auto output = process.readAllProcessOutput();
        EXPECT_EQ (process.getExitCode(), 0u) << command.joinIntoString (" ") << "\n" << output;
        return process.getExitCode() == 0;
    }

    /** A GIF that convert makes from the arguments, as bytes. */
    juce::MemoryBlock MakeGif (const juce::String& name, const juce::StringArray& arguments)
    {
        auto file = home.GetFolder().getChildFile (name + ".gif");
        auto all = arguments;
        all.add (file.getFullPathName());
        juce::MemoryBlock bytes;
        EXPECT_TRUE (Convert (all) && file.loadFileAsData (bytes)) << name;
        return bytes;
    }

    /** ImageMagick's frames of the file with every frame laid over the one before, as RGBA bytes. */
    juce::MemoryBlock Coalesced (const juce::String& name)
    {
        auto raw = home.GetFolder().getChildFile (name + ".rgba");
        juce::MemoryBlock bytes;
        EXPECT_TRUE (Convert ({ home.GetFolder().getChildFile (name + ".gif").getFullPathName(), "-coalesce",
                                "rgba:" + raw.getFullPathName() }) &&
                     raw.loadFileAsData (bytes));
        return bytes;
    }

    static juce::Array<juce::Image> Decode (const juce::MemoryBlock& bytes, bool* result = nullptr)
    {
        juce::MemoryInputStream in (bytes, false);
        juce::Array<juce::Image> frames;
        GifDecoder decoder (in);
        auto ok = decoder.Decode (frames);

        if (result != nullptr)
            *result = ok;

        return frames;
    }

    /** Every pixel of the frames equals ImageMagick's reading; transparent pixels compare by alpha only. */
    static void ExpectSamePixels (const juce::Array<juce::Image>& frames, const juce::MemoryBlock& rgba)
    {
        auto* bytes = static_cast<const juce::uint8*> (rgba.getData());
        size_t at = 0;

        for (int f = 0; f < frames.size(); ++f)
        {
            const juce::Image::BitmapData data (frames.getReference (f), juce::Image::BitmapData::readOnly);

            for (int y = 0; y < data.height; ++y)
                for (int x = 0; x < data.width; ++x, at += 4)
                {
                    ASSERT_LE (at + 4, rgba.getSize());
                    auto pixel = data.getPixelColour (x, y);
                    auto alpha = bytes[at + 3];
                    EXPECT_EQ (pixel.getAlpha(), alpha) << "frame " << f << " at " << x << "," << y;

                    if (alpha == 255)
                        EXPECT_EQ (pixel, juce::Colour (bytes[at], bytes[at + 1], bytes[at + 2]))
                            << "frame " << f << " at " << x << "," << y;
                }
        }

        EXPECT_EQ (at, rgba.getSize());
    }
};
} // namespace

TEST_F (GifDecoderTest, FramesOfIndependentFilesMatchTheirOwnReading)
{
    // One image; three full frames of their own colours (each with a delay that is not used).
    auto single = MakeGif ("single", { "-size", "7x5", "xc:red" });
    auto frames = Decode (single);
    ASSERT_EQ (frames.size(), 1);
    EXPECT_EQ (frames[0].getBounds(), juce::Rectangle<int> (0, 0, 7, 5));
    EXPECT_EQ (frames[0].getFormat(), juce::Image::ARGB);
    EXPECT_FALSE ((bool) frames[0].getProperties()->getWithDefault ("originalImageHadAlpha", true));
    ExpectSamePixels (frames, Coalesced ("single"));

    auto animation = MakeGif ("animation", { "-delay", "10", "-size", "8x6", "xc:red", "-delay", "20", "xc:lime",
                                             "-delay", "30", "xc:blue" });
    frames = Decode (animation);
    ASSERT_EQ (frames.size(), 3);
    EXPECT_EQ (frames[2].getPixelAt (3, 3), juce::Colour (0, 0, 255));
    ExpectSamePixels (frames, Coalesced ("animation"));

    // Later images are patches at offsets, one with transparent pixels showing the frame below.
    MakeGif ("patches", { "-dispose", "none",  "-size",     "10x10", "xc:red", "(",     "-size", "4x4",     "xc:blue",
                          "-set",     "page",  "+2+3",      ")",     "(",      "-size", "3x3",   "xc:none", "-fill",
                          "lime",     "-draw", "point 1,1", "-set",  "page",   "+5+5",  ")" });
    juce::MemoryBlock patches;
    ASSERT_TRUE (home.GetFolder().getChildFile ("patches.gif").loadFileAsData (patches));
    frames = Decode (patches);
    ASSERT_EQ (frames.size(), 3);

    for (auto& frame : frames)
        EXPECT_EQ (frame.getBounds(), juce::Rectangle<int> (0, 0, 10, 10));

    EXPECT_EQ (frames[1].getPixelAt (2, 3), juce::Colour (0, 0, 255));
    EXPECT_EQ (frames[2].getPixelAt (5, 5), juce::Colour (0, 0, 255)); // transparent: the frame below
    EXPECT_EQ (frames[2].getPixelAt (6, 6), juce::Colour (0, 255, 0));
    ExpectSamePixels (frames, Coalesced ("patches"));

    // Interlaced rows land where they belong.
    MakeGif ("interlaced", { "-size", "3x19", "gradient:black-white", "-interlace", "GIF" });
    juce::MemoryBlock interlaced;
    ASSERT_TRUE (home.GetFolder().getChildFile ("interlaced.gif").loadFileAsData (interlaced));
    frames = Decode (interlaced);
    ASSERT_EQ (frames.size(), 1);
    ExpectSamePixels (frames, Coalesced ("interlaced"));
}

TEST_F (GifDecoderTest, APartialFirstImageGivesEmptyFramesUntilAFullOne)
{
    auto bytes = MakeGif ("late", { "(", "-size", "4x4",   "xc:blue", "-set", "page", "10x10+2+3", ")",
                                    "(", "-size", "4x4",   "xc:lime", "-set", "page", "10x10+0+0", ")",
                                    "(", "-size", "10x10", "xc:red",  "-set", "page", "10x10+0+0", ")" });
    auto frames = Decode (bytes);
    ASSERT_EQ (frames.size(), 3);
    EXPECT_FALSE (frames[0].isValid());
    EXPECT_FALSE (frames[1].isValid());
    ASSERT_TRUE (frames[2].isValid());
    EXPECT_EQ (frames[2].getPixelAt (9, 9), juce::Colour (255, 0, 0));
}

TEST_F (GifDecoderTest, DamagedFilesAreRefusedOrCutShortWithoutACrash)
{
    auto animation = MakeGif ("cut", { "-size", "8x6", "xc:red", "xc:lime", "xc:blue" });
    ASSERT_FALSE (animation.isEmpty());

    // A bad signature or an empty logical screen gives false and no frames.
    for (auto damage : { 0, 6 })
    {
        auto copy = animation;
        static_cast<juce::uint8*> (copy.getData())[damage] = 0;
        static_cast<juce::uint8*> (copy.getData())[damage + 1] = 0;
        bool result = true;
        EXPECT_TRUE (Decode (copy, &result).isEmpty()) << damage;
        EXPECT_FALSE (result) << damage;
    }

    // Cut inside the third image: true, two whole frames and the third as far as the data go.
    auto cut = animation;
    cut.setSize (animation.getSize() - 6);
    bool result = false;
    auto frames = Decode (cut, &result);
    EXPECT_TRUE (result);
    ASSERT_EQ (frames.size(), 3);
    EXPECT_EQ (frames[1].getPixelAt (7, 5), juce::Colour (0, 255, 0));

    // Every shorter length and a damaged byte anywhere end the decoding without a crash.
    for (size_t length = 0; length < animation.getSize(); ++length)
    {
        juce::MemoryBlock part (animation.getData(), length);
        Decode (part);
    }

    juce::Random random (24);

    for (int i = 0; i < 2000; ++i)
    {
        auto copy = animation;
        auto* bytes = static_cast<juce::uint8*> (copy.getData());
        bytes[random.nextInt ((int) copy.getSize())] = (juce::uint8) random.nextInt (256);
        bytes[random.nextInt ((int) copy.getSize())] = (juce::uint8) random.nextInt (256);
        Decode (copy);
    }
}

namespace
{
/** A GIF of a blank full-screen image followed by one-pixel patches, written byte by byte. */
juce::MemoryBlock ScreenWithPatches (int width, int height, int patches)
{
    juce::MemoryOutputStream out;
    auto write16 = [&out] (int value) { out.writeShort ((short) value); };
    out.write ("GIF89a", 6);
    write16 (width);
    write16 (height);
    out.writeByte ((char) 0x80); // a global table of two colours
    out.writeByte (0);
    out.writeByte (0);
    const juce::uint8 table[] = { 255, 0, 0, 0, 0, 255 };
    out.write (table, sizeof (table));

    // Codes of two bits: the full image only clears and ends, each patch gives one pixel.
    auto image = [&] (int w, int h, std::initializer_list<juce::uint8> codes)
    {
        out.writeByte (',');
        write16 (0);
        write16 (0);
        write16 (w);
        write16 (h);
        out.writeByte (0);
        out.writeByte (2);
        out.writeByte ((char) codes.size());

        for (auto code : codes)
            out.writeByte ((char) code);

        out.writeByte (0);
    };

    image (width, height, { 0x2c });

    for (int i = 0; i < patches; ++i)
        image (1, 1, { 0x44, 0x01 });

    out.writeByte (';');
    return out.getMemoryBlock();
}
} // namespace

// A few bytes can name a large screen and many tiny images, each of which costs a whole frame:
// the frames of one file together are bounded, and a file past the bound is refused whole.
TEST_F (GifDecoderTest, TheFramesOfOneFileAreBoundedTogether)
{
    struct Case
    {
        int width, height, patches;
        bool accepted;
    };

    const Case cases[] = {
        { 2048, 2048, 100, false }, // 6 KB that would need 1.6 GB
        { 2048, 2048, 5, true },
        { 1, 1, 40000, false }, // many frames, each tiny
        { 64, 64, 200, true },
    };

    for (const auto& c : cases)
    {
        auto bytes = ScreenWithPatches (c.width, c.height, c.patches);
        juce::MemoryInputStream in (bytes, false);
        juce::Array<juce::Image> frames;
        frames.add (juce::Image (juce::Image::ARGB, 2, 2, true));
        GifDecoder decoder (in);

        auto result = decoder.Decode (frames);
        EXPECT_EQ (result, c.accepted) << c.width << " " << c.patches;
        EXPECT_EQ (decoder.GetError().isEmpty(), c.accepted) << decoder.GetError();
        EXPECT_EQ (frames.size(), c.accepted ? 2 + c.patches : 1) << c.width << " " << c.patches;

        if (c.accepted)
            EXPECT_EQ (frames.getLast().getPixelAt (0, 0), juce::Colour (255, 0, 0));
    }
}
