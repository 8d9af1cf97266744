/*
 * Accepts a debug agent's loopback connection and hands it over only after the kernel's socket
 * tables have shown who holds the other end. Open binds a port; Expect, which must follow it,
 * stores the conditions and starts the thread, whose loop calls AcceptOne until that reports the
 * link is done. AcceptOne checks the peer, shakes hands and, under the lock, stores the connection
 * or marks the link ended. TakeConnection waits on the event for either outcome.
 */
#include "DebugAgentLink.h"
#include "DebugComm.h"
#include "prefs/LogLine.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace DebugAgentPeer
{
namespace
{
// The socket tables are special files (their size reads 0): read to the end, within a bound.
juce::String ReadTable (const char* path)
{
    constexpr size_t maxTableBytes = 64 * 1024 * 1024;
    juce::MemoryOutputStream text;
    auto handle = ::open (path, O_RDONLY | O_CLOEXEC);

    if (handle < 0)
        return {};

    char buffer[8192];

    // The bound is tested before each read, so the text can pass it by less than one buffer. A
    // read error ends the loop as the end of the file does, and the text so far is kept.
    for (ssize_t got; text.getDataSize() < maxTableBytes && (got = ::read (handle, buffer, sizeof (buffer))) > 0;)
        text.write (buffer, (size_t) got);

    ::close (handle);
    return text.toString();
}

// "0100007F:1F91" (IPv4) or the IPv4-mapped IPv6 form "0000000000000000FFFF00000100007F:1F91";
// false for any other address.
bool ParseEndpoint (const juce::String& field, TEndpoint& endpoint)
{
    auto address = field.upToFirstOccurrenceOf (":", false, false);
    auto portText = field.fromFirstOccurrenceOf (":", false, false);
    const juce::String mappedPrefix ("0000000000000000FFFF0000");

    if (address.length() == 32 && address.startsWithIgnoreCase (mappedPrefix))
        address = address.substring (mappedPrefix.length());

    if (address.length() != 8 || ! address.containsOnly ("0123456789abcdefABCDEF") || portText.isEmpty() ||
        portText.length() > 4 || ! portText.containsOnly ("0123456789abcdefABCDEF"))
        return false;

    endpoint.address = (juce::uint32) address.getHexValue32();
    endpoint.port = portText.getHexValue32();
    return true;
}

bool SameEndpoint (TEndpoint a, TEndpoint b)
{
    return a.address == b.address && a.port == b.port;
}

bool ReadEndpoint (int socketHandle, bool peer, TEndpoint& endpoint)
{
    sockaddr_in address{};
    socklen_t length = sizeof (address);
    auto* raw = reinterpret_cast<sockaddr*> (&address);

    if ((peer ? ::getpeername (socketHandle, raw, &length) : ::getsockname (socketHandle, raw, &length)) != 0 ||
        address.sin_family != AF_INET)
        return false;

    endpoint.address = address.sin_addr.s_addr;
    // Turned to host order to match ParseEndpoint, while the address keeps its network order.
    endpoint.port = ntohs (address.sin_port);
    return true;
}
} // namespace

TSocketRow FindSocket (const juce::String& tableText, TEndpoint local, TEndpoint remote)
{
    for (auto& line : juce::StringArray::fromLines (tableText))
    {
        auto fields = juce::StringArray::fromTokens (line, " \t", "");
        // Runs of blanks give empty tokens. Without them the columns are fixed: 1 and 2 are the
        // endpoints, 3 the state, 7 the uid, 9 the inode.
        fields.removeEmptyStrings();
        TEndpoint rowLocal, rowRemote;

        // The table's heading line is skipped here too, as its column names do not parse as
        // endpoints.
        if (fields.size() < 10 || ! ParseEndpoint (fields[1], rowLocal) || ! ParseEndpoint (fields[2], rowRemote) ||
            ! SameEndpoint (rowLocal, local) || ! SameEndpoint (rowRemote, remote) ||
            ! fields[7].containsOnly ("0123456789") || ! fields[9].containsOnly ("0123456789"))
            continue;

        TSocketRow row;
        row.found = true;
        row.state = fields[3].getHexValue32();
        row.uid = fields[7].getLargeIntValue();
        row.inode = fields[9].getLargeIntValue();
        return row;
    }

    return {};
}

bool ProcessHoldsSocket (int processID, juce::int64 inode)
{
    if (processID <= 0 || inode <= 0)
        return false;

    auto folder = "/proc/" + juce::String (processID) + "/fd";
    auto* directory = ::opendir (folder.toRawUTF8());

    // A process that has ended, or whose files this user may not list, counts as not holding the
    // socket.
    if (directory == nullptr)
        return false;

    const auto wanted = "socket:[" + juce::String (inode) + "]";
    bool held = false;

    while (auto* entry = ::readdir (directory))
    {
        char target[64] = {};
        auto path = folder + "/" + juce::String (entry->d_name);
        // readlink writes no terminator, hence the explicit length below. The entries "." and ".."
        // are not links, so they give -1 and are passed over.
        auto length = ::readlink (path.toRawUTF8(), target, sizeof (target) - 1);

        if (length > 0 && juce::String::fromUTF8 (target, (int) length) == wanted)
        {
            held = true;
            break;
        }
    }

    ::closedir (directory);
    return held;
}

juce::String CheckPeer (int socketHandle, int processID)
{
    TEndpoint own, peer;

    if (! ReadEndpoint (socketHandle, false, own) || ! ReadEndpoint (socketHandle, true, peer))
        return "the connection is not an IPv4 connection";

    // The peer's socket is the row whose own end is the peer's address and whose other end is ours.
    auto row = FindSocket (ReadTable ("/proc/net/tcp"), peer, own);

    // A peer that reaches us over IPv4 from an IPv6 socket is listed in this table only, with
    // mapped addresses.
    if (! row.found)
        row = FindSocket (ReadTable ("/proc/net/tcp6"), peer, own);

    if (! row.found)
        return "no socket of the peer was found";

    if (row.uid != (juce::int64)::geteuid())
        return "the peer belongs to user " + juce::String (row.uid);

    if (processID > 0 && ! ProcessHoldsSocket (processID, row.inode))
        return "the peer is not process " + juce::String (processID);

    return {};
}
} // namespace DebugAgentPeer

