#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    Maps the font families the look was designed with onto families installed here.
    The framework finds fonts only by their own family names (it follows no fontconfig
    aliases), so a family such as "Arial" that this system lacks would draw nothing;
    it is drawn with its metric-compatible stand-in instead.
*/
struct PlatformFonts
{
    /** The installed family to draw a family with: the family itself when it is installed
        or has no stand-in, else the first installed stand-in. */
    static juce::String GetInstalledTypefaceName (const juce::String& family);

    /** The font with its family replaced as GetInstalledTypefaceName says. */
    static juce::Font GetInstalledFont (const juce::Font& font);
};
