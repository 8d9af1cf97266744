#pragma once

#include <juce_core/juce_core.h>

/**
    Holds a recursive lock for its own lifetime and logs when the lock was held for long:
    "CAutoCriticalSection: <name> held for <n> ms" once the hold reached the threshold. An empty
    name never logs. The wait for the lock is not counted. A null lock is neither taken nor
    released, but the hold is still measured.
*/
class CAutoCriticalSection
{
public:
    CAutoCriticalSection (juce::CriticalSection* lock, const juce::String& name, int thresholdMs);
    ~CAutoCriticalSection();

private:
    juce::CriticalSection* criticalSection = nullptr;
    juce::String name;
    juce::uint32 startTime = 0;
    int threshold = 0;

    JUCE_DECLARE_NON_COPYABLE (CAutoCriticalSection)
};
