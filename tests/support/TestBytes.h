#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>

/** A block of the given byte values, for hand-made file contents in tests. */
inline juce::MemoryBlock Bytes (std::initializer_list<int> values)
{
    juce::MemoryBlock block;

    for (auto v : values)
    {
        auto byte = (juce::uint8) v;
        block.append (&byte, 1);
    }

    return block;
}
