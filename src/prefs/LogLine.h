// The one way a line is logged: to the installed logger, or while none is installed to standard error (flushed),
// or nowhere where the caller's own rules drop it.
#pragma once

#include <juce_core/juce_core.h>

#include <iostream>

/** What a line does while no logger is installed. */
enum class TWithoutLogger
{
    toStandardError,
    drop
};

inline void WriteLogLine (const juce::String& line, TWithoutLogger withoutLogger = TWithoutLogger::toStandardError)
{
    if (juce::Logger::getCurrentLogger() != nullptr)
        juce::Logger::writeToLog (line);
    else if (withoutLogger == TWithoutLogger::toStandardError)
        std::cerr << line << std::endl;
}
