#include "ValueTreeWriter.h"

namespace
{
// The framework's type marks of a value in the stream.
constexpr int textMark = 5, binaryMark = 8;
} // namespace

void ValueTreeWriter::BeginTree (const juce::Identifier& type, int numProperties)
{
    out.writeString (type.toString());
    out.writeCompressedInt (numProperties);
}

void ValueTreeWriter::Property (const juce::Identifier& name, const juce::var& value)
{
    // Text is written from the string itself, its terminating zero included: the framework
    // decodes each text to count its bytes and copies it first.
    if (value.isString())
    {
        const auto text = value.toString();
        const auto numBytes = NumBytesOf (text);
        BeginText (name, numBytes);
        out.write (text.toRawUTF8(), numBytes + 1);
        return;
    }

    out.writeString (name.toString());
    value.writeToStream (out);
}

void ValueTreeWriter::BinaryProperty (const juce::Identifier& name, const void* data, size_t size)
{
    out.writeString (name.toString());
    out.writeCompressedInt (1 + (int) size);
    out.writeByte ((char) binaryMark);

    if (size > 0)
        out.write (data, size);
}

void ValueTreeWriter::BeginText (const juce::Identifier& name, size_t numBytes)
{
    // The length counts the mark and the terminating zero.
    out.writeString (name.toString());
    out.writeCompressedInt ((int) numBytes + 2);
    out.writeByte ((char) textMark);
}

void ValueTreeWriter::EndText()
{
    out.writeByte (0);
}

void ValueTreeWriter::Children (int numChildren)
{
    out.writeCompressedInt (numChildren);
}

void ValueTreeWriter::Tree (const juce::ValueTree& tree)
{
    BeginTree (tree.getType(), tree.getNumProperties());

    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        Property (name, tree.getProperty (name));
    }

    Children (tree.getNumChildren());

    for (const auto& child : tree)
        Tree (child);
}
