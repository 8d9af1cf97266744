/*
 * Checks what a digit display shows for a number or for bar patterns, and where its row of digits
 * sits. GetCells turns the counter's state into one cell per digit, left to right, and the tests
 * compare those cells instead of painted pixels. Number and bars share the cells: setting a value
 * shows the number, while setting or clearing a bar switches back to the stored patterns.
 */
#include "components/KorvaleDigitalCounter.h"

#include <gtest/gtest.h>

namespace
{
using Cell = KorvaleDigitalCounter::TCell;

// A cell pairs a digit with a bar pattern; -1 stands for no digit, and the minus sign is such a
// cell with only the middle bar lit.
Cell Digit (int d)
{
    return { d, 0 };
}
Cell Unlit()
{
    return { -1, 0 };
}
Cell Minus()
{
    return { -1, KorvaleDigitalCounter::barMiddle };
}
} // namespace

TEST (KorvaleDigitalCounter, NumbersAreLimitedToTheDigitsAndShownWithBlanksAndSign)
{
    struct Case
    {
        int digits;
        double value;
        int shown;
        juce::Array<Cell> cells;
    };

    // The sign uses up a cell, so three digits reach from 999 down to -99, and one digit cannot go
    // below 0. Fractions are cut toward zero. The limit has to apply before the conversion to int,
    // which is undefined in C++ for a double such as 1.0e300. An empty cell list means that only
    // the number of cells is checked.
    const Case cases[] = {
        { 3, 1234.0, 999, { Digit (9), Digit (9), Digit (9) } },
        { 3, -150.0, -99, { Minus(), Digit (9), Digit (9) } },
        { 3, 2.9, 2, { Unlit(), Unlit(), Digit (2) } },
        { 3, -2.9, -2, { Unlit(), Minus(), Digit (2) } },
        { 3, 0.0, 0, { Unlit(), Unlit(), Digit (0) } },
        { 3, 105.0, 105, { Digit (1), Digit (0), Digit (5) } },
        { 4, -42.0, -42, { Unlit(), Minus(), Digit (4), Digit (2) } },
        { 1, -7.0, 0, { Digit (0) } },
        { 3, std::nan (""), 0, { Unlit(), Unlit(), Digit (0) } },
        { 3, 1.0e300, 999, { Digit (9), Digit (9), Digit (9) } },
        { 0, 5.0, 5, { Digit (5) } },
        { 12, -1.0e12, -2147483646, {} },
    };

    for (auto& c : cases)
    {
        KorvaleDigitalCounter counter (nullptr, c.digits);
        counter.SetComponentValue (c.value, true, false);
        EXPECT_EQ (counter.value, c.shown) << c.digits << " digits, " << c.value;

        if (! c.cells.isEmpty())
            EXPECT_TRUE (counter.GetCells() == c.cells) << c.digits << " digits, " << c.value;
        else
            EXPECT_EQ (counter.GetCells().size(), c.digits);
    }

    KorvaleDigitalCounter counter (nullptr, 3);
    EXPECT_EQ (counter.maxValue, 999);
    EXPECT_EQ (counter.minValue, -99);
    counter.SetComponentValue (7.0, false, false);
    EXPECT_EQ (counter.value, 0);

    KorvaleDigitalCounter huge (nullptr, 2000000000);
    EXPECT_EQ (huge.numDigits, KorvaleDigitalCounter::maxDigits);
}

TEST (KorvaleDigitalCounter, BarsShowPerDigitAndSurviveTheNumber)
{
    KorvaleDigitalCounter counter (nullptr, 4);
    // Bar positions count from the right, so position 0 is the last cell. Position 9 below is
    // limited to 3, the leftmost.
    counter.SetBarState (0, 73);
    EXPECT_FALSE (counter.showNumber);
    EXPECT_TRUE (counter.GetCells() == juce::Array<Cell> ({ Unlit(), Unlit(), Unlit(), { -1, 73 } }));

    counter.SetBarState (9, 2);
    EXPECT_EQ (counter.barStates[3], 2);

    counter.SetComponentValue (5.0, true, false);
    EXPECT_TRUE (counter.showNumber);
    counter.ClearBarState (1);
    EXPECT_TRUE (counter.GetCells() == juce::Array<Cell> ({ { -1, 2 }, Unlit(), Unlit(), { -1, 73 } }));

    KorvaleDigitalCounter nine (nullptr, 9);
    nine.SetBarState (8, 1);
    // Position -1 clears the whole row, including the pattern just set at position 8.
    nine.ClearBarState (-1);
    EXPECT_EQ (nine.barStates, juce::Array<int> ({ 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
}

TEST (KorvaleDigitalCounter, JustificationPlacesTheDigitRow)
{
    struct Case
    {
        int ordinal;
        int firstCellX;
    };

    // A component 100 wide with 3 digits of width 20 (the unlit digit's picture size).
    const Case cases[] = { { 0, 2 }, { 1, 38 }, { 7, 20 }, { 2, 20 }, { 99, 2 }, { -1, 2 } };

    for (auto& c : cases)
    {
        KorvaleDigitalCounter counter (nullptr, 3);
        counter.setBounds (0, 0, 100, 40);
        counter.unlitDigitImage.mainBounds = { 0, 0, 20, 30 };
        counter.justification = KorvaleDigitalCounter::JustificationForOrdinal (c.ordinal);
        EXPECT_EQ (counter.GetCellBounds (0).getX(), c.firstCellX) << c.ordinal;
        EXPECT_EQ (counter.GetCellBounds (2).getX(), c.firstCellX + 40) << c.ordinal;
    }

    EXPECT_EQ (KorvaleDigitalCounter::JustificationForOrdinal (3), juce::Justification::top);
}
