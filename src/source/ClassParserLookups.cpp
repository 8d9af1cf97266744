// The class parser's read-only questions about an outline: classes at lines, names and chains of names.
#include "ClassParser.h"
#include "APIClassDetails.h"
#include "JDKClassDetails.h"
#include "code_editor/CodeEditorGlobals.h"
#include "designer_ui/mdUtilities.h"

namespace
{
// Both ends belong to the range. With a last line of -1, no line from 0 up is inside.
bool HoldsLine (int first, int last, int line) noexcept
{
    return first <= line && line <= last;
}
} // namespace

// Searches depth first and builds the name from the inside out. The record returned is the one at
// the level of the call, while the name covers the whole path down to the innermost class.
std::pair<const TParsedClassInfo*, juce::String>
CClassParser::GetClassName (int line, const std::vector<TParsedClassInfo>& records) const
{
    for (auto& record : records)
    {
        if (record.children.empty())
            continue;

        const auto inner = GetClassName (line, record.children).second;

        // An empty name means that no class below this record holds the line; the next record is
        // tried.
        if (inner.isEmpty())
            continue;

        // Binary names: Outer$Inner for a nested class, Outer$Method1Local for a local class.
        if (record.name == inner)
            return { &record, inner };

        // For a class B inside method run of class A, the levels return "B", then "run1B", then
        // "A$run1B".
        return { &record, record.name + (record.bIsClass ? "$" : "1") + inner };
    }

    // Reached only when no nested class holds the line, so the innermost class wins. A method
    // gives no name of its own, and a line in its plain code is answered by the class around it.
    for (auto& record : records)
        if (record.bIsClass && HoldsLine (record.lineNumber, record.endBracketLineNumber, line))
            return { &record, record.name };

    return { nullptr, {} };
}

// Reads backwards from the position and collects the names joined by dots. With the position on c
// in "a.b.c", names becomes a, b; with startAtPosition set it becomes a, b, c. The position is a
// copy, so the caller's does not move.
bool CClassParser::ScanForParentObject (TTokensPosition position, juce::StringArray& names, bool startAtPosition) const
{
    SyntaxToken token;

    if (startAtPosition ? ! position.GetToken (token) : ! position.DecrementToNextMeaningfulToken (token))
        return false;

    // Names and dots must alternate. Starting at the position, the first token has to be a name;
    // starting before it, a dot.
    auto expectName = startAtPosition;
    juce::StringArray collected;

    for (;;)
    {
        if (token.tokenType == juce::CPlusPlusCodeTokeniser::tokenType_string)
            break;

        const auto text = token.text.trim();

        if (expectName)
        {
            // Anything but a plain name ends the chain. In "a.b().c" the token before the last dot
            // is ")", so nothing is collected for c.
            if (token.tokenType != juce::CPlusPlusCodeTokeniser::tokenType_identifier ||
                ! IsValidJavaVariableName (text))
                break;

            // The tokens come from right to left, so putting each in front restores the written
            // order.
            collected.insert (0, text);
        }
        else if (text != ".")
        {
            break;
        }

        expectName = ! expectName;

        if (! position.DecrementToNextMeaningfulToken (token))
            break;
    }

    // names is left as it was on failure, so a caller that goes on must clear it itself.
    if (collected.isEmpty())
        return false;

    names = collected;
    return true;
}

// Looks in the record's own variables, then its parameters, then its children. A negative line
// switches off all line and scope tests. The result gets either the variable or the parameter,
// along with a copy of the record that held it.
bool CClassParser::FindMatchingVariable (const TParsedClassInfo& record, const juce::String& name,
                                         const juce::String& typeFilter, int line, TFullVariableInfo& result) const
{
    auto matches = [&] (const juce::String& itsName, const juce::String& itsType)
    { return itsName == name && (typeFilter.isEmpty() || itsType == typeFilter); };

    auto searchVariables = [&] (bool scoped)
    {
        // The later declaration of a name wins.
        for (int i = record.variables.size(); --i >= 0;)
        {
            auto& v = record.variables.getReference (i);

            if (! matches (v.name, v.type))
                continue;

            if (scoped && v.declarationLineNumber >= 0 && v.scopeEndLine >= 0 &&
                ! HoldsLine (v.declarationLineNumber, v.scopeEndLine, line))
                continue;

            result.variable = v;
            result.classInfo = record;
            return true;
        }

        return false;
    };

    if (line >= 0)
    {
        // Inside a nested class, or inside a method's nested record, this record's own variables
        // are out of reach.
        const TParsedClassInfo* holder = nullptr;

        for (auto& child : record.children)
        {
            if (HoldsLine (child.lineNumber, child.endBracketLineNumber, line))
            {
                holder = &child;
                break;
            }
        }

        // With the line inside a method of a class, the class's fields stay visible. They are
        // hidden when a nested class holds the line, and a method's locals are hidden when any
        // child of it does.
        const auto variablesHidden = holder != nullptr && (holder->bIsClass || ! record.bIsClass);

        if (! variablesHidden && searchVariables (true))
            return true;
    }
    else if (searchVariables (false))
    {
        return true;
    }

    // The range starts at the record's first line, not its opening bracket, so parameters are also
    // found from the header.
    if (line < 0 || HoldsLine (record.lineNumber, record.endBracketLineNumber, line))
    {
        for (auto& parameter : record.parameters)
        {
            if (matches (parameter.name, parameter.type))
            {
                result.parameter = parameter;
                result.classInfo = record;
                return true;
            }
        }
    }

    for (auto& child : record.children)
        if (FindMatchingVariable (child, name, typeFilter, line, result))
            return true;

    return false;
}

