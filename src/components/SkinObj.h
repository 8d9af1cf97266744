#pragma once

#include <juce_core/juce_core.h>

/**
    A loaded skin. So far only what the designer's skin lists sort by.
*/
class SkinObj
{
public:
    /** The skin's "Name". */
    juce::String skinName;
};
