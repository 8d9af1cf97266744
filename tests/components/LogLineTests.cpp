#include "ComponentTestTools.h"
#include "prefs/LogLine.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

TEST (LogLine, GoesToTheInstalledLoggerOnlyAndToStandardErrorWhileNoneIsInstalled)
{
    ASSERT_EQ (juce::Logger::getCurrentLogger(), nullptr);

    {
        StandardErrorCapture errors;
        WriteLogLine ("no logger yet");
        WriteLogLine ({});
        EXPECT_EQ (errors.Take(), "no logger yet\n\n");
    }

    {
        LogCapture log;
        StandardErrorCapture errors;
        WriteLogLine ("to the logger");
        EXPECT_EQ (errors.Take(), "");
        EXPECT_EQ (log.GetLines(), juce::StringArray ("to the logger"));
    }

    EXPECT_EQ (juce::Logger::getCurrentLogger(), nullptr);
}
