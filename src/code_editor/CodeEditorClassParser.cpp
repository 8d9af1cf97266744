/*
 * Answers questions about a class outline, a tree whose nodes are classes or methods, by recursing
 * through the class nodes. Two searches copy the node they find to the caller; the third walk
 * takes two outlines in step and carries debugger data from the older to the newer.
 */
#include "CodeEditorClassParser.h"

bool CCodeEditorClassParser::GetClassAtLineNumber (int line, const TParsedClassInfo& cls, TParsedClassInfo& outClass,
                                                   TParsedClassInfo& outMethod)
{
    if (!cls.bIsClass || line < cls.startBracketLineNumber || line > cls.endBracketLineNumber)
        return false;

    for (auto& child : cls.children)
        if (child.bIsClass && GetClassAtLineNumber (line, child, outClass, outMethod))
            return true;

    outClass = cls;

    for (auto& child : cls.children)
    {
        if (!child.bIsClass && line >= child.startBracketLineNumber && line <= child.endBracketLineNumber)
        {
            outMethod = child;
            break;
        }
    }

    return true;
}

bool CCodeEditorClassParser::GetClassInfoByName (const TParsedClassInfo& top, const juce::String& name,
                                                 TParsedClassInfo& out)
{
    if (top.bIsClass && top.name == name)
    {
        out = top;
        return true;
    }

    for (auto& child : top.children)
        if (child.bIsClass && GetClassInfoByName (child, name, out))
            return true;

    return false;
}

void CCodeEditorClassParser::CopyJNIStuffInternal (TParsedClassInfo& to, const TParsedClassInfo*,
                                                   TParsedClassInfo& from, TParsedClassInfo*)
{
    if (to.name != from.name)
        return;

    // Only blank fields are filled, so a value the new outline already holds is kept.
    if (to.jniName.isEmpty())
        to.jniName = from.jniName;

    if (to.fullyQualifiedName.isEmpty())
        to.fullyQualifiedName = from.fullyQualifiedName;

    if (to.referenceTypeID == 0)
        to.referenceTypeID = from.referenceTypeID;

    for (auto& toChild : to.children)
        for (auto& fromChild : from.children)
            if (toChild.bIsClass && fromChild.bIsClass && toChild.name == fromChild.name)
                CopyJNIStuffInternal (toChild, &to, fromChild, &from);
}
