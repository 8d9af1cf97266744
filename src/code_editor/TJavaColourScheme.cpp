#include "TJavaColourScheme.h"

TJavaColourScheme::TJavaColourScheme (const juce::CodeEditorComponent::ColourScheme& scheme)
{
    for (auto& t : scheme.types)
        types.add ({t.name, t.colour});
}

void TJavaColourScheme::set (const juce::String& name, juce::Colour colour)
{
    for (auto& t : types)
    {
        if (t.name == name)
        {
            t.colour = colour;
            return;
        }
    }

    types.add ({name, colour});
}
