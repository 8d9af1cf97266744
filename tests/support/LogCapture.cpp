/*
 * Makes itself the current logger for its lifetime and keeps each message as one entry behind a
 * lock, so other threads can log while a test reads.
 */
#include "LogCapture.h"

LogCapture::LogCapture() : previous (juce::Logger::getCurrentLogger())
{
    juce::Logger::setCurrentLogger (this);
}

LogCapture::~LogCapture()
{
    // A logger installed after this one stays in place instead of being replaced by the older one.
    if (juce::Logger::getCurrentLogger() == this)
        juce::Logger::setCurrentLogger (previous);
}

juce::StringArray LogCapture::GetLines() const
{
    const juce::ScopedLock sl (lock);
    return lines;
}

bool LogCapture::Contains (const juce::String& line) const
{
    return IndexOf (line) >= 0;
}

int LogCapture::IndexOf (const juce::String& line, int start) const
{
    const juce::ScopedLock sl (lock);

    for (int i = juce::jmax (0, start); i < lines.size(); ++i)
        if (lines[i] == line)
            return i;

    return -1;
}

void LogCapture::Clear()
{
    const juce::ScopedLock sl (lock);
    lines.clear();
}

void LogCapture::logMessage (const juce::String& message)
{
    const juce::ScopedLock sl (lock);
    lines.add (message);
}
