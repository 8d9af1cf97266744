#include "JavaTestTools.h"
#include "debugger/DebugComm.h"

#include <unistd.h>

namespace
{
// The sockets listening on a port, as /proc/net shows them.
int CountListeners (int port)
{
    int count = 0;
    auto portText = ":" + juce::String::toHexString (port).toUpperCase().paddedLeft ('0', 4);

    for (auto* table : { "/proc/net/tcp", "/proc/net/tcp6" })
    {
        juce::StringArray lines;
        juce::File (table).readLines (lines);

        for (auto& line : lines)
        {
            auto fields = juce::StringArray::fromTokens (line.trim(), " ", "");
            fields.removeEmptyStrings();

            if (fields.size() > 3 && fields[1].endsWith (portText) && fields[3] == "0A")
                ++count;
        }
    }

    return count;
}
} // namespace

TEST_F (JavaTest, DebugAgentConnectsOutToTheDebuggerOfThisProcess)
{
    CDebugComm comm{ nullptr };
    auto port = comm.OpenAgentLink();
    ASSERT_GT (port, 0);
    comm.ExpectAgent ((int) ::getpid(), {});

    // The virtual machine's start waits for the link's handshake.
    JavaEngine::mDebug = true;
    JavaEngine::mDebugPort = port;
    Engine();

    // Nothing listens for a debugger any more: the agent made its one connection.
    EXPECT_EQ (CountListeners (port), 0);

    comm.startThread();
    bool ready = false;

    for (int i = 0; i < 400 && ! ready; ++i, juce::Thread::sleep (50))
    {
        const juce::ScopedLock sl (comm.m_debuggerLock);
        ready = comm.m_bConnected && ! comm.m_classes.isEmpty();
    }

    EXPECT_TRUE (ready);
    comm.StopDebugThread (2000);

    // The process's virtual machine outlives the debugger session.
    EXPECT_EQ (Engine().GetAPIVersion(), 40);
}
