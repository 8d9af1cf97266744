/*
 * Converts between value kinds and their signature or tag characters through one table indexed by
 * the enum's value, so a new kind needs its tag at the same position.
 */
#include "VariableType.h"
#include "JdwpConstants.h"

namespace
{
// The tag of each kind, in the kinds' order.
const juce::uint8 variableTypeTagChars[] = {
    JDWP::Tag::ARRAY,  JDWP::Tag::BYTE,         JDWP::Tag::CHAR,         JDWP::Tag::OBJECT,
    JDWP::Tag::FLOAT,  JDWP::Tag::DOUBLE,       JDWP::Tag::INT,          JDWP::Tag::LONG,
    JDWP::Tag::SHORT,  JDWP::Tag::VOID,         JDWP::Tag::BOOLEAN,      JDWP::Tag::STRING,
    JDWP::Tag::THREAD, JDWP::Tag::THREAD_GROUP, JDWP::Tag::CLASS_LOADER, JDWP::Tag::CLASS_OBJECT,
};
} // namespace

juce::uint8 GetTagCharFromVariableType (TVariableType type)
{
    // vtOther is 16, one past the last index of the 16 entries, so it yields 0.
    if (! juce::isPositiveAndBelow ((int) type, (int) juce::numElementsInArray (variableTypeTagChars)))
        return 0;

    return (juce::uint8) variableTypeTagChars[(int) type];
}

TVariableType GetVariableTypeFromTagChar (juce::juce_wchar character)
{
    for (int i = 0; i < juce::numElementsInArray (variableTypeTagChars); ++i)
        if (character == (juce::juce_wchar) variableTypeTagChars[i])
            return (TVariableType) i;

    return vtOther;
}

TVariableType GetVariableTypeFromJNISignature (const juce::String& signature)
{
    // Only the first character counts: "[I" is vtArray, and "Ljava/lang/String;" is vtObject, not
    // vtString.
    return signature.isEmpty() ? vtOther : GetVariableTypeFromTagChar (signature[0]);
}
