#include "JavaCodeTokenizer.h"

#include "core/JavaTokenizerFunctions.h"

int CJavaCodeTokenizer::readNextToken (juce::CodeDocument::Iterator& source)
{
    return JavaTokenizerFunctions::readNextToken (source);
}

int CJavaCodeTokenizer::readNextToken (CKorvaleCodeDocument::Iterator& source)
{
    return JavaTokenizerFunctions::readNextToken (source);
}

juce::CodeEditorComponent::ColourScheme CJavaCodeTokenizer::getDefaultColourScheme()
{
    // Java's token types are the framework C++ tokeniser's, and so are their names and colours.
    return juce::CPlusPlusCodeTokeniser().getDefaultColourScheme();
}
