// The designer's end of a debug agent's connection: whose socket the peer is, which connections
// are taken, and a real JDK agent that connects out to it.
#include "debugger/DebugAgentLink.h"
#include "debugger/DebugComm.h"
#include "prefs/PlatformPaths.h"
#include "support/LogCapture.h"
#include "support/OtherUser.h"
#include "support/TestHome.h"

#include <arpa/inet.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
DebugAgentPeer::TEndpoint Loopback (int port)
{
    return { htonl (INADDR_LOOPBACK), port };
}

/** The refusals a link reported, for the test thread to wait on. */
struct TRefusals
{
    CDebugAgentLink::TRefusalCallback Callback()
    {
        return [this] (const juce::String& reason)
        {
            const juce::ScopedLock sl (lock);
            reasons.add (reason);
            arrived.signal();
        };
    }

    juce::String WaitForFirst (int timeoutMs = 10000)
    {
        for (auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
             juce::Time::getMillisecondCounter() < end; arrived.wait (50))
        {
            const juce::ScopedLock sl (lock);

            if (! reasons.isEmpty())
                return reasons[0];
        }

        return {};
    }

    juce::CriticalSection lock;
    juce::StringArray reasons;
    juce::WaitableEvent arrived;
};

/** Connects to the link as its agent would and answers the handshake; the bytes the link sent. */
juce::String ConnectAsAgent (juce::StreamingSocket& socket, int port)
{
    if (! socket.connect ("127.0.0.1", port, 2000))
        return "no connection";

    char hello[15] = {};

    for (int got = 0; got < 14;)
    {
        if (socket.waitUntilReady (true, 3000) != 1)
            return juce::String::fromUTF8 (hello, got);

        auto read = socket.read (hello + got, 14 - got, false);

        if (read <= 0)
            return juce::String::fromUTF8 (hello, got);

        got += read;
    }

    socket.write ("JDWP-Handshake", 14);
    return hello;
}

class DebugAgentLinkTest : public KorvaleTest
{
protected:
    LogCapture log;
};
} // namespace

TEST (DebugAgentPeerTest, SocketTablesGiveTheOwnerOfEachEndOfAConnection)
{
    // As the kernel writes them: IPv4 rows, then an IPv4-mapped row of the IPv6 table.
    const juce::String table =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 0100007F:1F91 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 1001 1 0\n"
        "   1: 0100007F:A000 0100007F:1F91 01 00000000:00000000 00:00000000 00000000 65534        0 1002 1 0\n"
        "   2: 0100007F:1F91 0100007F:A000 01 00000000:00000000 00:00000000 00000000     0        0 1003 1 0\n"
        "   3: 0100007F:A002 0100007F:1F91 01 00000000:00000000 00:00000000 00000000   abc        0 1005 1 0\n"
        "   4: 0100007F:A003 0100007F:1F91 01\n"
        "   0: 0000000000000000FFFF00000100007F:A001 0000000000000000FFFF00000100007F:1F91 01 00000000:00000000 "
        "00:00000000 00000000  1000        0 1004 1 0\n"
        "   1: 00000000000000000000000001000000:A004 00000000000000000000000001000000:1F91 01 00000000:00000000 "
        "00:00000000 00000000  1000        0 1006 1 0\n";

    struct Case
    {
        int localPort, remotePort;
        bool found;
        juce::int64 uid, inode;
    };

    const Case cases[] = {
        { 0xA000, 0x1F91, true, 65534, 1002 }, // the peer's end of a connection
        { 0x1F91, 0xA000, true, 0, 1003 },     // our own end of it
        { 0xA001, 0x1F91, true, 1000, 1004 },  // an IPv6 socket connected to the IPv4 address
        { 0x1F91, 0x0000, true, 0, 1001 },     // the listener
        { 0xA002, 0x1F91, false, -1, 0 },      // a uid that is not a number
        { 0xA003, 0x1F91, false, -1, 0 },      // a row cut short
        { 0xA004, 0x1F91, false, -1, 0 },      // the IPv6 loopback is not 127.0.0.1
        { 0xBEEF, 0x1F91, false, -1, 0 },      // no such connection
    };

    for (auto& c : cases)
    {
        auto remote = c.remotePort == 0 ? DebugAgentPeer::TEndpoint{} : Loopback (c.remotePort);
        auto row = DebugAgentPeer::FindSocket (table, Loopback (c.localPort), remote);
        SCOPED_TRACE (juce::String::toHexString (c.localPort).toStdString());
        EXPECT_EQ (row.found, c.found);
        EXPECT_EQ (row.uid, c.uid);
        EXPECT_EQ (row.inode, c.inode);
    }
}

