#pragma once

#include "source/ParsedClassInfo.h"
#include "source/TokensPosition.h"

class CCodeEditorDebugLink;

/**
    What the code editor asks of the Java class parser: an outline of the token lines and
    the declaration a name refers to. The outline walks are shared by every parser.
*/
class CCodeEditorClassParser
{
public:
    virtual ~CCodeEditorClassParser() = default;

    /** Rebuilds the classes from an editor's token lines, with a new parse id. */
    virtual void Parse (const juce::OwnedArray<CKorvaleCodeEditorLine>& lines, bool) = 0;

    /** Finds the declaration a name at a position refers to; the chains receive the classes
        and names of a dotted chain before it (empty for a plain name). */
    virtual bool FindMatchingVariable (const juce::String& name, const juce::String& text, int line,
                                       TFullVariableInfo& result, const TTokensPosition& position,
                                       juce::Array<TParsedClassInfo>& classChain, juce::StringArray& nameChain) = 0;

    /** True when the line lies in the body of cls or a nested class; outClass is the innermost
        such class and outMethod its method child holding the line (untouched when none). */
    static bool GetClassAtLineNumber (int line, const TParsedClassInfo& cls, TParsedClassInfo& outClass,
                                      TParsedClassInfo& outMethod);

    /** Depth-first search of top and its nested classes for a class of that name. */
    static bool GetClassInfoByName (const TParsedClassInfo& top, const juce::String& name, TParsedClassInfo& out);

    /** Copies JNI names and type ids of an earlier outline of the same class into a new one. */
    static void CopyJNIStuffInternal (TParsedClassInfo& to, const TParsedClassInfo* toParent, TParsedClassInfo& from,
                                      TParsedClassInfo* fromParent);

    juce::Array<TParsedClassInfo> parsedClasses;
    juce::Uuid parseID;
    bool bUnparsed = true;
    CCodeEditorDebugLink* debugComm = nullptr;
};
