/*
 * Turns the bytes of a text into a String even when some of them are damaged. ReadFile gets the
 * bytes through BoundedFile::Read and hands them to Decode, which passes data with a UTF-16 byte
 * order mark to DecodeUTF16 and otherwise reads UTF-8 through NextUTF8. Damaged sequences become
 * replacement characters, not a failure; IsWellFormedUTF8 runs the same decoder for callers that
 * need to know.
 */
#include "BoundedText.h"
#include "core/BoundedFile.h"

namespace
{
constexpr juce::juce_wchar replacementCharacter = 0xfffd;

/** The code point of the UTF-8 sequence at bytes[position], advancing past it; a sequence that
    is damaged, overlong, a surrogate or cut short by the end is one replacement character for
    its first byte. */
juce::juce_wchar NextUTF8 (const juce::uint8* bytes, size_t size, size_t& position, bool& wellFormed)
{
    auto lead = bytes[position++];

    if (lead < 0x80)
        return lead;

    size_t numExtra = 0;
    juce::uint32 lowest = 0, value = 0;

    // The leads 0xc0 and 0xc1 could only start overlong forms and those above 0xf4 only values
    // past 0x10ffff, so they fall to the last branch together with stray continuation bytes.
    if (lead >= 0xc2 && lead <= 0xdf)
    {
        numExtra = 1;
        lowest = 0x80;
        value = lead & 0x1f;
    }
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        numExtra = 2;
        lowest = 0x800;
        value = lead & 0x0f;
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        numExtra = 3;
        lowest = 0x10000;
        value = lead & 0x07;
    }
    else
    {
        wellFormed = false;
        return replacementCharacter;
    }

    // position has moved past the lead byte only, so after a failure the bytes behind it are
    // decoded afresh: a text ending in e2 82 gives two replacement characters.
    if (numExtra > size - position)
    {
        wellFormed = false;
        return replacementCharacter;
    }

    for (size_t i = 0; i < numExtra; ++i)
    {
        auto next = bytes[position + i];

        if ((next & 0xc0) != 0x80)
        {
            wellFormed = false;
            return replacementCharacter;
        }

        // For e2 82 ac the value goes from 0x02 to 0x82 to 0x20ac.
        value = (value << 6) | (next & 0x3f);
    }

    if (value < lowest || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
    {
        wellFormed = false;
        return replacementCharacter;
    }

    position += numExtra;
    return (juce::juce_wchar) value;
}

bool HasUTF16Mark (const juce::uint8* bytes, size_t size)
{
    return size >= 2 && ((bytes[0] == 0xfe && bytes[1] == 0xff) || (bytes[0] == 0xff && bytes[1] == 0xfe));
}

juce::String FromCodePoints (const std::vector<juce::juce_wchar>& codePoints)
{
    if (codePoints.empty())
        return {};

    return juce::String (juce::CharPointer_UTF32 (codePoints.data()),
                         juce::CharPointer_UTF32 (codePoints.data() + codePoints.size()));
}

juce::String DecodeUTF16 (const juce::uint8* bytes, size_t size, bool bigEndian)
{
    std::vector<juce::juce_wchar> codePoints;
    codePoints.reserve (size / 2);

    auto unitAt = [&] (size_t i)
    {
        return bigEndian ? (juce::uint32) ((bytes[i] << 8) | bytes[i + 1])
                         : (juce::uint32) (bytes[i] | (bytes[i + 1] << 8));
    };

    // Starts after the mark; an odd last byte is dropped.
    for (size_t i = 2; i + 1 < size; i += 2)
    {
        auto unit = unitAt (i);

        if (unit >= 0xd800 && unit <= 0xdbff && i + 3 < size)
        {
            auto low = unitAt (i + 2);

            if (low >= 0xdc00 && low <= 0xdfff)
            {
                // The units d83d and de00 give 0x10000 + 0xf400 + 0x200 = 0x1f600. The extra step
                // skips the low half, which the loop would otherwise replace as a lone surrogate.
                codePoints.push_back ((juce::juce_wchar) (0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00)));
                i += 2;
                continue;
            }
        }

        codePoints.push_back (unit >= 0xd800 && unit <= 0xdfff ? replacementCharacter : (juce::juce_wchar) unit);
    }

    return FromCodePoints (codePoints);
}
} // namespace

juce::String BoundedText::Decode (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};

    auto* bytes = static_cast<const juce::uint8*> (data);

    if (HasUTF16Mark (bytes, size))
        return DecodeUTF16 (bytes, size, bytes[0] == 0xfe);

    size_t position = size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf ? 3 : 0;
    std::vector<juce::juce_wchar> codePoints;
    codePoints.reserve (size - position);
    bool wellFormed = true;

    while (position < size)
        codePoints.push_back (NextUTF8 (bytes, size, position, wellFormed));

    return FromCodePoints (codePoints);
}

bool BoundedText::IsWellFormedUTF8 (const void* data, size_t size)
{
    // Empty data count as well formed; a null pointer with a size does not.
    if (data == nullptr || size == 0)
        return size == 0;

    auto* bytes = static_cast<const juce::uint8*> (data);

    if (HasUTF16Mark (bytes, size))
        return false;

    bool wellFormed = true;

    // NextUTF8 only ever clears wellFormed, so the first damage ends the loop.
    for (size_t position = 0; position < size && wellFormed;)
        NextUTF8 (bytes, size, position, wellFormed);

    return wellFormed;
}

// text is empty after a failure but also after an empty file, so only the result tells them apart.
// Damaged text still returns true.
bool BoundedText::ReadFile (const juce::File& file, size_t maxBytes, juce::String& text)
{
    text.clear();
    juce::MemoryBlock bytes;

    if (BoundedFile::Read (file, maxBytes, bytes).failed())
        return false;

    text = Decode (bytes.getData(), bytes.getSize());
    return true;
}
