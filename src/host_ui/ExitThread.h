#pragma once

#include <juce_core/juce_core.h>

/** The host's shutting-down marker: its should-exit flag tells the host's parts that the
    process is ending. Its body does nothing and it is never started. */
class ExitThread : public juce::Thread
{
public:
    explicit ExitThread (const juce::String& name) : juce::Thread (name) {}

    void run() override {}
};
