// The JDWP client's handling of events and of the replies no requester waits for.
#include "DebugComm.h"
#include "prefs/LogLine.h"

namespace
{
// The event kinds this client recognises, with the names its log lines give them.
struct TEventKindName
{
    int kind;
    const char* name;
};

// This table also decides which events are read at all: ProcessMessage gives up on a packet at the
// first kind without a row. A kind added to its switch needs a row here too.
const TEventKindName eventKindNames[] = {
    { JDWP::EventKind::SINGLE_STEP, "SINGLE_STEP" },
    { JDWP::EventKind::BREAKPOINT, "BREAKPOINT" },
    { JDWP::EventKind::EXCEPTION, "EXCEPTION" },
    { JDWP::EventKind::THREAD_START, "THREAD_START" },
    { JDWP::EventKind::THREAD_DEATH, "THREAD_DEATH" },
    { JDWP::EventKind::CLASS_PREPARE, "CLASS_PREPARE" },
    { JDWP::EventKind::CLASS_UNLOAD, "CLASS_UNLOAD" },
    { JDWP::EventKind::FIELD_ACCESS, "FIELD_ACCESS" },
    { JDWP::EventKind::FIELD_MODIFICATION, "FIELD_MODIFICATION" },
    { JDWP::EventKind::METHOD_ENTRY, "METHOD_ENTRY" },
    { JDWP::EventKind::METHOD_EXIT, "METHOD_EXIT" },
    { JDWP::EventKind::VM_START, "VM_START" },
    { JDWP::EventKind::VM_DEATH, "VM_DEATH" },
};

// The names the reply log lines give the kinds of requests.
struct TReplyName
{
    TMessageLogTypes type;
    const char* name;
};

// A request type without a row is still logged, by its number, at the end of ProcessMessageReply.
const TReplyName replyNames[] = {
    { ltAddBreakpoint, "AddBreakpoint" },
    { ltRemoveBreakpoint, "RemoveBreakpoint" },
    { ltGetJDWPVersion, "Get JDWP version" },
    { ltGetMethodInfo, "GetMethodInfo" },
    { ltGetLineNumberInfo, "GetLineNumberInfo" },
    { ltResume, "Resume" },
    { ltSuspend, "Pause" },
    { ltClearAllBreakpoints, "ClearAllBreakpoints" },
    { ltGetIDSizes, "GetIDSizes" },
    { ltGetAllClassIDs, "GetClassIDs" },
    { ltClearStepRequest, "ClearStepRequest" },
    { ltGetCallStack, "GetCallStack" },
};

// The result points to a string literal and stays valid; nullptr tells ProcessMessage that the
// kind is unknown.
const char* EventKindName (int kind)
{
    for (auto& entry : eventKindNames)
        if (entry.kind == kind)
            return entry.name;

    return nullptr;
}

// Builds the common tail of the reply log lines. The id is printed as a signed number, so one with
// its top bit set shows as negative.
juce::String ReplyFields (const CInboundMessage& msg)
{
    return ", ID = " + juce::String ((juce::int32) msg.messageID) + ", size = " + juce::String (msg.length) +
           ", err code = " + juce::String (msg.errorCode) + ", flags = " + juce::String ((int) msg.flags);
}
} // namespace

