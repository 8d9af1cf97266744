// The JDWP client's values: the fields of objects in batches, statics, strings and enum constants.
#include "DebugComm.h"
#include "prefs/LogLine.h"

namespace
{
/** Strings and enum constants take their text from their fields, so those are read even when
    the caller reads only one level. */
bool HasTextFromMembers (const CJavaVariable& record)
{
    if (record.jniName == CDebugComm::stringSignature || record.IsEnumConstant())
        return true;

    // The parent is looked at too, which catches an enum by its superclass even if
    // IsEnumConstant() doesn't report it.
    return record.super != nullptr &&
           (record.super->jniName == CDebugComm::stringSignature || record.super->jniName == CDebugComm::enumSignature);
}
} // namespace

// Reads the given fields of one object in three phases: instance fields together, statics one by
// one, then the members of the values, by calling itself with the value's ID. A failed instance
// request ends the call before the later phases. False can also come from an unreadable value or a
// failed member batch, while failures with statics or inherited fields are not passed on.
bool CDebugComm::RetrieveValuesInternalBatch (juce::int64 objectID, const juce::Array<CJavaVariable*>& records,
                                              bool readMembers)
{
    if (CJavaVariable::IsBlankID (objectID))
        return false;

    juce::Array<CJavaVariable*> instanceFields;

    // Reply values carry no field IDs and are matched by position, so this list must keep the
    // order in which the IDs are sent.
    for (auto* record : records)
        if (record != nullptr && ! record->IsStatic() &&
            ! CJavaVariable::IsBlankID (record->javaClassVariableProperties.fieldID))
            instanceFields.add (record);

    const CAutoCriticalSection lock (&m_debuggerLock, {}, 60000);
    bool result = true;

    // Phase 1: every instance field in one request.
    if (! instanceFields.isEmpty())
    {
        DrainWaitingPackets();

        // Room for an 8-byte object ID, a 4-byte count and 8 bytes per field: three fields need 36
        // bytes after the header.
        COutboundMessage packet (COutboundMessage::headerSize + 12 + 8 * instanceFields.size(),
                                 JDWP::CommandSet::ObjectReference, JDWP::ObjectReference::GetValues);
        packet.AppendID (objectID, ObjectIDBytes());
        packet.AppendInt (instanceFields.size());

        for (auto* record : instanceFields)
            packet.AppendID (record->javaClassVariableProperties.fieldID, FieldIDBytes());

        CInboundMessage reply;
        juce::int32 count = 0;

        switch (Exchange (packet, ltRetrieveValues, reply))
        {
            case TExchange::sendFailed:
                WriteLogLine ("RetrieveValues: SendMessage failed");
                return false;

            case TExchange::noReply:
                WriteLogLine ("RetrieveValues: no reply");
                DrainWaitingPackets();
                return false;

            case TExchange::errorReply:
                LogJDWPError (reply.errorCode, "Retrieve Values reply error");
                // One error code answers the whole batch, so a single field ID that the virtual
                // machine rejects leaves all these fields unread.
                return false;

            case TExchange::ok:
                break;
        }

        if (! reply.ReadInt (count))
        {
            LogJDWPError (JDWP::Error::NONE, "Retrieve Values: reply invalid size");
            return false;
        }

        // Bounded by both numbers: a reply with too many values can't run past the list, and with
        // too few the remaining records keep their old state.
        for (int i = 0; i < count && i < instanceFields.size(); ++i)
        {
            auto* record = instanceFields.getUnchecked (i);
            auto& fieldData = record->javaClassVariableProperties;
            // Text and type are reset before the read, so a failed read doesn't show the previous
            // value.
            record->valueString = {};
            fieldData.fieldValueType = vtOther;
            juce::uint8 tag = 0;
            juce::int64 valueID = 0;

            if (reply.ReadByte (tag) &&
                reply.ReadUntaggedValue (tag, record->valueString, fieldData.fieldValueType, &valueID))
            {
                record->objectID = valueID;
            }
            else
            {
                WriteLogLine ("RetrieveValues: failed to read value " + juce::String (i) + " of " +
                              juce::String (count));
                result = false;
            }

            record->valueUpToDate = true;
        }
    }

    // Phase 2: statics, one request each, through the object's runtime class.
    if (instanceFields.size() < records.size())
    {
        juce::int64 runtimeClass = 0;

        // On failure runtimeClass stays 0, and ReadStaticValue then blanks the text without
        // sending anything.
        if (! GetReferenceIDFromObjectID (objectID, runtimeClass))
            WriteLogLine ("RetrieveValues: can't get ref type for loading static values");

        for (auto* record : records)
            if (record != nullptr && record->IsStatic())
                ReadStaticValue (runtimeClass, *record);
    }

    // Phase 3: the members of the values.
    for (auto* record : records)
    {
        if (record == nullptr)
            continue;

        const auto location = record->GetValueLocation();

        if (CJavaVariable::IsBlankID (location) || ! (readMembers || HasTextFromMembers (*record)))
            continue;

        // The class is needed to make sense of the members, so a value whose class isn't loaded
        // keeps what phase 1 or 2 gave it.
        if (CJavaVariable::IsBlankID (record->referenceTypeID) &&
            ! FindLoadedClass (record->jniName, &record->referenceTypeID))
            continue;

        bool textFromMembers = false;

        if (record->super != nullptr)
        {
            // The superclass's field list is looked up when it is missing and then reused by later
            // reads.
            if (record->super->NeedsToLookUpClassVars())
                GetVariablesForClass (record->super.get(), false);

            // Inherited fields belong to the same object, so they are read under the same ID as
            // its own.
            RetrieveValuesInternalBatch (location, record->super->GetClassVarList(), true);
            textFromMembers = HasTextFromMembers (*record);
        }

        if (! textFromMembers)
        {
            // The descent stops here for a value whose fields have not been listed.
            if (record->classVars.isEmpty())
                continue;

            // Array elements are not fields, so an array is not sent through the field batch.
            if (record->javaClassVariableProperties.fieldValueType != vtArray)
            {
                if (RetrieveValuesInternalBatch (location, record->GetClassVarList(), true))
                    record->valueUpToDate = true;
                else
                    result = false;
            }
        }

        // This has to follow the member reads: an enum's text is put together from the name and
        // ordinal just read into its superclass record.
        DoCustomValueChecking (record);
    }

    return result;
}

