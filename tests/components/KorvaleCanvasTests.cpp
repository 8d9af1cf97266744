/*
 * Checks how canvas pixels given as separate red, green, blue and alpha ints become premultiplied
 * ARGB in the backing image, and how size, density and clipping shape that image. The first test
 * goes from single pixels to a block written through ConvertPixels. The second drives one canvas
 * through a chain of setters, so its later expectations depend on the density and size left by the
 * calls before them.
 */
#include "components/KorvaleCanvas.h"

#include <gtest/gtest.h>

TEST (KorvaleCanvas, JavaPixelsArePremultipliedAsTheFormatSays)
{
    struct Case
    {
        int red, green, blue, alpha;
        juce::uint32 stored;
    };

    // The stored values fit channel * alpha / 256 rounded down: 128 * 128 / 256 is 64 (0x40), and
    // even at full alpha 255 * 255 / 256 gives only 254 (0xFE).
    const Case cases[] = { { 255, 128, 0, 128, 0x807F4000u },
                           { 255, 255, 255, 255, 0xFFFEFEFEu },
                           { 200, 10, 99, 0, 0x00000000u },
                           { 128, 0, 255, 255, 0xFF7F00FEu } };

    for (auto& c : cases)
        EXPECT_EQ (KorvaleCanvas::PremultipliedPixel (c.red, c.green, c.blue, c.alpha), c.stored) << c.red;

    // A 2 x 2 area written into the image at (1, 1): rows back to back in the source.
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    const jint source[] = { 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 128, 0, 128 };
    KorvaleCanvas::ConvertPixels (source, image, { 1, 1, 2, 2 });
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    auto pixelAt = [&data] (int x, int y)
    { return reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y))->getNativeARGB(); };
    EXPECT_EQ (pixelAt (1, 1), 0xFFFE0000u);
    EXPECT_EQ (pixelAt (2, 1), 0xFF00FE00u);
    EXPECT_EQ (pixelAt (1, 2), 0xFF0000FEu);
    EXPECT_EQ (pixelAt (2, 2), 0x807F4000u);
    EXPECT_EQ (pixelAt (0, 0), 0u);
}

TEST (KorvaleCanvas, DirtyAreaAndHighDensityGeometry)
{
    KorvaleCanvas canvas (nullptr, 100, 50);
    canvas.setBounds (0, 0, 100, 50);
    EXPECT_EQ (canvas.backingImage.getBounds(), juce::Rectangle<int> (0, 0, 100, 50));

    EXPECT_EQ (canvas.DirtyArea ({ 10, 10, 5, 5 }), juce::Rectangle<int> (10, 10, 5, 5));
    EXPECT_EQ (canvas.DirtyArea ({ -10, -10, 20, 20 }), juce::Rectangle<int> (0, 0, 10, 10));
    EXPECT_EQ (canvas.DirtyArea ({ 300, 300, 5, 5 }), juce::Rectangle<int>());

    // Switching twice rebuilds once; a size always rebuilds, doubled in high density.
    canvas.SetIsHighDensity (true, false);
    // Copying a juce::Image shares its pixels and == compares that identity, so the held copy
    // shows whether the canvas replaced its image.
    auto first = canvas.backingImage;
    canvas.SetIsHighDensity (true, false);
    EXPECT_TRUE (canvas.backingImage == first);
    canvas.KMSet_Size (100, 50);
    EXPECT_EQ (canvas.getBounds(), juce::Rectangle<int> (0, 0, 200, 100));
    EXPECT_EQ (canvas.backingImage.getBounds(), juce::Rectangle<int> (0, 0, 200, 100));
    EXPECT_EQ (canvas.getBoundsInParent(), juce::Rectangle<int> (0, 0, 100, 50));
    // The component's own coordinates are doubled and its transform halves them again, so the
    // position must double too: 10, 20 is held as 20, 40.
    canvas.KMSet_Position (10, 20);
    EXPECT_EQ (canvas.getPosition(), juce::Point<int> (20, 40));

    auto before = canvas.backingImage;
    canvas.KMSet_Size (100, 50);
    EXPECT_FALSE (canvas.backingImage == before);

    // A size whose array cannot be made gets no image or array, and nothing faults.
    canvas.SetIsHighDensity (false, false);
    canvas.KMSet_Size (0, 50);
    EXPECT_FALSE (canvas.backingImage.isValid());
    EXPECT_EQ (canvas.pixelBuffer, nullptr);
}
