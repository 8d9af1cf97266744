#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

/** Token type index to name and colour, as the framework's code editor colour scheme. */
class TJavaColourScheme
{
public:
    struct TokenType
    {
        juce::String name;
        juce::Colour colour;
    };

    TJavaColourScheme() = default;
    explicit TJavaColourScheme (const juce::CodeEditorComponent::ColourScheme& scheme);

    /** Sets the colour of the entry with that exact name, or appends a new entry. */
    void set (const juce::String& name, juce::Colour colour);

    juce::Array<TokenType> types;
};
