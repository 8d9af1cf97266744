// One line to the installed log: nothing is written (not even to the console) while none is installed.
#pragma once

#include <juce_core/juce_core.h>

inline void WriteLogLine (const juce::String& line)
{
    if (juce::Logger::getCurrentLogger() != nullptr)
        juce::Logger::writeToLog (line);
}
