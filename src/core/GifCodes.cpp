/*
 * Rebuilds the colour indices of one GIF picture by reading variable-width codes from a bit stream
 * and growing a string table as it goes. The table is local to each call, so calls share no state.
 * Each pass of the main loop takes one code, adds an entry made from the previous code, then
 * appends the code's string to the output.
 */
#include "GifCodes.h"

namespace GifCodes
{
Outcome Decode (const void* codes, size_t numBytes, int minimumCodeSize, size_t numPixels,
                std::vector<juce::uint8>& indices)
{
    indices.clear();

    // Colour indices have at most 8 bits.
    if (minimumCodeSize < 1 || minimumCodeSize > 8)
        return Outcome::corrupt;

    indices.reserve (numPixels);

    constexpr int maxCode = 1 << 12;
    auto* data = static_cast<const juce::uint8*> (codes);
    auto numBits = (juce::int64) numBytes * 8;
    juce::int64 bit = 0;

    const int clearCode = 1 << minimumCodeSize;
    const int endCode = clearCode + 1;
    int codeSize = minimumCodeSize + 1, nextCode = clearCode + 2, previous = -1;

    // Each string is its prefix's string plus one index; `first` is its first index.
    std::vector<int> prefix ((size_t) maxCode, -1);
    std::vector<juce::uint8> suffix ((size_t) maxCode, 0), first ((size_t) maxCode, 0), text;

    for (int i = 0; i < clearCode; ++i)
        suffix[(size_t) i] = first[(size_t) i] = (juce::uint8) i;

    // The prefix chain yields the last index first, so the string is collected in `text` and
    // appended backwards, cut off at numPixels.
    auto emit = [&] (int code)
    {
        text.clear();

        for (; code >= 0; code = prefix[(size_t) code])
            text.push_back (suffix[(size_t) code]);

        for (auto i = text.rbegin(); i != text.rend() && indices.size() < numPixels; ++i)
            indices.push_back (*i);
    };

    while (indices.size() < numPixels)
    {
        if (bit + codeSize > numBits)
            return Outcome::dataEnded;

        // Codes are packed from the lowest bit up and may straddle bytes.
        int code = 0;

        for (int i = 0; i < codeSize; ++i, ++bit)
            code |= ((data[bit >> 3] >> (bit & 7)) & 1) << i;

        if (code == clearCode)
        {
            // Old entries need no erasing: the range check below rejects codes past nextCode, and
            // each entry is rewritten before use.
            codeSize = minimumCodeSize + 1;
            nextCode = clearCode + 2;
            previous = -1;
            continue;
        }

        if (code == endCode)
            return Outcome::endCode;

        // The first code of a table must be a colour of its own.
        if (previous < 0)
        {
            if (code >= clearCode)
                return Outcome::corrupt;

            emit (code);
            previous = code;
            continue;
        }

        // A code may name the string being made, never one past it.
        if (code > nextCode || (code == nextCode && nextCode >= maxCode))
            return Outcome::corrupt;

        // With previous 1 and nextCode 6, code 6 becomes the string 1, 1.
        auto firstOfNew = code == nextCode ? first[(size_t) previous] : first[(size_t) code];

        if (nextCode < maxCode)
        {
            prefix[(size_t) nextCode] = previous;
            suffix[(size_t) nextCode] = firstOfNew;
            first[(size_t) nextCode] = first[(size_t) previous];

            // With minimumCodeSize 2, storing entry 7 makes nextCode 8, so codes widen from 3 to 4
            // bits.
            if (++nextCode == (1 << codeSize) && codeSize < 12)
                ++codeSize;
        }

        emit (code);
        previous = code;
    }

    return Outcome::covered;
}
} // namespace GifCodes
