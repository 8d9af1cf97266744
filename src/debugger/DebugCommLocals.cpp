// The JDWP client's local variables: a method's variable table and a local's value in a frame.
#include "DebugComm.h"
#include "designer_ui/mdUtilities.h"
#include "prefs/LogLine.h"

// Clears the old variables first, so a failed call leaves an empty list. True means that the
// table's header was read; a table that breaks off later still gives true, with the variables
// before the break.
bool CDebugComm::GetLocalVariables (const TLocation& location, TMemberVariables& result, bool loadFields)
{
    result.variables.clear (true);

    if (location.classID == 0 || location.methodID == 0)
    {
        WriteLogLine ("GetLocalVariables: class ID or method ID blank");
        return false;
    }

    // Held from the request to the last completed variable, including the requests
    // CompleteLocalVariable makes.
    const CAutoCriticalSection lock (&m_debuggerLock, {}, 60000);
    COutboundMessage packet (COutboundMessage::headerSize + 16, JDWP::CommandSet::Method, JDWP::Method::VariableTable);
    packet.AppendID (location.classID, ReferenceTypeIDBytes());
    packet.AppendID (location.methodID, MethodIDBytes());

    if (! SendPacket (packet, ltGetLocalVariables))
    {
        WriteLogLine ("GetLocalVariables SendMessage failed");
        return false;
    }

    CInboundMessage reply;

    // 11 bytes is the length of a JDWP reply header: 4 for the length, 4 for the id, 1 for the
    // flags and 2 for the error code. A shorter message cannot be a reply.
    if (! WaitForReply (packet.GetMessageID(), reply, replyWaitMs) || reply.length < 11)
    {
        WriteLogLine ("GetLocalVariables no reply received");
        return false;
    }

    // Not logged, unlike the failures above: native methods and classes compiled without debug
    // information have no variable table, so an error is an ordinary answer here.
    if (reply.errorCode != JDWP::Error::NONE)
        return false;

    juce::int32 argCount = 0, numSlots = 0;

    if (! (reply.ReadInt (argCount) && reply.ReadInt (numSlots)))
    {
        WriteLogLine ("GetLocalVariables invalid reply length");
        return false;
    }

    result.argCount = argCount;

    for (int i = 0; i < numSlots; ++i)
    {
        CJavaVariable scratch;
        auto& local = scratch.javaLocalProperties;

        // The reads follow the order of the table's entries. They go into scratch, so an entry
        // that breaks off is not added to the result.
        if (! (reply.ReadLong (local.firstVisibleCodeIndex) && reply.ReadString (scratch.fieldName) &&
               reply.ReadString (scratch.jniName) && reply.ReadInt (local.visibleLength) &&
               reply.ReadInt (local.frameIndex)))
            break;

        auto variable = std::make_unique<CJavaVariable> (scratch);
        CompleteLocalVariable (*variable, loadFields);
        result.variables.add (variable.release());
    }

    return true;
}

