/*
 * Checks the time prefix on its own, then a whole log file, read back after the logger that wrote
 * it has been destroyed.
 */
#include "core/TimeStampLogger.h"
#include "support/TestHome.h"

TEST (TimeStampLogger, MillisecondsHaveThreeDigits)
{
    struct Case
    {
        int ms;
        const char* expected;
    };

    // JUCE counts months from 0, so 2 is March. The values have one, two and three digits, so both
    // widths of zero padding show.
    for (auto c : { Case{ 5, "14:03:07.005" }, Case{ 45, "14:03:07.045" }, Case{ 345, "14:03:07.345" },
                    Case{ 0, "14:03:07.000" } })
        EXPECT_EQ (TimeStampLogger::FormatTimePrefix (juce::Time (2024, 2, 5, 14, 3, 7, c.ms, true)),
                   juce::String (c.expected));
}

class TimeStampLoggerFile : public KorvaleTest
{
};

TEST_F (TimeStampLoggerFile, StartsAfreshAndPrefixesEveryLine)
{
    auto file = home.GetFolder().getChildFile ("Logs/designer.log");
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("an earlier run\r\n");

    {
        TimeStampLogger logger (file, {}, 0);
        logger.logMessage ("first");
        logger.logMessage ("");
    }

    auto text = file.loadFileAsString();
    EXPECT_FALSE (text.contains ("an earlier run"));
    EXPECT_TRUE (text.contains ("\r\n"));

    juce::StringArray lines;
    file.readLines (lines);
    EXPECT_TRUE (lines.contains ("**********************************************************"));
    // The last line break leaves an empty final entry, so the two messages sit third and second
    // from the end.
    EXPECT_TRUE (lines[lines.size() - 3].matchesWildcard ("??:??:??.??? first", false)) << lines.joinIntoString ("|");
    EXPECT_TRUE (lines[lines.size() - 2].matchesWildcard ("??:??:??.??? ", false));
}
