// The JDWP client's class structure: fields with their modifiers, super classes and class details.
#include "DebugComm.h"
#include "designer_ui/mdUtilities.h"
#include "prefs/LogLine.h"

namespace
{
// One row per modifier word, in the order the words are joined; a word shows only when its
// bit is set and none of the excluding bits is.
struct TModifierWord
{
    // The two masks are tested separately, so a row with excludedBy 0 depends on its own bit
    // alone.
    juce::int32 bit;
    juce::int32 excludedBy;
    const char* word;
};

// The three access words rule each other out in the order public, private, protected, so at most
// one of them shows: bits 0x0003 give "public" alone, because the private row is excluded by
// 0x0001.
const TModifierWord modifierWords[] = {
    { 0x0001, 0x0000, "public" },    { 0x0002, 0x0001, "private" },   { 0x0004, 0x0003, "protected" },
    { 0x0008, 0x0000, "static" },    { 0x0010, 0x0000, "final" },     { 0x0040, 0x0000, "volatile" },
    { 0x0080, 0x0000, "transient" }, { 0x1000, 0x0000, "synthetic" },
};

/** JDWP marks a field it made up itself with one of the top bits. */
constexpr juce::uint32 syntheticFieldMask = 0xF0000000u;
} // namespace

// Tests the bits against the table row by row, so the table's order is the order of the words:
// 0x0019 is 0x0001 + 0x0008 + 0x0010 and gives "public static final". Bits without a row are
// ignored, and 0 gives an empty string.
juce::String CDebugComm::GetAccessModifiersString (juce::int32 modifierBits)
{
    juce::StringArray words;

    for (const auto& row : modifierWords)
        if ((modifierBits & row.bit) != 0 && (modifierBits & row.excludedBy) == 0)
            words.add (row.word);

    return words.joinIntoString (" ");
}

// Searches m_classes from front to back under the lock and returns the signature by value, so the
// result stays usable after the lock is released. An empty string means that no loaded class has
// this id; GetSuperClassInfo passes that on to its callers as an unknown super class.
juce::String CDebugComm::FindLoadedClassSignature (juce::int64 referenceTypeID)
{
    const juce::ScopedLock lock (m_debuggerLock);

    for (auto* info : m_classes)
        if (info != nullptr && info->referenceTypeID == referenceTypeID)
            return info->signature;

    return {};
}

// Does the exchange that GetNumVariablesForClass and GetVariablesForClass share. On success the
// reply is left positioned just behind the count, at the first field record, so the caller can go
// on reading from there. On false, neither count nor the rest of the reply may be used.
bool CDebugComm::ReadClassFields (juce::int64 classID, CInboundMessage& reply, juce::int32& count)
{
    // The 8 bytes beyond the header match the juce::int64 that holds the id; how many are really
    // written is decided by ReferenceTypeIDBytes().
    COutboundMessage packet (COutboundMessage::headerSize + 8, JDWP::CommandSet::ReferenceType,
                             JDWP::ReferenceType::FieldsWithGeneric);
    packet.AppendID (classID, ReferenceTypeIDBytes());

    switch (Exchange (packet, ltGetVariablesForClass, reply))
    {
        case TExchange::sendFailed:
            WriteLogLine ("Message Send Failed - GetVariablesForClass");
            return false;

        case TExchange::noReply:
            WriteLogLine ("No message reply received - GetVariablesForClass");
            return false;

        case TExchange::errorReply:
            LogJDWPError (reply.errorCode, "GetVariablesForClass");
            return false;

        case TExchange::ok:
            break;
    }

    if (! reply.ReadInt (count))
    {
        WriteLogLine ("GetVariablesForClass: reply buffer invalid size");
        return false;
    }

    return true;
}

// Returns the number the virtual machine reports, which includes the fields GetVariablesForClass
// leaves out for their top bits, so it can be larger than the list that method builds. A blank id
// and a failed exchange both give 0.
int CDebugComm::GetNumVariablesForClass (juce::int64 classID)
{
    if (CJavaVariable::IsBlankID (classID))
        return 0;

    const CAutoCriticalSection lock (&m_debuggerLock, {}, 60000);
    CInboundMessage reply;
    juce::int32 count = 0;
    return ReadClassFields (classID, reply, count) ? count : 0;
}

