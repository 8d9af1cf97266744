#include "core/ImageDataCheck.h"
#include "designer_ui/QuickPngWriter.h"

#include <gtest/gtest.h>

namespace
{
juce::Image QuickPngRoundTrip (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE (QuickPngWriter::Write (image, out));
    return DecodeImageData (out.getData(), out.getDataSize());
}
} // namespace

// The checked decoder of every picture the designer reads gives back the pixels written:
// exactly where they are opaque, within premultiplying's rounding where they are not.
TEST (QuickPngWriter, PicturesReadBackAsWritten)
{
    juce::Image image (juce::Image::ARGB, 37, 23, true);
    juce::Random random (7);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()).withAlpha (y < 12 ? 1.0f : 0.5f));

    auto back = QuickPngRoundTrip (image);
    ASSERT_TRUE (back.isValid());
    ASSERT_EQ (back.getBounds(), image.getBounds());

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            auto a = image.getPixelAt (x, y), b = back.getPixelAt (x, y);
            auto tolerance = y < 12 ? 0 : 2;
            ASSERT_LE (std::abs (a.getRed() - b.getRed()), tolerance) << x << "," << y;
            ASSERT_LE (std::abs (a.getGreen() - b.getGreen()), tolerance) << x << "," << y;
            ASSERT_LE (std::abs (a.getBlue() - b.getBlue()), tolerance) << x << "," << y;
            ASSERT_EQ (a.getAlpha(), b.getAlpha()) << x << "," << y;
        }

    // An RGB picture is written with full alpha.
    juce::Image rgb (juce::Image::RGB, 3, 2, true);
    rgb.clear (rgb.getBounds(), juce::Colours::orange);
    EXPECT_EQ (QuickPngRoundTrip (rgb).getPixelAt (2, 1), juce::Colours::orange);

    juce::MemoryOutputStream out;
    EXPECT_FALSE (QuickPngWriter::Write (juce::Image(), out));
    EXPECT_EQ (out.getDataSize(), 0u);
}
