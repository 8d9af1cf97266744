// The JDWP client's threads and call stacks, with the queue through which late replies still count.
#include "AutoTimeLogger.h"
#include "DebugComm.h"
#include "prefs/LogLine.h"

// Reads the threads of the debugged program and their call stacks, and keeps them in
// m_threadsStuff. UpdateThreadInfo rebuilds that list and fetches the stack of the thread at the
// given location; other stacks stay empty until GetCachedCallStack asks for them. GetCallStack
// sends the request and ProcessCallStackReply turns the reply into frames. A stack reply that
// misses its wait is noted in m_callStackRequestQueue under its message and thread IDs. The work
// is done under m_debuggerLock, which the nested calls enter again.
bool CDebugComm::GetListOfThreads (juce::OwnedArray<TJavaThreadInfo>& threads, bool deleteExisting)
{
    if (deleteExisting)
        threads.clear (true);

    const CAutoCriticalSection lock (&m_debuggerLock, {}, 60000);
    COutboundMessage packet (COutboundMessage::headerSize, JDWP::CommandSet::VirtualMachine,
                             JDWP::VirtualMachine::AllThreads);

    if (! SendPacket (packet, ltGetThreadIDs))
    {
        WriteLogLine ("Get thread IDs SendMessage failed");
        return false;
    }

    CInboundMessage reply;

    if (! WaitForReply (packet.GetMessageID(), reply, replyWaitMs) || reply.length < 11)
    {
        WriteLogLine ("Get thread IDs: no reply received");
        return false;
    }

    if (reply.errorCode != JDWP::Error::NONE)
    {
        LogJDWPError (reply.errorCode, "Get thread IDs");
        return false;
    }

    juce::int32 count = 0;

    if (! reply.ReadInt (count))
    {
        WriteLogLine ("Get thread IDs: reply has invalid length");
        return false;
    }

    const auto idBytes = ObjectIDBytes();
    juce::Array<juce::int64> threadIDs;

    for (int i = 0; i < count; ++i)
    {
        juce::int64 threadID = 0;

        if (! reply.ReadID (threadID, idBytes))
            break;

        // Blank IDs are left out here, so the two arrays below hold real threads alone.
        if (threadID != 0)
            threadIDs.add (threadID);
    }

    // Every name is asked for before the first reply is read: one round trip for them all. The
    // replies are awaited from the start, so that the read that meets one keeps it for its turn.
    constexpr juce::uint32 notSent = 0xffffffff;
    juce::Array<juce::uint32> requestIDs;

    for (auto threadID : threadIDs)
    {
        COutboundMessage nameRequest (COutboundMessage::headerSize + 8, JDWP::CommandSet::ThreadReference,
                                      JDWP::ThreadReference::Name);
        nameRequest.AppendID (threadID, idBytes);

        if (! SendPacket (nameRequest, ltGetThreadName))
        {
            WriteLogLine ("GetThreadName SendMessage failed");
            // The placeholder keeps requestIDs in step with threadIDs. If the second of three
            // sends fails, the IDs might be 41, notSent, 42, and index 2 still pairs request 42
            // with the third thread.
            requestIDs.add (notSent);
            continue;
        }

        requestIDs.add (nameRequest.GetMessageID());
        m_awaitedReplyIDs.add (nameRequest.GetMessageID());
    }

    for (int i = 0; i < threadIDs.size(); ++i)
    {
        const auto requestID = requestIDs[i];

        if (requestID == notSent)
            continue;

        CInboundMessage nameReply;
        const bool replied = WaitForReply (requestID, nameReply, replyWaitMs);
        // Removed whether or not the reply came, so that the ID isn't left marked as awaited after
        // its turn.
        m_awaitedReplyIDs.removeFirstMatchingValue (requestID);

        if (! replied || nameReply.length < 11)
        {
            WriteLogLine ("Get thread name: no reply received");
            continue;
        }

        if (nameReply.errorCode != JDWP::Error::NONE)
        {
            LogJDWPError (nameReply.errorCode, "Get thread name");
            continue;
        }

        juce::String name;

        // A thread without a readable name is left out, so the list can be shorter than the
        // virtual machine's and the method still returns true.
        if (! nameReply.ReadString (name) || name.isEmpty())
            continue;

        auto* thread = threads.add (new TJavaThreadInfo());
        thread->name = name;
        thread->threadID = threadIDs[i];
    }

    return true;
}

// Clearing the list deletes its TJavaThreadInfo records, so pointers to them must not be kept
// across this call.
void CDebugComm::UpdateThreadInfo (const TLocation& location)
{
    const juce::ScopedLock lock (m_debuggerLock);
    m_threadsStuff.Clear();
    GetListOfThreads (m_threadsStuff.threads, false);

    for (auto* thread : m_threadsStuff.threads)
    {
        if (thread->threadID != 0 && thread->threadID == location.threadID)
        {
            GetCallStack (location.threadID, thread->callStack, 100);
            break;
        }
    }
}

