#pragma once

#include <juce_graphics/juce_graphics.h>

/** Small measures of screen pictures, for tests that check what the screen shows. */
namespace ScreenPixels
{
/** The number of pixels whose colours differ by more than `tolerance` in a channel between two
    pictures of the same size (every pixel of the larger one when the sizes differ). */
int CountDifferent (const juce::Image& a, const juce::Image& b, int tolerance = 8);

/** The number of pixels in the area farther than `tolerance` (in some channel) from the colour. */
int CountUnlike (const juce::Image& picture, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 8);

/** The colour most pixels in the area have (the whole picture when the area is empty). */
juce::Colour DominantColour (const juce::Image& picture, juce::Rectangle<int> area = {});
} // namespace ScreenPixels
