#pragma once

#include "JavaVariable.h"
#include "JdwpConstants.h"

/** A code location of the debugged program. */
struct TLocation
{
    juce::int64 classID = 0;
    juce::int64 methodID = 0;
    juce::int64 codeIndex = -1;
    juce::int64 threadID = 0;

    /** The JDWP type tag of the class. */
    juce::uint8 typeTag = JDWP::TypeTag::CLASS;
};

/** One frame of a paused thread's call stack. */
struct TStackFrame
{
    juce::int64 frameID = 0;
    TLocation location;

    /** Made with the record; a copied frame keeps it, so views find its row by it. */
    juce::Uuid uuid;

    /** The frame's row text. */
    juce::String friendlyName;
};

/** The call stack of a paused thread, innermost frame first. */
struct TCallStack
{
    TCallStack() = default;
    TCallStack (const TCallStack& other) { *this = other; }

    /** Copies every frame with all its fields. */
    TCallStack& operator= (const TCallStack& other)
    {
        if (this != &other)
        {
            threadID = other.threadID;
            frames.clear();

            for (auto* frame : other.frames)
                if (frame != nullptr)
                    frames.add (new TStackFrame (*frame));

            bValid = other.bValid;
        }

        return *this;
    }

    juce::OwnedArray<TStackFrame> frames;

    /** Set once the frames have been read from the debugged program (they may be none). */
    bool bValid = false;

    juce::int64 threadID = 0;
};

/** One line-table entry. */
struct TLineInfo
{
    juce::int64 lineCodeIndex = 0;

    /** From 1, as in the source. */
    juce::int32 lineNumber = 0;
};

/** The line table of one method. */
struct TMethodLineNumberInfo
{
    juce::int64 lowestValidCodeIndex = 0;
    juce::int64 highestValidCodeIndex = 0;
    juce::Array<TLineInfo> lines;
};

/** The local variables visible at a location, or a method's variable table. */
struct TMemberVariables
{
    /** The frame words the method's arguments use ("this" takes one, long and double two). */
    int argCount = 0;
    juce::OwnedArray<CJavaVariable> variables;
};

/** One method as a class's methods reply names it. */
struct TMethodInfo
{
    juce::int64 methodID = 0;
    juce::String methodName;
    juce::String jniSignature;
    int flags = 0;
};

/** Everything known about one method. Copies are deep. */
struct TMethodCombinedInfo
{
    TMethodCombinedInfo() = default;
    TMethodCombinedInfo (const TMethodCombinedInfo& other);
    TMethodCombinedInfo& operator= (const TMethodCombinedInfo& other);

    /** The display signature: the given one, else the return type, name and named arguments
        made from the JNI signature and the variable table ("void Tick(long time, int count)"). */
    juce::String GenerateFunctionSignature() const;

    TMethodInfo methodInfo;
    TMethodLineNumberInfo lineNumberInfo;
    TMemberVariables memberVariables;

    /** The method's signature for display; set only for methods read from an API description. */
    juce::String signature;
};

/** One class as the debugger knows it: from the running program, the Java runtime's browse
    information or an API description file. Owns its field records. */
struct TJDWPClassDetails
{
    TJDWPClassDetails() = default;
    TJDWPClassDetails (const TJDWPClassDetails&) = delete;
    TJDWPClassDetails& operator= (const TJDWPClassDetails&) = delete;
    ~TJDWPClassDetails() { Clear(); }

    /** Forgets the methods and fields; keeps the name and id. */
    void Clear();

    /** The reference-type id as a number; the bytes hold it least significant first. */
    juce::int64 GetReferenceTypeID() const noexcept
    {
        return (juce::int64) juce::ByteOrder::littleEndianInt64 (referenceTypeID);
    }
    void SetReferenceTypeID (juce::int64 id) noexcept
    {
        for (int i = 0; i < 8; ++i)
            referenceTypeID[i] = (juce::uint8) ((juce::uint64) id >> (8 * i));
    }

    /** The dotted Java name of the class ("pkg.Outer$Inner"). */
    juce::String GetFullQualifiedName() const;

    /** "L", the class path with "/" between its parts, ";". */
    juce::String jniName;

    /** All zero (blank) for a class not read from a running program. */
    juce::uint8 referenceTypeID[8] = {};

    /** The class's own fields; slots may be empty. */
    juce::OwnedArray<CJavaVariable> variables;
    juce::Array<TMethodCombinedInfo> methods;
};