// Reads one static field through a class ID, which may be that of a subclass, since JDWP accepts
// inherited static fields too. Nothing is returned: success shows in the record's text, type and
// object ID.
void CDebugComm::ReadStaticValue (juce::int64 runtimeClass, CJavaVariable& record)
{
    record.valueString = {};

    if (CJavaVariable::IsBlankID (runtimeClass))
        return;

    const CAutoCriticalSection lock (&m_debuggerLock, {}, 60000);
    COutboundMessage packet (COutboundMessage::headerSize + 20, JDWP::CommandSet::ReferenceType,
                             JDWP::ReferenceType::GetValues);
    packet.AppendID (runtimeClass, ReferenceTypeIDBytes());
    packet.AppendInt (1);
    packet.AppendID (record.javaClassVariableProperties.fieldID, FieldIDBytes());
    CInboundMessage reply;

    switch (Exchange (packet, ltGetMethodInfo, reply))
    {
        case TExchange::sendFailed:
            WriteLogLine ("GetValueOfStaticVariable: SendMessage failed");
            return;

        case TExchange::noReply:
            WriteLogLine ("GetValueOfStaticVariable: no reply");
            return;

        case TExchange::errorReply:
            LogJDWPError (reply.errorCode, "GetValueOfStaticVariable");
            return;

        case TExchange::ok:
            break;
    }

    juce::int32 count = 0;

    // One field was asked for, so the count is read just to get past it to the value.
    if (! reply.ReadInt (count))
    {
        WriteLogLine ("GetValueOfStaticVariable: invalid reply num-field field");
        return;
    }

    auto& fieldData = record.javaClassVariableProperties;
    fieldData.fieldValueType = vtOther;
    record.valueString = {};
    juce::uint8 tag = 0;
    juce::int64 valueID = 0;

    if (! (reply.ReadByte (tag) &&
           reply.ReadUntaggedValue (tag, record.valueString, fieldData.fieldValueType, &valueID)))
    {
        record.valueString = {};
        WriteLogLine ("GetValueOfStaticVariable: can't read value field");
        return;
    }

    record.objectID = valueID;

    // Unlike in the batch, a value without text leaves the flag as it was.
    if (record.valueString.isNotEmpty())
        record.valueUpToDate = true;
}

// Gives the object's runtime class, not the declared type of the field that holds it: a String
// held in an Object field gives the ID of String.
bool CDebugComm::GetReferenceIDFromObjectID (juce::int64 objectID, juce::int64& referenceTypeID)
{
    const CAutoCriticalSection lock (&m_debuggerLock, {}, 60000);
    COutboundMessage packet (COutboundMessage::headerSize + 8, JDWP::CommandSet::ObjectReference,
                             JDWP::ObjectReference::ReferenceType);
    packet.AppendID (objectID, ObjectIDBytes());
    CInboundMessage reply;

    switch (Exchange (packet, ltGetReferenceIDFromObjectID, reply))
    {
        case TExchange::sendFailed:
            WriteLogLine ("GetReferenceIDFromObjectID: SendMessage failed");
            return false;

        case TExchange::noReply:
            WriteLogLine ("GetReferenceIDFromObjectID: read reply failed");
            return false;

        case TExchange::errorReply:
            LogJDWPError (reply.errorCode, "GetReferenceIDFromObjectID: reply error");
            return false;

        case TExchange::ok:
            break;
    }

    juce::uint8 tag = 0;

    // The tag, which tells class, interface and array apart, comes before the ID and must be read
    // to reach it.
    if (! (reply.ReadByte (tag) && reply.ReadID (referenceTypeID, ReferenceTypeIDBytes())))
    {
        WriteLogLine ("GetReferenceIDFromObjectID: reply invalid size");
        return false;
    }

    return true;
}

