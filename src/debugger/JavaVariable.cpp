/*
 * Keeps the tree of variable records behind the debugger views. Each record owns its super-class
 * record and its child records, so copying, marking stale and storing all recurse through both.
 * WriteToValueTree and ReadFromValueTree are a pair that carries declarations only: value texts,
 * object ids and field ids are not stored and come back blank. The remaining functions choose
 * which id to read through, decide whether children must be fetched, and order records for
 * display.
 */
#include "JavaVariable.h"

namespace
{
/** A stored kind, or vtOther for anything outside the kinds' range. */
TVariableType KindFromTree (const juce::var& value)
{
    // Compared as a 64-bit number before the cast, so a damaged or foreign stored value never
    // becomes an enum value outside the range.
    const auto number = (juce::int64) value;
    return (number >= 0 && number <= (juce::int64) vtClassObject) ? (TVariableType) number : vtOther;
}
} // namespace

CJavaVariable::CJavaVariable()
{
    Clear();
}

// Shares the assignment code, so a new member has to be added there once to be copied by both.
CJavaVariable::CJavaVariable (const CJavaVariable& other)
{
    *this = other;
}

CJavaVariable::~CJavaVariable()
{
    Clear();
}

CJavaVariable& CJavaVariable::operator= (const CJavaVariable& other)
{
    if (this == &other)
        return *this;

    jniName = other.jniName;
    fieldName = other.fieldName;
    valueString = other.valueString;
    translatedType = other.translatedType;
    accessModifiersString = other.accessModifiersString;
    variableUuid = other.variableUuid;
    numArrayElements = other.numArrayElements;
    objectID = other.objectID;
    referenceTypeID = other.referenceTypeID;
    valueUpToDate = other.valueUpToDate;
    needsVarsLookedUp = other.needsVarsLookedUp;
    isArrayElement = other.isArrayElement;
    javaLocalProperties = other.javaLocalProperties;
    javaClassVariableProperties = other.javaClassVariableProperties;
    // Children are duplicated, not shared, so either record can be cleared without affecting the
    // other. Empty slots are dropped, which means a child's index may differ in the copy.
    CopyClassVars (other.classVars);
    // The copy constructor repeats this for the next super class, so the whole chain is duplicated
    // up to the one that has none.
    super.reset (other.super != nullptr ? new CJavaVariable (*other.super) : nullptr);
    return *this;
}

// Deletes the super and child records, so pointers from GetClassVarList are dead afterwards.
void CJavaVariable::Clear()
{
    super.reset();
    classVars.clear (true);
    jniName = {};
    fieldName = {};
    valueString = {};
    translatedType = {};
    numArrayElements = -1;
    objectID = 0;
    referenceTypeID = 0;
    valueUpToDate = false;
    isArrayElement = false;
    javaLocalProperties = {};
    javaClassVariableProperties = {};
}

void CJavaVariable::CopyClassVars (const juce::OwnedArray<CJavaVariable>& other)
{
    // Copying a list onto itself must stop here, as the clear below would delete the source
    // records.
    if (&other == &classVars)
        return;

    classVars.clear (true);

    for (auto* record : other)
        if (record != nullptr)
            classVars.add (new CJavaVariable (*record));
}

void CJavaVariable::SetValuesOutOfDate()
{
    // The loop climbs the super chain while recursion goes down into each level's children, so
    // inherited fields are marked too.
    for (auto* record = this; record != nullptr; record = record->super.get())
    {
        record->valueUpToDate = false;
        // An array's element count belongs to the old value, so it returns to "not read".
        record->numArrayElements = -1;

        for (auto* child : record->classVars)
            if (child != nullptr)
                child->SetValuesOutOfDate();
    }
}

bool CJavaVariable::NeedsToLookUpClassVars()
{
    if (! needsVarsLookedUp)
        return false;

    const bool isReference = jniName.startsWith ("L") || jniName.startsWith ("[");

    // For a reference the flag stays set, and the answer depends on whether any children exist. A
    // class without fields therefore keeps answering true until the caller clears
    // needsVarsLookedUp.
    if (isReference)
        return classVars.isEmpty();

    needsVarsLookedUp = false;
    return false;
}

