#pragma once

#include "AnyThreadListenerList.h"
#include "AutoCriticalSection.h"
#include "InboundMessage.h"
#include "OutboundMessage.h"
#include "core/GlobalsClient.h"

/**
    The debugger's client of the Java Debug Wire Protocol. Its session thread
    ("debugCommThread") connects to the debug agent on 127.0.0.1, performs the handshake, learns
    the id sizes, the version and the loaded classes, asks to hear of every class prepared from
    then on, and reads and handles packets until it is stopped, when it disposes of the
    connection.

    The queries run on their callers' threads (message thread, session thread) under the
    debugger lock, a recursive lock that guards the socket, the message log, the request queues,
    the breakpoints, the cached threads and the call-stack queue and the class lists. A query
    holds it from sending its packet until its reply has been read, reading every other packet
    itself and handing it to ProcessMessage on its own thread.

    Listener callbacks arrive on whichever thread read the packet.
*/
class CDebugComm : public juce::Thread, public CGlobalsClient, public juce::ActionBroadcaster
{
public:
    /** Session events; every callback may run on any thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnBreakpointHit (const TLocation& location, juce::Uuid breakpointID) {}
        virtual void OnStepCompleted (const TLocation& location) {}
        /** Not raised by a reply: a reply to a resume may come after the next stop's event, so the
            resume commands report it themselves. */
        virtual void OnExecutionResumed() {}
        virtual void OnExecutionPaused() {}
        virtual void OnCachedCallStackReplyReceived (juce::int64 threadID) {}
    };

    explicit CDebugComm (CGlobalsServer* server);
    ~CDebugComm() override;

    void AddListener (Listener* listener) { m_listeners.Add (listener); }
    void RemoveListener (Listener* listener) { m_listeners.Remove (listener); }

    //==============================================================================
    // The session (session thread).

    void run() override;

    /** Stops the session thread, waiting up to timeoutMs beyond the first half second. */
    void StopDebugThread (int timeoutMs);

    /** Forgets a session's data: message log, class lists, active breakpoints, step ids and
        late call-stack requests. */
    void ClearDebugSession();

    void ClearClassIDs();

    /** Hands a request to the session thread, which carries it out and destroys it. Any thread. */
    void QueueRequest (std::unique_ptr<TDebuggerRequest> request);

    /** Carries out the queued requests (session thread). */
    void CheckEventRequestsQueue();

    /** Destroys every request waiting for its class (under the debugger lock). */
    void ClearDeferredRequests();

    //==============================================================================
    // Packets.

    /** Writes one complete packet and logs it in the message log, which then owns the extra
        information; false when it was not sent whole. */
    bool SendMessage (const juce::uint8* data, int length, TMessageLogTypes type,
                      std::unique_ptr<TMessageLogExtraInfo> extraInfo, int timeoutMs);

    /** Sends an 11-byte command packet; its id, or 0xFFFFFFFF when nothing was sent. */
    juce::uint32 SendHeaderOnlyMessage (juce::uint8 commandSet, juce::uint8 command, TMessageLogTypes type);

    /** Reads one packet, waiting at most timeoutMs for data at each wait. */
    bool ReadMessage (CInboundMessage& msg, int timeoutMs, int = 0);

    /** Logs label, a blank, the JDWP name of the error and its code in parentheses. */
    static void LogJDWPError (int errorCode, const juce::String& label);

    /** Text form of an id for log lines: "0x" and its 8 wire bytes in hexadecimal, blank-separated. */
    static juce::String GetStringFromClassID (juce::int64 id);

    //==============================================================================
    // Events and replies.

    /** Every packet that is not the reply a reader waits for: replies go to ProcessMessageReply,
        composite events are taken apart and handled. */
    void ProcessMessage (CInboundMessage& msg);

    /** A reply nobody waits for: matched against the message log, logged and acted on. */
    void ProcessMessageReply (CInboundMessage& msg);

    //==============================================================================
    // Methods, lines and classes.

    juce::Array<TMethodInfo> GetMethodInfoForClass (juce::int64 classID);
    TMethodLineNumberInfo GetLineNumberInfoForMethod (juce::int64 classID, juce::int64 methodID);

    /** 0 class unknown, 1 method not found, 2 no line, 3 line found (1-based, as in the source). */
    virtual int GetLineNumberInfoFromLocation (const TLocation& location, juce::String& className,
                                               juce::String& methodName, int& line, bool translate);

    /** "<class>.<method>, line <n>" as far as it is known; "[unknown]" for an unknown class. */
    juce::String GetFriendlyLocationName (const TLocation& location);

    bool GetClassRefTypeIDBySignature (const juce::String& signature, juce::int64* referenceTypeID);

    /** The class object (ReferenceType.ClassObject) of a reference type. */
    bool GetClassIDFromReferenceTypeID (juce::int64 referenceTypeID, juce::int64& classObjectID);

    /** The reference-type id of a loaded class of exactly that signature; false when it is not loaded. */
    bool FindLoadedClass (const juce::String& signature, juce::int64* referenceTypeID);

    //==============================================================================
    // Breakpoints.

    bool ProcessAddBreakpointRequest (TBreakpointRequest* request);
    bool SendAddBreakpointMessage (const TActiveBreakpoint& breakpoint);
    void ProcessRemoveBreakpointRequest (TBreakpointRequest* request);

    //==============================================================================
    // Stepping.

    /** One step of the kind on the thread of the last stop, then resumes the virtual machine. */
    void RequestStepExecution (TStepType type);

    /** Clears in the virtual machine every step request whose event has been seen. */
    void ClearSingleStepRequests();

    //==============================================================================
    // Threads and call stacks.

    bool GetListOfThreads (juce::OwnedArray<TJavaThreadInfo>& threads, bool deleteExisting);
    void UpdateThreadInfo (const TLocation& location);

    /** The cached thread list; valid until the next UpdateThreadInfo. */
    TThreadsStuff* GetThreadInfo() { return &m_threadsStuff; }

    bool GetCallStack (juce::int64 threadID, TCallStack& callStack, int waitMs);
    bool ProcessCallStackReply (CInboundMessage& reply, juce::int64 threadID, TCallStack* callStack);
    bool GetCachedCallStack (juce::int64 threadID, TCallStack& out);
    void ClearCallStackRequestQueue();

    //==============================================================================
    // Local variables.

    bool GetLocalVariables (const TLocation& location, TMemberVariables& result, bool loadFields);
    bool GetValueOfLocalVariable (const TLocation& location, juce::int64 frameID, CJavaVariable* variable);

    //==============================================================================
    // Id sizes of the current session, process-wide; 0 before the first session.
    static std::atomic<int> m_fieldIDSize, m_methodIDSize, m_objectIDSize, m_referenceTypeIDSize, m_frameIDSize;

    /** The blank id. */
    static constexpr juce::int64 m_blankID = 0;

    /** The bytes that count of each kind of id: the size, at most 8 and at least 0. */
    static int FieldIDBytes() noexcept { return juce::jlimit (0, 8, m_fieldIDSize.load()); }
    static int MethodIDBytes() noexcept { return juce::jlimit (0, 8, m_methodIDSize.load()); }
    static int ObjectIDBytes() noexcept { return juce::jlimit (0, 8, m_objectIDSize.load()); }
    static int ReferenceTypeIDBytes() noexcept { return juce::jlimit (0, 8, m_referenceTypeIDSize.load()); }
    static int FrameIDBytes() noexcept { return juce::jlimit (0, 8, m_frameIDSize.load()); }

    //==============================================================================
    juce::StreamingSocket m_socket;
    CAnyThreadListenerList<Listener> m_listeners;
    juce::OwnedArray<TDebuggerRequest> m_requestQueue;
    juce::OwnedArray<TDebuggerRequest> m_deferredRequests;
    juce::CriticalSection m_debuggerLock;

    /** From the end of the handshake until the socket is closed. */
    std::atomic<bool> m_bConnected{ false };

    /** The loaded classes: m_classes every tag but interface (2) and array (3). */
    juce::OwnedArray<TClassInfo> m_classes, m_interfaces, m_arrayClasses;

    /** The thread of the last breakpoint or step event; the thread of the next step. */
    juce::int64 m_eventThreadID = 0;

    /** Request ids of the step events seen since the last clearing. */
    juce::Array<juce::int32> m_stepEventRequestIDs;

    juce::OwnedArray<TMessageLog> m_messageLog;
    juce::OwnedArray<TActiveBreakpoint> m_activeBreakpoints;

    /** The agent's port on 127.0.0.1; set by the main interface before each session. */
    std::atomic<int> m_port{ 900 };

    TThreadsStuff m_threadsStuff;
    juce::OwnedArray<TCallStackQueueInfo> m_callStackRequestQueue;

    std::atomic<bool> m_bBeingDestroyed{ false };

    /** "L" and the module's package with '/' for '.'; the module's own classes go first in the
        class lists. Set before a session starts, read by the session thread under the lock. */
    juce::String m_classPrefix;

    /** The breakpoint the main interface sets at the module class's constructor; all zero
        when there is none. Under the debugger lock. */
    juce::Uuid m_constructorBreakpointUuid{ juce::Uuid::null() };

    static constexpr int sendWaitMs = 1500;
    static constexpr int replyWaitMs = 2000;

