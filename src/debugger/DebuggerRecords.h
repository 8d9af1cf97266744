#pragma once

#include "JavaVariable.h"

/** A code location of the debugged program. */
struct TLocation
{
    juce::int64 classID = 0;
    juce::int64 methodID = 0;
    juce::int64 codeIndex = -1;
    juce::int64 threadID = 0;
};

/** One frame of a paused thread's call stack. */
struct TStackFrame
{
    juce::int64 frameID = 0;
    TLocation location;
};

/** The call stack of a paused thread, innermost frame first. */
struct TCallStack
{
    juce::OwnedArray<TStackFrame> frames;
    bool bValid = false;
};

/** The local variables visible at a location. */
struct TMemberVariables
{
    juce::OwnedArray<CJavaVariable> variables;
};
