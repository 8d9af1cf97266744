/*
 * Checks the cache that shares parsed SVG drawings, the test that recognises SVG data, and the
 * picture class that paints one drawing per state. The cache finds an entry by the address of its
 * source text, counts its uses and drops it with the last one. It is reached through a static
 * pointer, so a guard deletes it after a test and stale addresses cannot match in the next.
 */
#include "components/SVNCache.h"
#include "ComponentTestTools.h"
#include "components/StateImage.h"
#include "components/UtilityFunctions.h"

#include <gtest/gtest.h>

namespace
{
const char* const square = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">)"
                           R"(<rect x="0" y="0" width="20" height="10" fill="#ff0000"/></svg>)";

// The terminating zero is not counted.
int Size (const char* text)
{
    return (int) std::strlen (text);
}

struct FreshCache
{
    // Runs on an early return from a failed ASSERT too. Tests declare the guard first, so it is
    // destroyed last, after any picture that uses the cache.
    ~FreshCache() { delete SVNCache::svnc; }
};

} // namespace

TEST (SVNCache, SharesOneDrawablePerAddressAndCountsUses)
{
    FreshCache fresh;

    auto* first = SVNCache::getFromMemory (square, Size (square));
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (SVNCache::getFromMemory (square, 5), first); // the address is the key, not the size
    EXPECT_EQ (SVNCache::IncrementUse (first), first);

    // Two loads and one increment make three uses, so the entry must outlive two removals and go
    // with the third.
    SVNCache::remove (first);
    SVNCache::remove (first);
    ASSERT_EQ (SVNCache::svnc->entries.size(), 1);
    SVNCache::remove (first);
    EXPECT_EQ (SVNCache::svnc->entries.size(), 0);

    // A drawable the cache never handed out gets no use, and removing it does nothing.
    juce::DrawableComposite stranger;
    EXPECT_EQ (SVNCache::IncrementUse (&stranger), nullptr);
    SVNCache::remove (&stranger);

    auto png = PngOf (juce::Colours::red, 4, 4);
    EXPECT_EQ (SVNCache::getFromMemory (png.getData(), (int) png.getSize()), nullptr);
    EXPECT_EQ (SVNCache::svnc->entries.size(), 0);
}

TEST (SVNCache, IsSVGLooksAtTheFirst128Bytes)
{
    const juce::String header = "<?xml version=\"1.0\"?>\n<svg width=\"1\"/>";
    EXPECT_TRUE (IsSVG (header.toRawUTF8(), (int) header.getNumBytesAsUTF8()));
    // The tag is matched without regard to case.
    EXPECT_TRUE (IsSVG ("<SVG>", 5));
    EXPECT_FALSE (IsSVG ("<svg>", 0));
    EXPECT_FALSE (IsSVG (nullptr, 10));

    // The 130 spaces push the tag past the part that is looked at.
    const juce::String late = juce::String::repeatedString (" ", 130) + "<svg>";
    EXPECT_FALSE (IsSVG (late.toRawUTF8(), (int) late.getNumBytesAsUTF8()));

    // The zero ends the text after "<", so the letters behind it are not seen.
    const char zeroFirst[] = { '<', 0, 's', 'v', 'g' };
    EXPECT_FALSE (IsSVG (zeroFirst, 5));
}

TEST (StateImage, PaintsStretchedWithNormalFallbackAndDisabledShade)
{
    FreshCache fresh;
    StateImage picture;
    ASSERT_TRUE (picture.LoadSVGToState (StateImage::stateNormal, square, Size (square), juce::Uuid::null()));
    EXPECT_EQ (picture.GetBounds(), juce::Rectangle<int> (0, 0, 20, 10));

    auto paint = [&] (int state)
    {
        juce::Image image (juce::Image::ARGB, 50, 50, true);
        juce::Graphics g (image);
        juce::Rectangle<int> area (5, 5, 40, 40);
        picture.Paint (g, state, false, 0.0f, &area);
        return image;
    };

    // A 20 x 10 picture fills a 40 x 40 target.
    auto normal = paint (StateImage::stateNormal);
    // With its proportions kept, the picture would cover y 15 to 35 of the target. Red at y 43
    // shows that it is stretched, and the clear pixel at (3, 3) that it stays inside the area.
    EXPECT_EQ (normal.getPixelAt (6, 43).getARGB(), 0xFFFF0000u);
    EXPECT_EQ (normal.getPixelAt (3, 3).getAlpha(), 0);

    // A state without its own drawing shows the normal one; a disabled one is shaded.
    EXPECT_EQ (paint (StateImage::stateHover).getPixelAt (20, 20).getARGB(), 0xFFFF0000u);
    // The shade darkens the red but leaves the pixel opaque.
    auto disabled = paint (StateImage::stateDisabled).getPixelAt (20, 20);
    EXPECT_LT (disabled.getRed(), 0xFF);
    EXPECT_EQ (disabled.getAlpha(), 0xFF);

    // Once the disabled state has a drawing of its own, it is painted as it is, without the shade.
    auto png = PngOf (juce::Colours::blue, 4, 4);
    ASSERT_TRUE (picture.LoadImageToState (png.getData(), (int) png.getSize(), StateImage::stateDisabled, true,
                                           juce::Uuid::null()));
    EXPECT_EQ (paint (StateImage::stateDisabled).getPixelAt (20, 20).getARGB(), 0xFF0000FFu);
}
