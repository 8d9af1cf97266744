#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A plain component that fills itself with one colour (transparent until it is set). */
class ColorComponent : public juce::Component
{
public:
    void paint (juce::Graphics& g) override { g.fillAll (colour); }

    juce::Colour colour{ 0x00000000 };

    JUCE_DECLARE_WEAK_REFERENCEABLE (ColorComponent)
};
