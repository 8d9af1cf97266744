// The JDWP client's session thread, its packet writer and reader, and its id helpers.
#include "DebugComm.h"
#include "prefs/LogLine.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

// The sizes are static, so every session object shares them. They are 0 until ReadIDSizes has
// stored the agent's answer, and ids in packets cannot be read before that.
std::atomic<int> CDebugComm::m_fieldIDSize{ 0 };
std::atomic<int> CDebugComm::m_methodIDSize{ 0 };
std::atomic<int> CDebugComm::m_objectIDSize{ 0 };
std::atomic<int> CDebugComm::m_referenceTypeIDSize{ 0 };
std::atomic<int> CDebugComm::m_frameIDSize{ 0 };

namespace
{
const char* const handshake = "JDWP-Handshake";
// Counts the characters without the terminating zero, which is not part of the handshake.
constexpr int handshakeLength = 14;

// Packets longer than this are refused: no reply the debugger asks for comes near it.
constexpr int maxPacketLength = 1000000;

struct TJDWPErrorName
{
    int code;
    const char* name;
};

// LogJDWPError searches this table from start to end. A code without a row is logged as "unknown",
// except NONE, which is logged as "none".
const TJDWPErrorName jdwpErrorNames[] = {
    { JDWP::Error::INVALID_THREAD, "INVALID_THREAD" },
    { JDWP::Error::INVALID_THREAD_GROUP, "INVALID_THREAD_GROUP" },
    { JDWP::Error::INVALID_PRIORITY, "INVALID_PRIORITY" },
    { JDWP::Error::THREAD_NOT_SUSPENDED, "THREAD_NOT_SUSPENDED" },
    { JDWP::Error::THREAD_SUSPENDED, "THREAD_SUSPENDED" },
    { JDWP::Error::INVALID_OBJECT, "INVALID_OBJECT" },
    { JDWP::Error::INVALID_CLASS, "INVALID_CLASS" },
    { JDWP::Error::CLASS_NOT_PREPARED, "CLASS_NOT_PREPARED" },
    { JDWP::Error::INVALID_METHODID, "INVALID_METHODID" },
    { JDWP::Error::INVALID_LOCATION, "INVALID_LOCATION" },
    { JDWP::Error::INVALID_FIELDID, "INVALID_FIELDID" },
    { JDWP::Error::INVALID_FRAMEID, "INVALID_FRAMEID" },
    { JDWP::Error::NO_MORE_FRAMES, "NO_MORE_FRAMES" },
    { JDWP::Error::OPAQUE_FRAME, "OPAQUE_FRAME" },
    { JDWP::Error::NOT_CURRENT_FRAME, "NOT_CURRENT_FRAME" },
    { JDWP::Error::TYPE_MISMATCH, "TYPE_MISMATCH" },
    { JDWP::Error::INVALID_SLOT, "INVALID_SLOT" },
    { JDWP::Error::DUPLICATE, "DUPLICATE" },
    { JDWP::Error::NOT_FOUND, "NOT_FOUND" },
    { JDWP::Error::INVALID_MONITOR, "INVALID_MONITOR" },
    { JDWP::Error::NOT_MONITOR_OWNER, "NOT_MONITOR_OWNER" },
    { JDWP::Error::INTERRUPT, "INTERRUPT" },
    { JDWP::Error::INVALID_CLASS_FORMAT, "INVALID_CLASS_FORMAT" },
    { JDWP::Error::CIRCULAR_CLASS_DEFINITION, "CIRCULAR_CLASS_DEFINITION" },
    { JDWP::Error::FAILS_VERIFICATION, "FAILS_VERIFICATION" },
    { JDWP::Error::ADD_METHOD_NOT_IMPLEMENTED, "ADD_METHOD_NOT_IMPLEMENTED" },
    { JDWP::Error::SCHEMA_CHANGE_NOT_IMPLEMENTED, "SCHEMA_CHANGE_NOT_IMPLEMENTED" },
    { JDWP::Error::INVALID_TYPESTATE, "INVALID_TYPESTATE" },
    { JDWP::Error::HIERARCHY_CHANGE_NOT_IMPLEMENTED, "HIERARCHY_CHANGE_NOT_IMPLEMENTED" },
    { JDWP::Error::DELETE_METHOD_NOT_IMPLEMENTED, "DELETE_METHOD_NOT_IMPLEMENTED" },
    { JDWP::Error::UNSUPPORTED_VERSION, "UNSUPPORTED_VERSION" },
    { JDWP::Error::NAMES_DONT_MATCH, "NAMES_DONT_MATCH" },
    { JDWP::Error::CLASS_MODIFIERS_CHANGE_NOT_IMPLEMENTED, "CLASS_MODIFIERS_CHANGE_NOT_IMPLEMENTED" },
    { JDWP::Error::METHOD_MODIFIERS_CHANGE_NOT_IMPLEMENTED, "METHOD_MODIFIERS_CHANGE_NOT_IMPLEMENTED" },
    { JDWP::Error::NOT_IMPLEMENTED, "NOT_IMPLEMENTED" },
    { JDWP::Error::NULL_POINTER, "NULL_POINTER" },
    { JDWP::Error::ABSENT_INFORMATION, "ABSENT_INFORMATION" },
    { JDWP::Error::INVALID_EVENT_TYPE, "INVALID_EVENT_TYPE" },
    { JDWP::Error::ILLEGAL_ARGUMENT, "ILLEGAL_ARGUMENT" },
    { JDWP::Error::OUT_OF_MEMORY, "OUT_OF_MEMORY" },
    { JDWP::Error::ACCESS_DENIED, "ACCESS_DENIED" },
    { JDWP::Error::VM_DEAD, "VM_DEAD" },
    { JDWP::Error::INTERNAL, "INTERNAL" },
    { JDWP::Error::UNATTACHED_THREAD, "UNATTACHED_THREAD" },
    { JDWP::Error::INVALID_TAG, "INVALID_TAG" },
    { JDWP::Error::ALREADY_INVOKING, "ALREADY_INVOKING" },
    { JDWP::Error::INVALID_INDEX, "INVALID_INDEX" },
    { JDWP::Error::INVALID_LENGTH, "INVALID_LENGTH" },
    { JDWP::Error::INVALID_STRING, "INVALID_STRING" },
    { JDWP::Error::INVALID_CLASS_LOADER, "INVALID_CLASS_LOADER" },
    { JDWP::Error::INVALID_ARRAY, "INVALID_ARRAY" },
    { JDWP::Error::TRANSPORT_LOAD, "TRANSPORT_LOAD" },
    { JDWP::Error::TRANSPORT_INIT, "TRANSPORT_INIT" },
    { JDWP::Error::NATIVE_METHOD, "NATIVE_METHOD" },
    { JDWP::Error::INVALID_COUNT, "INVALID_COUNT" },
};

juce::String ConnectedText (const juce::StreamingSocket& socket)
{
    return socket.isConnected() ? "1" : "0";
}
} // namespace

