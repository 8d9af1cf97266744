#pragma once

#include "designer_ui/DerivedPropertyComponents.h"

/** The text row of a Java package name: one line of at most 512 characters from the package
    character set, bound to the package property of the grid's tree. */
class CPackageTextPropertyComponent : public CTextPropertyComponent
{
public:
    CPackageTextPropertyComponent (const juce::Value& value, const juce::String& label, const juce::String& tooltip,
                                   const juce::String& allowedCharacters);
    ~CPackageTextPropertyComponent() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CPackageTextPropertyComponent)
};
