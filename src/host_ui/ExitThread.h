#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

/** The host's shutting-down marker: its should-exit flag tells the host's parts that the
    process is ending. Its body does nothing and it is never started. */
class ExitThread : public juce::Thread
{
public:
    explicit ExitThread (const juce::String& name) : juce::Thread (name) {}

    ~ExitThread() override { gone->store (true, std::memory_order_release); }

    void run() override {}

    /**
        A view of the flag that a posted change may keep past this object's life: it reads as
        set once the flag was raised or the marker was deleted. Reads happen on the thread that
        deletes the marker (the message thread) or while the marker is known to live.
    */
    class Signal
    {
    public:
        Signal() = default;

        explicit Signal (ExitThread* marker) : thread (marker), markerGone (marker != nullptr ? marker->gone : nullptr)
        {
        }

        bool IsSet() const
        {
            if (thread == nullptr)
                return false;

            return markerGone->load (std::memory_order_acquire) || thread->threadShouldExit();
        }

    private:
        ExitThread* thread = nullptr;
        std::shared_ptr<const std::atomic<bool>> markerGone;
    };

private:
    std::shared_ptr<std::atomic<bool>> gone = std::make_shared<std::atomic<bool>> (false);
};
