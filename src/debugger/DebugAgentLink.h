#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Who holds the other end of a loopback TCP connection, read from the kernel's socket tables
    (/proc/net/tcp and /proc/net/tcp6). JDWP has no authentication of its own: this is what keeps
    another local user away from a debug agent. */
namespace DebugAgentPeer
{
/** One end of an IPv4 connection: the address as it is stored in `sin_addr.s_addr`, the port. */
struct TEndpoint
{
    juce::uint32 address = 0;
    int port = 0;
};

/** A row of a socket table. */
struct TSocketRow
{
    bool found = false;
    juce::int64 uid = -1;
    juce::int64 inode = 0;
    int state = 0;
};

/** The row of the socket whose own end is `local` and whose other end is `remote`, in the text of
    a socket table (IPv4 rows, or IPv4-mapped rows of the IPv6 table). */
TSocketRow FindSocket (const juce::String& tableText, TEndpoint local, TEndpoint remote);

/** True when the process has the socket of that inode among its open files. */
bool ProcessHoldsSocket (int processID, juce::int64 inode);

/** Why the peer of a connected loopback socket is not ours: it must be a socket of this user
    (the effective uid) and, with a process id above 0, be held by that process. Empty when it is
    ours. */
juce::String CheckPeer (int socketHandle, int processID);
} // namespace DebugAgentPeer

/**
    The designer's end of a debug agent's connection. The agent of a Java virtual machine started
    with "server=n" connects out to the port this link listens on (127.0.0.1, a port the system
    picks); the link's thread ("debugAgentLink") takes the first connection whose peer is ours,
    completes the JDWP handshake at once (the agent holds the virtual machine's start until it is
    done) and keeps the connection until the debugger's session takes it. One link serves one
    virtual machine: after the connection is taken or refused, it listens no more.
*/
class CDebugAgentLink : private juce::Thread
{
public:
    /** Called on the link's thread with the reason when a connection that is not ours came. */
    using TRefusalCallback = std::function<void (const juce::String& reason)>;

    CDebugAgentLink();
    ~CDebugAgentLink() override;

    /** Starts listening; the port, or -1 when no socket could listen. */
    int Open();

    int GetPort() const noexcept { return port; }

    /** Starts taking connections: only one whose peer socket is this user's and held by processID
        (any process of this user when processID is 0 or less). A connection that is not ours is
        closed and reported; with endOnRefusal the link then stops listening, otherwise it goes
        on waiting for ours. */
    void Expect (int processID, bool endOnRefusal, TRefusalCallback onRefused);

    /** The handshaken connection, waiting up to timeoutMs for it; null when none came, and
        whenever the link was refused or closed. The wait also ends, with null, once abandon
        says so when WakeTaker is called. */
    std::unique_ptr<juce::StreamingSocket> TakeConnection (int timeoutMs, std::function<bool()> abandon = {});

    /** Makes a waiting TakeConnection look at its abandon test again (any thread). */
    void WakeTaker() { changed.signal(); }

    /** True once a connection that is not ours was refused. */
    bool WasRefused() const noexcept { return refused; }

    /** Stops listening and drops a connection nobody has taken. */
    void Close();

private:
    void run() override;

    /** Takes one waiting connection: true when it was ours and is kept. */
    bool AcceptOne();

    juce::StreamingSocket listener;
    std::atomic<int> port{ -1 };
    std::atomic<int> expectedProcessID{ 0 };
    bool endOnRefusal = true;
    TRefusalCallback onRefused;
    std::atomic<bool> refused{ false };

    juce::CriticalSection lock;
    std::unique_ptr<juce::StreamingSocket> connection;
    bool ended = false;
    juce::WaitableEvent changed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CDebugAgentLink)
};
