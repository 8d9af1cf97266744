#include "JavaTestTools.h"
#include "debugger/DebugComm.h"
#include "support/OtherUser.h"

#include <unistd.h>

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

    // Nothing of this process listens for a debugger: the agent made its one connection.
    EXPECT_TRUE (OtherUser::ListeningPortsOf ((int) ::getpid()).isEmpty());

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
