#include "JavaCodeTokenizer.h"

#include "JavaTokenizerFunctions.h"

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
    struct Type
    {
        const char* name;
        juce::uint32 colour;
    };

    const Type types[] = {{"Error", 0xffcc0000},       {"Comment", 0xff00aa00},          {"Keyword", 0xff0000cc},
                          {"Operator", 0xff225500},    {"Identifier", 0xff000000},       {"Integer", 0xff880000},
                          {"Float", 0xff885500},       {"String", 0xff990099},           {"Bracket", 0xff000055},
                          {"Punctuation", 0xff004400}, {"Preprocessor Text", 0xff660000}};

    juce::CodeEditorComponent::ColourScheme scheme;

    for (auto& t : types)
        scheme.set (t.name, juce::Colour (t.colour));

    return scheme;
}
