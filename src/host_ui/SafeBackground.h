#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The dimmed cover behind a modal in-window dialog; it swallows clicks to everything behind it. */
class SafeBackground : public juce::Component
{
public:
    SafeBackground() = default;
    ~SafeBackground() override = default;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SafeBackground)
};
