#pragma once

#include <juce_core/juce_core.h>

/**
    The gate between outside XML text and the framework's XML parser.

    The framework's parser recurses once per nesting level, expands entities from a document
    type definition (recursively, and from files it names), and reads on past the end of the
    text after a numeric character reference that the text cuts short. The text of every XML
    file from outside (skins, module properties, settings) is therefore walked here first, the
    way that parser walks it, and handed over only when it parses without error, declares no
    document type, uses only the predefined and numeric character references, nests no deeper
    than maxDepth and stays within the bounds below. Safe on any thread.
*/
namespace XmlTextCheck
{
constexpr int maxDepth = 256;

/** What reading a document costs beyond its length: every node that the framework's readers
    keep in a linear list (the children of one element, the attributes of one element, the
    values of a settings file) is added after a search of those before it. */
constexpr juce::int64 maxListComparisons = (juce::int64) 1 << 26;

bool IsSafeToParse (const juce::String& text);

/** True for text that the framework's parser may be given even if it is not XML (as the
    properties-file writer gives it every value): text that passes IsSafeToParse, text that
    the parser stops at before it reads any markup, and text of one tag and no reference. */
bool IsSafeToTryParsing (const juce::String& text);

/** The document element of the text, parsed only when the text passes the check and, when a
    tag is given, the element has it; null otherwise. */
std::unique_ptr<juce::XmlElement> Parse (const juce::String& text, juce::StringRef requiredTag = {});

/** Parse for the text of a file of at most maxBytes, decoded within its bytes. */
std::unique_ptr<juce::XmlElement> ParseFile (const juce::File& file, size_t maxBytes, juce::StringRef requiredTag = {});
} // namespace XmlTextCheck
