/*
 * Binds the row's label to the caller's value, so that both share one text. The same text is also
 * set as the last accepted one, so the row starts from the property's present state.
 */
#include "PackageTextPropertyComponent.h"

CPackageTextPropertyComponent::CPackageTextPropertyComponent (const juce::Value& value, const juce::String& label,
                                                              const juce::String& tooltip,
                                                              const juce::String& allowedCharacters)
    : CTextPropertyComponent (label, 1, 512, allowedCharacters, false, true, {})
{
    GetLabel().getTextValue().referTo (value);
    setText (value.toString(), false);
    SetLastAcceptedText (value.toString());
    tooltipText = tooltip;
}

CPackageTextPropertyComponent::~CPackageTextPropertyComponent() = default;
