#pragma once

#include <juce_core/juce_core.h>

/**
    A thread that is never started: its should-exit flag is the process's shut-down flag, which
    changes that Java posts to the message thread check before they apply.
*/
class ExitThread : public juce::Thread
{
public:
    ExitThread() : juce::Thread ("ExitThread") {}

    void run() override {}
};
