// The JDWP client's method and line tables, code locations as source lines, and class look-ups.
#include "DebugComm.h"
#include "designer_ui/mdUtilities.h"
#include "prefs/LogLine.h"

// Asks the virtual machine about its classes and turns code locations into names and source lines.
// The request methods follow one path: build a packet, send it under m_debuggerLock, wait for the
// reply with the same message ID, check its length and error code, then read the fields in wire
// order. GetFriendlyLocationName rests on GetLineNumberInfoFromLocation, which takes the class
// from m_classes and gets method and line through two requests. Failures come back as an empty
// result or false, so a caller can't tell a timeout from a class without methods.
juce::Array<TMethodInfo> CDebugComm::GetMethodInfoForClass (juce::int64 classID)
{
    juce::Array<TMethodInfo> methods;

    if ((classID) == 0)
        return methods;

    const CAutoCriticalSection lock (&m_debuggerLock, "GetMethodInfoForClass", 2000);
    COutboundMessage packet (COutboundMessage::headerSize + 8, JDWP::CommandSet::ReferenceType,
                             JDWP::ReferenceType::Methods);
    packet.AppendID (classID, ReferenceTypeIDBytes());

    if (! SendPacket (packet, ltGetMethodInfo, 100))
        return methods;

    CInboundMessage reply;

    // The wait here is 100 ms instead of replyWaitMs, so a slow virtual machine gives an empty
    // list. A JDWP reply header takes 11 bytes; a shorter reply has no complete error code to
    // check.
    if (! WaitForReply (packet.GetMessageID(), reply, 100) || reply.length < 11)
        return methods;

    if (reply.errorCode != JDWP::Error::NONE)
    {
        LogJDWPError (reply.errorCode, "GetMethodForClass error: ");
        return methods;
    }

    juce::int32 count = 0;

    if (! reply.ReadInt (count) || count < 1)
        return methods;

    for (int i = 0; i < count; ++i)
    {
        TMethodInfo method;

        // The reads follow the wire order of an entry: ID, name, signature, modifier bits. An
        // entry cut off by the end of the data is dropped, and the ones before it are kept.
        if (! (reply.ReadID (method.methodID, MethodIDBytes()) && reply.ReadString (method.methodName) &&
               reply.ReadString (method.jniSignature) && reply.ReadInt (method.flags)))
            break;

        methods.add (method);
    }

    return methods;
}

// Gets the code index range and the line entries of one method. On failure the table holds
// whatever was read by then: if the entry count is missing, both code indexes are already set
// while lines is empty. Callers therefore test lines, as GetLineNumberInfoFromLocation does.
TMethodLineNumberInfo CDebugComm::GetLineNumberInfoForMethod (juce::int64 classID, juce::int64 methodID)
{
    TMethodLineNumberInfo table;

    if ((classID) == 0 || (methodID) == 0)
    {
        WriteLogLine ("GetLineInfoForMethod: class or method ID null or zero");
        return table;
    }

    const CAutoCriticalSection lock (&m_debuggerLock, "GetLineNumberInfoForMethod", 2000);
    COutboundMessage packet (COutboundMessage::headerSize + 16, JDWP::CommandSet::Method, JDWP::Method::LineTable);
    packet.AppendID (classID, ReferenceTypeIDBytes());
    packet.AppendID (methodID, MethodIDBytes());

    if (! SendPacket (packet, ltGetLineNumberInfo))
    {
        WriteLogLine ("GetLineInfoForMethod: send request failed");
        return table;
    }

    CInboundMessage reply;

    if (! WaitForReply (packet.GetMessageID(), reply, replyWaitMs) || reply.length < 11)
    {
        WriteLogLine ("GetLineInfoForMethod: reply didn't arrive");
        return table;
    }

    if (reply.errorCode != JDWP::Error::NONE)
    {
        LogJDWPError (reply.errorCode, "GetLineNumberInfoForClass error: ");
        return table;
    }

    if (! reply.ReadLong (table.lowestValidCodeIndex))
    {
        WriteLogLine ("GetLineInfoForMethod: data too small for lowestValidCodeIndex");
        return table;
    }

    if (! reply.ReadLong (table.highestValidCodeIndex))
    {
        WriteLogLine ("GetLineInfoForMethod: data too small for highestValidCodeIndex");
        return table;
    }

    juce::int32 count = 0;

    if (! reply.ReadInt (count))
    {
        WriteLogLine ("GetLineInfoForMethod: data too small to read entries count");
        return table;
    }

    for (int i = 0; i < count; ++i)
    {
        TLineInfo entry;

        if (! (reply.ReadLong (entry.lineCodeIndex) && reply.ReadInt (entry.lineNumber)))
            break;

        table.lines.add (entry);
    }

    return table;
}