//==============================================================================
CDebugAgentLink::CDebugAgentLink() : juce::Thread ("debugAgentLink") {}

CDebugAgentLink::~CDebugAgentLink()
{
    // The thread uses the members, so it has to stop before they are destroyed.
    Close();
}

int CDebugAgentLink::Open()
{
    // Port 0: the system picks a free port, so no other listener can slip in between a probe and
    // the bind.
    if (! listener.createListener (0, "127.0.0.1"))
    {
        WriteLogLine ("Debug agent link: no socket could listen on 127.0.0.1");
        return -1;
    }

    port = listener.getBoundPort();
    WriteLogLine ("Debug agent link: listening on 127.0.0.1:" + juce::String (port.load()));
    return port;
}

void CDebugAgentLink::Expect (int processID, bool endAfterRefusal, TRefusalCallback callback)
{
    // These are set before the thread starts, because AcceptOne reads endOnRefusal and onRefused
    // without a lock.
    expectedProcessID = processID;
    endOnRefusal = endAfterRefusal;
    onRefused = std::move (callback);
    startThread();
}

std::unique_ptr<juce::StreamingSocket> CDebugAgentLink::TakeConnection (int timeoutMs, std::function<bool()> abandon)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);

    for (;;)
    {
        {
            const juce::ScopedLock sl (lock);

            // Handing the connection over ends the link, so a later call gets null at once instead
            // of waiting.
            if (connection != nullptr)
                ended = true;

            if (ended)
                return std::move (connection);
        }

        auto now = juce::Time::getMillisecondCounter();

        if (now >= end || (abandon && abandon()))
            return nullptr;

        // A signal may come from WakeTaker alone, so the loop tests everything again and waits
        // only for the time left. The event keeps a signal sent just before this wait.
        changed.wait ((int) (end - now));
    }
}

void CDebugAgentLink::Close()
{
    // The thread stops first, so it cannot store a connection after the reset below.
    stopThread (3000);
    listener.close();

    const juce::ScopedLock sl (lock);
    connection.reset();
    ended = true;
    changed.signal();
}

void CDebugAgentLink::run()
{
    // The link's own thread: it waits for the agent, checks it and shakes hands.
    while (! threadShouldExit())
    {
        // Waiting in steps of 100 ms lets the loop notice a request to exit.
        if (listener.waitUntilReady (true, 100) != 1)
            continue;

        if (AcceptOne())
            break;
    }
}

// The result tells run whether to stop: true after a stored connection, a failed handshake or a
// refusal with endOnRefusal, false when it should wait for another connection.
bool CDebugAgentLink::AcceptOne()
{
    std::unique_ptr<juce::StreamingSocket> socket (listener.waitForNextConnection());

    if (socket == nullptr)
        return false;

    auto reason = DebugAgentPeer::CheckPeer (socket->getRawSocketHandle(), expectedProcessID);

    if (reason.isNotEmpty())
    {
        WriteLogLine ("Debug agent link: refused a connection: " + reason);
        socket->close();
        refused = true;

        if (endOnRefusal)
        {
            listener.close();
            const juce::ScopedLock sl (lock);
            ended = true;
            changed.signal();
        }

        // Called without the lock and after refused is set, so WasRefused already answers true
        // inside the callback.
        if (onRefused)
            onRefused (reason);

        return endOnRefusal;
    }

    WriteLogLine ("Debug agent link: accepted the agent's connection");

    // Nothing but our agent may connect from now on.
    listener.close();
    // Done without the lock, since a slow agent can take seconds and TakeConnection needs the lock
    // to notice its own timeout.
    auto shaken = CDebugComm::ShakeHands (*socket);

    const juce::ScopedLock sl (lock);

    if (shaken)
        connection = std::move (socket);

    // After a good handshake ended stays false until TakeConnection hands the socket over. After a
    // failed one it is true, so a waiting taker gets null at once.
    ended = ! shaken;
    changed.signal();
    return true;
}