//==============================================================================
void CDebugComm::ProcessMessage (CInboundMessage& msg)
{
    // Replies belong to requests this client sent and are matched by id; what goes on below is a
    // command from the virtual machine.
    if (msg.IsReply())
    {
        ProcessMessageReply (msg);
        return;
    }

    WriteLogLine ("ProcessMessage: received command message, set = " + juce::String ((int) msg.commandSet) +
                  ", command = " + juce::String ((int) msg.command));

    // Other commands end here, logged but not acted on.
    if (msg.commandSet != JDWP::CommandSet::Event || msg.command != JDWP::Event::Composite)
        return;

    juce::int32 numEvents = 0;

    // The skipped byte is the suspend policy, which comes before the number of events.
    if (! msg.Skip (1) || ! msg.ReadInt (numEvents) || numEvents < 1)
        return;

    // The virtual machine chooses the widths of its ids, so the sizes are worked out at run time.
    // With 8-byte ids a location takes 1 + 8 + 8 + 8 = 25 bytes (type tag, class, method, code
    // index) and a tagged object 1 + 8 = 9.
    const int objectBytes = ObjectIDBytes();
    const int locationBytes = 1 + ReferenceTypeIDBytes() + MethodIDBytes() + 8;
    const int taggedObjectBytes = 1 + objectBytes;

    // The events follow one another without a length of their own, so each case has to consume
    // exactly the bytes of its event. One byte too many or too few would make the next kind be
    // read from the wrong place.
    for (int handled = 0; handled < numEvents; ++handled)
    {
        juce::uint8 kind = 0;

        if (! msg.ReadByte (kind))
            return;

        auto* name = EventKindName (kind);

        // Events after an unknown kind cannot be found: its size is not known.
        if (name == nullptr)
            return;

        WriteLogLine ("received " + juce::String (name) + " command from JDWP");
        bool fits = true;

        switch (kind)
        {
            case JDWP::EventKind::SINGLE_STEP:
                fits = HandleStepEvent (msg);
                break;
            case JDWP::EventKind::BREAKPOINT:
                fits = HandleBreakpointEvent (msg);
                break;
            case JDWP::EventKind::EXCEPTION:
                // Request id, thread, place of the throw, exception object and place of the catch:
                // 4 + 8 + 25 + 9 + 25 = 71 bytes with 8-byte ids.
                fits = msg.Skip (4 + objectBytes + locationBytes + taggedObjectBytes + locationBytes);
                break;
            case JDWP::EventKind::THREAD_START:
            case JDWP::EventKind::THREAD_DEATH:
            case JDWP::EventKind::VM_START:
                // These three kinds share one layout, a request id followed by a thread id.
                fits = msg.Skip (4 + objectBytes);
                break;
            case JDWP::EventKind::CLASS_PREPARE:
                fits = HandleClassPrepareEvent (msg);
                break;
            case JDWP::EventKind::CLASS_UNLOAD:
            {
                // The signature is not used; reading it is the way past a string of unknown
                // length.
                juce::String signature;
                fits = msg.Skip (4) && msg.ReadString (signature);
                break;
            }
            case JDWP::EventKind::FIELD_ACCESS:
            case JDWP::EventKind::FIELD_MODIFICATION:
            {
                // Request id, thread, location, type tag, class, field and the tagged object: 4 +
                // 8 + 25 + 1 + 8 + 8 + 9 = 63 bytes with 8-byte ids.
                fits = msg.Skip (4 + objectBytes + locationBytes + 1 + ReferenceTypeIDBytes() + FieldIDBytes() +
                                 taggedObjectBytes);

                // A modification also carries the new value. Its size depends on its tag, so it
                // has to be decoded and cannot be skipped by a fixed count; the decoded value is
                // then dropped.
                if (fits && kind == JDWP::EventKind::FIELD_MODIFICATION)
                {
                    juce::uint8 tag = 0;
                    juce::int64 objectID = 0;
                    juce::String text;
                    auto valueKind = vtOther;
                    fits = msg.ReadByte (tag) && msg.ReadUntaggedValue (tag, text, valueKind, &objectID);
                }

                break;
            }
            case JDWP::EventKind::METHOD_ENTRY:
            case JDWP::EventKind::METHOD_EXIT:
                fits = msg.Skip (4 + objectBytes + locationBytes);
                break;
            case JDWP::EventKind::VM_DEATH:
                fits = msg.Skip (4);
                break;
            // Reached by a kind that has a row in eventKindNames but no case here. Its size is
            // unknown, so the rest of the packet is given up.
            default:
                fits = false;
                break;
        }

        // The event ran past the end of the packet or could not be read, so the position of the
        // next one is unknown. Events handled before it keep their effect.
        if (! fits)
            return;
    }
}

