/*
 * Shows what a second local user gets from a loopback port, by forking a child that gives up root,
 * connects and sends a JDWP handshake. The child reports through a pipe in single letters: 'u'
 * once it runs as that user, 'c' once connected, 'h' for each reply byte. The Attempt constructor
 * reads up to 'c'; Finish counts the rest and reaps the child. The port listing is separate and
 * reads the kernel's socket tables.
 */
#include "OtherUser.h"
#include "debugger/DebugAgentLink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace OtherUser
{
int GetUid (juce::String& whyNot)
{
    if (::geteuid() != 0)
    {
        whyNot = "the tests do not run as root: no second user can be made";
        return -1;
    }

    auto* entry = ::getpwnam ("nobody");

    if (entry == nullptr || entry->pw_uid == 0)
    {
        whyNot = "there is no user \"nobody\"";
        return -1;
    }

    return (int) entry->pw_uid;
}

namespace
{
// The child's whole life, with async-signal-safe calls only: it reports one byte when it runs
// as the other user, one when its connect is accepted, then one per handshake byte it reads.
[[noreturn]] void RunChild (int report, int uid, int gid, int port, int timeoutMs)
{
    char mark = 'u';

    // The groups and the gid have to change before the uid, because after setuid the process may
    // no longer change them. _exit skips the exit handlers and buffers inherited from the test
    // process.
    if (::setgroups (0, nullptr) != 0 || ::setgid ((gid_t) gid) != 0 || ::setuid ((uid_t) uid) != 0)
        ::_exit (2);

    (void) ::write (report, &mark, 1);
    auto handle = ::socket (AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons ((uint16_t) port);
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);

    if (handle < 0 || ::connect (handle, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
        ::_exit (3);

    mark = 'c';
    (void) ::write (report, &mark, 1);
    (void) ::send (handle, "JDWP-Handshake", 14, MSG_NOSIGNAL);

    // Reading one byte at a time lets a partial reply count: a peer that closes after five bytes
    // gives replyBytes 5.
    for (int got = 0; got < 14;)
    {
        pollfd ready{ handle, POLLIN, 0 };

        if (::poll (&ready, 1, timeoutMs) != 1)
            break;

        char byte = 0;

        if (::read (handle, &byte, 1) != 1)
            break;

        ++got;
        mark = 'h';
        (void) ::write (report, &mark, 1);
    }

    ::_exit (0);
}
} // namespace

Attempt::Attempt (int port, int timeoutMs)
{
    juce::String whyNot;
    auto uid = GetUid (whyNot);
    int pipeHandles[2] = { -1, -1 };

    // Without a second user or a pipe both ids stay -1, so IsConnected is false and Finish returns
    // a blank result.
    if (uid < 0 || ::pipe (pipeHandles) != 0)
        return;

    auto* entry = ::getpwnam ("nobody");
    auto gid = entry != nullptr ? (int) entry->pw_gid : uid;
    auto child = ::fork();

    if (child == 0)
    {
        ::close (pipeHandles[0]);
        RunChild (pipeHandles[1], uid, gid, port, timeoutMs);
    }

    ::close (pipeHandles[1]);

    if (child < 0)
    {
        ::close (pipeHandles[0]);
        return;
    }

    childID = (int) child;
    reportHandle = pipeHandles[0];

    // The first two marks: running as the other user, then connected (or the child's end).
    for (char mark = 0; ! connected && ::read (reportHandle, &mark, 1) == 1;)
    {
        ran = ran || mark == 'u';
        connected = mark == 'c';
    }
}

Attempt::~Attempt()
{
    Finish();
}

// The first call collects the reply count. A later one, such as the destructor's, finds both ids
// at -1 and neither reads nor waits.
TAttempt Attempt::Finish()
{
    TAttempt result;
    result.ran = ran;
    result.connected = connected;

    if (reportHandle >= 0)
    {
        // The read ends when the child exits and the last write end closes, which is why the
        // constructor closes the parent's copy. Until then this call blocks.
        for (char mark = 0; ::read (reportHandle, &mark, 1) == 1;)
            result.replyBytes += mark == 'h' ? 1 : 0;

        ::close (reportHandle);
        reportHandle = -1;
    }

    if (childID > 0)
    {
        int status = 0;
        ::waitpid ((pid_t) childID, &status, 0);
        childID = -1;
    }

    return result;
}

TAttempt TryHandshake (int port, int timeoutMs)
{
    Attempt attempt (port, timeoutMs);
    return attempt.Finish();
}

juce::Array<int> ListeningPortsOf (int processID)
{
    juce::Array<int> ports;

    for (auto* table : { "/proc/net/tcp", "/proc/net/tcp6" })
    {
        juce::StringArray lines;
        juce::File (table).readLines (lines);

        for (auto& line : lines)
        {
            auto fields = juce::StringArray::fromTokens (line.trim(), " ", "");
            fields.removeEmptyStrings();

            // State 0A is a listening socket and field 9 is its inode; the tables' heading line
            // drops out here too. The port is the hex number after the last colon of the local
            // address: "0100007F:1F90" gives 8080.
            if (fields.size() < 10 || fields[3] != "0A")
                continue;

            if (DebugAgentPeer::ProcessHoldsSocket (processID, fields[9].getLargeIntValue()))
                ports.add (fields[1].fromLastOccurrenceOf (":", false, false).getHexValue32());
        }
    }

    return ports;
}
} // namespace OtherUser
