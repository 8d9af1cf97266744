#pragma once

#include "VariableType.h"
#include <juce_data_structures/juce_data_structures.h>

/** What only a local variable has: its kind, its tag, its scope and its frame slot. */
struct CJavaLocalProperties
{
    TVariableType type = vtOther;

    /** The JDWP tag of the local's type, sent as the signature byte when its value is read from a
        frame; 0 for none. */
    juce::uint8 typeTagChar = 0;

    /** The code range in which the local is visible. */
    juce::int64 firstVisibleCodeIndex = 0;
    juce::int32 visibleLength = 0;

    /** The local's slot in its frame. */
    juce::int32 frameIndex = 0;
};

/** What only a class field (or an array element) has. */
struct CJavaClassVariableProperties
{
    juce::int64 fieldID = 0;

    /** A second id of the object or class that holds the value, consulted after objectID (or
        after referenceTypeID); only assignment sets it. */
    juce::int64 containerID = 0;

    juce::String genericSignature;

    /** The JVM access flags: 0x0008 static, 0x4000 enum constant. */
    juce::int32 modifierFlags = 0;

    /** The kind of the value last read; vtArray marks an array. */
    TVariableType fieldValueType = vtOther;
};

/**
    One variable of the debugged program as the debugger views show it: a local, a field, an
    array element or the super-class part of an object. Holds the declaration, the value as last
    read, the ids through which further values are read, and owns the records of its value's
    fields (or an array's elements) and of its class's super class.

    Ids are held as the number their wire bytes make; 0 is blank. No lock of its own.
*/
class CJavaVariable
{
public:
    CJavaVariable();
    CJavaVariable (const CJavaVariable& other);
    virtual ~CJavaVariable();

    /** Deep copy, identity (variableUuid) included. */
    CJavaVariable& operator= (const CJavaVariable& other);

    /** Empties the record but keeps its identity, its modifier words and needsVarsLookedUp. */
    virtual void Clear();

    /** Replaces classVars by deep copies of the records of the list; null entries are skipped. */
    void CopyClassVars (const juce::OwnedArray<CJavaVariable>& other);

    /** Marks every value in this record's tree stale, keeping the texts and the tree. */
    void SetValuesOutOfDate();

    /** Whether the class variables must still be fetched; clears needsVarsLookedUp for a
        primitive, which has none. */
    bool NeedsToLookUpClassVars();

    /** The form the browse-information cache stores; run-time parts are left out. */
    void WriteToValueTree (juce::ValueTree& tree) const;
    void ReadFromValueTree (const juce::ValueTree& tree);

    /** The id under which the value's members are read: objectID, containerID or fieldID. */
    juce::int64 GetValueLocation() const noexcept;

    /** The class whose fields the value has: referenceTypeID, else containerID; 0 for none. */
    juce::int64 GetValueClass() const noexcept;

    bool IsObject() const { return jniName.startsWith ("L"); }

    /** An array by its signature or by the kind of the value last read. */
    bool IsArray() const { return jniName.startsWith ("[") || javaClassVariableProperties.fieldValueType == vtArray; }

    bool IsStatic() const noexcept { return (javaClassVariableProperties.modifierFlags & 0x0008) != 0; }
    bool IsEnumConstant() const noexcept { return (javaClassVariableProperties.modifierFlags & 0x4000) != 0; }

    /** A non-owning list of the class variables, as the batch readers take them. */
    juce::Array<CJavaVariable*> GetClassVarList() const;

    static bool IsBlankID (juce::int64 id) noexcept { return id == 0; }

    //==============================================================================
    /** The JNI signature of the type ("I", "Ljava/lang/String;", "[I"). */
    juce::String jniName;

    /** The field or local name, an element's "[index]", or a super class's readable type. */
    juce::String fieldName;

    /** The value's display text as last read. */
    juce::String valueString;

    /** The type as Java text. */
    juce::String translatedType;

    /** The field's modifiers as words ("private static final"). */
    juce::String accessModifiersString;

    /** Identifies the record in the views; copies keep it. */
    juce::Uuid variableUuid;

    /** The element count of an array value; -1 until read. */
    juce::int32 numArrayElements = -1;

    juce::int64 objectID = 0;
    juce::int64 referenceTypeID = 0;

    /** The value text was read at the current stop. */
    bool valueUpToDate = false;

    /** The class variables have not been looked up yet. */
    bool needsVarsLookedUp = true;

    /** The value's class's super class, with its own fields and super class. */
    std::unique_ptr<CJavaVariable> super;

    /** The fields of the value's class, or the elements of an array value; slots may be empty. */
    juce::OwnedArray<CJavaVariable> classVars;

    bool isArrayElement = false;

    CJavaLocalProperties javaLocalProperties;
    CJavaClassVariableProperties javaClassVariableProperties;
};

/** Display order: "this" first, then by name ignoring case, then by exact name. */
struct CJavaVariablePointerComparator
{
    static int compareElements (const CJavaVariable* first, const CJavaVariable* second);
};