// Reads request id, thread and location, then reports the finished step. False means the event was
// cut short, and then no listener has been called.
bool CDebugComm::HandleStepEvent (CInboundMessage& msg)
{
    juce::int32 requestID = 0;

    if (! msg.ReadInt (requestID))
        return false;

    WriteLogLine ("     SINGLE_STEP was for request " + juce::String (requestID));

    juce::int64 threadID = 0;
    TLocation location;

    if (! (msg.ReadID (threadID, ObjectIDBytes()) && msg.ReadLocation (location)))
        return false;

    // The thread id stands before the location in the event and is not part of it, so it is copied
    // in for the listeners.
    location.threadID = threadID;

    {
        // The scope releases this lock before the listeners are called, and m_eventThreadID is
        // already set when they run.
        const juce::ScopedLock lock (m_debuggerLock);
        m_eventThreadID = threadID;
    }

    m_listeners.Call ([&] (Listener& l) { l.OnStepCompleted (location); });

    const juce::ScopedLock lock (m_debuggerLock);
    m_stepEventRequestIDs.add (requestID);
    return true;
}

// Finds the breakpoint by its location and not by the request id, which is just logged.
bool CDebugComm::HandleBreakpointEvent (CInboundMessage& msg)
{
    juce::int32 requestID = 0;

    if (! msg.ReadInt (requestID))
        return false;

    WriteLogLine ("    BREAKPOINT request ID was " + juce::String (requestID));

    juce::int64 threadID = 0;
    TLocation location;

    if (! (msg.ReadID (threadID, ObjectIDBytes()) && msg.ReadLocation (location)))
        return false;

    location.threadID = threadID;

    // Unlike in HandleStepEvent, this lock stays held while the listeners run. A listener that
    // waits for another thread which needs m_debuggerLock would block both.
    const juce::ScopedLock lock (m_debuggerLock);
    m_eventThreadID = threadID;

    // Stays null when no active breakpoint lies at this location; the listeners are told of the
    // stop even so.
    auto breakpointID = juce::Uuid::null();

    for (auto* breakpoint : m_activeBreakpoints)
    {
        // A code index counts from the start of its method, so it identifies a place only together
        // with the class and the method.
        if (breakpoint != nullptr && breakpoint->codeIndex == location.codeIndex &&
            breakpoint->classID == location.classID && breakpoint->methodID == location.methodID)
        {
            breakpointID = breakpoint->uuid;
            break;
        }
    }

    m_listeners.Call ([&] (Listener& l) { l.OnBreakpointHit (location, breakpointID); });
    return true;
}

// Registers the new class, carries out the breakpoint requests that were waiting for it, and then
// lets the program run on. That order matters: once resumed, the class's code could run past a
// line before its breakpoint was set.
bool CDebugComm::HandleClassPrepareEvent (CInboundMessage& msg)
{
    auto info = std::make_unique<TClassInfo>();
    juce::uint8 typeTag = 0;

    // Skips the request id and the thread id, 4 + 8 = 12 bytes with 8-byte object ids.
    if (! (msg.Skip (4 + ObjectIDBytes()) && msg.ReadByte (typeTag) &&
           msg.ReadID (info->referenceTypeID, ReferenceTypeIDBytes()) && msg.ReadString (info->signature) &&
           msg.ReadInt (info->status)))
        return false;

    // Copied out first, because info is empty after the move into AddClass and the loop below
    // still needs the signature.
    const auto signature = info->signature;
    const juce::ScopedLock lock (m_debuggerLock);
    AddClass (typeTag, std::move (info));

    // Each waiting request of this class is taken out while it is carried out, so that the
    // breakpoint code may change the list meanwhile; an add that still fails goes back.
    for (int i = m_deferredRequests.size(); --i >= 0;)
    {
        // The breakpoint code may have removed several entries, so i can lie beyond the end; the
        // loop then counts down until it is back in range.
        if (i >= m_deferredRequests.size())
            continue;

        // The list holds other kinds of request too; for those the cast gives nullptr and they
        // stay where they are.
        auto* breakpoint = dynamic_cast<TBreakpointRequest*> (m_deferredRequests.getUnchecked (i));

        if (breakpoint == nullptr || breakpoint->requestType != 0 || breakpoint->className != signature)
            continue;

        // request now owns the object that breakpoint points to. Unless it is released back into
        // the list, it is deleted at the end of this pass through the loop.
        std::unique_ptr<TDebuggerRequest> request (m_deferredRequests.removeAndReturn (i));

        // A removal and a successful add are finished with. A failed add goes back to its old
        // index, or to the end of a list that has become shorter: with i = 4 and two entries left
        // it is inserted at 2.
        if (! breakpoint->bAdd)
            ProcessRemoveBreakpointRequest (breakpoint);
        else if (! ProcessAddBreakpointRequest (breakpoint))
            m_deferredRequests.insert (juce::jmin (i, m_deferredRequests.size()), request.release());
    }

    ClearSingleStepRequests();
    ClearCallStackRequestQueue();

    // The class-prepare request suspended every thread.
    SendHeaderOnlyMessage (JDWP::CommandSet::VirtualMachine, JDWP::VirtualMachine::Resume, ltResume);
    return true;
}