void CJavaVariable::WriteToValueTree (juce::ValueTree& tree) const
{
    // Properties are added to the caller's own node, which must already have a type; an invalid
    // tree is left alone.
    if (! tree.isValid())
        return;

    tree.setProperty ("jniName", jniName, nullptr);
    tree.setProperty ("fieldName", fieldName, nullptr);
    tree.setProperty ("translatedType", translatedType, nullptr);
    tree.setProperty ("accessModifiersString", accessModifiersString, nullptr);
    tree.setProperty ("isArrayElement", isArrayElement, nullptr);

    if (super != nullptr)
    {
        juce::ValueTree superTree ("super");
        super->WriteToValueTree (superTree);
        tree.appendChild (superTree, nullptr);
    }

    juce::ValueTree vars ("classVars");

    for (auto* record : classVars)
    {
        if (record == nullptr)
            continue;

        juce::ValueTree child ("classVariable");
        record->WriteToValueTree (child);
        vars.appendChild (child, nullptr);
    }

    // A record without children gets no "classVars" node, and reading then leaves the list empty.
    if (vars.getNumChildren() > 0)
        tree.appendChild (vars, nullptr);

    juce::ValueTree local ("javaLocalProperties");
    local.setProperty ("type", (int) javaLocalProperties.type, nullptr);
    local.setProperty ("typeTagChar", (int) javaLocalProperties.typeTagChar, nullptr);
    local.setProperty ("firstVisibleCodeIndex", javaLocalProperties.firstVisibleCodeIndex, nullptr);
    local.setProperty ("visibleLength", javaLocalProperties.visibleLength, nullptr);
    local.setProperty ("frameIndex", javaLocalProperties.frameIndex, nullptr);
    tree.appendChild (local, nullptr);

    juce::ValueTree field ("javaClassVariableProperties");
    field.setProperty ("genericSignature", javaClassVariableProperties.genericSignature, nullptr);
    // Stored as an unsigned value in 64 bits, so the top bit does not turn it negative: -1 is
    // written as 4294967295, and the reader masks it back to the same 32 bits.
    field.setProperty ("modifierFlags", (juce::int64) (juce::uint32) javaClassVariableProperties.modifierFlags,
                       nullptr);
    field.setProperty ("fieldValueType", (int) javaClassVariableProperties.fieldValueType, nullptr);
    tree.appendChild (field, nullptr);
}

void CJavaVariable::ReadFromValueTree (const juce::ValueTree& tree)
{
    // Starts from an empty record, so anything the tree lacks keeps its cleared value. The
    // record's identity and needsVarsLookedUp are not changed by loading.
    Clear();

    jniName = tree.getProperty ("jniName").toString();
    fieldName = tree.getProperty ("fieldName").toString();
    translatedType = tree.getProperty ("translatedType").toString();
    accessModifiersString = tree.getProperty ("accessModifiersString").toString();
    isArrayElement = (bool) tree.getProperty ("isArrayElement", false);

    // Children are matched by type, not position, so their order in the tree does not matter.
    for (const auto& child : tree)
    {
        if (child.hasType ("super"))
        {
            if (super == nullptr)
                super = std::make_unique<CJavaVariable>();

            super->ReadFromValueTree (child);
        }
        else if (child.hasType ("classVars"))
        {
            // The record is added to the list first and then filled in place, recursing into its
            // own children. Every child node becomes a record, whatever its type.
            for (const auto& element : child)
                classVars.add (new CJavaVariable())->ReadFromValueTree (element);
        }
        else if (child.hasType ("javaLocalProperties"))
        {
            javaLocalProperties.type = KindFromTree (child.getProperty ("type", (int) vtOther));
            javaLocalProperties.typeTagChar = (juce::uint8) (int) child.getProperty ("typeTagChar", 0);
            javaLocalProperties.firstVisibleCodeIndex = (juce::int64) child.getProperty ("firstVisibleCodeIndex", 0);
            javaLocalProperties.visibleLength = (int) child.getProperty ("visibleLength", 0);
            javaLocalProperties.frameIndex = (int) child.getProperty ("frameIndex", 0);
        }
        else if (child.hasType ("javaClassVariableProperties"))
        {
            javaClassVariableProperties.genericSignature = child.getProperty ("genericSignature").toString();
            javaClassVariableProperties.modifierFlags =
                (juce::int32) (juce::uint32) ((juce::int64) child.getProperty ("modifierFlags", 0) & 0xffffffff);
            javaClassVariableProperties.fieldValueType =
                KindFromTree (child.getProperty ("fieldValueType", (int) vtOther));
        }
    }
}

juce::int64 CJavaVariable::GetValueLocation() const noexcept
{
    // The first id that is not 0 wins: with objectID 0, containerID 7 and fieldID 9 the result is
    // 7. If all are blank, the result is 0.
    if (! IsBlankID (objectID))
        return objectID;

    if (! IsBlankID (javaClassVariableProperties.containerID))
        return javaClassVariableProperties.containerID;

    return javaClassVariableProperties.fieldID;
}

juce::int64 CJavaVariable::GetValueClass() const noexcept
{
    return ! IsBlankID (referenceTypeID) ? referenceTypeID : javaClassVariableProperties.containerID;
}

juce::Array<CJavaVariable*> CJavaVariable::GetClassVarList() const
{
    // The pointers stay owned by this record and are valid only while classVars is unchanged.
    // Empty slots are passed on as null, so list indexes match classVars.
    juce::Array<CJavaVariable*> list;

    for (auto* record : classVars)
        list.add (record);

    return list;
}

// Both pointers must be non-null, as they are dereferenced at once.
int CJavaVariablePointerComparator::compareElements (const CJavaVariable* first, const CJavaVariable* second)
{
    const auto& a = first->fieldName;
    const auto& b = second->fieldName;
    const bool aIsThis = a == "this", bIsThis = b == "this";

    // Two records named "this" compare equal, which keeps the order consistent whichever comes
    // first.
    if (aIsThis || bIsThis)
        return aIsThis == bIsThis ? 0 : (aIsThis ? -1 : 1);

    if (const auto byCase = a.compareIgnoreCase (b); byCase != 0)
        return byCase < 0 ? -1 : 1;

    // Reached only when the names differ at most in case, so "Count" and "count" still get a fixed
    // order, with "Count" first.
    const auto exact = a.compare (b);
    return exact < 0 ? -1 : (exact > 0 ? 1 : 0);
}
