#pragma once

#include <juce_core/juce_core.h>

/** The kind of a value of the debugged program. The characters are those of JNI signatures
    (array to boolean) and of JDWP value tags (string to class object). */
enum TVariableType : juce::int32
{
    vtArray = 0,
    vtByte = 1,
    vtChar = 2,
    vtObject = 3,
    vtFloat = 4,
    vtDouble = 5,
    vtInt = 6,
    vtLong = 7,
    vtShort = 8,
    vtVoid = 9,
    vtBoolean = 10,
    vtString = 11,
    vtThread = 12,
    vtThreadGroup = 13,
    vtClassLoader = 14,
    vtClassObject = 15,
    vtOther = 16
};

/** The signature or tag character of a kind; 0 for vtOther. */
juce::uint8 GetTagCharFromVariableType (TVariableType type);

/** The kind a signature or tag character stands for; vtOther for any other character. */
TVariableType GetVariableTypeFromTagChar (juce::juce_wchar character);

/** The kind of the first character of a JNI signature; vtOther for an empty one. */
TVariableType GetVariableTypeFromJNISignature (const juce::String& signature);