// Derives the rest of a local's data from its signature: type, tag, class id, super class and,
// where needed, fields. The super class comes before the fields, because it is what shows whether
// the type is an enum.
void CDebugComm::CompleteLocalVariable (CJavaVariable& variable, bool loadFields)
{
    const auto& signature = variable.jniName;
    variable.javaLocalProperties.type = GetVariableTypeFromJNISignature (signature);
    // GetValueOfLocalVariable later sends this tag to tell the virtual machine what kind of value
    // to read from the slot.
    variable.javaLocalProperties.typeTagChar = GetTagCharFromVariableType (variable.javaLocalProperties.type);
    variable.translatedType = TranslateJNIToType (signature);

    // The list of loaded classes is tried first; the second lookup is made just for object types
    // that are not in it.
    if (! FindLoadedClass (signature, &variable.referenceTypeID) && variable.javaLocalProperties.type == vtObject)
        GetClassRefTypeIDBySignature (signature, &variable.referenceTypeID);

    // Strings and enum constants show their fields' values as their own text, so those fields
    // are needed at once; every other object's are looked up when it is opened.
    bool needsFieldsNow = loadFields || signature == stringSignature;

    if (! CJavaVariable::IsBlankID (variable.referenceTypeID))
    {
        juce::int64 superID = 0;
        juce::String superSignature;

        if (GetSuperClassInfo (variable.referenceTypeID, superID, superSignature) && superSignature.isNotEmpty())
        {
            variable.super = std::make_unique<CJavaVariable>();
            variable.super->referenceTypeID = superID;
            variable.super->jniName = superSignature;
            variable.super->translatedType = TranslateJNIToType (superSignature);
            needsFieldsNow = needsFieldsNow || superSignature == enumSignature;

            if (needsFieldsNow)
            {
                // java.lang.Enum holds an enum constant's name and ordinal, so the super class's
                // fields are needed as well as the type's own.
                GetVariablesForClass (superID, variable.super->classVars, loadFields, 1);
                variable.super->needsVarsLookedUp = false;
            }
        }
    }

    if (signature.startsWith ("L") && needsFieldsNow)
    {
        // A type that is not loaded has no fields to read. When variable.super was set above,
        // GetVariablesForClass keeps it and adds the type's own fields.
        if (FindLoadedClass (signature, nullptr))
            GetVariablesForClass (&variable, true);

        variable.needsVarsLookedUp = false;
    }
}

// Asks for one slot of one frame, stores the value's text and object id, and for an object also
// reads the values of its fields. The variable must already have its frame index and tag from
// GetLocalVariables.
bool CDebugComm::GetValueOfLocalVariable (const TLocation& location, juce::int64 frameID, CJavaVariable* variable)
{
    // An all-zero frame id is a real frame: the virtual machine numbers the innermost frame of a
    // thread's first suspension 0.
    if (variable == nullptr || location.threadID == 0)
        return false;

    const CAutoCriticalSection lock (&m_debuggerLock, {}, 60000);
    // Room for the whole request with 8-byte ids: thread 8, frame 8, number of slots 4, slot 4 and
    // tag 1, together 25 bytes.
    COutboundMessage packet (COutboundMessage::headerSize + 25, JDWP::CommandSet::StackFrame,
                             JDWP::StackFrame::GetValues);
    packet.AppendID (location.threadID, ObjectIDBytes());
    packet.AppendID (frameID, FrameIDBytes());
    packet.AppendInt (1);
    packet.AppendInt (variable->javaLocalProperties.frameIndex);
    packet.AppendByte (variable->javaLocalProperties.typeTagChar);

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

    if (reply.errorCode != JDWP::Error::NONE)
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

    // A reply with another number of values is logged but still counts as success, and the
    // variable keeps its earlier value.
    if (count != 1)
    {
        WriteLogLine ("GetValueOfLocalVariable: invalid reply number of values");
        return true;
    }

    variable->valueString = {};
    juce::uint8 tag = 0;
    juce::int64 objectID = 0;
    auto kind = vtOther;

    if (! (reply.ReadByte (tag) && reply.ReadUntaggedValue (tag, variable->valueString, kind, &objectID)))
    {
        // A failed read may have left part of a text behind, so it is cleared again.
        variable->valueString = {};
        WriteLogLine ("GetValueOfLocalVariable: error reading value");
        return false;
    }

    // Stays 0 unless ReadUntaggedValue stored an id, and a blank id means below that there are no
    // fields to fetch.
    variable->objectID = objectID;
    // Runs first with just the value and the object id. If the text is still empty once the field
    // values are in, it runs a second time.
    DoCustomValueChecking (variable);

    if (! CJavaVariable::IsBlankID (variable->objectID))
    {
        // The object's own fields and those it inherits are all read from the one object.
        RetrieveValuesInternalBatch (variable->objectID, variable->GetClassVarList(), true);

        if (variable->super != nullptr)
            RetrieveValuesInternalBatch (variable->objectID, variable->super->GetClassVarList(), true);
    }

    // An enum constant's name and ordinal are known only now.
    if (variable->valueString.isEmpty())
        DoCustomValueChecking (variable);

    return true;
}
