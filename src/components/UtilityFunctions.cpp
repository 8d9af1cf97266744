/*
 * Tells SVG text from other picture data by its first bytes; StateImage::Load chooses between
 * drawing and bitmap by the answer.
 */
#include "UtilityFunctions.h"

#include <juce_core/juce_core.h>

bool IsSVG (const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return false;

    auto* bytes = static_cast<const char*> (data);
    juce::String head;

    for (int i = 0; i < juce::jmin (size, 128) && bytes[i] != 0; ++i)
        head += juce::String::charToString ((juce::juce_wchar) (juce::uint8) bytes[i]);

    return head.containsIgnoreCase ("svg");
}
