#pragma once

#include <juce_core/juce_core.h>

/**
    The designer's file logger: every line carries the local time of day with
    milliseconds ("HH:MM:SS.mmm ") before the message. Each line is appended and the
    file closed again, so the log is complete up to the last line even after a crash.
*/
class TimeStampLogger : public juce::FileLogger
{
public:
    TimeStampLogger (const juce::File& file, const juce::String& welcomeMessage, juce::int64 maxInitialFileSizeBytes);
    ~TimeStampLogger() override;

    /** Callable from any thread. */
    void logMessage (const juce::String& message) override;

    /** The time prefix of a line written at the given moment, without the trailing blank. */
    static juce::String FormatTimePrefix (juce::Time time);
};
