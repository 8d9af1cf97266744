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
