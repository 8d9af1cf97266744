#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

class CCodeEditorDebugLink;
struct TJDWPClassDetails;

/** One parameter of a parsed method: its type as written (with "[]" for each bracket pair
    after the name) and its name. */
struct TFunctionParm
{
    juce::String type;
    juce::String name;
};

/** One variable of an outline: a field of a class or a local variable of a method. */
struct TVariable
{
    /** Back to the defaults of a new variable. */
    void Clear();

    /** The type as written, tokens joined without blanks; for a variable made from debugger
        details the Java text of its JNI type. */
    juce::String type;

    /** Known only from debugger details or an earlier outline. */
    juce::String typeJNIname;
    juce::String typeFullyQualifiedName;

    /** The debugger's object id of the value, else the reference type id of its type; 0 for none. */
    juce::uint64 referenceID = 0;

    juce::String name;

    /** For a field, the name of the declaring class; empty for a local. */
    juce::String parentClass;

    /** The modifier words before the type, in source order. */
    juce::StringArray typeModifiers;

    int declarationLineNumber = -1;
    bool bStatic = false;

    /** For a local, the line of the "}" closing the block that holds it; -1 otherwise. */
    int scopeEndLine = -1;
};

/**
    One record of a Java outline: a class, interface or enum (bIsClass), or a method. A class
    holds its fields, nested classes and methods; a method its locals, parameters and the
    classes or anonymous-class methods of its body. Line numbers are 0-based editor lines, -1
    for none. Copies are deep and keep the uuid, which names the record's row in the
    module-functions tree.
*/
struct TParsedClassInfo
{
    /** Empties the structure and the line numbers; the JNI names, class id and uuid stay. */
    void Clear();

    /** Equal names, kinds, lines, return types, children, parameters and variables, in order.
        The JNI names, ids and uuid, which debugger details fill in, are not compared. */
    bool operator== (const TParsedClassInfo& other) const;
    bool operator!= (const TParsedClassInfo& other) const { return ! operator== (other); }

    /** A method's one-line signature ("boolean Notify(int n, double d)"), with the prefix
        between return type and name; empty for a class or a constructor. */
    juce::String ComposeFunctionSignature (const juce::String& prefix) const;

    /** Replaces the record by one made from debugger class details; without a debugger link
        the record gets no members. The caller holds the debugger's class-list lock. */
    void InitializeFromDebugBrowseInfo (const TJDWPClassDetails& details, const CCodeEditorDebugLink* debugComm);

    /** Writes the record into a node the caller has just made. */
    void SaveToValueTree (juce::ValueTree& node) const;

    /** Replaces the record by what a node holds; missing parts take defaults. */
    void LoadFromValueTree (const juce::ValueTree& node);

    juce::String name;

    /** Of a class its JNI name ("Lpkg/Outer$Inner;"), of a debugger method its JNI signature. */
    juce::String jniName;
    juce::String fullyQualifiedName;

    /** The debugger's reference type id of a class, method id of a method; 0 when not set. */
    juce::uint64 classID = 0;

    bool bIsClass = false;
    int lineNumber = -1;
    int startBracketLineNumber = -1;
    int endBracketLineNumber = -1;
    juce::Uuid uuid;
    juce::Array<TFunctionParm> parameters;
    juce::Array<TVariable> variables;
    juce::String returnType;

    /** A standard vector, since the record holds records of its own type. */
    std::vector<TParsedClassInfo> children;
};

/** The answer of a variable lookup: the variable or the parameter that matched, and a copy of
    the record that declares it. */
struct TFullVariableInfo
{
    TVariable variable;
    TFunctionParm parameter;
    TParsedClassInfo classInfo;
};
