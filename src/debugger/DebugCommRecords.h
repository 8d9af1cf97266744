#pragma once

#include "DebuggerRecords.h"

/*
    The JDWP client's own records. Ids of the debugged program are held as the number their
    wire bytes make (big-endian, only the first min(size, 8) bytes of the session's size for
    that kind); 0 is blank.
*/

/** The kinds of sent packets, by which a late reply finds what it answers. */
enum TMessageLogTypes : int
{
    ltGetClassRefTypeIDBySignature = 0,
    ltAddBreakpoint = 1,
    ltRemoveBreakpoint = 2,
    ltGetJDWPVersion = 3,
    ltGetMethodInfo = 4,
    ltGetLineNumberInfo = 5,
    ltResume = 6,
    ltSuspend = 7,
    ltClearAllBreakpoints = 8,
    ltGetIDSizes = 9,
    ltGetAllClassIDs = 10,
    ltGetVariablesForClass = 11,
    ltGetSuperClassInfo = 12,
    ltRetrieveValues = 13,
    ltGetClassIDFromReferenceTypeID = 14,
    ltStepRequest = 15,
    ltClearStepRequest = 16,
    ltGetReferenceIDFromObjectID = 18,
    ltGetThreadIDs = 19,
    ltGetThreadName = 20,
    ltGetCallStack = 21,
    ltGetLocalVariables = 22,
    ltGetValueOfLocalVariable = 23,
    ltGetArrayValues = 26,
    ltDispose = 28,
    ltRequestClassLoadNotify = 29
};

/** The breakpoint an add-breakpoint packet sets. */
struct TMessageLogExtraInfo
{
    juce::int64 classID = 0;
    juce::int64 methodID = 0;
    juce::int64 codeIndex = -1;
};

/** One packet sent in this session. */
struct TMessageLog
{
    juce::uint32 messageID = 0;
    TMessageLogTypes logType = ltGetClassRefTypeIDBySignature;
    std::unique_ptr<TMessageLogExtraInfo> extraInfo;
};

/** One class loaded by the virtual machine. */
struct TClassInfo
{
    /** As the virtual machine gives it: "L", the class name with '/' separators, ";". */
    juce::String signature;
    juce::int64 referenceTypeID = 0;

    /** The JDWP class status bits. */
    juce::int32 status = 0;
};

/** A request handed to the session thread; owned by the queue that holds it. */
struct TDebuggerRequest
{
    virtual ~TDebuggerRequest() = default;

    /** 0: a breakpoint request, the only kind. */
    int requestType = 0;
};

/** Sets or clears the breakpoint of an editor line in a class. */
struct TBreakpointRequest : public TDebuggerRequest
{
    /** The JNI signature of the class that holds the line (nested classes joined with "$"). */
    juce::String className;

    /** The editor line, from 0. */
    int line = 0;

    bool bAdd = true;
};

/** A breakpoint set in the virtual machine. */
struct TActiveBreakpoint
{
    juce::String className;

    /** The editor line, from 0. */
    int line = 0;

    juce::Uuid uuid;
    juce::int64 codeIndex = -1;
    juce::int64 classID = 0;
    juce::int64 methodID = 0;
    juce::int64 threadID = 0;
    juce::uint8 typeTag = JDWP::TypeTag::CLASS;

    /** The id the virtual machine gave the event request; -1 until known. */
    juce::int32 requestID = -1;
};

/** The step kinds, sent as the JDWP step depth. */
enum TStepType : int
{
    stepInto = JDWP::StepDepth::INTO,
    stepOver = JDWP::StepDepth::OVER,
    stepOut = JDWP::StepDepth::OUT
};

/** One element value of an array region. */
struct TArrayRegionItem
{
    /** The region's tag for an array of primitives, else the value's own tag. */
    juce::uint8 tag = 0;
    juce::String valueString;
    TVariableType valueType = vtOther;

    /** An object value's id; 0 for primitives and null. */
    juce::int64 objectID = 0;
};

/** A ThreadReference.Frames request whose reply did not come in time. */
struct TCallStackQueueInfo
{
    juce::uint32 messageID = 0;
    juce::int64 threadID = 0;
};

/** One thread of the debugged program. */
struct TJavaThreadInfo
{
    juce::String name;
    juce::int64 threadID = 0;

    /** Identifies the thread's row in the threads view. */
    juce::Uuid uuid;

    /** Empty and not read until asked for. */
    TCallStack callStack;
};

/** The cached thread list, in the order the virtual machine gave it. */
struct TThreadsStuff
{
    void Clear() { threads.clear (true); }

    juce::OwnedArray<TJavaThreadInfo> threads;
};
