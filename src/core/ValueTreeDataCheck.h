#pragma once

#include <juce_data_structures/juce_data_structures.h>

/**
    The one gate between outside bytes and the framework's binary value-tree reader.

    The framework's reader trusts what the stream claims: it reserves memory for the child
    count it reads, loops as often as a count says, recurses as deep as the nesting goes,
    adds every property through a linear search, reads a text's last character past its end
    when that character is cut short, and makes strings of damaged UTF-8 that its string
    iterators then step past the end of. Every reader of a value-tree stream from outside
    (projects, module packages, stored skins, presets, channel messages) therefore walks the
    bytes here first and hands them over only when every count, length and nesting level fits
    in the bytes that remain and within the bounds below (ReadWhole builds the tree in the
    same walk, each item only after its bytes have passed, and gives it out only when all of
    them have). Safe on any thread.
*/
namespace ValueTreeDataCheck
{
/** Deeper than any document of the designer nests, trees and arrays counted together, and
    shallow enough for every recursive walk of a tree (reading, copying, writing, freeing). */
constexpr int maxDepth = 256;

/** The framework adds each property after a linear search of those before it: the number of
    comparisons all the nodes together may cost (about a quarter of a second). */
constexpr juce::int64 maxPropertyComparisons = (juce::int64) 1 << 28;

/** True when the bytes begin with one value tree the framework's reader can read within them;
    numBytesUsed is then set to the length of that tree. */
bool IsSafeToRead (const void* data, size_t size, size_t& numBytesUsed);

/** The tree at the start of the bytes, or an invalid tree when they do not pass the check. */
juce::ValueTree Read (const void* data, size_t size);

/** The tree that the bytes hold exactly: one tree that passes the check, uses every byte and
    writes back to the same bytes. Anything else (damaged, truncated, with trailing data, or
    with a repeated property name that reading would drop) gives an invalid tree. */
juce::ValueTree ReadWhole (const void* data, size_t size);
} // namespace ValueTreeDataCheck
