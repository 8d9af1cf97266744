#pragma once

#include <juce_core/juce_core.h>

/** Logs "<label> <n>" with the milliseconds its scope took, once they reached the threshold;
    a threshold of -1 logs every time. */
class CAutoTimeLogger
{
public:
    CAutoTimeLogger (const juce::String& label, int thresholdMs);
    ~CAutoTimeLogger();

private:
    juce::uint32 startTime = 0;
    int threshold = 0;
    juce::String label;

    JUCE_DECLARE_NON_COPYABLE (CAutoTimeLogger)
};
