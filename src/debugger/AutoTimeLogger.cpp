/*
 * Notes the time when built and logs the difference when destroyed, so a local instance measures
 * the rest of its scope.
 */
#include "AutoTimeLogger.h"
#include "prefs/LogLine.h"

CAutoTimeLogger::CAutoTimeLogger (const juce::String& labelText, int thresholdMs)
    : startTime (juce::Time::getMillisecondCounter()), threshold (thresholdMs), label (labelText)
{
}

CAutoTimeLogger::~CAutoTimeLogger()
{
    const auto elapsed = (juce::int64) (juce::Time::getMillisecondCounter() - startTime);

    if (elapsed >= threshold)
        WriteLogLine (label + " " + juce::String (elapsed));
}
