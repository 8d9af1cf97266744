#pragma once

#include <juce_graphics/juce_graphics.h>

/** One overlay image of the module that button controls can show. */
struct TButtonOverlay
{
    juce::String fileName;
    juce::String name;
    juce::Uuid id{ juce::Uuid::null() };

    /** A copy of the picture; null when none was given. */
    std::unique_ptr<juce::Image> image;

    /** One of the user's own overlays rather than a shipped label. */
    bool isUserOverlay = false;

    /** The overlay was picked from a file on a control rather than registered with the module. */
    bool pickedFromFile = false;
};
