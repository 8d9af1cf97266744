// The one way a line is logged: to the installed logger, or to standard error (flushed) while none is installed.
#pragma once

#include <juce_core/juce_core.h>

#include <iostream>

inline void WriteLogLine (const juce::String& line)
{
    if (juce::Logger::getCurrentLogger() != nullptr)
        juce::Logger::writeToLog (line);
    else
        std::cerr << line << std::endl;
}
