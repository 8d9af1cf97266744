/*
 * Checks the helpers that turn control properties into source text: colours to hexadecimal and
 * back, numbers to fixed or general notation, and line templates filled from lists of placeholders
 * and texts. The functions are called directly with tables of inputs and expected results. Filling
 * is the exception, as its expected text is worked out by a plain replacement loop.
 */
#include "ControlTest.h"
#include "designer_controls/ControlCodeFormat.h"

using namespace ControlCode;

TEST (ControlCodeFormat, ColourTextsAreLowerCaseWithoutLeadingZerosAndReadFromTheirLastEightDigits)
{
    EXPECT_EQ (ColourText (juce::Colour (0xff7a7a7au)), "ff7a7a7a");
    EXPECT_EQ (ColourText (juce::Colour (0x0a112233u)), "a112233");
    EXPECT_EQ (ColourText (juce::Colour (0x00000000u)), "0");

    // Characters that are no hex digits are skipped and case does not matter. Nine digits lose the
    // first one, so "123456789" reads as 0x23456789, and an empty text gives 0.
    const std::pair<const char*, juce::uint32> reads[] = {
        { "FF00FF00", 0xff00ff00u }, { "#ff808080", 0xff808080u }, { "", 0u },
        { "a112233", 0x0a112233u },  { "123456789", 0x23456789u }, { "ff-ff zz 00 00", 0xffff0000u },
    };

    for (auto& [text, argb] : reads)
        EXPECT_EQ (ColourFromText (text).getARGB(), argb) << text;

    EXPECT_EQ (ColourFromText (juce::var()).getARGB(), 0u);
    EXPECT_EQ (FillColour ("%RED% %GREEN% %BLUE% %ALPHA%", juce::Colour (0x0a112233u)), "17 34 51 10");
}

// Filling must leave what replacing each placeholder in turn leaves, also where a text or the
// template could make, hide or share a placeholder.
TEST (ControlCodeFormat, FillingLeavesWhatReplacementsInTurnLeave)
{
    struct Case
    {
        const char* lineTemplate;
        std::vector<TFill> fills;
    };

    // The order of the fills counts. In the third case %A% brings in a new %B%, which the later
    // fill replaces too, giving "say n". In the seventh, replacing %A% by B joins its neighbours
    // into %QBQ%, which then becomes "no".
    const Case cases[] = {
        { "%A% = new K( \"%B%\", %C% );", { { "%A%", "k1" }, { "%B%", "Cut\\\"off" }, { "%C%", "" } } },
        { "%A%.Set( %B%, %B% );", { { "%B%", "2" }, { "%A%", "v" } } },
        { "x( \"%B%\", \"%A%\" );", { { "%A%", "say %B%" }, { "%B%", "n" } } },
        { "x( \"%B%\", \"%A%\" );", { { "%B%", "say %A%" }, { "%A%", "n" } } },
        { "50% of %A%;", { { "%A%", "v" } } },
        { "%A%%B%;", { { "%B%", "A" }, { "%A%", "" } } },
        { "%Q%A%Q%;", { { "%A%", "B" }, { "%QBQ%", "no" }, { "%Q%", "q" } } },
        { "%A%B%;", { { "%A%", "x" }, { "%B%", "y" } } },
        { "%A%Z;", { { "%A%", "%B" }, { "%BZ;", "y" } } },
        { "%NAME% %DISPLAY_NAME% %MISSING%", { { "%NAME%", "n" }, { "%DISPLAY_NAME%", "d" } } },
        { "no placeholders", { { "%A%", "x" } } },
    };

    for (auto& c : cases)
    {
        juce::String expected (c.lineTemplate);

        for (auto& fill : c.fills)
            expected = expected.replace (fill.placeholder, fill.text);

        EXPECT_EQ (Fill (c.lineTemplate, c.fills), expected) << c.lineTemplate;
    }
}

TEST (ControlCodeFormat, NumbersFollowTheTemplatesFormats)
{
    // Six significant digits without trailing zeros, so 1234567 changes to exponent form.
    const std::pair<double, const char*> general[] = {
        { 2.0, "2" }, { 2.5, "2.5" }, { 1234567.0, "1.23457e+06" }, { 12.0, "12" }, { -0.5, "-0.5" }
    };

    for (auto& [value, text] : general)
        EXPECT_EQ (GeneralNumber (value), text) << value;

    EXPECT_EQ (FixedNumber (4.0, 2), "4.00");
    EXPECT_EQ (FixedNumber (0.5, 2), "0.50");
    // 0.25 is exact in binary and lies halfway between 0.2 and 0.3; the tie goes to the even
    // digit.
    EXPECT_EQ (FixedFloat (0.25, 1), "0.2");
    EXPECT_EQ (FixedFloat (0.25, 2), "0.25");
    EXPECT_EQ (FixedFloat (1.0, 1), "1.0");
    EXPECT_EQ (FixedFloat (0.2, 2), "0.20");

    // Typed texts read by their leading number.
    const std::pair<juce::var, int> ints[] = { { "5-", 5 },    { "-", 0 }, { "--5", 0 },
                                               { "-12", -12 }, { 7, 7 },   { "x", 0 } };

    for (auto& [value, number] : ints)
        EXPECT_EQ (ReadInt (value), number) << value.toString();

    EXPECT_EQ (ReadDouble ("4.0"), 4.0);
    EXPECT_EQ (ReadDouble ("abc"), 0.0);
}
