/*
 * Compares pictures pixel by pixel, or an area of one with a single colour, for tests of what was
 * drawn. Both counts share one rule for when two colours differ, while the search for the
 * commonest colour groups pixels by exact ARGB value, without a tolerance.
 */
#include "ScreenPixels.h"

#include <map>

namespace
{
// The step has to exceed the tolerance, and alpha is ignored: at 8, a red of 100 matches 108 but
// not 109.
bool Differ (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) > tolerance || std::abs (a.getGreen() - b.getGreen()) > tolerance ||
           std::abs (a.getBlue() - b.getBlue()) > tolerance;
}
} // namespace

namespace ScreenPixels
{
int CountDifferent (const juce::Image& a, const juce::Image& b, int tolerance)
{
    if (a.getBounds() != b.getBounds())
        return juce::jmax (a.getWidth() * a.getHeight(), b.getWidth() * b.getHeight());

    int count = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += Differ (a.getPixelAt (x, y), b.getPixelAt (x, y), tolerance) ? 1 : 0;

    return count;
}

int CountUnlike (const juce::Image& picture, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    area = area.getIntersection (picture.getBounds());
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += Differ (picture.getPixelAt (x, y), colour, tolerance) ? 1 : 0;

    return count;
}

juce::Colour DominantColour (const juce::Image& picture, juce::Rectangle<int> area)
{
    area = area.isEmpty() ? picture.getBounds() : area.getIntersection (picture.getBounds());
    std::map<juce::uint32, int> counts;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ++counts[picture.getPixelAt (x, y).getARGB()];

    auto most = std::max_element (counts.begin(), counts.end(),
                                  [] (const auto& a, const auto& b) { return a.second < b.second; });
    // The map is ordered by ARGB value and the first maximum wins, so a tie goes to the lowest
    // value. An area wholly outside the picture leaves no counts and gives transparent black.
    return most != counts.end() ? juce::Colour (most->first) : juce::Colour();
}
} // namespace ScreenPixels