//==============================================================================
void CDebugComm::ProcessMessageReply (CInboundMessage& msg)
{
    // A separate flag is needed because type starts out as a real request type and so cannot show
    // that nothing was found.
    bool matched = false;
    auto type = ltGetClassRefTypeIDBySignature;

    {
        // Copies the type out of the log entry, so that the entry is not needed once the lock is
        // released.
        const juce::ScopedLock lock (m_debuggerLock);

        for (auto* entry : m_messageLog)
        {
            if (entry != nullptr && entry->messageID == msg.messageID)
            {
                matched = true;
                type = entry->logType;
                break;
            }
        }
    }

    // A JDWP reply names no command, just the id of the request it answers, so without a log entry
    // its data cannot be interpreted.
    if (! matched)
    {
        WriteLogLine ("Debug::ProcessMessage: unknown message: ID = " + juce::String ((juce::int32) msg.messageID) +
                      ", size = " + juce::String (msg.length) + ", err code = " + juce::String (msg.errorCode) +
                      ", flags = " + juce::String ((int) msg.flags));
        return;
    }

    if (type == ltSuspend)
    {
        m_listeners.Call ([] (Listener& l) { l.OnExecutionPaused(); });
    }
    else if (type == ltStepRequest && msg.errorCode == JDWP::Error::NONE)
    {
        // A step request stays set until cleared. Its id is kept from the reply as well as from
        // its events: a step that ends at a breakpoint instead never sends an event of its own.
        juce::int32 requestID = 0;

        // The reply and the step event can both deliver this id, hence the test for one that is
        // already there.
        if (msg.ReadInt (requestID))
        {
            const juce::ScopedLock lock (m_debuggerLock);
            m_stepEventRequestIDs.addIfNotAlreadyThere (requestID);
        }
    }
    else if (type == ltGetCallStack)
    {
        // Covers the search, the listener call and the removal, so the queue cannot change under
        // queued from another thread.
        const CAutoCriticalSection lock (&m_debuggerLock, "ProcessMessageReply:ltGetCallStack", 1000);

        for (int i = 0; i < m_callStackRequestQueue.size(); ++i)
        {
            auto* queued = m_callStackRequestQueue.getUnchecked (i);

            // Several requests may be queued at once; the message id tells which thread this call
            // stack belongs to.
            if (queued == nullptr || queued->messageID != msg.messageID)
                continue;

            ProcessCallStackReply (msg, queued->threadID, nullptr);
            m_listeners.Call ([&] (Listener& l) { l.OnCachedCallStackReplyReceived (queued->threadID); });
            // removeObject deletes queued, so this has to follow the last use of its threadID. The
            // loop is left at once, because the array has changed under its index.
            m_callStackRequestQueue.removeObject (queued);
            break;
        }
    }

    if (type == ltRequestClassLoadNotify)
    {
        WriteLogLine ("Debug::ProcessMessage: RequestClassLoadNotify type = " + juce::String ((int) type) +
                      ReplyFields (msg));
        return;
    }

    for (auto& entry : replyNames)
    {
        if (entry.type == type)
        {
            WriteLogLine ("Debug::ProcessMessage: " + juce::String (entry.name) + ReplyFields (msg));
            return;
        }
    }

    WriteLogLine ("Debug::ProcessMessage: type = " + juce::String ((int) type) + ReplyFields (msg));
}
