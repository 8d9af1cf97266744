#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The built-in pictures of the rack's case skins: rails for the cabinet manager, side panels
    and background tiles for each cabinet. Nine names are known; any other non-empty name
    gives the default set, and callers turn an empty name into "Zorrel Wood" first.
*/
namespace CaseSkins
{
/** Index 0 to 8 for the known names in their test order, 9 for any other. */
int IndexOf (const juce::String& name);

juce::Image TopRail (const juce::String& name);
juce::Image BottomRail (const juce::String& name);

/** Side panels: left, right, left selected, right selected. */
juce::Image Side (const juce::String& name, bool rightSide, bool selected);

juce::Image BackgroundTile (const juce::String& name, bool selected);
} // namespace CaseSkins
