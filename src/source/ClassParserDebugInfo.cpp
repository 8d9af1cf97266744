// How the outline takes over what the debugger knows: class details, JNI names and display signatures.
#include "ClassParser.h"
#include "code_editor/CodeEditorGlobals.h"
#include "debugger/DebuggerRecords.h"
#include "designer_ui/mdUtilities.h"

namespace
{
// The fields of the debugger's variable records that the outline reads, in one place.
const juce::String& FieldName (const CJavaVariable& v)
{
    return v.fieldName;
}

const juce::String& TranslatedType (const CJavaVariable& v)
{
    return v.translatedType;
}

/** The id the debugger knows a variable by: its value's object, else its type; 0 for none. */
juce::uint64 DebuggerID (const CJavaVariable& variable, const CCodeEditorDebugLink& debugComm)
{
    // A value's own object id comes first because it is the more exact one; the type id only
    // stands in when the link calls the object id blank.
    if (! debugComm.IsBlankID ((juce::uint64) variable.objectID))
        return (juce::uint64) variable.objectID;

    if (! debugComm.IsBlankID ((juce::uint64) variable.referenceTypeID))
        return (juce::uint64) variable.referenceTypeID;

    return 0;
}

/** The first non-empty slot of a list of debugger variables that has the name. */
const CJavaVariable* FindNamed (const juce::OwnedArray<CJavaVariable>& list, const juce::String& name)
{
    // Empty slots are passed over and the first hit wins, so a second slot of the same name is not
    // seen. The record found still belongs to the list.
    for (auto* v : list)
        if (v != nullptr && FieldName (*v) == name)
            return v;

    return nullptr;
}

// Both type names are overwritten without a test, while the type as written in the source stays
// untouched.
void TakeOverDebuggerType (TVariable& variable, const CJavaVariable& details, const CCodeEditorDebugLink& debugComm)
{
    variable.typeJNIname = details.jniName;
    variable.typeFullyQualifiedName = GetFullyQualifiedName (details.jniName);

    // An unknown id (0) must not wipe out one that an earlier update stored.
    if (const auto id = DebuggerID (details, debugComm); id != 0)
        variable.referenceID = id;
}
} // namespace

//==============================================================================
juce::uint64 CClassParser::IDFromBytes (const juce::uint8* bytes) noexcept
{
    // Reads exactly eight bytes, the least significant first, so the caller must supply that many.
    // Bytes 01 02 followed by six zeros give 0x0201, which is 513.
    juce::uint64 id = 0;

    for (int i = 8; --i >= 0;)
        id = (id << 8) | bytes[i];

    return id;
}

void TParsedClassInfo::InitializeFromDebugBrowseInfo (const TJDWPClassDetails& details,
                                                      const CCodeEditorDebugLink* debugComm)
{
    Clear();

    // "Ljava/util/Map;" loses its ";" and then everything up to the last "/", leaving "Map". A
    // nested class keeps its outer name, as in "Map$Entry".
    name = details.jniName.trimCharactersAtEnd (";").fromLastOccurrenceOf ("/", false, false);
    jniName = details.jniName;
    fullyQualifiedName = details.GetFullQualifiedName();
    classID = CClassParser::IDFromBytes (details.referenceTypeID);
    // The link decides which ids are blank; without one, only 0 counts as blank.
    bIsClass = debugComm != nullptr ? ! debugComm->IsBlankID (classID) : classID != 0;

    // The variables' ids cannot be judged without the link, so a record built without it gets its
    // names, id and class flag but no variables or children.
    if (debugComm == nullptr)
        return;

    for (auto* v : details.variables)
    {
        if (v == nullptr)
            continue;

        TVariable variable;
        variable.type = TranslateJNIToType (v->jniName);
        variable.typeJNIname = v->jniName;
        variable.typeFullyQualifiedName = GetFullyQualifiedName (v->jniName);
        variable.referenceID = DebuggerID (*v, *debugComm);
        variable.name = FieldName (*v);
        variables.add (variable);
    }

    // Each method becomes a child record that reuses the class members: jniName takes the method's
    // JNI signature and classID its method id. Such a child's classID must therefore not be
    // compared with class ids.
    for (auto& method : details.methods)
    {
        TParsedClassInfo child;
        child.name = method.methodInfo.methodName;
        child.jniName = method.methodInfo.jniSignature;
        child.classID = (juce::uint64) method.methodInfo.methodID;

        // What follows ")" is the return type, so "(I)V" leaves "V". A text without ")" leaves
        // nothing, and returnType is not set.
        if (const auto returned = method.signature.fromFirstOccurrenceOf (")", false, false); returned.isNotEmpty())
            child.returnType = TranslateJNIToType (returned);

        children.push_back (child);
    }
}