bool CClassParser::FindMatchingVariable (const juce::String& name, const juce::String& typeFilter, int line,
                                         TFullVariableInfo& result, const TTokensPosition& position,
                                         juce::Array<TParsedClassInfo>& chain, juce::StringArray& names) const
{
    // The name at the position itself is not part of names, which holds only what stands before
    // it. Without such a parent the name is searched in the whole outline, and chain is not
    // touched.
    if (! ScanForParentObject (position, names, false) || names.isEmpty())
    {
        names.clear();

        for (auto& top : classes)
            if (FindMatchingVariable (top, name, typeFilter, line, result))
                return true;

        return false;
    }

    for (auto& top : classes)
    {
        chain.clear();
        TFullVariableInfo found;
        auto resolved = true;

        // Each name is looked up in the record that held the name before it.
        for (int i = 0; i < names.size() && resolved; ++i)
        {
            // The copy is needed: found also receives the call's result, so a reference to its
            // classInfo would have the search write into the record it is reading.
            const auto scope = i == 0 ? top : found.classInfo;
            resolved = FindMatchingVariable (scope, names[i], typeFilter, line, found);

            if (resolved)
                chain.add (found.classInfo);
        }

        // Only the last name of the chain is resolved through its type.
        TParsedClassInfo typeClass;
        const auto id = found.variable.referenceID;

        // The variable's type is turned into a class first, since the wanted name is a member of
        // that class. The id helps only when the outline has no class of the type's name.
        if (resolved && FindClassWithName (found.variable.type, &id, typeClass) &&
            FindMatchingVariable (typeClass, name, typeFilter, line, found))
        {
            // The chain now holds one record per name and the one with the wanted member: for
            // "a.b.c" the holders of a, b and c. The last is searched once more to fill the
            // caller's result.
            chain.add (found.classInfo);

            if (FindMatchingVariable (chain.getReference (chain.size() - 1), name, typeFilter, line, result))
                return true;
        }

        // A partly built chain must not reach the caller or the next top-level class.
        chain.clear();
    }

    return false;
}

// Tests the record before its children. Methods never match but are still searched, since they can
// hold local classes. result is written only on success.
bool CClassParser::FindClassWithName (const TParsedClassInfo& record, const juce::String& name,
                                      TParsedClassInfo& result) const
{
    if (record.bIsClass && record.name == name)
    {
        result = record;
        return true;
    }

    for (auto& child : record.children)
        if (FindClassWithName (child, name, result))
            return true;

    return false;
}

bool CClassParser::GetClassInfoByName (const TParsedClassInfo& record, const juce::String& name,
                                       TParsedClassInfo& result) const
{
    return FindClassWithName (record, name, result);
}

// Needs debugComm to be set, which the caller has to check. Local classes come before permanent
// ones, and the details returned still belong to the debugger's lists.
const TJDWPClassDetails* CClassParser::FindDetails (const std::function<bool (const TJDWPClassDetails&)>& matches) const
{
    for (auto* list : { &debugComm->GetLocalClassDetails(), &debugComm->GetPermClassDetails() })
        for (auto* details : *list)
            if (details != nullptr && matches (*details))
                return details;

    return nullptr;
}

// Asks the outline first, then the debugger by id, then by name. The name is compared with plain
// record names in the outline but with JNI names in the debugger's lists, so the form passed
// decides where it can hit.
bool CClassParser::FindClassWithName (const juce::String& typeName, const juce::uint64* id,
                                      TParsedClassInfo& result) const
{
    for (auto& top : classes)
        if (FindClassWithName (top, typeName, result))
            return true;

    if (debugComm == nullptr)
        return false;

    const TJDWPClassDetails* details = nullptr;

    if (id != nullptr && ! debugComm->IsBlankID (*id))
        details = FindDetails ([id] (const TJDWPClassDetails& d) { return IDFromBytes (d.referenceTypeID) == *id; });

    // Also reached when an id was given but no listed class has it.
    if (details == nullptr && typeName.isNotEmpty())
        details = FindDetails ([&typeName] (const TJDWPClassDetails& d) { return d.jniName == typeName; });

    if (details == nullptr)
        return false;

    result.InitializeFromDebugBrowseInfo (*details, debugComm);
    return true;
}

