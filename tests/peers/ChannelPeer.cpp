// The other process of the channel tests: opens the client end of the named pipe and sends back
// every message it receives, from its main thread, until a message of type "quit" arrives or the
// time-out passes. Exit code 0 after "quit", 2 when the pipe did not open, 3 on time-out.
#include "build_run/InterAppCommChannel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class EchoEnd : public CInterAppCommChannel
{
public:
    explicit EchoEnd (const juce::String& pipeName) : CInterAppCommChannel (pipeName, false, nullptr)
    {
        StartReading();
    }
    ~EchoEnd() override { CloseChannel(); }

    void HandleMessage (const juce::ValueTree& message) override
    {
        {
            const juce::ScopedLock hold (lock);
            received.add (message.createCopy());
        }

        arrived.signal();
    }

    bool Take (juce::ValueTree& message, int timeoutMs)
    {
        for (;;)
        {
            {
                const juce::ScopedLock hold (lock);

                if (! received.isEmpty())
                {
                    message = received.removeAndReturn (0);
                    return true;
                }
            }

            if (! arrived.wait (timeoutMs))
                return false;
        }
    }

private:
    juce::CriticalSection lock;
    juce::Array<juce::ValueTree> received;
    juce::WaitableEvent arrived;
};
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
        return 1;

    juce::ScopedJuceInitialiser_GUI framework;
    EchoEnd end (juce::String::fromUTF8 (argv[1]));

    // The reader has to be inside its loop before a send is accepted.
    for (int i = 0; i < 200 && ! end.IsConnected(); ++i)
        juce::Thread::sleep (10);

    if (! end.IsConnected())
        return 2;

    juce::ValueTree message;

    while (end.Take (message, 60000))
    {
        if (message.hasType ("quit"))
            return 0;

        end.SendMessage (message);
    }

    return 3;
}
