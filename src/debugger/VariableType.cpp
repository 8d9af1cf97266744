#include "VariableType.h"

namespace
{
// The character of each kind, in the kinds' order.
const char variableTypeTagChars[] = { '[', 'B', 'C', 'L', 'F', 'D', 'I', 'J', 'S', 'V', 'Z', 's', 't', 'g', 'l', 'c' };
} // namespace

juce::uint8 GetTagCharFromVariableType (TVariableType type)
{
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
    return signature.isEmpty() ? vtOther : GetVariableTypeFromTagChar (signature[0]);
}
