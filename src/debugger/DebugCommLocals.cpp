// The JDWP client's local variables: a method's variable table and a local's value in a frame.
#include "DebugComm.h"
#include "designer_ui/mdUtilities.h"
#include "prefs/LogLine.h"

bool CDebugComm::GetLocalVariables (const TLocation& location, TMemberVariables& result, bool)
{
    result.variables.clear (true);

    if ((location.classID) == 0 || (location.methodID) == 0)
    {
        WriteLogLine ("GetLocalVariables: class ID or method ID blank");
        return false;
    }

    const CAutoCriticalSection lock (&m_debuggerLock, {}, 60000);
    COutboundMessage packet (COutboundMessage::headerSize + 16, 6, 2);
    packet.AppendID (location.classID, ReferenceTypeIDBytes());
    packet.AppendID (location.methodID, MethodIDBytes());

    if (! SendPacket (packet, ltGetLocalVariables))
    {
        WriteLogLine ("GetLocalVariables SendMessage failed");
        return false;
    }

    CInboundMessage reply;

    if (! WaitForReply (packet.GetMessageID(), reply, replyWaitMs) || reply.length < 11)
    {
        WriteLogLine ("GetLocalVariables no reply received");
        return false;
    }

    if (reply.errorCode != 0)
        return false;

    juce::int32 argCount = 0, numSlots = 0;

    if (! (reply.ReadInt (argCount) && reply.ReadInt (numSlots)))
    {
        WriteLogLine ("GetLocalVariables invalid reply length");
        return false;
    }

    for (int i = 0; i < numSlots; ++i)
    {
        auto variable = std::make_unique<CJavaVariable>();
        juce::String signature;

        if (! (reply.ReadLong (variable->firstVisibleCodeIndex) && reply.ReadString (variable->name) &&
               reply.ReadString (signature) && reply.ReadInt (variable->visibleLength) &&
               reply.ReadInt (variable->frameIndex)))
            break;

        variable->typeTagChar = GetTagCharFromVariableType (GetVariableTypeFromJNISignature (signature));
        variable->type = TranslateJNIToType (signature);
        FindLoadedClass (signature, &variable->referenceTypeID);

        result.variables.add (variable.release());
    }

    return true;
}

bool CDebugComm::GetValueOfLocalVariable (const TLocation& location, juce::int64 frameID, CJavaVariable* variable)
{
    if (frameID == 0 || variable == nullptr || location.threadID == 0)
        return false;

    const CAutoCriticalSection lock (&m_debuggerLock, {}, 60000);
    COutboundMessage packet (COutboundMessage::headerSize + 25, 16, 1);
    packet.AppendID (location.threadID, ObjectIDBytes());
    packet.AppendID (frameID, FrameIDBytes());
    packet.AppendInt (1);
    packet.AppendInt (variable->frameIndex);
    packet.AppendByte (variable->typeTagChar);

    if (! SendPacket (packet, ltGetValueOfLocalVariable))
    {
        WriteLogLine ("GetValueOfLocalVariable: SendMessage failed");
        return false;
    }

    CInboundMessage reply;

    if (! WaitForReply (packet.GetMessageID(), reply, replyWaitMs) || reply.length < 11)
    {
        WriteLogLine ("GetValueOfLocalVariable: no reply received");
        return false;
    }

    if (reply.errorCode != 0)
    {
        LogJDWPError (reply.errorCode, "GetValueOfLocalVariable");
        return false;
    }

    juce::int32 count = 0;

    if (! reply.ReadInt (count))
    {
        WriteLogLine ("GetValueOfLocalVariable: invalid reply message length");
        return false;
    }

    if (count != 1)
    {
        WriteLogLine ("GetValueOfLocalVariable: invalid reply number of values");
        return true;
    }

    variable->valueText = {};
    juce::uint8 tag = 0;
    juce::int64 objectID = 0;
    auto kind = vtOther;

    if (! (reply.ReadByte (tag) && reply.ReadUntaggedValue (tag, variable->valueText, kind, &objectID)))
    {
        WriteLogLine ("GetValueOfLocalVariable: error reading value");
        return false;
    }

    variable->objectID = objectID;
    return true;
}
