#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstring>

/**
    Writes a tree in the framework's binary value-tree form (what juce::ValueTree::writeToStream
    writes and readFromStream reads) piece by piece, so that a large part of a file can be written
    from where its data lives, without nodes or copies made for it.

    A tree is written as BeginTree with its number of properties, each property, Children with its
    number of children, and then each child; the counts are the caller's to keep.
*/
class ValueTreeWriter
{
public:
    explicit ValueTreeWriter (juce::OutputStream& stream) : out (stream) {}

    void BeginTree (const juce::Identifier& type, int numProperties);
    void Property (const juce::Identifier& name, const juce::var& value);

    /** A binary property written straight from the bytes. */
    void BinaryProperty (const juce::Identifier& name, const void* data, size_t size);

    /** A text property of numBytes bytes of UTF-8 that the caller writes next, one piece or many,
        into GetStream(); EndText ends it. */
    void BeginText (const juce::Identifier& name, size_t numBytes);
    void EndText();

    void Children (int numChildren);

    /** A whole tree that exists as nodes. */
    void Tree (const juce::ValueTree& tree);

    /** The number of bytes of the text's UTF-8 form, found without decoding it. */
    static size_t NumBytesOf (const juce::String& text) { return std::strlen (text.toRawUTF8()); }

    juce::OutputStream& GetStream() { return out; }

private:
    juce::OutputStream& out;
};
