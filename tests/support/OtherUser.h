#pragma once

#include <juce_core/juce_core.h>

/** A second local user ("nobody") for tests of what another user of the machine can reach: a
    forked child that drops to that user's ids. Only a test run as root can make one. */
namespace OtherUser
{
/** The other user's uid, or -1 (with the reason in whyNot) when this run cannot act as it. */
int GetUid (juce::String& whyNot);

/** What the other user's JDWP client got from a loopback port. */
struct TAttempt
{
    bool ran = false;       // the child started as the other user
    bool connected = false; // its connect was accepted
    int replyBytes = 0;     // bytes of the 14-byte handshake reply it read
};

/** Connects to 127.0.0.1:port as the other user, sends "JDWP-Handshake" and reads the reply for
    at most timeoutMs; a blocking call. */
TAttempt TryHandshake (int port, int timeoutMs);

/** Starts the same as TryHandshake but returns once the child's connect has been made (or has
    failed); Finish collects the rest. */
class Attempt
{
public:
    explicit Attempt (int port, int timeoutMs);
    ~Attempt();

    bool IsConnected() const noexcept { return connected; }
    TAttempt Finish();

private:
    int childID = -1;
    int reportHandle = -1;
    bool connected = false, ran = false;
};

/** The listening TCP ports (IPv4 and IPv6) whose sockets the process holds. */
juce::Array<int> ListeningPortsOf (int processID);
} // namespace OtherUser
