/*
 * Copies a resource's id, type and bytes into a record, as a tree or straight to a writer, and
 * reads ids back from text.
 */
#include "KorvResource.h"
#include "core/ValueTreeWriter.h"

void KorvResource::Save (juce::ValueTree& node) const
{
    node.setProperty ("id", id.toString(), nullptr);
    node.setProperty ("type", type, nullptr);
    node.setProperty ("data", data, nullptr);
}

void KorvResource::Write (ValueTreeWriter& writer, const juce::Identifier& recordType) const
{
    writer.BeginTree (recordType, 3);
    writer.Property ("id", id.toString());
    writer.Property ("type", type);
    writer.BinaryProperty ("data", data.getData(), data.getSize());
    writer.Children (0);
}

juce::Uuid KorvResource::IdFromText (const juce::String& text)
{
    juce::uint8 bytes[16] = {};
    int digits = 0;

    for (auto c : text)
    {
        auto value = juce::CharacterFunctions::getHexDigitValue (c);

        if (value < 0)
            continue;

        if (digits >= 32)
            break;

        // An even digit fills the high half of its byte and the next one the low half: "A7" gives
        // 0xA0, then 0xA7.
        bytes[digits / 2] |= (juce::uint8) (digits % 2 == 0 ? value << 4 : value);
        ++digits;
    }

    return juce::Uuid (bytes);
}
