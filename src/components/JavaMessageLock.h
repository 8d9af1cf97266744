#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

/**
    The message-manager lock as natives take it on behalf of Java code: blocking, or given up
    when the exit thread is told to exit. While one is waiting, the message thread does not
    start a call into Java that could wait for a monitor the waiting thread holds (a canvas
    paint checks WaitersExist); so Java code that holds a lock while it calls such a native
    cannot deadlock against the message thread.
*/
class JavaMessageLock
{
public:
    /** Blocks until the lock is gained, or until `exitThread` (when not null) is told to exit. */
    explicit JavaMessageLock (juce::Thread* exitThread);
    ~JavaMessageLock();

    bool lockWasGained() const { return lock->lockWasGained(); }

    /** Some thread is waiting for the message-manager lock through this class. Any thread. */
    static bool WaitersExist() { return waiters.load() > 0; }

private:
    static std::atomic<int> waiters;
    std::unique_ptr<juce::MessageManagerLock> lock;

    JUCE_DECLARE_NON_COPYABLE (JavaMessageLock)
};
