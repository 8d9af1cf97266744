#pragma once

#include <juce_core/juce_core.h>

/** Collects every line written to the framework's log while it exists, then puts the previous
    logger back. Any thread. */
class LogCapture : public juce::Logger
{
public:
    LogCapture();
    ~LogCapture() override;

    juce::StringArray GetLines() const;
    bool Contains (const juce::String& line) const;

    /** The index of the first line equal to `line` at or after `start`; -1 when none. */
    int IndexOf (const juce::String& line, int start = 0) const;

    void Clear();

protected:
    void logMessage (const juce::String& message) override;

private:
    juce::Logger* previous = nullptr;
    juce::CriticalSection lock;
    juce::StringArray lines;
};
