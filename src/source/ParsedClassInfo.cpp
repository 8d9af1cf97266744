/*
 * Clears, compares, describes and stores outline records. SaveToValueTree writes a record's plain
 * values as properties and its parameters, variables and children as three list nodes, calling
 * itself for the children; LoadFromValueTree reads the same layout back, so the two must change
 * together. The uuid and a variable's referenceID are not written. Comparison also descends
 * through the children, but leaves out what a debugger adds.
 */
#include "ParsedClassInfo.h"

namespace
{
// These names are the stored format. If one changes, trees saved under the old name no longer
// deliver that value.
const juce::Identifier nameKey ("name"), jniNameKey ("jniName"), fullyQualifiedNameKey ("fullyQualifiedName"),
    isClassKey ("bIsClass"), lineNumberKey ("lineNumber"), startBracketKey ("startBracketLineNumber"),
    endBracketKey ("endBracketLineNumber"), returnTypeKey ("returnType"), classIDKey ("classID");
const juce::Identifier parametersNode ("parameters"), variablesNode ("variables"), childrenNode ("children"),
    modifiersNode ("typeModifiers");
const juce::Identifier typeKey ("type"), typeJNINameKey ("typeJNIname"),
    typeFullyQualifiedNameKey ("typeFullyQualifiedName"), parentClassKey ("parentClass"),
    declarationLineKey ("declarationLineNumber"), staticKey ("bStatic"), scopeEndLineKey ("scopeEndLine");

/** Child nodes of a list are typed by their index: "0", "1"... */
juce::ValueTree IndexNode (int index)
{
    // The number only labels the node. Loading goes by the order of the nodes and does not read
    // their types.
    return juce::ValueTree (juce::Identifier (juce::String (index)));
}

// Lowest byte first, whatever the machine's byte order: 0x0102 becomes 02 01 followed by six zero
// bytes. LoadFromValueTree reverses this.
juce::MemoryBlock IDBytes (juce::uint64 id)
{
    juce::MemoryBlock bytes (8);

    for (int i = 0; i < 8; ++i)
        bytes[i] = (char) ((id >> (8 * i)) & 0xff);

    return bytes;
}

// The JNI type name, the fully qualified type name and referenceID are left out, so a variable
// filled in from the debugger still equals the same variable freshly parsed.
bool EqualVariables (const TVariable& a, const TVariable& b)
{
    return a.type == b.type && a.name == b.name && a.parentClass == b.parentClass &&
           a.typeModifiers == b.typeModifiers && a.declarationLineNumber == b.declarationLineNumber &&
           a.bStatic == b.bStatic && a.scopeEndLine == b.scopeEndLine;
}

template <typename Container, typename Equal> bool EqualArrays (const Container& a, const Container& b, Equal equal)
{
    // The sizes must be compared first: std::equal with three iterators takes the length from a
    // and would read past the end of a shorter b.
    return a.size() == b.size() && std::equal (a.begin(), a.end(), b.begin(), equal);
}
} // namespace

void TVariable::Clear()
{
    *this = TVariable();
}

void TParsedClassInfo::Clear()
{
    parameters.clear();
    variables.clear();
    children.clear();
    name = {};
    returnType = {};
    bIsClass = false;
    lineNumber = startBracketLineNumber = endBracketLineNumber = -1;
}

bool TParsedClassInfo::operator== (const TParsedClassInfo& other) const
{
    // The plain values come first, so a changed name or line ends the comparison before the lists
    // are walked. std::equal_to calls this operator for the children, which takes the comparison
    // through the whole subtree.
    return name == other.name && bIsClass == other.bIsClass && lineNumber == other.lineNumber &&
           startBracketLineNumber == other.startBracketLineNumber &&
           endBracketLineNumber == other.endBracketLineNumber && returnType == other.returnType &&
           EqualArrays (children, other.children, std::equal_to<TParsedClassInfo>()) &&
           EqualArrays (parameters, other.parameters,
                        [] (const TFunctionParm& a, const TFunctionParm& b)
                        { return a.type == b.type && a.name == b.name; }) &&
           EqualArrays (variables, other.variables, EqualVariables);
}

juce::String TParsedClassInfo::ComposeFunctionSignature (const juce::String& prefix) const
{
    // A constructor is a method without a return type, which is why an empty returnType gives an
    // empty text.
    if (bIsClass || returnType.isEmpty() || name.isEmpty())
        return {};

    juce::StringArray parameterTexts;

    for (auto& p : parameters)
        parameterTexts.add (p.type + " " + p.name);

    juce::String text (returnType + " ");

    if (prefix.isNotEmpty())
        text << prefix << " ";

    // With return type "int", prefix "Foo", name "Add" and parameters int a and int b this gives
    // "int Foo Add(int a, int b)". Without parameters the brackets stay, as in "int Add()".
    return text + name + "(" + parameterTexts.joinIntoString (", ") + ")";
}