// Returns the innermost class around the line and the method directly in it, if any. Children are
// asked first, so a local class inside a method comes before the class that owns the method.
std::pair<const TParsedClassInfo*, const TParsedClassInfo*>
CClassParser::FindClassAtLineNumber (int line, const TParsedClassInfo& record) const
{
    for (auto& child : record.children)
        if (auto found = FindClassAtLineNumber (line, child); found.first != nullptr)
            return found;

    // A method record ends here with nulls, leaving the answer to its class. The range begins at
    // the opening bracket, so a class header above it does not count.
    if (! record.bIsClass || ! HoldsLine (record.startBracketLineNumber, record.endBracketLineNumber, line))
        return { nullptr, nullptr };

    for (auto& child : record.children)
        if (! child.bIsClass && HoldsLine (child.startBracketLineNumber, child.endBracketLineNumber, line))
            return { &record, &child };

    return { &record, nullptr };
}

bool CClassParser::GetClassAtLineNumber (int line, const TParsedClassInfo& record, TParsedClassInfo& classResult,
                                         TParsedClassInfo& methodResult) const
{
    const auto [found, method] = FindClassAtLineNumber (line, record);

    if (found == nullptr)
        return false;

    classResult = *found;

    // methodResult is not written when the line lies outside every method, so the caller should
    // pass an empty record to be able to tell.
    if (method != nullptr)
        methodResult = *method;

    return true;
}

// Resolves names[0] to the class of its type, trying the method's locals, its parameters and then
// the class's fields; later names have no influence. An empty methodRecord name means there is no
// method.
bool CClassParser::ResolveParentListToClass (int line, const juce::StringArray& names,
                                             const TParsedClassInfo& classRecord, const TParsedClassInfo& methodRecord,
                                             TParsedClassInfo& result) const
{
    if (names.isEmpty())
    {
        result = classRecord;
        return true;
    }

    const auto& first = names[0];

    // A local whose type cannot be resolved does not end the search; the parameters and fields are
    // still tried.
    if (methodRecord.name.isNotEmpty())
        for (auto& v : methodRecord.variables)
            if (v.name == first && (line < 0 || HoldsLine (v.declarationLineNumber, v.scopeEndLine, line)) &&
                FindClassOfVariable (v, result))
                return true;

    // A parameter of the method that holds the line, as the developer wrote its type.
    if (methodRecord.name.isNotEmpty() &&
        (line < 0 || HoldsLine (methodRecord.startBracketLineNumber, methodRecord.endBracketLineNumber, line)))
    {
        for (auto& parameter : methodRecord.parameters)
        {
            if (parameter.name != first)
                continue;

            // Wrapping the parameter lets it take the same route as a variable; with no JNI name
            // set, its written type is what gets resolved.
            TVariable asVariable;
            asVariable.type = parameter.type;
            asVariable.name = parameter.name;

            if (FindClassOfVariable (asVariable, result))
                return true;
        }
    }

    for (auto& v : classRecord.variables)
        if (v.name == first && FindClassOfVariable (v, result))
            return true;

    return false;
}

bool CClassParser::FindClassOfVariable (const TVariable& variable, TParsedClassInfo& result) const
{
    // A known JNI name is decisive, with no fallback to the written type. The variable's id is not
    // passed on, because it may be that of the value's object and not of a class.
    if (variable.typeJNIname.isNotEmpty())
        return FindClassWithName (variable.typeJNIname, nullptr, result);

    // The debugger has not told the variable's JNI type: its type as written names a class of
    // the outline, or an API class, whose packages the module source imports.
    if (variable.type.isEmpty())
        return false;

    if (FindClassWithName (variable.type, nullptr, result))
        return true;

    if (const auto signature = CAPIClassDetails::GetJNISignatureOfType (variable.type);
        signature.isNotEmpty() && FindClassWithName (signature, nullptr, result))
        return true;

    // A class of the Java runtime: the debugger's lists know it once it has read the runtime's
    // browse information; until then the embedded virtual machine describes it.
    if (debugComm == nullptr)
        return false;

    const auto* runtimeClass = CJDKClassDetails::GetInstance().FindClassOfType (variable.type, imports);

    if (runtimeClass == nullptr)
        return false;

    // The embedded description fills the result only when the debugger's lists lack the class, so
    // the call succeeds either way.
    if (! FindClassWithName (runtimeClass->jniName, nullptr, result))
        result.InitializeFromDebugBrowseInfo (*runtimeClass, debugComm);

    return true;
}