// Reads one field. objectID is the object that holds the field, and must be set even for a static,
// whose class is found through it; the ID of the value itself ends up in record->objectID. Members
// are not read, except where the text depends on them.
bool CDebugComm::RetrieveVariableValue (juce::int64 objectID, CJavaVariable* record)
{
    if (CJavaVariable::IsBlankID (objectID) || record == nullptr)
        return false;

    if (! RetrieveValuesInternalBatch (objectID, { record }, false))
        return false;

    // The inherited fields are read later under the same id as the object's own.
    if (record->super != nullptr && CJavaVariable::IsBlankID (record->super->GetValueLocation()) &&
        ! CJavaVariable::IsBlankID (record->GetValueLocation()))
        record->super->objectID = record->GetValueLocation();

    record->valueUpToDate = true;
    return true;
}

// Finds a class ID for the record from the cheapest source on: its own type ID, then its
// container's, then a look-up by signature among the loaded classes. 0 means none was found.
juce::int64 CDebugComm::GetReferenceID (CJavaVariable* record)
{
    if (record == nullptr)
        return 0;

    if (! CJavaVariable::IsBlankID (record->referenceTypeID))
        return record->referenceTypeID;

    if (! CJavaVariable::IsBlankID (record->javaClassVariableProperties.containerID))
        return record->javaClassVariableProperties.containerID;

    auto signature = record->jniName;

    // Takes off one array level: "[Ljava/lang/String;" becomes "Ljava/lang/String;" and is looked
    // up as the element class. "[I" becomes "I" and "[[Ljava/lang/String;" still starts with "[",
    // so both give 0 below.
    if (signature.startsWith ("["))
        signature = signature.fromFirstOccurrenceOf ("[", false, false);

    if (! signature.startsWith ("L"))
        return 0;

    juce::int64 id = 0;

    if (! FindLoadedClass (signature, &id))
        return 0;

    // Kept in the record, so the next call returns at the first test. For an array this is the
    // element's class.
    record->referenceTypeID = id;
    return id;
}

// Replaces the text of strings and enum constants with something readable and leaves other values
// alone. An enum's superclass fields must have been read before.
void CDebugComm::DoCustomValueChecking (CJavaVariable* record)
{
    if (record == nullptr)
        return;

    if (record->jniName == stringSignature)
    {
        record->valueString = {};

        // A null string has no characters to ask for and keeps the empty text, which differs from
        // "" in quotes for a string of length 0.
        if (CJavaVariable::IsBlankID (record->objectID))
            return;

        const CAutoCriticalSection lock (&m_debuggerLock, {}, 60000);
        COutboundMessage packet (COutboundMessage::headerSize + 8, JDWP::CommandSet::StringReference,
                                 JDWP::StringReference::Value);
        packet.AppendID (record->objectID, ObjectIDBytes());
        CInboundMessage reply;

        switch (Exchange (packet, ltRemoveBreakpoint, reply))
        {
            case TExchange::sendFailed:
                WriteLogLine ("SendMessage for get string value failed");
                return;

            case TExchange::noReply:
                WriteLogLine ("GetValueOfStringObject: no reply");
                return;

            case TExchange::errorReply:
                LogJDWPError (reply.errorCode, "GetValueOfStringObject");
                return;

            case TExchange::ok:
                break;
        }

        juce::String text;

        if (reply.ReadString (text))
            record->valueString = "\"" + text + "\"";

        return;
    }

    if (record->super == nullptr || record->super->jniName != enumSignature)
        return;

    juce::String name, ordinal;
    bool nameFound = false, ordinalFound = false;

    for (auto* field : record->super->classVars)
    {
        if (field == nullptr)
            continue;

        if (! nameFound && field->fieldName == "name")
        {
            nameFound = true;
            name = field->valueString;

            // The name field is itself a string and got its quotes from the branch above, so "RED"
            // in quotes is cut back to RED.
            if (name.startsWithChar ('"'))
                name = name.substring (1);

            if (name.endsWithChar ('"'))
                name = name.dropLastCharacters (1);
        }
        else if (! ordinalFound && field->fieldName == "ordinal")
        {
            ordinalFound = true;
            ordinal = field->valueString;
        }
    }

    auto text = name;

    // Name RED with ordinal 2 gives RED (2); an ordinal alone gives 2, and a name alone stays as
    // it is. With neither, the record keeps its earlier text.
    if (ordinal.isNotEmpty())
        text = text.isEmpty() ? ordinal : text + " (" + ordinal + ")";

    if (text.isNotEmpty())
        record->valueString = text;
}
