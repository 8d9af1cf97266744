#pragma once

#include "AnyThreadListenerList.h"
#include "AutoCriticalSection.h"
#include "DebugAgentLink.h"
#include "InboundMessage.h"
#include "JdwpConstants.h"
#include "OutboundMessage.h"
#include "core/GlobalsClient.h"

/**
    The debugger's client of the Java Debug Wire Protocol. Its session thread
    ("debugCommThread") takes the connection of the debug agent from its agent link (or, without
    one, connects to an agent on 127.0.0.1), performs the handshake, learns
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

    /** Starts the session thread and waits, at most timeoutMs, until it has connected or has
        given up; whether it is connected (message thread). */
    bool StartSession (int timeoutMs);

    /** A new agent link for the next session, in place of any before it: the debug agent of the
        virtual machine to be debugged connects out to its port. The port, or -1 (message thread). */
    int OpenAgentLink();

    /** Lets the agent link take the connection of processID's agent; the callback hears, on the
        link's thread, of a connection that was not ours, after which the link is closed. */
    void ExpectAgent (int processID, CDebugAgentLink::TRefusalCallback onRefused);

    /** Drops the agent link and a connection no session has taken. */
    void CloseAgentLink();

    /** The port the agent link listens on (or listened on); -1 without a link. */
    int GetAgentLinkPort();

    /** The JDWP handshake on a connected socket: sends "JDWP-Handshake" and collects the 14-byte
        reply. */
    static bool ShakeHands (juce::StreamingSocket& socket);

    /** Forgets a session's data: message log, class lists, active breakpoints, step ids and
        late call-stack requests. */
    void ClearDebugSession();

    void ClearClassIDs();

    /** Hands a request to the session thread, which carries it out and destroys it. Any thread. */
    void QueueRequest (std::unique_ptr<TDebuggerRequest> request);

    /** True while queued requests wait for the session thread or are being carried out (not
        those deferred until their class loads). Never waits; any thread. */
    bool HasPendingRequests() const noexcept { return m_pendingRequests.load() > 0; }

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

    /** One step of the kind on the thread of the last stop, then resumes the virtual machine;
        false when the step or the resume could not be sent (the program then stays stopped, or
        has gone). */
    bool RequestStepExecution (TStepType type);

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

    /** Lists every slot of the location's method. The flag loads the fields of every object
        local at once; otherwise only strings and enum constants get theirs now. */
    bool GetLocalVariables (const TLocation& location, TMemberVariables& result, bool loadFields);

    /** Reads one local's value in a frame of the location's thread, with its object's fields. */
    bool GetValueOfLocalVariable (const TLocation& location, juce::int64 frameID, CJavaVariable* variable);

    /** Completes a local read from a variable table: kind, tag, type, class, super class. */
    void CompleteLocalVariable (CJavaVariable& variable, bool loadFields);

    //==============================================================================
    // Values.

    /** The two classes whose values get a display text of their own. */
    static constexpr const char* stringSignature = "Ljava/lang/String;";
    static constexpr const char* enumSignature = "Ljava/lang/Enum;";

    /** Reads the given field records of an object (instance fields in one request, statics one
        by one), then the members of those values; readMembers descends into every level whose
        class variables were looked up, otherwise only strings and enum constants. */
    bool RetrieveValuesInternalBatch (juce::int64 objectID, const juce::Array<CJavaVariable*>& records,
                                      bool readMembers);

    /** The same for one record; gives its super record the value's location. */
    virtual bool RetrieveVariableValue (juce::int64 objectID, CJavaVariable* record);

    /** The record's reference type: its own, its container's, or the loaded class of its
        signature (an array of objects: its element class); 0 for none. */
    juce::int64 GetReferenceID (CJavaVariable* record);

    /** Gives strings and enum constants their display text. */
    void DoCustomValueChecking (CJavaVariable* record);

    /** Reads one static field's value through the runtime class of the object holding it. */
    void ReadStaticValue (juce::int64 runtimeClass, CJavaVariable& record);

    /** The runtime class of an object (ObjectReference.ReferenceType). */
    bool GetReferenceIDFromObjectID (juce::int64 objectID, juce::int64& referenceTypeID);

    //==============================================================================
    // Arrays.

    /** Elements read by one request at most. */
    static constexpr int maxArrayChunk = 1000;

    /** The element count of an array record; holderID is the object holding the array field,
        used when the array's own id is not read yet. 0 on any failure. */
    int NumArrayElements (CJavaVariable* record, juce::int64 holderID);

    bool GetNumElementsInArray (juce::int64 arrayID, int& count);

    /** count elements from firstIndex (a negative count: to the end), in chunks. */
    bool GetArrayValues (juce::int64 arrayID, juce::Array<TArrayRegionItem>& items, int count, int firstIndex);

    /** Makes the element records of a window of the array; a window from 0 replaces them all. */
    bool AddArrayElements (CJavaVariable* record, bool readValues, int firstIndex, int count);

    /** Refreshes the value texts of the element records there are. */
    bool GetArrayValues (CJavaVariable* record, int firstIndex, int count);

    //==============================================================================
    // Class fields and super classes.

    /** Reference types are read this many class levels deep at most. */
    static constexpr int maxClassVarsDepth = 4;

    virtual int GetNumVariablesForClass (juce::int64 classID);

    void GetVariablesForClass (juce::int64 classID, juce::OwnedArray<CJavaVariable>& out, bool recurse)
    {
        GetVariablesForClass (classID, out, recurse, 1);
    }

    /** Replaces out by the class's fields; recurse reads their classes' fields and super classes
        too, down to maxClassVarsDepth levels. */
    virtual void GetVariablesForClass (juce::int64 classID, juce::OwnedArray<CJavaVariable>& out, bool recurse,
                                       int depth);

    /** Fills a record's class variables and its whole super-class chain. */
    virtual void GetVariablesForClass (CJavaVariable* record, bool recurse);

    /** ClassType.Superclass: the id and, when loaded, the signature of the super class. */
    bool GetSuperClassInfo (juce::int64 classID, juce::int64& superID, juce::String& superSignature);

    /** Turns the record into that of the class's super class, with its fields. */
    virtual bool GetSuperClassInfo (juce::int64 classID, CJavaVariable* record, bool recurse);

    /** Whether the class has a known super class other than java.lang.Object. */
    virtual bool ClassHasSuperClass (juce::int64 classID);

    /** Appends class details for the variable's class and those of its fields. */
    void GetClassInformation (CJavaVariable* variable, juce::OwnedArray<TJDWPClassDetails>& out, int depth);

    /** Merges the methods of every super class (and the fields of those already known) into details. */
    void GetSuperClassDetails (juce::int64 classID, TJDWPClassDetails* details);

    /** The modifier words of JDWP modifier bits ("private static final"). */
    static juce::String GetAccessModifiersString (juce::int32 modifierBits);

    /** Sends ReferenceType.FieldsWithGeneric and reads the declared count; the caller holds the lock. */
    bool ReadClassFields (juce::int64 classID, CInboundMessage& reply, juce::int32& count);

    /** Appends the class's methods with their variable tables; false when stopped meanwhile. */
    bool ReadMethodsInto (juce::int64 classID, TJDWPClassDetails& details);

    /** The permanent table's record of that signature; read under the debugger lock. */
    const TJDWPClassDetails* FindPermClass (const juce::String& jniName);

    /** The signature of the loaded class with that id; empty when none has it. */
    juce::String FindLoadedClassSignature (juce::int64 referenceTypeID);

    //==============================================================================
    // Browse information.

    /** (Re)starts the gathering of the module's class information on the updater thread;
        returns within half a second. */
    void UpdateDebuggerBrowseInformation();

    /** Appends a class record made from an API description tree (and a second one) to the
        permanent class table. */
    void LoadClassDebugInfoFromValueTree (const juce::ValueTree& apiTree, const juce::String& classSignature,
                                          const juce::ValueTree* extraTree);

    /** Adds the classes of a browse-information cache tree that the permanent table lacks. */
    void LoadJavaBrowseInfo (const juce::ValueTree& tree);

    /** The cache form of the permanent table's Java-runtime classes. */
    juce::ValueTree CreateJavaBrowseInfoTree (const juce::String& javaVersion);

    /** Gathers the module class and what it reaches; false when stopped meanwhile. Updater thread. */
    bool GatherModuleClass (const juce::String& signature, juce::int64 classID,
                            juce::OwnedArray<TJDWPClassDetails>& gathered);

    /** Replaces the local table and appends library classes to the permanent one. */
    void CommitBrowseInfo (juce::OwnedArray<TJDWPClassDetails>& gathered, juce::uint32 startedMs);

    /** Asks the updater to give up and waits for it (up to about two seconds). */
    void StopBrowseInfoUpdater();

    /** Which table a gathered record belongs to. */
    static bool IsLibraryClass (const juce::String& jniName);

    /** Gathers the module class's browse information, then ends. */
    class CDebugInfoUpdater : public juce::Thread
    {
    public:
        explicit CDebugInfoUpdater (CDebugComm* owner) : juce::Thread ("debugInfoUpdater"), owner (owner) {}
        ~CDebugInfoUpdater() override { stopThread (2000); }
        void run() override;

    private:
        CDebugComm* owner;
    };

    /** Classes of the last committed gathering that belong to no library; under the lock. */
    juce::OwnedArray<TJDWPClassDetails> m_localClassDetails;

    /** Library classes, kept for the run and only appended to; under the lock. */
    juce::OwnedArray<TJDWPClassDetails> m_permClassDetails;

    /** Asks a running gathering to give up, discarding its work. */
    std::atomic<bool> m_bStopBrowseInfoUpdate{ false };

    CDebugInfoUpdater m_debugInfoUpdater{ this };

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
    /** Replaced by the agent link's connection when a session starts; never null. */
    std::unique_ptr<juce::StreamingSocket> m_socket = std::make_unique<juce::StreamingSocket>();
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

    /** The agent's port on 127.0.0.1 for a session without an agent link; set by the main
        interface before each session. */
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
    bool ReadIDSizes();
    void ReadJDWPVersion();
    void ReadAllClassIDs();
    void RequestClassLoadNotification();

    /** Reads packets until the reply to messageID arrives, handing every other packet to
        ProcessMessage; false when a read fails first. */
    bool WaitForReply (juce::uint32 messageID, CInboundMessage& reply, int waitMs);

    /** How a request went. */
    enum class TExchange
    {
        sendFailed,
        noReply,
        errorReply,
        ok
    };

    /** Sends the packet and waits for its reply (a reply under 11 bytes counts as none); the
        caller holds the debugger lock. */
    TExchange Exchange (COutboundMessage& packet, TMessageLogTypes type, CInboundMessage& reply);

    /** Hands every packet already waiting to ProcessMessage. */
    void DrainWaitingPackets();

    /** Sends the packet when connected: false when not connected or the send failed. */
    bool SendPacket (COutboundMessage& packet, TMessageLogTypes type, int timeoutMs = sendWaitMs,
                     std::unique_ptr<TMessageLogExtraInfo> extraInfo = {});

    /** Reads what arrives of numBytes in at most maxReads reads, waiting up to 10 ms for more
        after each read that leaves bytes missing; stops at once when the agent has closed the
        connection. The count read. */
    int ReadArrivingBytes (juce::uint8* destination, int numBytes, int maxReads);

    /** Whether the agent's end of the socket is closed (or the connection broken); never waits. */
    bool HasAgentClosedConnection();

    /** Sends on the socket without raising SIGPIPE when the agent has gone; the count sent or -1. */
    int SendBytes (const void* data, int numBytes);
    static int SendBytes (juce::StreamingSocket& socket, const void* data, int numBytes);

    /** The connection a session starts with: the agent link's, or one made to m_port. */
    bool ConnectAndShakeHands();

    /** The session thread's wait between packets: until a packet arrives, a request is queued or
        the thread is to end. Holds no lock, so that queries go ahead meanwhile. */
    void WaitForPacketOrRequest();

    /** Ends the session thread's wait (any thread). */
    void WakeSessionThread();

    /** Requests in m_requestQueue not yet carried out. */
    std::atomic<int> m_pendingRequests{ 0 };

    /** Signalled once a session is connected or has given up (manual reset). */
    juce::WaitableEvent m_sessionSettled{ true };

    /** Written to wake the session thread; -1 when it could not be made. */
    int m_wakeHandle = -1;

    /** The agent link of the next session; guarded by m_agentLinkLock. */
    std::shared_ptr<CDebugAgentLink> m_agentLink;
    juce::CriticalSection m_agentLinkLock;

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
