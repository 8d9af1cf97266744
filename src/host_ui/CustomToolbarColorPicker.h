#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The cable-colour swatch of a host main window's toolbar: a colour, a random-colour flag and
    the area in which the colour is painted. */
class CustomToolbarColorPicker : public juce::Component
{
public:
    CustomToolbarColorPicker() = default;

    void paint (juce::Graphics& g) override;

    juce::Colour colour{ 0xFFFFB300 };
    bool bRandom = true;
    juce::Rectangle<int> pictureArea{ 0, 0, 24, 24 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomToolbarColorPicker)
};
