/*
 * Enters the given lock on construction and leaves it on destruction, logging a named hold that
 * lasted long enough.
 */
#include "AutoCriticalSection.h"
#include "prefs/LogLine.h"

CAutoCriticalSection::CAutoCriticalSection (juce::CriticalSection* lock, const juce::String& lockName, int thresholdMs)
    : criticalSection (lock), name (lockName), threshold (thresholdMs)
{
    if (criticalSection != nullptr)
        criticalSection->enter();

    startTime = juce::Time::getMillisecondCounter();
}

CAutoCriticalSection::~CAutoCriticalSection()
{
    if (criticalSection != nullptr)
        criticalSection->exit();

    criticalSection = nullptr;
    // Unsigned subtraction stays right when the millisecond counter wraps.
    const auto elapsed = (juce::int64) (juce::Time::getMillisecondCounter() - startTime);

    // Logged after the release, so writing the line does not lengthen the hold.
    if (name.isNotEmpty() && elapsed >= threshold)
        WriteLogLine ("CAutoCriticalSection: " + name + " held for " + juce::String (elapsed) + " ms");
}
