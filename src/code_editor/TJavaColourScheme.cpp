/*
 * Copies the framework's colour entries in their order, so a token type's index stays valid, and
 * later recolours the first name match or appends.
 */
#include "TJavaColourScheme.h"

TJavaColourScheme::TJavaColourScheme (const juce::CodeEditorComponent::ColourScheme& scheme)
{
    for (auto& t : scheme.types)
        types.add ({ t.name, t.colour });
}

void TJavaColourScheme::set (const juce::String& name, juce::Colour colour)
{
    auto named = std::find_if (types.begin(), types.end(), [&name] (const TokenType& t) { return t.name == name; });

    if (named != types.end())
        named->colour = colour;
    else
        types.add ({ name, colour });
}
