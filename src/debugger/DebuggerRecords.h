#pragma once

#include "JavaVariable.h"

/** A code location of the debugged program. */
struct TLocation
{
    juce::int64 classID = 0;
    juce::int64 methodID = 0;
    juce::int64 codeIndex = -1;
    juce::int64 threadID = 0;

    /** The JDWP type tag of the class: 1 class, 2 interface, 3 array. */
    juce::uint8 typeTag = 1;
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

/** The local variables visible at a location. */
struct TMemberVariables
{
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