bool CDebugComm::GetCallStack (juce::int64 threadID, TCallStack& callStack, int waitMs)
{
    if (threadID == 0)
        return false;

    // A valid stack is returned without a request. To read it again, bValid must be reset first.
    if (callStack.bValid)
        return true;

    callStack.frames.clear();
    callStack.bValid = false;
    callStack.threadID = threadID;

    const CAutoCriticalSection lock (&m_debuggerLock, "GetCallStack", 2000);
    COutboundMessage packet (COutboundMessage::headerSize + 16, JDWP::CommandSet::ThreadReference,
                             JDWP::ThreadReference::Frames);
    packet.AppendID (threadID, ObjectIDBytes());
    packet.AppendInt (0);
    packet.AppendInt (-1); // every frame

    if (! SendPacket (packet, ltGetCallStack))
    {
        WriteLogLine ("GetCallStack SendMessage failed");
        return false;
    }

    const auto start = juce::Time::getMillisecondCounter();
    CInboundMessage reply;

    if (! WaitForReply (packet.GetMessageID(), reply, waitMs) || reply.length < 11)
    {
        WriteLogLine ("GetCallStack: no timely reply received, thread = " + GetStringFromClassID (threadID) +
                      ", queueing");
        // The queue keeps the IDs but no pointer to callStack, which may be gone when the reply
        // comes. ProcessCallStackReply can find the thread's record by ID when it is given a null
        // callStack.
        auto* queued = m_callStackRequestQueue.add (new TCallStackQueueInfo());
        queued->messageID = packet.GetMessageID();
        queued->threadID = threadID;
        return false;
    }

    if (reply.errorCode != JDWP::Error::NONE)
    {
        LogJDWPError (reply.errorCode, "GetCallStack");
        return false;
    }

    WriteLogLine ("GetCallStack: wait for reply took " + juce::String (juce::Time::getMillisecondCounter() - start) +
                  " ms");
    return ProcessCallStackReply (reply, threadID, &callStack);
}

// Fills the given stack, or with null the cached record of threadID. If that thread is no longer
// in the list, the reply is dropped and the result is false.
bool CDebugComm::ProcessCallStackReply (CInboundMessage& reply, juce::int64 threadID, TCallStack* callStack)
{
    const CAutoTimeLogger timer ("ProcessCallStackReply took", -1);
    const CAutoCriticalSection lock (&m_debuggerLock, "ProcessCallStackReply", 2000);

    if (callStack == nullptr)
    {
        for (auto* thread : m_threadsStuff.threads)
        {
            if (thread->threadID != 0 && thread->threadID == threadID)
            {
                callStack = &thread->callStack;
                break;
            }
        }

        if (callStack == nullptr)
            return false;
    }

    callStack->frames.clear();
    callStack->bValid = false;
    juce::int32 count = 0;

    if (! reply.ReadInt (count))
    {
        WriteLogLine ("GetCallStack: invalid reply size");
        return false;
    }

    // Innermost frame first, as the reply gives them; a frame cut off by the end is dropped.
    for (int i = 0; i < count; ++i)
    {
        auto frame = std::make_unique<TStackFrame>();

        if (! (reply.ReadID (frame->frameID, FrameIDBytes()) && reply.ReadLocation (frame->location)))
            break;

        // A location on the wire carries no thread, so it is added here.
        frame->location.threadID = threadID;
        // Naming a frame can take two more requests, one for the methods and one for the line
        // table, so 30 frames may cost 60 round trips.
        frame->friendlyName = GetFriendlyLocationName (frame->location);
        callStack->frames.add (frame.release());
    }

    // Set even when the reply broke off early: the frames read so far count as the stack.
    callStack->bValid = true;
    return true;
}

// True means that the thread is known, not that its stack was read; callers check out.bValid. The
// wait is just 10 ms, to keep the caller from stalling, and a slower reply goes to the queue, so a
// later call may find the stack filled in.
bool CDebugComm::GetCachedCallStack (juce::int64 threadID, TCallStack& out)
{
    if (threadID == 0)
        return false;

    const CAutoCriticalSection lock (&m_debuggerLock, "GetCachedCallStack", 2000);
    TJavaThreadInfo* record = nullptr;

    for (auto* thread : m_threadsStuff.threads)
    {
        if (thread->threadID == threadID)
        {
            record = thread;
            break;
        }
    }

    if (record == nullptr)
        return false;

    // This is also the fallback: if the request below brings nothing in time, the caller gets this
    // copy with bValid false.
    out = record->callStack;

    if (out.bValid)
        return true;

    GetCallStack (threadID, record->callStack, 10);

    // The wait may have handled events that rebuilt the list.
    if (m_threadsStuff.threads.contains (record) && record->callStack.bValid)
        out = record->callStack;

    return true;
}

void CDebugComm::ClearCallStackRequestQueue()
{
    const CAutoCriticalSection lock (&m_debuggerLock, {}, 60000);
    m_callStackRequestQueue.clear (true);
    m_callStackRequestQueue.minimiseStorageOverheads();
}
