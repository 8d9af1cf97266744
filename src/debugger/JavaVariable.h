#pragma once

#include <juce_core/juce_core.h>

/** One variable of the debugged program as the debugger link reports it: its declaration,
    its value as text and the ids through which further values are read. An id of 0 is blank. */
class CJavaVariable
{
public:
    static bool IsBlankID (juce::int64 id) noexcept { return id == 0; }

    /** The field or local name. */
    juce::String name;

    /** The type as Java text. */
    juce::String type;

    /** The JNI signature of the type ("I", "Ljava/lang/String;", "[I"). */
    juce::String jniName;

    juce::String valueText;
    juce::int64 objectID = 0;
    juce::int64 referenceTypeID = 0;
    juce::int64 alternateID = 0;
    juce::int64 fieldID = 0;
    int modifiers = 0;

    /** The code range in which a local variable is visible. */
    juce::int64 firstVisibleCodeIndex = 0;
    juce::int32 visibleLength = 0;

    /** A local variable's slot in its frame, and the JDWP tag of its type, which reading its
        value from a frame sends. */
    juce::int32 frameIndex = 0;
    juce::uint8 typeTagChar = 0;
};