juce::String TMethodCombinedInfo::GenerateFunctionSignature() const
{
    // A signature already stored wins; the text is put together from the method's parts only when
    // there is none.
    if (signature.isNotEmpty())
        return signature;

    if (methodInfo.methodName.isEmpty())
        return {};

    juce::String text;

    // The return type is left out when the signature has no ")" or its type translates to nothing,
    // so the text then starts with the name.
    if (const auto returned = methodInfo.jniSignature.fromFirstOccurrenceOf (")", false, false); returned.isNotEmpty())
        if (const auto type = TranslateJNIToType (returned); type.isNotEmpty())
            text << type << " ";

    text << methodInfo.methodName << "(";

    // The bound counts frame words, not arguments: "this" takes one, and so does every
    // argument but a long or double, which take two.
    auto& table = memberVariables.variables;
    // The index cannot decide about commas: when slot 0 is "this" and is skipped, the first
    // argument written has index 1 and still needs no comma before it.
    auto wroteOne = false;

    for (int i = 0; i < memberVariables.argCount && i < table.size(); ++i)
    {
        auto* v = table.getUnchecked (i);

        if (v == nullptr || FieldName (*v) == "this")
            continue;

        if (wroteOne)
            text << ", ";

        text << TranslatedType (*v) << " " << FieldName (*v);
        wroteOne = true;
    }

    return text + ")";
}

//==============================================================================
void CClassParser::OnDebugBrowseInfoUpdatedInternal (CCodeEditorDebugLink& debugComm, TParsedClassInfo* record,
                                                     const TJDWPClassDetails* details)
{
    // Works down the outline in three steps: this record's own variables, then nested classes by
    // recursion with their own details, then the locals of its methods from this record's details.
    if (record == nullptr || details == nullptr)
        return;

    // Variables are paired by name alone; one the debugger does not list keeps what it had.
    if (! record->variables.isEmpty() && ! details->variables.isEmpty())
        for (auto& variable : record->variables)
            if (auto* known = FindNamed (details->variables, variable.name))
                TakeOverDebuggerType (variable, *known, debugComm);

    // Nested classes are found by their id in the debugger's lists.
    for (auto& child : record->children)
    {
        if (! child.bIsClass)
            continue;

        // The local list is asked before the permanent one, and the first hit ends the search, so
        // a nested class is updated from one details record.
        for (auto* list : { &debugComm.GetLocalClassDetails(), &debugComm.GetPermClassDetails() })
        {
            auto found = std::find_if (list->begin(), list->end(),
                                       [&child] (const TJDWPClassDetails* d) {
                                           // The null test has to come first, since the id is read
                                           // out of the details themselves.
                                           return d != nullptr &&
                                                  CClassParser::IDFromBytes (d->referenceTypeID) == child.classID;
                                       });

            if (found != list->end())
            {
                OnDebugBrowseInfoUpdatedInternal (debugComm, &child, *found);
                break;
            }
        }
    }

    if (details->methods.isEmpty())
        return;

    // Overloads are not told apart: the first method of the name gives the locals' types.
    for (auto& child : record->children)
    {
        // Classes were handled in the loop above, and a method without variables has nothing to
        // take over.
        if (child.bIsClass || child.variables.isEmpty())
            continue;

        for (auto& method : details->methods)
        {
            if (method.methodInfo.methodName != child.name)
                continue;

            if (! method.memberVariables.variables.isEmpty())
                for (auto& variable : child.variables)
                    if (auto* known = FindNamed (method.memberVariables.variables, variable.name))
                        TakeOverDebuggerType (variable, *known, debugComm);

            // Leaves after the first method of the name even when its variable table is empty, so
            // later overloads are not consulted.
            break;
        }
    }
}