//==============================================================================
CDebugComm::CDebugComm (CGlobalsServer* server)
    : juce::Thread ("debugCommThread"), CGlobalsClient (server),
      m_wakeHandle (::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

CDebugComm::~CDebugComm()
{
    // The order matters: the updater and the session thread stop before the lists they work on are
    // emptied, and the wake handle is closed last because StopDebugThread still writes to it.
    m_bBeingDestroyed = true;
    StopBrowseInfoUpdater();
    StopDebugThread (5000);
    ClearDebugSession();

    {
        const juce::ScopedLock lock (m_debuggerLock);
        m_deferredRequests.clear (true);
        m_requestQueue.clear (true);
        m_threadsStuff.Clear();
    }

    if (m_wakeHandle >= 0)
        ::close (m_wakeHandle);
}

//==============================================================================
juce::String CDebugComm::GetStringFromClassID (juce::int64 id)
{
    // The bytes as they went over the wire: the id's own bytes first, then zeros.
    const auto size = juce::jmax (1, ObjectIDBytes());
    juce::String text ("0x");

    for (int i = 0; i < 8; ++i)
    {
        // Takes the highest of the id's bytes first. With 4-byte ids, 0x1a2b gives "0x0 0 1a 2b 0
        // 0 0 0": four id bytes without padding digits, then four zeros.
        auto byte = i < size ? (int) (((juce::uint64) id >> (8 * (size - 1 - i))) & 0xff) : 0;
        text << juce::String::toHexString (byte) << " ";
    }

    return text.trimEnd();
}

void CDebugComm::LogJDWPError (int errorCode, const juce::String& label)
{
    juce::String name (errorCode == JDWP::Error::NONE ? "none" : "unknown");

    for (auto& entry : jdwpErrorNames)
        if (entry.code == errorCode)
            name = entry.name;

    WriteLogLine (label + " " + name + " (" + juce::String (errorCode) + ")");
}

//==============================================================================
int CDebugComm::SendBytes (const void* data, int numBytes)
{
    return SendBytes (*m_socket, data, numBytes);
}

// Sends until everything is out, the socket fails, or its buffer stays full past sendWaitMs. The
// result is the number of bytes sent, which can be less than asked, or -1 when none went out.
int CDebugComm::SendBytes (juce::StreamingSocket& socket, const void* data, int numBytes)
{
    if (! socket.isConnected())
        return -1;

    // The agent may have gone: MSG_NOSIGNAL keeps a broken connection from raising SIGPIPE.
    int sent = 0;
    const auto start = juce::Time::getMillisecondCounter();

    while (sent < numBytes)
    {
        auto result = ::send (socket.getRawSocketHandle(), static_cast<const char*> (data) + sent,
                              (size_t) (numBytes - sent), MSG_NOSIGNAL);

        if (result > 0)
        {
            sent += (int) result;
            continue;
        }

        // A full send buffer is no failure yet: the loop waits for room in steps of 10 ms. The
        // time runs from the first attempt and is not restarted by progress, so it bounds the
        // waiting for the packet as a whole.
        if (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            juce::Time::getMillisecondCounter() - start < (juce::uint32) sendWaitMs)
        {
            socket.waitUntilReady (false, 10);
            continue;
        }

        return sent > 0 ? sent : -1;
    }

    return sent;
}

// Collects up to numBytes in at most maxReads rounds. A round without data costs 10 ms, so 100
// rounds wait about one second in all. The result is what arrived, and a caller must treat a
// smaller count than it asked for as a failure.
int CDebugComm::ReadArrivingBytes (juce::uint8* destination, int numBytes, int maxReads)
{
    int total = 0;

    for (int reads = 0; reads < maxReads && total < numBytes; ++reads)
    {
        auto ready = m_socket->waitUntilReady (true, 10);

        if (ready < 0)
            break;

        if (ready == 0)
            continue;

        // Readable with nothing to read: the agent may have closed the connection. Once it has,
        // nothing more is sent or read, so that no command counts as delivered.
        auto got = m_socket->read (destination + total, numBytes - total, false);

        if (got <= 0)
        {
            // exchange gives back the old value, so the loss is logged once, by whoever turns the
            // flag off. From then on SendPacket and ReadMessage refuse at once.
            if (HasAgentClosedConnection() && m_bConnected.exchange (false))
                WriteLogLine ("The debug agent has closed the connection");

            break;
        }

        total += got;
    }

    return total;
}

bool CDebugComm::HasAgentClosedConnection()
{
    if (m_socket == nullptr)
        return true;

    char byte = 0;
    // MSG_PEEK leaves the byte in place for the next real read, and MSG_DONTWAIT returns at once.
    // A result of 0 is an orderly close; EAGAIN, EWOULDBLOCK and EINTR mean only that nothing
    // could be read just now.
    const auto result = ::recv (m_socket->getRawSocketHandle(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return result == 0 || (result < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

// Sends one finished packet under the debugger lock, so that packets of two threads do not mix on
// the wire, and then records it in the message log. True only when every byte went out; on failure
// nothing is recorded and extraInfo is destroyed.
bool CDebugComm::SendMessage (const juce::uint8* data, int length, TMessageLogTypes type,
                              std::unique_ptr<TMessageLogExtraInfo> extraInfo, int timeoutMs)
{
    int sent = -1;

    {
        const juce::ScopedLock lock (m_debuggerLock);
        const auto start = juce::Time::getMillisecondCounter();

        for (;;)
        {
            if (m_socket->isConnected() && m_socket->waitUntilReady (false, timeoutMs) == 1)
                break;

            juce::Thread::sleep (10);

            // waitUntilReady can use up the whole timeout by itself. When the socket fails at once
            // instead, the loop tries again every 10 ms until the time is over, and at least one
            // attempt is made even with a timeout of 0.
            if ((int) (juce::Time::getMillisecondCounter() - start) >= timeoutMs)
            {
                WriteLogLine ("SendMessage fails, socket not ready");
                return false;
            }
        }

        sent = SendBytes (data, length);
    }

    if (sent != length)
    {
        WriteLogLine ("SendMessages fail, wrote " + juce::String (sent) + " of " + juce::String (length) + " bytes");
        return false;
    }

    const juce::ScopedLock lock (m_debuggerLock);
    auto* entry = m_messageLog.add (new TMessageLog());
    // Bytes 4 to 7 of a JDWP header hold the packet id, after the four length bytes. The reply
    // carries the same id, which ties it to this entry.
    entry->messageID = juce::ByteOrder::bigEndianInt (data + 4);
    entry->logType = type;
    entry->extraInfo = std::move (extraInfo);
    return true;
}

juce::uint32 CDebugComm::SendHeaderOnlyMessage (juce::uint8 commandSet, juce::uint8 command, TMessageLogTypes type)
{
    COutboundMessage packet (COutboundMessage::headerSize, commandSet, command);

    if (isThreadRunning() && m_bConnected &&
        SendMessage (packet.GetPacket(), packet.GetLength(), type, nullptr, sendWaitMs))
        return packet.GetMessageID();

    // Stands for "not sent"; callers compare with it before they wait for a reply.
    return 0xffffffff;
}

bool CDebugComm::SendPacket (COutboundMessage& packet, TMessageLogTypes type, int timeoutMs,
                             std::unique_ptr<TMessageLogExtraInfo> extraInfo)
{
    if (! m_bConnected)
        return false;

    return SendMessage (packet.GetPacket(), packet.GetLength(), type, std::move (extraInfo), timeoutMs);
}

// Reads one whole packet under the debugger lock. With a timeout of 0 it takes only a packet that
// has begun to arrive. False covers silence, a lost connection and a packet that could not be read
// whole.
bool CDebugComm::ReadMessage (CInboundMessage& msg, int timeoutMs, int)
{
    const juce::ScopedLock lock (m_debuggerLock);

    if (! isThreadRunning() || ! m_bConnected)
        return false;

    msg.Reset();

    if (! m_socket->isConnected() || m_socket->waitUntilReady (true, timeoutMs) != 1)
        return false;

    // The length is read with the same bounded waits as the body: an agent that stops in the
    // middle of a length field cannot hold the reader (and the debugger lock) for good.
    juce::uint8 lengthBytes[4] = {};

    if (ReadArrivingBytes (lengthBytes, 4, 100) != 4)
        return false;

    auto length = (juce::int32) juce::ByteOrder::bigEndianInt (lengthBytes);

    // The length includes the header. It is held as a signed number, so 0x80000000 and above turn
    // negative and fail the first test, before any memory is asked for.
    if (length < COutboundMessage::headerSize || length > maxPacketLength)
    {
        msg.length = 0;
        return false;
    }

    juce::HeapBlock<juce::uint8> bytes ((size_t) length, true);
    // SetPacket is given the packet from its first byte, so the four length bytes already read go
    // back in front of the body.
    std::memcpy (bytes.get(), lengthBytes, 4);

    // Once its length is read the body is read too, in the same bounded waits, even by a reader
    // that would not wait for a packet: the next read would otherwise start inside this body.
    auto got = ReadArrivingBytes (bytes.get() + 4, length - 4, 100);

    if (got < length - 4)
    {
        WriteLogLine ("ReadFromSocket failure: read " + juce::String (got) + " of " + juce::String (length) + " bytes");
        return false;
    }

    return msg.SetPacket (bytes.get(), length);
}

bool CDebugComm::WaitForReply (juce::uint32 messageID, CInboundMessage& reply, int waitMs)
{
    // Held through the whole wait, so no other thread can read this reply. The lock is recursive:
    // a request made while a packet is handled below can enter here again on the same thread.
    const juce::ScopedLock lock (m_debuggerLock);
    // While the id stands in this list, a nested WaitForReply or DrainWaitingPackets that reads
    // the reply stashes it instead of passing it to ProcessMessage.
    m_awaitedReplyIDs.add (messageID);

    // Events may keep coming; a requester never waits longer than this for its reply.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (5000, 10 * waitMs);
    bool found = false;

    for (;;)
    {
        // The stash is searched again on every round, since handling a packet below may run a
        // nested request that reads this very reply and puts it there.
        for (int i = 0; i < m_stashedReplies.size(); ++i)
        {
            if (m_stashedReplies.getUnchecked (i)->messageID == messageID)
            {
                std::unique_ptr<CInboundMessage> stashed (m_stashedReplies.removeAndReturn (i));
                found = reply.SetPacket (stashed->buffer.get(), stashed->length);
                break;
            }
        }

        // Silence for waitMs ends the wait here, as does a lost connection.
        if (found || ! ReadMessage (reply, waitMs))
            break;

        if (reply.IsReply() && reply.messageID == messageID)
        {
            found = true;
            break;
        }

        if (reply.IsReply() && m_awaitedReplyIDs.contains (reply.messageID))
        {
            // The reply of an outer request of this thread, which a nested request read first.
            auto* stashed = m_stashedReplies.add (new CInboundMessage());
            stashed->SetPacket (reply.buffer.get(), reply.length);
        }
        else
        {
            // Events, and replies that nobody waits for, are handled on the spot, so the caller
            // must expect session state to change during its wait.
            ProcessMessage (reply);
        }

        // Only a steady flow of other packets gets this far. With waitMs 200 the limit is 5000 ms,
        // with 1000 it is 10000 ms.
        if (juce::Time::getMillisecondCounter() > deadline)
            break;
    }

    m_awaitedReplyIDs.removeFirstMatchingValue (messageID);

    // The buffer may still hold the last unrelated packet, which the caller must not take for its
    // reply.
    if (! found)
        reply.Reset();

    return found;
}

//==============================================================================
void CDebugComm::ClearDebugSession()
{
    // The request queue and the deferred requests are left alone. run calls this as it starts, so
    // requests queued before the session are still there for CheckEventRequestsQueue.
    const juce::ScopedLock lock (m_debuggerLock);
    m_messageLog.clear (true);
    ClearClassIDs();
    m_activeBreakpoints.clear (true);
    m_stepEventRequestIDs.clear();
    m_callStackRequestQueue.clear (true);
    m_stashedReplies.clear (true);
}

void CDebugComm::ClearClassIDs()
{
    const juce::ScopedLock lock (m_debuggerLock);
    m_classes.clear (true);
    m_interfaces.clear (true);
    m_arrayClasses.clear (true);
}

// Files the class under its type tag and gives the list ownership of it. It takes no lock itself:
// ReadAllClassIDs calls it while run holds the debugger lock. info must not be null.
void CDebugComm::AddClass (juce::uint8 typeTag, std::unique_ptr<TClassInfo> info)
{
    auto& list = typeTag == JDWP::TypeTag::INTERFACE ? m_interfaces
                                                     : (typeTag == JDWP::TypeTag::ARRAY ? m_arrayClasses : m_classes);

    // Classes with the prefix go to the front, where FindLoadedClass, which walks from the start,
    // meets them early. Among themselves they end up in reverse order of adding.
    if (m_classPrefix.isNotEmpty() && info->signature.startsWith (m_classPrefix))
        list.insert (0, info.release());
    else
        list.add (info.release());
}

// Looks through m_classes only, so an interface or an array class is not found. referenceTypeID
// may be null when only the answer matters, and it is left unchanged when there is no match.
bool CDebugComm::FindLoadedClass (const juce::String& signature, juce::int64* referenceTypeID)
{
    const juce::ScopedLock lock (m_debuggerLock);

    for (auto* info : m_classes)
    {
        if (info != nullptr && info->signature == signature)
        {
            if (referenceTypeID != nullptr)
                *referenceTypeID = info->referenceTypeID;

            return true;
        }
    }

    return false;
}

// Takes ownership of the request and leaves it for CheckEventRequestsQueue; a null one is ignored.
void CDebugComm::QueueRequest (std::unique_ptr<TDebuggerRequest> request)
{
    if (request == nullptr)
        return;

    {
        const juce::ScopedLock lock (m_debuggerLock);
        m_requestQueue.add (request.release());
        ++m_pendingRequests;
    }

    // Woken after the lock is released, so the session thread does not run straight into it.
    WakeSessionThread();
}

void CDebugComm::ClearDeferredRequests()
{
    const juce::ScopedLock lock (m_debuggerLock);
    m_deferredRequests.clear (true);
}

void CDebugComm::CheckEventRequestsQueue()
{
    const juce::ScopedLock lock (m_debuggerLock);

    if (m_requestQueue.isEmpty())
    {
        m_pendingRequests = 0;
        return;
    }

    // The size is read again at every step: a removal can queue further requests.
    for (int i = 0; i < m_requestQueue.size(); ++i)
    {
        auto* request = m_requestQueue.getUnchecked (i);
        auto* breakpoint = dynamic_cast<TBreakpointRequest*> (request);

        // Other kinds of request are passed over here and deleted with the rest of the queue at
        // the end.
        if (request == nullptr || request->requestType != 0 || breakpoint == nullptr)
            continue;

        // An add that reports false moves to the deferred list, which then owns it. The index
        // steps back because the next request slides into the gap: when entry 1 is taken out, the
        // old entry 2 becomes entry 1 and is looked at next.
        if (! breakpoint->bAdd)
            ProcessRemoveBreakpointRequest (breakpoint);
        else if (! ProcessAddBreakpointRequest (breakpoint))
            m_deferredRequests.add (m_requestQueue.removeAndReturn (i--));
    }

    // Deletes what has been dealt with. Deferred requests left the queue above, so they survive.
    m_requestQueue.clear (true);
    m_requestQueue.minimiseStorageOverheads();
    m_pendingRequests = 0;
}

//==============================================================================
void CDebugComm::StopDebugThread (int timeoutMs)
{
    StopBrowseInfoUpdater();
    // The exit flag is set before the wake-ups, so that a thread woken by them sees it and does
    // not go back to waiting.
    signalThreadShouldExit();
    notify();
    WakeSessionThread();

    {
        // A session still waiting for the agent's connection gives up at once.
        const juce::ScopedLock lock (m_agentLinkLock);

        if (m_agentLink != nullptr)
            m_agentLink->WakeTaker();
    }

    // The thread first gets 500 ms to leave by itself. stopThread ends it by force if it is still
    // running after timeoutMs.
    if (! waitForThreadToExit (500))
        stopThread (timeoutMs);
}

bool CDebugComm::StartSession (int timeoutMs)
{
    // run signals this event again when a session ends. Such a leftover signal has to go before
    // the thread starts, or the wait below would return at once.
    m_sessionSettled.reset();
    startThread();
    m_sessionSettled.wait (timeoutMs);
    // True as soon as the handshake is done, while the id sizes and classes may still be loading.
    // run holds the debugger lock for that time, so requests from other threads wait until it is
    // over.
    return m_bConnected;
}

void CDebugComm::WakeSessionThread()
{
    if (m_wakeHandle >= 0)
    {
        // An eventfd takes eight-byte writes and adds them up, so several wake-ups before the next
        // poll merge into one, and one sent before the poll begins is not lost.
        const juce::uint64 one = 1;
        [[maybe_unused]] auto written = ::write (m_wakeHandle, &one, sizeof (one));
    }
}

void CDebugComm::WaitForPacketOrRequest()
{
    // Waits on whichever of the two handles exist. With neither, the poll is just a pause of 10
    // ms, which keeps the session loop from spinning.
    pollfd handles[2] = {};
    nfds_t count = 0;

    if (m_wakeHandle >= 0)
        handles[count++] = { m_wakeHandle, POLLIN, 0 };

    // A connection the agent has closed is not waited on: it would be readable for good.
    if (m_bConnected && m_socket->isConnected())
        handles[count++] = { m_socket->getRawSocketHandle(), POLLIN, 0 };

    // The bound only keeps a lost wake-up from holding the thread for good.
    ::poll (handles, count, count > 0 ? 1000 : 10);

    if (m_wakeHandle >= 0)
    {
        // Reading sets the counter back to 0; otherwise the next poll would return at once. The
        // handle does not block, so this also returns when the poll ended for another reason.
        juce::uint64 value = 0;
        [[maybe_unused]] auto got = ::read (m_wakeHandle, &value, sizeof (value));
    }
}

int CDebugComm::OpenAgentLink()
{
    auto link = std::make_shared<CDebugAgentLink>();
    auto port = link->Open();
    // The old link is closed before the lock is taken for the new one, because closing can wait
    // for its thread. The new link is stored even when its port is -1.
    CloseAgentLink();
    const juce::ScopedLock lock (m_agentLinkLock);
    m_agentLink = std::move (link);
    return port;
}

void CDebugComm::ExpectAgent (int processID, CDebugAgentLink::TRefusalCallback onRefused)
{
    // Without an open link nothing happens and the callback is never called. The link is told to
    // end after a refusal, so the first foreign connection ends the attempt.
    const juce::ScopedLock lock (m_agentLinkLock);

    if (m_agentLink != nullptr)
        m_agentLink->Expect (processID, true, std::move (onRefused));
}

void CDebugComm::CloseAgentLink()
{
    // The link is taken out under the lock but closed without it, because Close can wait up to
    // three seconds for the link's thread. A session waiting on the link holds its own share, so
    // the object stays alive for it.
    std::shared_ptr<CDebugAgentLink> link;

    {
        const juce::ScopedLock lock (m_agentLinkLock);
        link = std::move (m_agentLink);
    }

    if (link != nullptr)
        link->Close();
}

int CDebugComm::GetAgentLinkPort()
{
    const juce::ScopedLock lock (m_agentLinkLock);
    return m_agentLink != nullptr ? m_agentLink->GetPort() : -1;
}

bool CDebugComm::ConnectAndShakeHands()
{
    // A share of its own keeps the link alive through the wait, even when CloseAgentLink drops the
    // member. The lock is not held meanwhile, so StopDebugThread can reach the link to wake the
    // wait.
    std::shared_ptr<CDebugAgentLink> link;

    {
        const juce::ScopedLock lock (m_agentLinkLock);
        link = m_agentLink;
    }

    if (link != nullptr)
    {
        // A session stopped meanwhile wakes the wait and ends at once.
        auto connection = link->TakeConnection (3000, [this] { return threadShouldExit(); });

        // The link has checked the peer and shaken hands already: the agent waits for that
        // before its virtual machine goes on starting.
        if (connection == nullptr)
        {
            WriteLogLine ("InitializeDebugSocket: no connection from the debug agent!");
            return false;
        }

        // Senders and readers use m_socket under this lock, so it is replaced under it too.
        const juce::ScopedLock lock (m_debuggerLock);
        m_socket = std::move (connection);
        WriteLogLine ("InitializeDebugSocket: took the debug agent's connection");
        return true;
    }

    if (! m_socket->connect ("127.0.0.1", m_port, 3000))
    {
        WriteLogLine ("InitializeDebugSocket: couldn't connect to JVM socket!");
        return false;
    }

    WriteLogLine ("InitializeDebugSocket: bind to JVM socket returns 1");
    return ShakeHands (*m_socket);
}

// Sends the handshake text and waits for as many bytes in return. The agent link calls this on its
// own thread before any session has the socket, so it works on the given socket alone.
bool CDebugComm::ShakeHands (juce::StreamingSocket& socket)
{
    if (! (socket.isConnected() && socket.waitUntilReady (false, 1000) == 1))
    {
        WriteLogLine ("InitializeDebugSocket: failure, socket not ready for writing");
        return false;
    }

    WriteLogLine ("Sending handshake, wrote " + juce::String (SendBytes (socket, handshake, handshakeLength)) +
                  " bytes");

    if (! (socket.isConnected() && socket.waitUntilReady (true, 1000) == 1))
    {
        WriteLogLine ("InitializeDebugSocket: failure, socket not ready for reading");
        return false;
    }

    char reply[handshakeLength + 1] = {};
    int total = 0;

    for (int reads = 0; reads < 20; ++reads)
    {
        // Asks only for the bytes still missing, so a packet the agent sends right after its
        // handshake stays in the socket. An error counts as 0 bytes; with the pauses, 20 rounds
        // allow about two seconds.
        auto got = juce::jmax (0, socket.read (reply + total, handshakeLength - total, false));
        total += got;
        WriteLogLine ("Waiting for handshake: read returns " + juce::String (got) +
                      ", total so far: " + juce::String (total) + ", isConnected returns " + ConnectedText (socket) +
                      ", port " + juce::String (socket.getPort()));

        if (total >= handshakeLength)
        {
            // The reply is logged, not compared: any 14 bytes complete the handshake.
            WriteLogLine ("Handshake reply was <" + juce::String::fromUTF8 (reply, handshakeLength) + ">");
            return true;
        }

        juce::Thread::sleep (100);
    }

    return false;
}

bool CDebugComm::ReadIDSizes()
{
    auto id = SendHeaderOnlyMessage (JDWP::CommandSet::VirtualMachine, JDWP::VirtualMachine::IDSizes, ltGetIDSizes);

    if (id == 0xffffffff)
    {
        WriteLogLine ("SendMessage: Request ID sizes failed");
        return false;
    }

    CInboundMessage reply;

    // A JDWP reply header is 11 bytes long, so anything shorter carries no usable error code.
    if (! WaitForReply (id, reply, replyWaitMs) || reply.length <= 10)
    {
        WriteLogLine ("GetIDSizes: send message falied");
        return false;
    }

    if (reply.errorCode != JDWP::Error::NONE)
    {
        LogJDWPError (reply.errorCode, "GetIDSizes");
        return false;
    }

    // The array follows the order in which the reply lists the sizes; changing it would assign
    // them to the wrong kinds of id.
    std::atomic<int>* sizes[] = { &m_fieldIDSize, &m_methodIDSize, &m_objectIDSize, &m_referenceTypeIDSize,
                                  &m_frameIDSize };

    for (auto* size : sizes)
    {
        juce::int32 value = 0;

        if (! reply.ReadInt (value))
            return false;

        *size = value;
    }

    WriteLogLine ("GetIDSizes: field ID size = " + juce::String (m_fieldIDSize.load()));
    WriteLogLine ("GetIDSizes: method ID size = " + juce::String (m_methodIDSize.load()));
    WriteLogLine ("GetIDSizes: object ID size = " + juce::String (m_objectIDSize.load()));
    WriteLogLine ("GetIDSizes: ref type ID size = " + juce::String (m_referenceTypeIDSize.load()));
    WriteLogLine ("GetIDSizes: frame ID size = " + juce::String (m_frameIDSize.load()));
    return true;
}

void CDebugComm::ReadJDWPVersion()
{
    // A failure here does not end the session: the line below is then logged with an empty
    // description.
    juce::String description;
    auto id = SendHeaderOnlyMessage (JDWP::CommandSet::VirtualMachine, JDWP::VirtualMachine::Version, ltGetJDWPVersion);
    CInboundMessage reply;

    if (id != 0xffffffff && WaitForReply (id, reply, replyWaitMs))
    {
        if (reply.errorCode != JDWP::Error::NONE)
        {
            LogJDWPError (reply.errorCode, "GetJDWPVersion");
        }
        else
        {
            juce::int32 major = 0, minor = 0;
            juce::String vmVersion, vmName;

            if (reply.ReadString (description) && reply.ReadInt (major) && reply.ReadInt (minor))
                if (reply.ReadString (vmVersion))
                    reply.ReadString (vmName);
        }
    }

    WriteLogLine ("JDWP Version " + description);
}

void CDebugComm::ReadAllClassIDs()
{
    auto id =
        SendHeaderOnlyMessage (JDWP::CommandSet::VirtualMachine, JDWP::VirtualMachine::AllClasses, ltGetAllClassIDs);

    if (id == 0xffffffff)
    {
        WriteLogLine ("GetAllClassIDs: SendMessage failed");
        return;
    }

    CInboundMessage reply;

    if (! WaitForReply (id, reply, replyWaitMs) || reply.length <= 10)
    {
        WriteLogLine ("GetAllClassIDs: send message falied");
        return;
    }

    if (reply.errorCode != JDWP::Error::NONE)
    {
        LogJDWPError (reply.errorCode, "GetAllClassIDs");
        return;
    }

    juce::int32 count = 0;

    if (! reply.ReadInt (count))
    {
        WriteLogLine ("GetAllClassIDs: invalid buffer size");
        return;
    }

    const auto idBytes = ReferenceTypeIDBytes();

    // Stops at the announced count or at the end of the data, whichever comes first, so a count
    // larger than the reply does no harm.
    for (int i = 0; i < count && reply.GetNumBytesLeft() > 0; ++i)
    {
        juce::uint8 typeTag = 0;
        auto info = std::make_unique<TClassInfo>();

        // The reads follow the order of the fields in the reply. An entry that is cut short ends
        // the list, and the classes added before it are kept.
        if (! (reply.ReadByte (typeTag) && reply.ReadID (info->referenceTypeID, idBytes) &&
               reply.ReadString (info->signature) && reply.ReadInt (info->status)))
            break;

        AddClass (typeTag, std::move (info));
    }
}

void CDebugComm::RequestClassLoadNotification()
{
    // 17 bytes: the 11-byte header, one byte each for event kind and suspend policy, and four for
    // the modifier count.
    COutboundMessage packet (17, JDWP::CommandSet::EventRequest, JDWP::EventRequest::Set);
    packet.AppendByte (JDWP::EventKind::CLASS_PREPARE);
    // The whole virtual machine stops at each class preparation, which leaves time to set
    // breakpoints before the class runs. It stands still until it is resumed.
    packet.AppendByte (JDWP::SuspendPolicy::ALL);
    packet.AppendInt (0); // no modifiers

    if (! (isThreadRunning() && SendPacket (packet, ltRequestClassLoadNotify)))
        WriteLogLine ("Send RequestClassLoadNotification Message: couldn't send request message");
}

// One session from start to end: connect, run the start-up exchange, then alternate between
// packets, queued requests and waiting until an exit is asked for, and finally take leave of the
// virtual machine.
void CDebugComm::run()
{
    // Whoever waits for the start hears of its outcome, whichever way the session goes.
    struct TSettle
    {
        juce::WaitableEvent& event;
        ~TSettle() { event.signal(); }
    } settle{ m_sessionSettled };

    ClearDebugSession();

    if (! ConnectAndShakeHands())
        return;

    {
        // No query interleaves a packet with the start-up exchange.
        const juce::ScopedLock lock (m_debuggerLock);
        // Set before the exchange, because sending and reading both refuse while it is false.
        m_bConnected = true;
        m_sessionSettled.signal();

        if (! ReadIDSizes())
            return;

        ReadJDWPVersion();
        ClearClassIDs();

        // Without the size of a reference type id, the entries of the class list could not be told
        // apart.
        if (m_referenceTypeIDSize != 0)
            ReadAllClassIDs();

        RequestClassLoadNotification();
    }

    while (! threadShouldExit())
    {
        CInboundMessage msg;

        // An exit request is honoured between packets too: a thread stopped by force would
        // leave the debugger lock held. The reads take only packets that have arrived: the
        // wait for the next holds no lock.
        while (! threadShouldExit() && ReadMessage (msg, 0))
        {
            ProcessMessage (msg);
            // Done after each packet as well, so a long run of events does not hold queued
            // requests back.
            CheckEventRequestsQueue();
        }

        if (threadShouldExit())
            break;

        // Needed again here, since the inner loop does not run at all when a request, and no
        // packet, ended the wait.
        CheckEventRequestsQueue();
        WaitForPacketOrRequest();
    }

    const juce::ScopedLock lock (m_debuggerLock);
    // Dispose makes the virtual machine cancel this debugger's event requests and resume the
    // threads it had suspended, so the program can go on without a debugger.
    COutboundMessage dispose (COutboundMessage::headerSize, JDWP::CommandSet::VirtualMachine,
                              JDWP::VirtualMachine::Dispose);

    if (m_bConnected && SendMessage (dispose.GetPacket(), dispose.GetLength(), ltDispose, nullptr, sendWaitMs))
        WriteLogLine ("Debugger dispose request succeeded");
    else
        WriteLogLine ("Dispose: SendMessage failed");

    // Closed, and marked as not connected, under one hold of the lock, so no sender that takes the
    // lock in between finds a half-closed session.
    m_socket->close();
    WriteLogLine ("Closed socket");
    m_bConnected = false;
}

// Sends a request and waits for its answer; after errorReply the packet is still in reply, so the
// caller can read the code. The id is registered only in WaitForReply, so a caller should hold the
// debugger lock across this call: otherwise the session thread may read the reply first and give
// it to ProcessMessage.
CDebugComm::TExchange CDebugComm::Exchange (COutboundMessage& packet, TMessageLogTypes type, CInboundMessage& reply)
{
    if (! SendPacket (packet, type))
        return TExchange::sendFailed;

    if (! WaitForReply (packet.GetMessageID(), reply, replyWaitMs) || reply.length < 11)
        return TExchange::noReply;

    return reply.errorCode != JDWP::Error::NONE ? TExchange::errorReply : TExchange::ok;
}

void CDebugComm::DrainWaitingPackets()
{
    const juce::ScopedLock lock (m_debuggerLock);

    // The timeout of 0 ends the loop once nothing more has arrived. Packets are sorted as in
    // WaitForReply: a reply that an outer request still waits for goes to the stash, where that
    // request looks before it reads again.
    for (CInboundMessage waiting; ReadMessage (waiting, 0);)
    {
        if (waiting.IsReply() && m_awaitedReplyIDs.contains (waiting.messageID))
            m_stashedReplies.add (new CInboundMessage())->SetPacket (waiting.buffer.get(), waiting.length);
        else
            ProcessMessage (waiting);
    }
}
