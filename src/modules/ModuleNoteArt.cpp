/*
 * Draws the tape strips with paths or pixel by pixel, encodes them as PNG, and strokes small
 * polyline glyphs into two typefaces. All of this runs in the constructor, on the first
 * GetInstance call; after that GetPNG just looks up finished blocks. The style name is the key
 * that joins this table to the one in ModuleNoteTape, so the two must spell the names alike. The
 * random generators have fixed seeds, so each run produces the same shapes.
 */
#include "ModuleNoteArt.h"

namespace
{
/** The tape colour of every style. */
struct StyleColour
{
    const char* name;
    juce::uint32 argb;
    bool labelMaker;
};

// ModuleNoteTape::BuildStyles asks for pictures by these names. One that is missing here yields
// empty PNG data, and SetStyle then refuses the style.
const StyleColour styleColours[] = {
    { "Dynamo Black", 0xff1c1c1c, true }, { "Dynamo Blue", 0xff1f4fae, true },   { "Dynamo Green", 0xff1f8a3c, true },
    { "Dynamo Red", 0xffc0202a, true },   { "Dynamo Yellow", 0xfff2d21b, true }, { "Tape Black", 0xff2b2b2b, false },
    { "Tape Gray", 0xff9a9a96, false },   { "Tape Cream", 0xfff0e6c8, false },   { "Tape White", 0xfffafaf7, false },
};

juce::MemoryBlock ToPNG (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

/** Embossed plastic tape: a rounded strip between `left` and `right` (beyond the picture where
    the strip goes on), lit from above. */
juce::Image DrawLabelMakerPart (juce::Colour colour, int width, float left, float right)
{
    const int h = ModuleNoteArt::pictureHeight;
    juce::Image image (juce::Image::ARGB, width, h, true);
    juce::Graphics g (image);

    juce::Path strip;
    // The half-pixel inset puts the outline's centre at 0.5 and 18.5, so the one-pixel stroke
    // fills rows 0 and 18 exactly instead of blurring over two.
    strip.addRoundedRectangle (juce::Rectangle<float> (left, 0.5f, right - left, (float) h - 1.0f), 3.0f);
    g.setGradientFill (juce::ColourGradient::vertical (colour.brighter (0.3f), 0.0f, colour.darker (0.3f), (float) h));
    g.fillPath (strip);
    g.setColour (colour.darker (0.7f));
    g.strokePath (strip, juce::PathStrokeType (1.0f));

    g.reduceClipRegion (strip);
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.fillRect (juce::Rectangle<float> (left, 2.0f, right - left, 1.0f));
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.fillRect (juce::Rectangle<float> (left, (float) h - 3.0f, right - left, 1.0f));
    return image;
}

/** Paper masking tape: a slightly uneven translucent strip whose torn end lies at `tornEndX`
    (the tear runs to the left when `tearOnLeft`). The rows' shading depends on the row only, so
    that the parts meet without a seam. */
juce::Image DrawTapePart (juce::Colour colour, int width, bool hasTornEnd, bool tearOnLeft, int seed)
{
    const int h = ModuleNoteArt::pictureHeight;
    juce::Image image (juce::Image::ARGB, width, h, true);
    // This generator has the same seed for every part, so row y gets the same shade in all three.
    // Tear offsets come from a second generator, since drawing them from this one would shift the
    // shades of the parts with a torn end.
    juce::Random rowShade (97);
    juce::Random tear (seed);

    for (int y = 0; y < h; ++y)
    {
        auto shade = (rowShade.nextFloat() - 0.5f) * 0.12f;
        auto rowColour = shade >= 0.0f ? colour.brighter (shade) : colour.darker (-shade);
        auto alpha = (y == 0 || y == h - 1) ? 0.55f : 0.92f;
        int from = 0, to = width;

        if (hasTornEnd)
        {
            // Leaves 1 to 4 transparent pixels per row, so a 9-pixel end piece keeps at least 5
            // painted ones.
            auto edge = 1 + tear.nextInt (4);

            if (tearOnLeft)
                from = edge;
            else
                to = width - edge;
        }

        for (int x = from; x < to; ++x)
            image.setPixelAt (x, y, rowColour.withMultipliedAlpha (alpha));
    }

    return image;
}

//==============================================================================
/**
    Glyph skeletons on a grid 4 units wide and 6 high (y downwards, 6 on the base line, 7 below
    it): each polyline is a run of two-digit points "xy", polylines separated by "|".
*/
struct GlyphSkeleton
{
    juce::juce_wchar character;
    const char* strokes;
};

// For example, 'L' is "00 06 46": down the left side from (0,0) to (0,6), then along the base line
// to (4,6). Lower-case letters are left out here because MakeTypeface adds them from the capitals.
const GlyphSkeleton skeletons[] = {
    { 'A', "06 02 20 42 46|04 44" },
    { 'B', "06 00 30 41 42 33 03|33 44 45 36 06" },
    { 'C', "41 30 10 01 05 16 36 45" },
    { 'D', "00 30 41 45 36 06 00" },
    { 'E', "40 00 06 46|03 33" },
    { 'F', "40 00 06|03 33" },
    { 'G', "41 30 10 01 05 16 36 45 43 23" },
    { 'H', "00 06|40 46|03 43" },
    { 'I', "10 30|20 26|16 36" },
    { 'J', "40 45 36 16 05" },
    { 'K', "00 06|40 03 46" },
    { 'L', "00 06 46" },
    { 'M', "06 00 23 40 46" },
    { 'N', "06 00 46 40" },
    { 'O', "10 30 41 45 36 16 05 01 10" },
    { 'P', "06 00 30 41 42 33 03" },
    { 'Q', "10 30 41 45 36 16 05 01 10|24 46" },
    { 'R', "06 00 30 41 42 33 03|23 46" },
    { 'S', "41 30 10 01 02 13 33 44 45 36 16 05" },
    { 'T', "00 40|20 26" },
    { 'U', "00 05 16 36 45 40" },
    { 'V', "00 26 40" },
    { 'W', "00 16 23 36 40" },
    { 'X', "00 46|40 06" },
    { 'Y', "00 23 40|23 26" },
    { 'Z', "00 40 06 46" },
    { '0', "10 30 41 45 36 16 05 01 10|15 31" },
    { '1', "11 20 26|16 36" },
    { '2', "01 10 30 41 42 06 46" },
    { '3', "01 10 30 41 42 33 13|33 44 45 36 16 05" },
    { '4', "36 30 04 44" },
    { '5', "40 00 03 33 44 45 36 06" },
    { '6', "41 30 10 01 05 16 36 45 44 33 03" },
    { '7', "00 40 26" },
    { '8', "10 30 41 42 33 13 02 01 10|13 04 05 16 36 45 44 33" },
    { '9', "43 13 02 01 10 30 41 45 36 06" },
    { '.', "25 26" },
    { ',', "25 17" },
    { ':', "21 22|25 26" },
    { ';', "21 22|25 17" },
    { '!', "20 23|25 26" },
    { '?', "01 10 30 41 42 23|25 26" },
    { '-', "13 33" },
    { '+', "03 43|21 25" },
    { '=', "02 42|04 44" },
    { '/', "06 40" },
    { '\\', "00 46" },
    { '(', "30 11 15 36" },
    { ')', "10 31 35 16" },
    { '[', "30 10 16 36" },
    { ']', "10 30 36 16" },
    { '\'', "20 22" },
    { '"', "10 12|30 32" },
    { '#', "10 16|30 36|02 42|04 44" },
    { '&', "46 02 01 10 20 31 13 04 05 16 26 44" },
    { '*', "11 35|31 15|03 43" },
    { '%', "06 40|00 11|35 46" },
    { '_', "07 47" },
    { '<', "40 03 46" },
    { '>', "00 43 06" },
};

/** How one face turns the skeletons into outlines. */
struct FaceStyle
{
    const char* family;
    float ascent;      // of the font height
    float capHeight;   // of the font height
    float strokeUnits; // stroke thickness, in grid units
    juce::PathStrokeType::JointStyle joints;
    juce::PathStrokeType::EndCapStyle caps;
    float slant;  // x shift per unit of height above the base line
    float wobble; // random displacement of each point, in grid units
};

// Scales a skeleton to a font height of 1, with the base line at y = 0 and negative y upwards,
// then strokes it into an outline that can be filled.
juce::Path SkeletonPath (const GlyphSkeleton& glyph, const FaceStyle& face, float unit)
{
    // Seeding by character gives each glyph its own wobble, the same every time it is built.
    juce::Random jitter ((juce::int64) glyph.character * 7919);
    juce::Path skeleton;

    for (auto& polyline : juce::StringArray::fromTokens (glyph.strokes, "|", {}))
    {
        auto points = juce::StringArray::fromTokens (polyline, " ", {});
        points.removeEmptyStrings();

        for (int i = 0; i < points.size(); ++i)
        {
            // A character minus '0' is a grid coordinate, so both must be digits. With a wobble of
            // 0.12 the point moves by up to 0.12 units either way.
            auto gx = (float) (points[i][0] - '0') + (jitter.nextFloat() - 0.5f) * 2.0f * face.wobble;
            auto gy = (float) (points[i][1] - '0') + (jitter.nextFloat() - 0.5f) * 2.0f * face.wobble;
            auto y = (gy - 6.0f) * unit;
            // Half a unit of space goes before the glyph. With a unit of 0.1 and a slant of 0.12,
            // the unwobbled point "40" has y = -0.6 and x = 0.45 + 0.072 = 0.522, so the tops lean
            // right.
            juce::Point<float> p ((gx + 0.5f) * unit - y * face.slant, y);

            if (i == 0)
                skeleton.startNewSubPath (p);
            else
                skeleton.lineTo (p);
        }
    }

    juce::Path outline;
    juce::PathStrokeType (face.strokeUnits * unit, face.joints, face.caps).createStrokedPath (outline, skeleton);
    return outline;
}

juce::Typeface::Ptr MakeTypeface (const FaceStyle& face)
{
    auto* typeface = new juce::CustomTypeface();
    juce::Typeface::Ptr result (typeface);
    typeface->setCharacteristics (face.family, face.ascent, false, false, ' ');

    const auto unit = face.capHeight / 6.0f;
    // Characters other than the space are as wide as the capitals are high: a capHeight of 0.62
    // gives a unit of about 0.103 and an advance of 0.62, or about 7.4 pixels at font height 12.
    const auto advance = 6.0f * unit;
    typeface->addGlyph (' ', {}, advance * 0.8f);

    for (auto& glyph : skeletons)
    {
        auto outline = SkeletonPath (glyph, face, unit);
        typeface->addGlyph (glyph.character, outline, advance);

        // Label makers and marker hands letter in capitals only.
        if (juce::CharacterFunctions::isUpperCase (glyph.character))
            typeface->addGlyph (juce::CharacterFunctions::toLowerCase (glyph.character), outline, advance);
    }

    return result;
}
} // namespace

//==============================================================================
ModuleNoteArt& ModuleNoteArt::GetInstance()
{
    static ModuleNoteArt art;
    return art;
}

ModuleNoteArt::ModuleNoteArt()
{
    for (auto& style : styleColours)
    {
        auto& parts = pictures[style.name];
        juce::Colour colour (style.argb);

        if (style.labelMaker)
        {
            // The strip reaches far beyond the picture on the side that meets the middle tile,
            // which keeps its rounded corners and end outline out of sight. Here x = 20 lies well
            // past the width of 7.
            parts.png[leftEnd] = ToPNG (DrawLabelMakerPart (colour, 7, 1.0f, 20.0f));
            parts.png[middleTile] = ToPNG (DrawLabelMakerPart (colour, 3, -10.0f, 13.0f));
            parts.png[rightEnd] = ToPNG (DrawLabelMakerPart (colour, 5, -10.0f, 4.0f));
        }
        else
        {
            parts.png[leftEnd] = ToPNG (DrawTapePart (colour, 9, true, true, 11));
            // With no torn end the seed has no effect, and the tile fills its full width, as
            // repeating it needs.
            parts.png[middleTile] = ToPNG (DrawTapePart (colour, 3, false, false, 0));
            parts.png[rightEnd] = ToPNG (DrawTapePart (colour, 9, true, false, 23));
        }
    }

    labelMakerTypeface = MakeTypeface ({ "Korvale Label Maker", 0.8f, 0.62f, 0.75f, juce::PathStrokeType::mitered,
                                         juce::PathStrokeType::square, 0.0f, 0.0f });
    tapeTypeface = MakeTypeface ({ "Korvale Marker", 0.72f, 0.42f, 0.6f, juce::PathStrokeType::curved,
                                   juce::PathStrokeType::rounded, 0.12f, 0.12f });
}

// Returns a reference into the map, which does not change after construction, so callers may keep
// the data pointer, as BuildStyles does.
const juce::MemoryBlock& ModuleNoteArt::GetPNG (const juce::String& styleName, Part part) const
{
    auto found = pictures.find (styleName);
    return found != pictures.end() ? found->second.png[part] : noPicture;
}
