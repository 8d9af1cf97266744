#pragma once

#include "korvaleCodeDocument.h"

#include <juce_gui_extra/juce_gui_extra.h>

/**
    Splits Java source into tokens of eleven types (error, comment, keyword, operator,
    identifier, integer, float, string, bracket, punctuation, and an unused preprocessor
    type kept so the table has the framework's shape). Stateless.
*/
class CJavaCodeTokenizer : public juce::CodeTokeniser
{
public:
    CJavaCodeTokenizer() = default;
    ~CJavaCodeTokenizer() override = default;

    int readNextToken (juce::CodeDocument::Iterator& source) override;
    juce::CodeEditorComponent::ColourScheme getDefaultColourScheme() override;

    /** The same rules on the designer's own code document. */
    int readNextToken (CKorvaleCodeDocument::Iterator& source);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CJavaCodeTokenizer)
};
