// The JDWP client's arrays: lengths, element values in chunks and the element records of a window.
#include "DebugComm.h"
#include "designer_ui/mdUtilities.h"
#include "prefs/LogLine.h"

namespace
{
/** The kinds whose values come untagged in an array region. */
bool IsPrimitiveKind (TVariableType kind)
{
    // In a JDWP array reply, primitive values follow the region tag bare, while each object value
    // carries a tag byte of its own. A kind listed in the wrong group would make GetArrayValues
    // lose its place in the reply.
    switch (kind)
    {
        case vtByte:
        case vtChar:
        case vtFloat:
        case vtDouble:
        case vtInt:
        case vtLong:
        case vtShort:
        case vtVoid:
        case vtBoolean:
            return true;

        default:
            return false;
    }
}
} // namespace

// Asks the virtual machine for the array's length. An empty array and a failure both leave count
// at 0, so only the return value tells them apart: true for the empty array, false for a blank ID
// or a failed exchange.
bool CDebugComm::GetNumElementsInArray (juce::int64 arrayID, int& count)
{
    count = 0;

    if (CJavaVariable::IsBlankID (arrayID))
        return false;

    const CAutoCriticalSection lock (&m_debuggerLock, {}, 60000);
    COutboundMessage packet (COutboundMessage::headerSize + 8, JDWP::CommandSet::ArrayReference,
                             JDWP::ArrayReference::Length);
    packet.AppendID (arrayID, ObjectIDBytes());
    CInboundMessage reply;

    switch (Exchange (packet, ltGetArrayValues, reply))
    {
        case TExchange::sendFailed:
            WriteLogLine ("SendMessage for GetNumElementsInArray failed");
            return false;

        case TExchange::noReply:
            WriteLogLine ("GetNumElementsInArray: no reply");
            return false;

        case TExchange::errorReply:
            LogJDWPError (reply.errorCode, "GetNumElementsInArray");
            return false;

        case TExchange::ok:
            break;
    }

    juce::int32 length = 0;

    if (! reply.ReadInt (length))
    {
        WriteLogLine ("GetNumElementsInArray: invalid reply length");
        return false;
    }

    count = length;
    return true;
}

// Fills items in array order from firstIndex on; a negative count means up to the array's end. If
// a later chunk fails, the result is false but the items of earlier chunks stay in the list. Even
// true does not promise count items, because an unreadable value shortens its chunk.
bool CDebugComm::GetArrayValues (juce::int64 arrayID, juce::Array<TArrayRegionItem>& items, int count, int firstIndex)
{
    items.clearQuick();

    if (CJavaVariable::IsBlankID (arrayID))
        return false;

    if (count < 0)
    {
        int length = 0;

        if (! GetNumElementsInArray (arrayID, length))
        {
            WriteLogLine ("GetArrayValues failed, couldn't retrieve array size");
            return false;
        }

        if (length <= 0)
        {
            WriteLogLine ("GetArrayValues returning, array size 0");
            return true;
        }

        // With length 10 and firstIndex 4 this leaves 6. A firstIndex at or past the end gives 0
        // or less, so the loop below sends nothing and the call succeeds with no items.
        count = length - firstIndex;
    }

    // A count of 2 * maxArrayChunk + 5 makes three requests, the last for 5 values. After that
    // one, remaining is negative, so the test must be > 0 and not != 0.
    for (int start = firstIndex, remaining = count; remaining > 0; start += maxArrayChunk, remaining -= maxArrayChunk)
    {
        // Taken anew for each chunk and released at its end, so a long array does not hold the
        // lock from its first chunk to its last.
        const CAutoCriticalSection lock (&m_debuggerLock, {}, 60000);
        COutboundMessage packet (COutboundMessage::headerSize + 16, JDWP::CommandSet::ArrayReference,
                                 JDWP::ArrayReference::GetValues);
        packet.AppendID (arrayID, ObjectIDBytes());
        packet.AppendInt (start);
        packet.AppendInt (juce::jmin (remaining, maxArrayChunk));
        CInboundMessage reply;

        switch (Exchange (packet, ltGetArrayValues, reply))
        {
            case TExchange::sendFailed:
                WriteLogLine ("SendMessage for GetArrayValues failed");
                return false;

            case TExchange::noReply:
                WriteLogLine ("GetArrayValues: no reply");
                return false;

            case TExchange::errorReply:
                LogJDWPError (reply.errorCode, "GetArrayValues");
                return false;

            case TExchange::ok:
                break;
        }

        juce::uint8 regionTag = 0;
        juce::int32 numValues = 0;

        if (! reply.ReadByte (regionTag))
        {
            WriteLogLine ("GetNumElementsInArray: invalid reply length 1");
            return false;
        }

        if (! reply.ReadInt (numValues))
        {
            WriteLogLine ("GetNumElementsInArray: invalid reply length 2");
            return false;
        }

        const bool untagged = IsPrimitiveKind (GetVariableTypeFromTagChar ((juce::juce_wchar) regionTag));

        // An unreadable value drops the rest of its chunk; the next chunk is still asked for.
        for (int i = 0; i < numValues; ++i)
        {
            TArrayRegionItem item;
            item.tag = regionTag;

            // For objects the region tag set above is only a start value: an Object array can hold
            // a string in one element and an array in the next, so each element's own tag replaces
            // it before the value is read.
            if (! untagged && ! reply.ReadByte (item.tag))
                break;

            if (! reply.ReadUntaggedValue (item.tag, item.valueString, item.valueType, &item.objectID))
                break;

            items.add (item);
        }
    }

    return true;
}