// Works in two passes: the first reads the whole reply into out, the second resolves the type of
// each field, which sends further requests and may call this method again. With recurse false the
// descent is limited to strings and enum constants; with recurse true it follows fields and super
// classes until depth passes maxClassVarsDepth.
void CDebugComm::GetVariablesForClass (juce::int64 classID, juce::OwnedArray<CJavaVariable>& out, bool recurse,
                                       int depth)
{
    // This test comes before the clear, so a call that is too deep leaves out untouched, whereas a
    // blank id or a failed request leaves it empty.
    if (depth > maxClassVarsDepth)
        return;

    // Deletes the old variables as well as emptying the list, so pointers a caller kept to them
    // are no longer valid.
    out.clear (true);

    if (CJavaVariable::IsBlankID (classID))
        return;

    // Nested calls take this lock again on the same thread, which works because a
    // juce::CriticalSection is re-entrant. It is held until the whole tree below this class has
    // been read.
    const CAutoCriticalSection lock (&m_debuggerLock, {}, 60000);
    CInboundMessage reply;
    juce::int32 count = 0;

    if (! ReadClassFields (classID, reply, count))
        return;

    for (int i = 0; i < count; ++i)
    {
        CJavaVariable scratch;
        auto& fieldData = scratch.javaClassVariableProperties;

        // The reads must stay in this order, since it is the order in which the reply holds them.
        // A record that breaks off ends the loop; because it was read into scratch, out keeps just
        // the complete fields before it.
        if (! (reply.ReadID (fieldData.fieldID, FieldIDBytes()) && reply.ReadString (scratch.fieldName) &&
               reply.ReadString (scratch.jniName) && reply.ReadString (fieldData.genericSignature) &&
               reply.ReadInt (fieldData.modifierFlags)))
            break;

        // Tested after the whole record has been read, so that the next one starts at the right
        // place. Flags of 0xF0000008 are skipped here, but 0x1000 lies outside the mask: such a
        // field is kept and gets the word "synthetic".
        if (((juce::uint32) fieldData.modifierFlags & syntheticFieldMask) != 0)
            continue;

        auto* field = out.add (new CJavaVariable (scratch));
        field->translatedType = TranslateJNIToType (field->jniName);
        field->accessModifiersString = GetAccessModifiersString (fieldData.modifierFlags);
    }

    // Starts once the first pass has taken everything it needs from the reply, because the calls
    // below have requests and replies of their own.
    for (int i = 0; i < out.size(); ++i)
    {
        DrainWaitingPackets();
        auto* field = out.getUnchecked (i);

        if (field == nullptr || field->super != nullptr)
            continue;

        // FindLoadedClass also fills in the field's referenceTypeID. Comparing that with classID
        // stops a class with a field of its own type, such as a list node with a next node, from
        // being expanded into itself; a longer circle, A to B to A, is ended by the depth limit.
        if (! FindLoadedClass (field->jniName, &field->referenceTypeID) || field->referenceTypeID == classID)
            continue;

        // Strings and enum constants show their text from their fields, so those are read anyway.
        if (recurse || field->jniName == stringSignature || field->IsEnumConstant())
        {
            GetVariablesForClass (field->referenceTypeID, field->classVars, recurse, depth + 1);
            field->needsVarsLookedUp = false;
        }

        // The super class is looked up whatever recurse says. An empty signature, from
        // java.lang.Object or from a super class that is not in m_classes, leaves the field
        // without one.
        juce::int64 superID = 0;
        juce::String superSignature;

        if (GetSuperClassInfo (field->referenceTypeID, superID, superSignature) && superSignature.isNotEmpty())
        {
            // Without recurse the super class gets its id and type names but no fields, and its
            // needsVarsLookedUp stays as constructed.
            field->super = std::make_unique<CJavaVariable>();
            field->super->referenceTypeID = superID;
            field->super->jniName = superSignature;
            field->super->translatedType = TranslateJNIToType (superSignature);

            if (recurse)
            {
                GetVariablesForClass (superID, field->super->classVars, true, depth + 1);
                field->super->needsVarsLookedUp = false;
            }
        }
    }
}