// Carries JNI names, ids and return types from one outline to another by walking the target and
// looking up each record's counterpart. A record without one is left alone together with all its
// children.
void CClassParser::CopyJNIStuffInternal (TParsedClassInfo& target, const TParsedClassInfo* targetParent,
                                         const TParsedClassInfo& source, const TParsedClassInfo* sourceParent)
{
    const auto [match, matchParent] = GetMatchingClassInfo (target, targetParent, source, sourceParent);

    if (match == nullptr)
        return;

    // An empty name in the source does not erase one the target already has; the id and return
    // type further down are copied whatever they hold.
    if (match->jniName.isNotEmpty())
        target.jniName = match->jniName;

    if (match->fullyQualifiedName.isNotEmpty())
        target.fullyQualifiedName = match->fullyQualifiedName;

    target.classID = match->classID;
    target.returnType = match->returnType;

    if (! target.variables.isEmpty() && ! match->variables.isEmpty())
    {
        for (auto& variable : target.variables)
        {
            for (auto& known : match->variables)
            {
                // Name and written type must both agree, so a variable whose type differs between
                // the outlines keeps its own JNI names.
                if (known.name == variable.name && known.type == variable.type)
                {
                    variable.typeJNIname = known.typeJNIname;
                    variable.typeFullyQualifiedName = known.typeFullyQualifiedName;
                    break;
                }
            }
        }
    }

    // This has to follow the copying of jniName above, because the lookup for a child compares its
    // parent's JNI name with that of the candidate's parent.
    for (auto& child : target.children)
        CopyJNIStuffInternal (child, &target, *match, matchParent);
}

// Returns the matching record and its parent, or two nulls. Both point into the candidate's tree
// and stay valid only as long as it is unchanged.
std::pair<const TParsedClassInfo*, const TParsedClassInfo*>
CClassParser::GetMatchingClassInfo (const TParsedClassInfo& target, const TParsedClassInfo* targetParent,
                                    const TParsedClassInfo& candidate, const TParsedClassInfo* candidateParent)
{
    const std::pair<const TParsedClassInfo*, const TParsedClassInfo*> none{ nullptr, nullptr };
    auto sameKindAndName = [&target] (const TParsedClassInfo& r)
    { return r.bIsClass == target.bIsClass && r.name == target.name; };

    if (targetParent != nullptr)
    {
        // The candidate is the counterpart of the target's parent, so its children are tried with
        // the candidate as their parent, and the first that matches is returned.
        if (candidate.name == targetParent->name && candidate.bIsClass == targetParent->bIsClass)
            for (auto& child : candidate.children)
                if (auto found = GetMatchingClassInfo (target, targetParent, child, &candidate); found.first != nullptr)
                    return found;

        // The parents' JNI names must agree, which keeps a method "run" of one class from matching
        // "run" of another.
        if (candidateParent == nullptr || targetParent->jniName != candidateParent->jniName)
            return none;
    }
    else if (candidateParent != nullptr)
    {
        // A target without a parent is not matched from a candidate that has one.
        return none;
    }

    if (sameKindAndName (candidate))
        return { &candidate, candidateParent };

    // Of several children of that kind and name (overloads), the last one matches.
    const TParsedClassInfo* last = nullptr;

    for (auto& child : candidate.children)
        if (sameKindAndName (child))
            last = &child;

    if (last != nullptr)
        return { last, &candidate };

    return none;
}
