#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

/** jackd on the dummy driver, a paced 48 kHz device without a sound card, under a server name of
    its own so no other test's clients meet it. Started and stopped by its process id only. */
class ScopedJackServer
{
public:
    ScopedJackServer();
    ~ScopedJackServer();

    bool WaitUntilRunning() const;

    pid_t pid = 0;
    juce::String serverName;
};
