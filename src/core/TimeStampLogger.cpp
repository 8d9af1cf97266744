/*
 * Puts a time prefix before each message and leaves the writing to juce::FileLogger; the welcome
 * message goes to the base constructor as it is.
 */
#include "TimeStampLogger.h"

TimeStampLogger::TimeStampLogger (const juce::File& file, const juce::String& welcomeMessage,
                                  juce::int64 maxInitialFileSizeBytes)
    : juce::FileLogger (file, welcomeMessage, maxInitialFileSizeBytes)
{
}

TimeStampLogger::~TimeStampLogger() = default;

juce::String TimeStampLogger::FormatTimePrefix (juce::Time time)
{
    // Milliseconds are padded to three digits, so 7 ms gives ".007".
    return time.formatted ("%H:%M:%S") + "." + juce::String (time.getMilliseconds()).paddedLeft ('0', 3);
}

void TimeStampLogger::logMessage (const juce::String& message)
{
    juce::FileLogger::logMessage (FormatTimePrefix (juce::Time::getCurrentTime()) + " " + message);
}