// Returns how far the look-up got: 0 for an unknown class, 1 for a class whose method wasn't
// found, 2 for a method without a matching line, 3 when line is set too. The outputs are reset
// first, so below 3 line stays -1.
int CDebugComm::GetLineNumberInfoFromLocation (const TLocation& location, juce::String& className,
                                               juce::String& methodName, int& line, bool translate)
{
    className = {};
    methodName = {};
    line = -1;

    {
        // The lock covers just the scan of m_classes. The signature is copied out, so the entry
        // may go away afterwards, and the two requests further down take the lock themselves.
        const juce::ScopedLock lock (m_debuggerLock);

        for (auto* info : m_classes)
        {
            if (info != nullptr && (info->referenceTypeID) == (location.classID))
            {
                className = info->signature;
                break;
            }
        }
    }

    if (className.isEmpty())
        return 0;

    if (translate)
        className = TranslateJNIToType (className);

    bool methodFound = false;

    // The list is requested anew on each call, since nothing is cached here. A timeout in that
    // request also ends in result 1.
    for (auto& method : GetMethodInfoForClass (location.classID))
    {
        if ((method.methodID) == (location.methodID))
        {
            methodName = method.methodName;
            methodFound = true;
            break;
        }
    }

    if (! methodFound)
        return 1;

    auto table = GetLineNumberInfoForMethod (location.classID, location.methodID);

    if (table.lines.isEmpty())
        return 2;

    // A code index belongs to the line-table entry that starts at or before it: a location in
    // the middle of a line (where a call returns to) is on that line.
    const TLineInfo* lower = nullptr;

    for (auto& entry : table.lines)
    {
        if (entry.lineCodeIndex == location.codeIndex)
        {
            line = entry.lineNumber;
            return 3;
        }

        if (entry.lineCodeIndex < location.codeIndex &&
            (lower == nullptr || entry.lineCodeIndex > lower->lineCodeIndex))
            lower = &entry;
    }

    // The location lies before the first entry, so no line can claim it.
    if (lower == nullptr)
        return 2;

    line = lower->lineNumber;
    return 3;
}

juce::String CDebugComm::GetFriendlyLocationName (const TLocation& location)
{
    juce::String className, methodName;
    int line = -1;

    switch (GetLineNumberInfoFromLocation (location, className, methodName, line, true))
    {
        case 3:
            return juce::String ("%module%.%method%, line %line%")
                .replace ("%module%", className)
                .replace ("%method%", methodName)
                .replace ("%line%", juce::String (line));
        case 2:
            return className + "." + methodName;
        case 1:
            return className;
        default:
            return "[unknown]";
    }
}

bool CDebugComm::GetClassRefTypeIDBySignature (const juce::String& signature, juce::int64* referenceTypeID)
{
    if (referenceTypeID == nullptr)
        return false;

    const CAutoCriticalSection lock (&m_debuggerLock, {}, 60000);
    COutboundMessage packet (COutboundMessage::headerSize + 4 + (int) signature.getNumBytesAsUTF8(),
                             JDWP::CommandSet::VirtualMachine, JDWP::VirtualMachine::ClassesBySignature);
    packet.AppendString (signature);

    if (! SendPacket (packet, ltGetClassRefTypeIDBySignature))
        return false;

    CInboundMessage reply;

    if (! WaitForReply (packet.GetMessageID(), reply, replyWaitMs) || reply.length < 11)
    {
        WriteLogLine ("GetClassObjectReflectedType: read reply failed");
        return false;
    }

    if (reply.errorCode != JDWP::Error::NONE)
    {
        LogJDWPError (reply.errorCode, "GetClassObjectReflectedType: reply error");
        return false;
    }

    juce::int32 count = 0;

    // A count of 0 is a valid answer for a class that isn't loaded: the method still returns true
    // and leaves *referenceTypeID as it was. Set it to 0 before the call and test it afterwards.
    if (! reply.ReadInt (count))
    {
        WriteLogLine ("GetClassObjectReflectedType: replay invalid size");
        return false;
    }

    // The last class of the reply wins.
    for (int i = 0; i < count; ++i)
    {
        juce::int64 id = 0;

        // The skipped bytes are the type tag before the ID and the class status after it. The ID
        // is stored once the whole entry has been read, so a cut-off entry can't replace a
        // complete one.
        if (! (reply.Skip (1) && reply.ReadID (id, ReferenceTypeIDBytes()) && reply.Skip (4)))
            break;

        *referenceTypeID = id;
    }

    m_messageLog.clear (true);
    return true;
}

// Goes from a class's reference type ID to the ID of its java.lang.Class object. The two are
// different kinds of ID with their own sizes, hence ReferenceTypeIDBytes() for the request and
// ObjectIDBytes() for the reply.
bool CDebugComm::GetClassIDFromReferenceTypeID (juce::int64 referenceTypeID, juce::int64& classObjectID)
{
    if (referenceTypeID == 0)
        return false;

    const juce::ScopedLock lock (m_debuggerLock);
    COutboundMessage packet (COutboundMessage::headerSize + 8, JDWP::CommandSet::ReferenceType,
                             JDWP::ReferenceType::ClassObject);
    packet.AppendID (referenceTypeID, ReferenceTypeIDBytes());

    if (! (isThreadRunning() && SendPacket (packet, ltGetClassIDFromReferenceTypeID)))
    {
        WriteLogLine ("GetClassIDFromReferenceTypeID: SendMessage failed");
        return false;
    }

    CInboundMessage reply;

    if (! WaitForReply (packet.GetMessageID(), reply, replyWaitMs) || reply.length <= 10)
    {
        WriteLogLine ("GetClassIDFromReferenceTypeID: read reply failed");
        return false;
    }

    if (reply.errorCode != JDWP::Error::NONE)
    {
        LogJDWPError (reply.errorCode, "GetClassIDFromReferenceTypeID reply error");
        return false;
    }

    if (! reply.ReadID (classObjectID, ObjectIDBytes()))
    {
        WriteLogLine ("GetClassIDFromReferenceTypeID: reply invalid size");
        return false;
    }

    WriteLogLine ("GetClassIDFromReferenceTypeID: refType " + GetStringFromClassID (referenceTypeID) +
                  " returns class type " + GetStringFromClassID (classObjectID));
    return true;
}
