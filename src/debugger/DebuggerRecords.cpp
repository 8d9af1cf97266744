/*
 * Copies and empties the debugger's method and class records: copy construction runs through
 * assignment, which rebuilds the owned variable table record by record, and Clear() releases a
 * class's methods and fields.
 */
#include "DebuggerRecords.h"
#include "designer_ui/mdUtilities.h"

TMethodCombinedInfo::TMethodCombinedInfo (const TMethodCombinedInfo& other)
{
    *this = other;
}

TMethodCombinedInfo& TMethodCombinedInfo::operator= (const TMethodCombinedInfo& other)
{
    if (this == &other)
        return *this;

    methodInfo = other.methodInfo;
    lineNumberInfo = other.lineNumberInfo;
    signature = other.signature;
    memberVariables.argCount = other.memberVariables.argCount;
    // Deletes the variables this record owned, so pointers into the old table are dead from here.
    memberVariables.variables.clear();

    // Empty slots stay empty, so a table keeps its frame-word order.
    for (auto* v : other.memberVariables.variables)
        memberVariables.variables.add (v != nullptr ? new CJavaVariable (*v) : nullptr);

    return *this;
}

void TJDWPClassDetails::Clear()
{
    methods.clear();
    variables.clear (true);
}

juce::String TJDWPClassDetails::GetFullQualifiedName() const
{
    return GetFullyQualifiedName (jniName);
}
