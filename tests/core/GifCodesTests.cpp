#include "core/GifCodes.h"

#include <gtest/gtest.h>

namespace
{
/** Codes packed least significant bit first, each with its own width, as GIF data hold them. */
std::vector<juce::uint8> PackCodes (std::initializer_list<std::pair<int, int>> codesAndWidths)
{
    std::vector<juce::uint8> bytes;
    int bit = 0;

    for (auto [code, width] : codesAndWidths)
        for (int i = 0; i < width; ++i, ++bit)
        {
            if (bit % 8 == 0)
                bytes.push_back (0);

            bytes.back() |= (juce::uint8) (((code >> i) & 1) << (bit % 8));
        }

    return bytes;
}

struct CodesCase
{
    const char* what;
    std::vector<juce::uint8> codes;
    size_t numPixels;
    GifCodes::Outcome outcome;
    std::vector<juce::uint8> indices;
};
} // namespace

// Minimum code size 2: colours 0-3, clear 4, end 5, first new string 6, codes 3 bits wide until 8.
TEST (GifCodes, CodesBecomeIndicesOrStopWithTheirReason)
{
    using O = GifCodes::Outcome;
    const CodesCase cases[] = {
        { "plain colours", PackCodes ({ { 4, 3 }, { 1, 3 }, { 2, 3 }, { 5, 3 } }), 2, O::covered, { 1, 2 } },
        // 6 is made from 1 and 2's first index when 2 comes; 6 then names "1 2".
        { "a made string", PackCodes ({ { 4, 3 }, { 1, 3 }, { 2, 3 }, { 6, 3 } }), 4, O::covered, { 1, 2, 1, 2 } },
        // A code naming the string being made: the previous string plus its own first index.
        { "the string being made", PackCodes ({ { 1, 3 }, { 6, 3 } }), 3, O::covered, { 1, 1, 1 } },
        { "the last string is cut at the picture's end", PackCodes ({ { 1, 3 }, { 6, 3 } }), 2, O::covered, { 1, 1 } },
        // Two new strings (6, 7) take the code size to 4 bits once 8 would be next.
        { "the code size grows",
          PackCodes ({ { 0, 3 }, { 1, 3 }, { 2, 3 }, { 7, 4 } }),
          5,
          O::covered,
          { 0, 1, 2, 1, 2 } },
        { "an early end code", PackCodes ({ { 3, 3 }, { 5, 3 } }), 4, O::endCode, { 3 } },
        { "codes that run out", PackCodes ({ { 3, 3 }, { 3, 3 } }), 4, O::dataEnded, { 3, 3 } },
        { "no codes at all", {}, 1, O::dataEnded, {} },
        { "a first code that is no colour", PackCodes ({ { 6, 3 } }), 1, O::corrupt, {} },
        { "a code past the string being made", PackCodes ({ { 1, 3 }, { 7, 3 } }), 8, O::corrupt, { 1 } },
        { "a clear resets the table", PackCodes ({ { 1, 3 }, { 2, 3 }, { 4, 3 }, { 6, 3 } }), 4, O::corrupt, { 1, 2 } },
    };

    for (const auto& c : cases)
    {
        std::vector<juce::uint8> indices{ 9, 9 };
        EXPECT_EQ (GifCodes::Decode (c.codes.data(), c.codes.size(), 2, c.numPixels, indices), c.outcome) << c.what;
        EXPECT_EQ (indices, c.indices) << c.what;
    }
}

TEST (GifCodes, ImpossibleCodeSizesAreRefused)
{
    auto codes = PackCodes ({ { 1, 3 } });

    for (auto size : { -1, 0, 9, 12 })
    {
        std::vector<juce::uint8> indices;
        EXPECT_EQ (GifCodes::Decode (codes.data(), codes.size(), size, 1, indices), GifCodes::Outcome::corrupt) << size;
    }

    // Size 1 (two colours, codes 2 bits wide) is a real size.
    auto twoColours = PackCodes ({ { 1, 2 }, { 0, 2 } });
    std::vector<juce::uint8> indices;
    EXPECT_EQ (GifCodes::Decode (twoColours.data(), twoColours.size(), 1, 2, indices), GifCodes::Outcome::covered);
    EXPECT_EQ (indices, (std::vector<juce::uint8>{ 1, 0 }));
}
