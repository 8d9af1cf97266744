#pragma once

#include <juce_events/juce_events.h>

#include <deque>
#include <functional>

/**
    The one thread on which the application's audio device is searched for, opened and closed, so
    that the window goes on while a device takes its time. Jobs run one at a time in the order they
    were posted; each job's answer runs afterwards on the message thread, unless the thread has gone.

    A job that needs the message thread held (the JACK device's port notifications are answered
    there) takes the message-manager lock with GetThread(), so Stop() makes it give up instead of
    waiting for a message thread that waits for it.
*/
class CAudioSetupThread : private juce::Thread
{
public:
    CAudioSetupThread();
    ~CAudioSetupThread() override;

    /** Runs work on this thread, then whenDone on the message thread. Message thread. */
    void Post (std::function<void()> work, std::function<void()> whenDone = {});

    /** True from a Post until its whenDone has run. Message thread. */
    bool IsBusy() const { return jobsInFlight > 0; }

    /** Runs fn at once when no job is in flight, else after the last one's whenDone. Message thread. */
    void WhenIdle (std::function<void()> fn);

    /** Ends the thread after the running job; jobs not begun are dropped, and no job posted
        before has its answer. A later Post starts the thread again. Message thread. */
    void Stop();

    bool thread_safe_IsCurrentThread() const { return getCurrentThreadId() == getThreadId(); }
    juce::Thread& GetThread() { return *this; }

private:
    void run() override;
    void Finish (std::function<void()> whenDone);

    juce::CriticalSection queueLock;
    std::deque<std::function<void()>> queue;
    juce::WaitableEvent jobPosted;

    // Message thread only.
    int jobsInFlight = 0;
    int stops = 0;
    std::vector<std::function<void()>> whenIdle;

    juce::WeakReference<CAudioSetupThread> self;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CAudioSetupThread)
    JUCE_DECLARE_NON_COPYABLE (CAudioSetupThread)
};
