#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The About box: the product name, the version and the copyright line. */
class About : public juce::Component
{
public:
    About();
    ~About() override = default;

    void paint (juce::Graphics& g) override;
    void resized() override {}

    /** The designer's version, as the box shows it after the word "version". */
    static constexpr const char* versionNumber = "2.7.0";

    juce::Label titleLabel{ "module designer label" }, versionLabel{ "version label" },
        copyrightLabel{ "copyright label" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (About)
};