// Fills one variable in place: first the fields of its class, then its super class if it has none
// yet.
void CDebugComm::GetVariablesForClass (CJavaVariable* record, bool recurse)
{
    if (record == nullptr)
        return;

    const auto classID = record->GetValueClass();
    GetVariablesForClass (classID, record->classVars, recurse, 1);

    // A super class that is already attached is kept, which CompleteLocalVariable relies on. Class
    // signatures such as "Ljava/lang/String;" go on from here, while "I" or "[I" stop.
    if (record->super != nullptr || ! record->jniName.startsWith ("L"))
        return;

    CJavaVariable scratch;

    // This overload of GetSuperClassInfo calls back into this method for the super class, which
    // then looks for its own super class, so the chain is built level by level. It ends where the
    // signature comes back empty, as it does above java.lang.Object.
    if (GetSuperClassInfo (classID, &scratch, false) && scratch.jniName.isNotEmpty())
        record->super = std::make_unique<CJavaVariable> (scratch);
}

// True means that the virtual machine answered, not that there is a super class: superSignature is
// empty both for java.lang.Object and for a super class missing from m_classes. Callers therefore
// test the signature as well.
bool CDebugComm::GetSuperClassInfo (juce::int64 classID, juce::int64& superID, juce::String& superSignature)
{
    if (CJavaVariable::IsBlankID (classID))
        return false;

    const CAutoCriticalSection lock (&m_debuggerLock, {}, 60000);
    COutboundMessage packet (COutboundMessage::headerSize + 8, JDWP::CommandSet::ClassType,
                             JDWP::ClassType::Superclass);
    packet.AppendID (classID, ReferenceTypeIDBytes());
    CInboundMessage reply;

    switch (Exchange (packet, ltGetSuperClassInfo, reply))
    {
        case TExchange::sendFailed:
            WriteLogLine ("GetSuperClassInfo: SendMessage failed");
            return false;

        case TExchange::noReply:
            WriteLogLine ("GetSuperClassInfo: ReadMessage failed");
            return false;

        case TExchange::errorReply:
            LogJDWPError (reply.errorCode, "GetSuperClassInfo: reply error");
            return false;

        case TExchange::ok:
            break;
    }

    if (! reply.ReadID (superID, ReferenceTypeIDBytes()))
    {
        WriteLogLine ("GetSuperClassInfo: reply too small");
        return false;
    }

    // java.lang.Object's super class is the null id, which no loaded class has.
    superSignature = CJavaVariable::IsBlankID (superID) ? juce::String() : FindLoadedClassSignature (superID);
    return true;
}

// Turns the super class of classID into a complete variable, with its own fields and, through
// GetVariablesForClass, its own super class.
bool CDebugComm::GetSuperClassInfo (juce::int64 classID, CJavaVariable* record, bool recurse)
{
    if (CJavaVariable::IsBlankID (classID) || record == nullptr)
        return false;

    // Whatever the record held is lost even if the request then fails. classID was passed by
    // value, so clearing cannot change it when it came from this same record.
    record->Clear();

    if (! GetSuperClassInfo (classID, record->referenceTypeID, record->jniName))
        return false;

    record->variableUuid = juce::Uuid();
    record->translatedType = TranslateJNIToType (record->jniName);
    // A super class has no field name of its own, so it goes by its type.
    record->fieldName = record->translatedType;
    GetVariablesForClass (record, recurse);
    return true;
}

// A class directly below java.lang.Object counts as having no super class, so a walk upwards that
// asks here first ends before java.lang.Object. The answer is also false when the request fails or
// the super class is not in m_classes.
bool CDebugComm::ClassHasSuperClass (juce::int64 classID)
{
    juce::int64 superID = 0;
    juce::String signature;

    return ! CJavaVariable::IsBlankID (classID) && GetSuperClassInfo (classID, superID, signature) &&
           ! CJavaVariable::IsBlankID (superID) && signature.isNotEmpty() && signature != "Ljava/lang/Object;";
}