// The holderID is used only when the record has no object ID yet. A result of 0 covers an empty
// array, a null one, a record that is no array and a failed request alike.
int CDebugComm::NumArrayElements (CJavaVariable* record, juce::int64 holderID)
{
    if (record == nullptr || ! record->IsArray())
        return 0;

    if (CJavaVariable::IsBlankID (record->objectID))
    {
        // The array field's own value is read first; a null array has no elements.
        if (! RetrieveVariableValue (holderID, record) || CJavaVariable::IsBlankID (record->objectID))
            return 0;
    }

    int count = 0;
    return GetNumElementsInArray (record->objectID, count) ? count : 0;
}

// Creates the array's child records in classVars. A firstIndex of 0 starts a new list and a larger
// one appends to it, so a long array can be added window by window. Without readValues the window
// arguments do not limit anything: records for the whole length are made, without values.
bool CDebugComm::AddArrayElements (CJavaVariable* record, bool readValues, int firstIndex, int count)
{
    if (record == nullptr || ! record->IsArray())
        return false;

    // Done before the blank ID test, so an array that has become null loses its old elements
    // although the call returns false.
    if (firstIndex == 0)
        record->classVars.clear (true);

    if (CJavaVariable::IsBlankID (record->objectID))
        return false;

    record->needsVarsLookedUp = false;
    int length = 0;

    if (! GetNumElementsInArray (record->objectID, length))
        return false;

    const auto elementSignature = record->jniName.removeCharacters ("[]");
    const auto elementType = TranslateJNIToType (elementSignature);
    const auto elementKind = GetVariableTypeFromJNISignature (elementSignature);
    juce::int64 elementClass = 0;

    // Primitive elements have no class and keep the ID 0. For others the second lookup runs only
    // if the first finds nothing, and the one result serves all the new records.
    if (! IsPrimitiveKind (elementKind) && ! FindLoadedClass (elementSignature, &elementClass))
        GetClassRefTypeIDBySignature (elementSignature, &elementClass);

    juce::Array<TArrayRegionItem> items;
    int windowStart = 0, windowSize = length;

    if (readValues)
    {
        windowStart = firstIndex;
        windowSize = length - firstIndex;

        // With length 100, firstIndex 90 and count 20 the window stays at 10 elements. A count of
        // 0 or less sets no limit.
        if (count > 0 && count < windowSize)
            windowSize = count;

        // The result is not checked: the records are made even if the read fails, and those
        // without an item are not marked up to date.
        GetArrayValues (record->objectID, items, windowSize, firstIndex);
    }

    for (int i = 0; i < windowSize; ++i)
    {
        auto* element = record->classVars.add (new CJavaVariable());
        element->fieldName = "[" + juce::String (windowStart + i) + "]";
        element->jniName = elementSignature;
        element->translatedType = elementType;
        element->isArrayElement = true;
        element->referenceTypeID = elementClass;

        if (readValues && juce::isPositiveAndBelow (i, items.size()))
        {
            const auto& item = items.getReference (i);
            element->valueString = item.valueString;
            element->objectID = item.objectID;
            element->javaClassVariableProperties.fieldValueType = item.valueType;
            element->valueUpToDate = true;
        }
    }

    return true;
}

// Refreshes the values of element records that already exist and creates none. Record i takes item
// i, so the first record receives the element at firstIndex, or at 0 when firstIndex is negative.
bool CDebugComm::GetArrayValues (CJavaVariable* record, int firstIndex, int count)
{
    if (record == nullptr)
        return false;

    int length = 0;

    if (! GetNumElementsInArray (record->objectID, length))
        return false;

    auto windowSize = firstIndex > 0 ? length - firstIndex : length;

    if (count > 0 && count < windowSize)
        windowSize = count;

    juce::Array<TArrayRegionItem> items;

    if (! GetArrayValues (record->objectID, items, windowSize, juce::jmax (0, firstIndex)))
        return false;

    // Reached only after a successful read, so a failed one leaves the old values and their flags
    // as they were. Records past the end of the new window stay marked as out of date.
    for (auto* element : record->classVars)
    {
        if (element != nullptr)
        {
            element->valueUpToDate = false;
            element->numArrayElements = -1;
        }
    }

    // The array keeps its whole length, which its row shows.
    record->numArrayElements = length;

    for (int i = 0; i < juce::jmin (items.size(), record->classVars.size()); ++i)
    {
        if (auto* element = record->classVars.getUnchecked (i))
        {
            element->valueString = items.getReference (i).valueString;

            if (element->valueString.isNotEmpty())
                element->valueUpToDate = true;
        }
    }

    return true;
}
