/*
 * Checks where a log line ends up with and without an installed logger, by capturing standard
 * error and the logger's lines side by side. Each capture lives in its own block, so it has ended
 * before the next check starts.
 */
#include "ComponentTestTools.h"
#include "prefs/LogLine.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

TEST (LogLine, GoesToTheInstalledLoggerOnlyAndToStandardErrorWhileNoneIsInstalledUnlessDropped)
{
    ASSERT_EQ (juce::Logger::getCurrentLogger(), nullptr);

    {
        StandardErrorCapture errors;
        WriteLogLine ("no logger yet");
        // An empty line still writes its line break, hence the second one expected below.
        WriteLogLine ({});
        WriteLogLine ("dropped", TWithoutLogger::drop);
        EXPECT_EQ (errors.Take(), "no logger yet\n\n");
    }

    {
        LogCapture log;
        StandardErrorCapture errors;
        WriteLogLine ("to the logger");
        WriteLogLine ("kept while a logger is installed", TWithoutLogger::drop);
        EXPECT_EQ (errors.Take(), "");
        EXPECT_EQ (log.GetLines(), juce::StringArray ("to the logger", "kept while a logger is installed"));
    }

    EXPECT_EQ (juce::Logger::getCurrentLogger(), nullptr);
}
