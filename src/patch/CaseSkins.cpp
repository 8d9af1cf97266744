/*
 * Draws the case pictures in code from a base colour per skin name, loading no image files.
 * IndexOf turns the name into a row of the colour table, BaseOf reads that row, and the picture
 * functions shade the colour into gradients or grain. Nothing is cached: each call paints and
 * returns a new image.
 */
#include "CaseSkins.h"

namespace
{
/** The base colour of each skin, known names first, the default set last. */
const juce::uint32 skinColours[] = {
    0xff151515, // Black Gloss
    0xff6b3f22, // Zorrel Wood
    0xff3b4f7a, // Graffiti
    0xffc89b62, // Light Maple
    0xff5a2418, // Mahogany Wood
    0xff8c8f94, // Metal Foil
    0xff4a4a58, // Splatter
    0xff5f6468, // Steel
    0xff2b2b2b, // Vinyl
    0xff444444, // any other name
};

// The order must match skinColours, which needs one entry more than this list for the fallback:
// "Steel" is found at 7 and picks 0xff5f6468, while an unlisted name gives 9 and picks the last
// colour.
const char* const skinNames[] = { "Black Gloss", "Zorrel Wood", "Graffiti", "Light Maple", "Mahogany Wood",
                                  "Metal Foil",  "Splatter",    "Steel",    "Vinyl" };

constexpr int railHeight = 20;
constexpr int sideWidth = 20;

juce::Colour BaseOf (const juce::String& name)
{
    return juce::Colour (skinColours[CaseSkins::IndexOf (name)]);
}

/** A vertical metallic gradient with screw holes every 72 pixels. */
juce::Image Rail (juce::Colour base, bool top)
{
    juce::Image image (juce::Image::ARGB, 72, railHeight, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (base.brighter (0.6f), 0.0f, top ? 0.0f : (float) railHeight,
                                             base.darker (0.4f), 0.0f, top ? (float) railHeight : 0.0f, false));
    g.fillAll();
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillEllipse (32.0f, railHeight * 0.5f - 3.0f, 6.0f, 6.0f);
    return image;
}
} // namespace

int CaseSkins::IndexOf (const juce::String& name)
{
    // The match is exact and case-sensitive, so "steel" gives 9, not 7.
    for (int i = 0; i < (int) std::size (skinNames); ++i)
        if (name == skinNames[i])
            return i;

    return (int) std::size (skinNames);
}

juce::Image CaseSkins::TopRail (const juce::String& name)
{
    return Rail (BaseOf (name), true);
}

juce::Image CaseSkins::BottomRail (const juce::String& name)
{
    return Rail (BaseOf (name), false);
}

juce::Image CaseSkins::Side (const juce::String& name, bool rightSide, bool selected)
{
    auto base = BaseOf (name);

    if (selected)
        base = base.interpolatedWith (juce::Colour (0xfffee600), 0.5f);

    juce::Image image (juce::Image::ARGB, sideWidth, 64, true);
    juce::Graphics g (image);
    // The light edge is at x = 20 on a right panel and at x = 0 on a left one, so the two mirror
    // each other.
    g.setGradientFill (juce::ColourGradient (base.brighter (0.3f), rightSide ? (float) sideWidth : 0.0f, 0.0f,
                                             base.darker (0.3f), rightSide ? 0.0f : (float) sideWidth, 0.0f, false));
    g.fillAll();
    return image;
}

juce::Image CaseSkins::BackgroundTile (const juce::String& name, bool selected)
{
    auto base = BaseOf (name).darker (0.5f);

    if (selected)
        base = base.interpolatedWith (juce::Colour (0xfffee600), 0.15f);

    // A fixed seed gives every run the same grain.
    juce::Random random (CaseSkins::IndexOf (name) + 1);
    // The pixels can start uncleared because fillAll covers the whole tile with an opaque colour.
    juce::Image image (juce::Image::RGB, 128, 128, false);
    juce::Graphics g (image);
    g.fillAll (base);

    for (int i = 0; i < 400; ++i)
    {
        g.setColour (base.brighter (random.nextFloat() * 0.3f).withAlpha (0.5f));
        // Streaks are 1 to 6 pixels wide and are cut off at the tile's edge: one of width 6 from x
        // = 125 shows 3 pixels.
        g.fillRect (random.nextInt (128), random.nextInt (128), 1 + random.nextInt (6), 1);
    }

    return image;
}
