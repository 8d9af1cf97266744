/*
 * Carries jobs from the message thread to one worker thread and their answers back through the
 * message queue. Only the job queue is shared, under its lock; the counters and idle tasks stay on
 * the message thread and need none.
 */
#include "AudioSetupThread.h"

CAudioSetupThread::CAudioSetupThread() : juce::Thread ("audio setup")
{
    // Made here, so the thread only copies it.
    self = this;
}

CAudioSetupThread::~CAudioSetupThread()
{
    Stop();
}

void CAudioSetupThread::Post (std::function<void()> work, std::function<void()> whenDone)
{
    JUCE_ASSERT_MESSAGE_THREAD

    ++jobsInFlight;

    {
        const juce::ScopedLock hold (queueLock);
        // The round ties an answer to its posting: a job posted at stops 2 and overtaken by Stop()
        // finds 3 and is dropped, so it can't take the count that Stop() zeroed to -1.
        queue.push_back (
            [work = std::move (work), whenDone = std::move (whenDone), owner = self, round = stops]() mutable
            {
                work();
                juce::MessageManager::callAsync (
                    [owner, round, whenDone = std::move (whenDone)]() mutable
                    {
                        // A job that a stop overtook has no answer.
                        if (auto* thread = owner.get(); thread != nullptr && thread->stops == round)
                            thread->Finish (std::move (whenDone));
                    });
            });
    }

    if (! isThreadRunning())
        startThread();

    jobPosted.signal();
}

void CAudioSetupThread::Finish (std::function<void()> whenDone)
{
    if (whenDone)
        whenDone();

    // Counted down after whenDone, so a job posted from there keeps the idle tasks waiting.
    if (--jobsInFlight > 0)
        return;

    // A waiting task may post a job of its own; it then waits for that one's end.
    auto tasks = std::exchange (whenIdle, {});

    for (auto& task : tasks)
        if (IsBusy())
            whenIdle.push_back (std::move (task));
        else
            task();
}

void CAudioSetupThread::WhenIdle (std::function<void()> fn)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (IsBusy())
        whenIdle.push_back (std::move (fn));
    else
        fn();
}

void CAudioSetupThread::Stop()
{
    signalThreadShouldExit();
    // run() waits on this event without a time limit, so the exit flag is set first and the signal
    // then wakes it to see the flag.
    jobPosted.signal();
    stopThread (-1);

    {
        const juce::ScopedLock hold (queueLock);
        queue.clear();
    }

    ++stops;
    jobsInFlight = 0;
    whenIdle.clear();
}

void CAudioSetupThread::run()
{
    while (! threadShouldExit())
    {
        std::function<void()> job;

        {
            const juce::ScopedLock hold (queueLock);

            if (! queue.empty())
            {
                job = std::move (queue.front());
                queue.pop_front();
            }
        }

        // Runs outside the lock, so Post() isn't held up by a long job.
        if (job)
            job();
        else
            jobPosted.wait (-1);
    }
}
