/*
 * Keeps the waiter count raised exactly while a constructor blocks on the message-manager lock.
 */
#include "JavaMessageLock.h"

std::atomic<int> JavaMessageLock::waiters{ 0 };

JavaMessageLock::JavaMessageLock (juce::Thread* exitThread)
{
    ++waiters;
    lock = std::make_unique<juce::MessageManagerLock> (exitThread);
    --waiters;
}

JavaMessageLock::~JavaMessageLock() = default;
