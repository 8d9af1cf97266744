#include "ParsedClassInfo.h"

juce::String TParsedClassInfo::ComposeFunctionSignature (const juce::String& prefix) const
{
    if (bIsClass)
        return {};

    juce::StringArray parameterTexts;

    for (auto& p : parameters)
        parameterTexts.add ((p.type + " " + p.name).trim());

    auto signature = prefix + name + "(" + parameterTexts.joinIntoString (", ") + ")";
    return returnType.isNotEmpty() ? returnType + " " + signature : signature;
}