// Appends to details.methods without clearing it, which lets GetSuperClassDetails add inherited
// methods to the same record. False means that m_bStopBrowseInfoUpdate was set; methods added up
// to then stay in the list.
bool CDebugComm::ReadMethodsInto (juce::int64 classID, TJDWPClassDetails& details)
{
    for (const auto& method : GetMethodInfoForClass (classID))
    {
        // Checked for each method because the variable table of each one costs an exchange with
        // the virtual machine.
        if (m_bStopBrowseInfoUpdate)
            return false;

        TMethodCombinedInfo combined;
        combined.methodInfo = method;
        TLocation location;
        // The location stands for the method as a whole; GetLocalVariables uses just its class and
        // method ids.
        location.codeIndex = -1;
        location.classID = classID;
        location.methodID = method.methodID;
        // The result is not needed: a method whose table cannot be read is still listed, with an
        // empty list of variables.
        GetLocalVariables (location, combined.memberVariables, false);
        details.methods.add (combined);
    }

    return ! m_bStopBrowseInfoUpdate;
}

// The lock is released on return, but the pointer still refers to an entry of m_permClassDetails.
// A caller that reads through it must hold m_debuggerLock around both the call and the use, as
// GetSuperClassDetails does; comparing it with nullptr needs no lock.
const TJDWPClassDetails* CDebugComm::FindPermClass (const juce::String& jniName)
{
    const juce::ScopedLock lock (m_debuggerLock);

    for (auto* details : m_permClassDetails)
        if (details != nullptr && details->jniName == jniName)
            return details;

    return nullptr;
}

// Collects a class and, depth first, the classes of its fields, one record for each signature. A
// call that starts at depth 0 reaches classes up to three references away, since depth 4 returns
// at once.
void CDebugComm::GetClassInformation (CJavaVariable* variable, juce::OwnedArray<TJDWPClassDetails>& out, int depth)
{
    if (variable == nullptr || ! variable->jniName.startsWith ("L") || depth > 3)
        return;

    for (auto* details : out)
        if (details != nullptr && details->jniName == variable->jniName)
            return;

    if (FindPermClass (variable->jniName) != nullptr)
        return;

    auto record = std::make_unique<TJDWPClassDetails>();
    record->jniName = variable->jniName;
    record->SetReferenceTypeID (variable->referenceTypeID);
    GetVariablesForClass (variable->referenceTypeID, record->variables, false);

    // When stopped here the unique_ptr deletes the half-filled record, and out never sees it.
    if (! ReadMethodsInto (variable->referenceTypeID, *record))
        return;

    // Appended before its fields are visited, so a class that refers to itself is met once.
    auto* added = out.add (record.release());

    // The recursive calls add to out, but added stays valid because an OwnedArray moves its
    // pointers and not the objects.
    for (int i = 0; i < added->variables.size() && ! m_bStopBrowseInfoUpdate; ++i)
        GetClassInformation (added->variables.getUnchecked (i), out, depth + 1);

    // Comes after the loop on purpose: it may append inherited fields to added->variables, and the
    // loop above would then visit those too.
    if (! m_bStopBrowseInfoUpdate)
        GetSuperClassDetails (variable->referenceTypeID, added);
}

// Climbs from classID towards java.lang.Object and adds what it finds to the one record in
// details. A super class with a permanent record gives its methods and fields; for others the
// methods are read from the virtual machine.
void CDebugComm::GetSuperClassDetails (juce::int64 classID, TJDWPClassDetails* details)
{
    if (CJavaVariable::IsBlankID (classID) || details == nullptr || m_bStopBrowseInfoUpdate)
        return;

    for (auto current = classID; ! m_bStopBrowseInfoUpdate;)
    {
        if (! ClassHasSuperClass (current))
            return;

        juce::int64 superID = 0;
        juce::String signature;

        // A class reported as its own super class would keep this loop running for ever.
        if (! GetSuperClassInfo (current, superID, signature) || superID == current)
            return;

        bool known = false;

        {
            // Held while perm is in use, and taken again inside FindPermClass by the same thread.
            // The scope ends before ReadMethodsInto, so its many exchanges do not run under this
            // lock.
            const juce::ScopedLock lock (m_debuggerLock);

            if (auto* perm = FindPermClass (signature))
            {
                known = true;

                for (const auto& method : perm->methods)
                    details->methods.add (method);

                // The fields are copied because both lists own and delete their elements; sharing
                // the pointers would delete them twice.
                for (auto* field : perm->variables)
                    if (field != nullptr)
                        details->variables.add (new CJavaVariable (*field));
            }
        }

        // The result can be ignored, since the loop condition tests the same stop flag.
        if (! known)
            ReadMethodsInto (superID, *details);

        current = superID;
    }
}