//==============================================================================
void TParsedClassInfo::SaveToValueTree (juce::ValueTree& node) const
{
    node.setProperty (nameKey, name, nullptr);
    node.setProperty (jniNameKey, jniName, nullptr);
    node.setProperty (fullyQualifiedNameKey, fullyQualifiedName, nullptr);
    node.setProperty (isClassKey, bIsClass, nullptr);
    node.setProperty (lineNumberKey, lineNumber, nullptr);
    node.setProperty (startBracketKey, startBracketLineNumber, nullptr);
    node.setProperty (endBracketKey, endBracketLineNumber, nullptr);
    node.setProperty (returnTypeKey, returnType, nullptr);
    node.setProperty (classIDKey, IDBytes (classID), nullptr);

    juce::ValueTree parameterList (parametersNode);

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto p = IndexNode (i);
        p.setProperty (typeKey, parameters.getReference (i).type, nullptr);
        p.setProperty (nameKey, parameters.getReference (i).name, nullptr);
        parameterList.appendChild (p, nullptr);
    }

    // The list node is added even when it is empty, as are the two below.
    node.appendChild (parameterList, nullptr);

    juce::ValueTree variableList (variablesNode);

    for (int i = 0; i < variables.size(); ++i)
    {
        auto& v = variables.getReference (i);
        auto n = IndexNode (i);
        n.setProperty (typeKey, v.type, nullptr);
        n.setProperty (typeJNINameKey, v.typeJNIname, nullptr);
        n.setProperty (typeFullyQualifiedNameKey, v.typeFullyQualifiedName, nullptr);
        n.setProperty (nameKey, v.name, nullptr);
        n.setProperty (parentClassKey, v.parentClass, nullptr);
        n.setProperty (declarationLineKey, v.declarationLineNumber, nullptr);
        n.setProperty (staticKey, v.bStatic, nullptr);
        n.setProperty (scopeEndLineKey, v.scopeEndLine, nullptr);

        juce::ValueTree modifiers (modifiersNode);

        // One property per modifier, named by its position: "public static" is stored as "0" =
        // public and "1" = static, which keeps the source order.
        for (int m = 0; m < v.typeModifiers.size(); ++m)
            modifiers.setProperty (juce::Identifier (juce::String (m)), v.typeModifiers[m], nullptr);

        // This must remain the first child of the variable's node, because loading takes child 0
        // without checking its type.
        n.appendChild (modifiers, nullptr);
        variableList.appendChild (n, nullptr);
    }

    node.appendChild (variableList, nullptr);

    juce::ValueTree childList (childrenNode);

    for (size_t i = 0; i < children.size(); ++i)
    {
        auto c = IndexNode ((int) i);
        // The child writes its own values and lists into the node, so nesting of any depth is
        // stored by the same code.
        children[i].SaveToValueTree (c);
        childList.appendChild (c, nullptr);
    }

    node.appendChild (childList, nullptr);
}

void TParsedClassInfo::LoadFromValueTree (const juce::ValueTree& node)
{
    // The lists are appended to below, so without this a record loaded twice would hold the
    // entries of both loads. The uuid is not in the node; the record keeps the one it has.
    Clear();

    name = node[nameKey].toString();
    jniName = node[jniNameKey].toString();
    fullyQualifiedName = node[fullyQualifiedNameKey].toString();
    returnType = node[returnTypeKey].toString();
    bIsClass = (bool) node[isClassKey];
    lineNumber = (int) node[lineNumberKey];
    startBracketLineNumber = (int) node[startBracketKey];
    endBracketLineNumber = (int) node[endBracketKey];

    // An id is taken only from binary data long enough to hold it.
    if (auto* bytes = node[classIDKey].getBinaryData(); bytes != nullptr && bytes->getSize() >= 8)
    {
        classID = 0;

        // From the highest byte down, each step makes room for the next: 02 01 00... gives 0x0102
        // again. The cast to an unsigned byte matters, since a negative char such as 0xff would
        // otherwise set all the higher bits of the id.
        for (int i = 8; --i >= 0;)
            classID = (classID << 8) | (juce::uint8) (*bytes)[i];
    }

    // A missing list gives an invalid tree, which has no children, so the loop does not run and
    // the list stays empty. The same holds for the two loops below.
    for (const auto& p : node.getChildWithName (parametersNode))
        parameters.add ({ p[typeKey].toString(), p[nameKey].toString() });

    for (const auto& n : node.getChildWithName (variablesNode))
    {
        // A new variable for each node, so nothing carries over from the one before; referenceID
        // stays 0.
        TVariable v;
        v.type = n[typeKey].toString();
        v.typeJNIname = n[typeJNINameKey].toString();
        v.typeFullyQualifiedName = n[typeFullyQualifiedNameKey].toString();
        v.name = n[nameKey].toString();
        v.parentClass = n[parentClassKey].toString();
        v.declarationLineNumber = (int) n[declarationLineKey];
        v.scopeEndLine = (int) n[scopeEndLineKey];
        v.bStatic = (bool) n[staticKey];

        // The modifiers are the properties "0", "1"... of the first child, whatever its type.
        const auto modifiers = n.getChild (0);

        // Reading stops at the first missing number, so a gap would end the list. A variable
        // without a modifiers node gives an invalid tree and no modifiers.
        for (int m = 0; modifiers.hasProperty (juce::Identifier (juce::String (m))); ++m)
            v.typeModifiers.add (modifiers[juce::Identifier (juce::String (m))].toString());

        variables.add (v);
    }

    for (const auto& c : node.getChildWithName (childrenNode))
    {
        // The new record is filled in place. It was default-constructed, so it has a fresh uuid
        // rather than the one its saved counterpart had.
        children.emplace_back().LoadFromValueTree (c);
    }
}