TEST_F (DebugAgentLinkTest, TakesOnlyTheExpectedProcessAndShakesHandsWithIt)
{
    struct Case
    {
        const char* name;
        int processID;
        bool taken;
    };

    const Case cases[] = {
        { "this process", (int) ::getpid(), true },
        { "any process of this user", 0, true },
        { "another process", (int) ::getppid(), false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CDebugAgentLink link;
        TRefusals refusals;
        auto port = link.Open();
        ASSERT_GT (port, 0);
        link.Expect (c.processID, true, refusals.Callback());

        juce::StreamingSocket agent;
        auto hello = ConnectAsAgent (agent, port);
        auto connection = link.TakeConnection (5000);

        EXPECT_EQ (connection != nullptr, c.taken);
        EXPECT_EQ (link.WasRefused(), ! c.taken);
        EXPECT_EQ (hello, c.taken ? "JDWP-Handshake" : "");

        if (! c.taken)
            EXPECT_TRUE (refusals.WaitForFirst().contains ("is not process")) << refusals.WaitForFirst();

        // Taken or refused, the port listens no more.
        juce::StreamingSocket late;
        EXPECT_FALSE (late.connect ("127.0.0.1", port, 1000));
    }
}

TEST_F (DebugAgentLinkTest, AnotherUsersConnectionGetsNoHandshake)
{
    juce::String whyNot;
    const auto otherUid = OtherUser::GetUid (whyNot);

    if (otherUid < 0)
        GTEST_SKIP() << whyNot.toStdString();

    // The debug client's link ends at the stranger's connection; the designer's own waits on for
    // its own virtual machine's agent.
    for (bool endOnRefusal : { true, false })
    {
        SCOPED_TRACE (endOnRefusal ? "ends" : "waits on");
        CDebugAgentLink link;
        TRefusals refusals;
        auto port = link.Open();
        ASSERT_GT (port, 0);
        link.Expect ((int) ::getpid(), endOnRefusal, refusals.Callback());

        auto stranger = OtherUser::TryHandshake (port, 3000);
        EXPECT_TRUE (stranger.ran);
        EXPECT_TRUE (stranger.connected);
        EXPECT_EQ (stranger.replyBytes, 0);
        EXPECT_TRUE (refusals.WaitForFirst().contains ("belongs to user " + juce::String (otherUid)))
            << refusals.WaitForFirst();

        juce::StreamingSocket agent;
        auto hello = ConnectAsAgent (agent, port);
        EXPECT_EQ (hello, endOnRefusal ? "no connection" : "JDWP-Handshake");
        EXPECT_EQ (link.TakeConnection (5000) != nullptr, ! endOnRefusal);
    }
}

namespace
{
/** A Java program of a few lines started with the JDK's debug agent connecting out to a port. */
class ConnectingDebuggee
{
public:
    ~ConnectingDebuggee()
    {
        if (processID > 0)
        {
            ::kill ((pid_t) processID, SIGKILL);
            Wait();
        }
    }

    juce::String Compile (const juce::File& folder)
    {
        auto source = folder.getChildFile ("Sleeper.java");
        source.replaceWithText ("public class Sleeper {\n"
                                "    public static void main(String[] args) throws Exception {\n"
                                "        Thread.sleep(60000);\n"
                                "    }\n"
                                "}\n");
        juce::ChildProcess javac;

        if (! javac.start (
                juce::StringArray{ Tool ("javac"), "-d", folder.getFullPathName(), source.getFullPathName() }))
            return "javac did not start";

        auto output = javac.readAllProcessOutput();
        return javac.getExitCode() == 0 ? juce::String() : output;
    }

    bool Start (const juce::File& folder, int port)
    {
        std::vector<std::string> texts{ Tool ("java").toStdString(),
                                        "-agentlib:jdwp=transport=dt_socket,server=n,suspend=n,address=127.0.0.1:" +
                                            std::to_string (port),
                                        "-cp", folder.getFullPathName().toStdString(), "Sleeper" };
        std::vector<char*> argv;

        for (auto& text : texts)
            argv.push_back (text.data());

        argv.push_back (nullptr);
        pid_t pid = -1;

        if (posix_spawn (&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return false;

        processID = (int) pid;
        return true;
    }

    /** The exit code once the program has ended, waiting for it; -1 when it was killed. */
    int Wait()
    {
        int status = 0;
        ::waitpid ((pid_t) processID, &status, 0);
        processID = -1;
        return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    }

    int processID = -1;

private:
    static juce::String Tool (const char* name)
    {
        return PlatformPaths::GetJavaRuntimeFolder().getChildFile ("bin").getChildFile (name).getFullPathName();
    }
};
} // namespace

TEST_F (DebugAgentLinkTest, ADebuggerSessionRunsOverTheAgentsConnectionAndAStrangerFirstEndsIt)
{
    TestHome home;
    ConnectingDebuggee debuggee;
    ASSERT_EQ (debuggee.Compile (home.GetFolder()), "");

    {
        // The session takes the connection the link has checked and shaken hands on.
        CDebugComm comm{ nullptr };
        auto port = comm.OpenAgentLink();
        ASSERT_GT (port, 0);
        ASSERT_TRUE (debuggee.Start (home.GetFolder(), port));
        comm.ExpectAgent (debuggee.processID, {});
        comm.startThread();

        bool ready = false;

        for (int i = 0; i < 600 && ! ready; ++i, juce::Thread::sleep (50))
        {
            const juce::ScopedLock sl (comm.m_debuggerLock);
            ready = comm.m_bConnected && ! comm.m_classes.isEmpty();
        }

        EXPECT_TRUE (ready) << log.GetLines().joinIntoString ("\n");
        EXPECT_TRUE (log.Contains ("Handshake reply was <JDWP-Handshake>"));
        EXPECT_TRUE (log.Contains ("InitializeDebugSocket: took the debug agent's connection"));
        comm.StopDebugThread (2000);
    }

    // The virtual machine's agent, at its start, ends it when the first to connect was a stranger:
    // the link has closed by then.
    juce::String whyNot;

    if (OtherUser::GetUid (whyNot) < 0)
        GTEST_SKIP() << whyNot.toStdString();

    CDebugAgentLink link;
    TRefusals refusals;
    auto port = link.Open();
    link.Expect (0, true, refusals.Callback());
    OtherUser::Attempt stranger (port, 3000);
    ASSERT_TRUE (stranger.IsConnected());
    ASSERT_TRUE (refusals.WaitForFirst().isNotEmpty());

    ConnectingDebuggee late;
    ASSERT_TRUE (late.Start (home.GetFolder(), port));
    EXPECT_NE (late.Wait(), 0);
    EXPECT_EQ (stranger.Finish().replyBytes, 0);
    EXPECT_EQ (link.TakeConnection (0), nullptr);
}

TEST_F (DebugAgentLinkTest, ASessionStoppedBeforeTheAgentCameEndsByItself)
{
    CDebugComm comm{ nullptr };
    ASSERT_GT (comm.OpenAgentLink(), 0);
    comm.ExpectAgent ((int) ::getpid(), {});
    comm.startThread();

    // Stopped while it waits for the agent: it gives up the wait rather than being killed.
    comm.StopDebugThread (2000);
    EXPECT_FALSE (comm.isThreadRunning());
    EXPECT_TRUE (log.Contains ("InitializeDebugSocket: no connection from the debug agent!"));
    EXPECT_FALSE (log.Contains ("InitializeDebugSocket: couldn't connect to JVM socket!"));
}