private:
    bool ConnectAndShakeHands();
    bool ReadIDSizes();
    void ReadJDWPVersion();
    void ReadAllClassIDs();
    void RequestClassLoadNotification();

    /** Reads packets until the reply to messageID arrives, handing every other packet to
        ProcessMessage; false when a read fails first. */
    bool WaitForReply (juce::uint32 messageID, CInboundMessage& reply, int waitMs);

    /** Sends the packet when connected: false when not connected or the send failed. */
    bool SendPacket (COutboundMessage& packet, TMessageLogTypes type, int timeoutMs = sendWaitMs,
                     std::unique_ptr<TMessageLogExtraInfo> extraInfo = {});

    /** Reads what arrives of numBytes in at most maxReads reads, waiting up to 10 ms for more
        after each read that leaves bytes missing; stops at once when the agent has closed the
        connection. The count read. */
    int ReadArrivingBytes (juce::uint8* destination, int numBytes, int maxReads);

    /** Sends on the socket without raising SIGPIPE when the agent has gone; the count sent or -1. */
    int SendBytes (const void* data, int numBytes);

    /** Puts a newly known class into its list: the module's own classes at the front. */
    void AddClass (juce::uint8 typeTag, std::unique_ptr<TClassInfo> info);

    /** Replies that a nested reader met while an outer request on the same thread waits for
        them, and the ids those requests wait for (under the debugger lock). */
    juce::OwnedArray<CInboundMessage> m_stashedReplies;
    juce::Array<juce::uint32> m_awaitedReplyIDs;

    bool HandleStepEvent (CInboundMessage& msg);
    bool HandleBreakpointEvent (CInboundMessage& msg);
    bool HandleClassPrepareEvent (CInboundMessage& msg);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CDebugComm)
};
