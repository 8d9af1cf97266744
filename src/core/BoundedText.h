#pragma once

#include <juce_core/juce_core.h>

/**
    Text from outside bytes, decoded only within them.

    The framework's decoders (String::createStringFromData, File::loadFileAsString and the
    stream readers built on them) finish a character that the bytes cut short by reading the
    bytes that follow the buffer. Files from outside are decoded here instead: a damaged or
    cut-short character becomes U+FFFD and nothing past the last byte is read. Safe on any
    thread.
*/
namespace BoundedText
{
/** The text of a file's bytes: UTF-8 (a byte-order mark skipped), or UTF-16 after its mark. */
juce::String Decode (const void* data, size_t size);

/** True when the bytes are well-formed UTF-8 without a UTF-16 mark: text that the framework's
    own decoders read within its bytes. */
bool IsWellFormedUTF8 (const void* data, size_t size);

/** Reads a whole file and decodes it; false, with the text empty, when the file cannot be read
    or is larger than maxBytes. */
bool ReadFile (const juce::File& file, size_t maxBytes, juce::String& text);
} // namespace BoundedText
