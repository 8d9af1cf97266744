#pragma once

#include "debugger/DebuggerRecords.h"

/**
    The public methods and fields of the Java runtime's own classes (java.lang.String,
    java.util.ArrayList...), read by reflection in the embedded virtual machine and kept as class
    details records of the kind the debugger keeps for library classes. Completion and the class
    parser use them for a variable of a runtime type when the debugger's class lists do not know
    that type yet.

    Only the runtime's classes are looked at (the platform class loader), never a module's or
    the module API's. Without a running virtual machine nothing is found.

    Any thread: records are made under a lock and kept until the process ends, so a pointer handed
    out stays valid.
*/
class CJDKClassDetails
{
public:
    CJDKClassDetails() = default;

    static CJDKClassDetails& GetInstance();

    /** The details of the runtime class that a type as written names ("String", "ArrayList<Float>",
        "Map.Entry", "java.util.List") in a source with these import texts ("java.util.*",
        "java.util.ArrayList"); java.lang is imported implicitly. Null when it names none, or is
        an array or a primitive type. */
    const TJDWPClassDetails* FindClassOfType (const juce::String& writtenType, const juce::StringArray& imports);

    /** The binary names ("java.util.Map$Entry") that a type as written may name, in the order
        Java's name rules try them: a single-type import, java.lang, then the on-demand imports. */
    static juce::StringArray GetCandidateNames (const juce::String& writtenType, const juce::StringArray& imports);

private:
    /** Reads a class through the virtual machine; null when it has none of that name. */
    std::unique_ptr<TJDWPClassDetails> ReadClass (const juce::String& binaryName) const;

    juce::CriticalSection lock;
    std::map<juce::String, std::unique_ptr<TJDWPClassDetails>> classes;

    /** Names already tried in vain, so that typing does not ask the machine again. */
    juce::StringArray missing;

    JUCE_DECLARE_NON_COPYABLE (CJDKClassDetails)
};
