#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/**
    The LZW stage of GIF pixel data, shared by the image checker and both GIF decoders: the
    codes of one picture (its data sub-blocks joined) become colour indices.
*/
namespace GifCodes
{
enum class Outcome
{
    covered,   ///< every pixel has its index
    endCode,   ///< the end code came before every pixel had one
    dataEnded, ///< the codes ran out before every pixel had one
    corrupt    ///< a code named a string that does not exist, or the code size is impossible
};

/** Decodes at most numPixels colour indices into `indices` (cleared first). On every outcome the
    indices decoded so far stay in `indices`, so a damaged picture can still show its start. */
Outcome Decode (const void* codes, size_t numBytes, int minimumCodeSize, size_t numPixels,
                std::vector<juce::uint8>& indices);
} // namespace GifCodes
