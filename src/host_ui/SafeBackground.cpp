/*
 * Covers its bounds with dark grey at 60 percent opacity.
 */
#include "SafeBackground.h"

void SafeBackground::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::darkgrey.withAlpha (0.6f));
}
