#pragma once

#include "ParsedClassInfo.h"
#include "TokensPosition.h"

class CCodeEditorDebugLink;
struct TJDWPClassDetails;

/** Lines of a record's body that the variable scan jumps over: those of one child record. */
struct TSkipLines
{
    int startLine = -1;
    int endLine = -1;
};

/**
    Turns an editor's token lines into the outline of a Java source: its classes, interfaces,
    enums and methods with their lines, parameters and variables (TParsedClassInfo records),
    and answers questions about it: the class at a line, what a name or a chain of names refers
    to, which class a type names.

    It recognises declarations by fixed token patterns rather than by Java's grammar, and
    reports nothing: text that fits no pattern is passed over. Lookups that reach into the
    debugger's class information read it through debugComm; their callers hold its class-list
    lock. The parser itself takes no lock: it runs on its caller's thread, and the token lines
    and outlines it is given must not change meanwhile.

    A parser value is also a parse result: its classes, its id and whether a parse is pending.
*/
class CClassParser
{
public:
    CClassParser() = default;

    /** Takes over another result's classes, id and pending mark; the debugger link stays. */
    void CopyResultsFrom (const CClassParser& other);

    /** Outlines compare by their classes only. */
    bool operator== (const CClassParser& other) const;
    bool operator!= (const CClassParser& other) const { return ! operator== (other); }

    //==============================================================================
    // Parsing

    /** Replaces the classes by the outline of the token lines, logs the variable pass's time
        and, when the outline changed while the debugger runs, asks it to refresh. */
    void Parse (const juce::OwnedArray<CKorvaleCodeEditorLine>& lines, bool);

    /** Appends the classes and methods found from start up to endPosition (the "}" closing the
        body of the class named enclosingName; null at top level). */
    void RecursedParse (std::vector<TParsedClassInfo>& records, TTokensPosition start,
                        const juce::String& enclosingName, const TTokensPosition* endPosition);

    /** True when the identifier at position starts a method declaration with a body; fills
        parameters, when given, with the method's parameters. */
    bool TokenIsFunctionName (TTokensPosition position, juce::Array<TFunctionParm>* parameters) const;

    /** Fills the variables of a record and, first, of all its children. */
    void ParseVariables (const juce::OwnedArray<CKorvaleCodeEditorLine>& lines, TParsedClassInfo& record);

    /** Moves position past the skip areas it has reached; true when it moved. */
    static bool CheckPositionAgainstSkipAreas (TTokensPosition& position, int& skipIndex, int& nextSkipStart,
                                               const juce::Array<TSkipLines>& areas);

    /** Reads modifiers, then a type; false when the first token is word or no type follows. */
    bool ParseForType (TTokensPosition position, const juce::String& word, TVariable& variable,
                       TTokensPosition& typeEnd) const;

    /** True when the tokens at position form a type; typeText is its tokens joined, typeEnd its
        last token. depth is the nesting of type arguments, 0 for a type standing alone. */
    bool TokenIsType (TTokensPosition position, juce::String& typeText, TTokensPosition& typeEnd, int depth) const;

    /** The number of "[" "]" pairs after position; when not 0, end is the last token read. */
    int GetNumFollowingSquareBracketPairs (TTokensPosition position, TTokensPosition& end) const;

    //==============================================================================
    // Lookups (read only)

    /** The top-level record of classes that holds the line and the binary name of the innermost
        class holding it ("Outer$Inner", "Outer$Method1Local"); null and empty when none does. */
    std::pair<const TParsedClassInfo*, juce::String> GetClassName (int line,
                                                                   const std::vector<TParsedClassInfo>& records) const;

    /** Collects the names of a dotted chain (a.b.c) that ends at position (startAtPosition) or
        at the meaningful token before it, leftmost first; false when there is none. */
    bool ScanForParentObject (TTokensPosition position, juce::StringArray& names, bool startAtPosition) const;

    /** Finds a variable or parameter named name declared in record or its children whose scope
        holds the line (-1: any line); typeFilter, when not empty, must equal its type. */
    bool FindMatchingVariable (const TParsedClassInfo& record, const juce::String& name, const juce::String& typeFilter,
                               int line, TFullVariableInfo& result) const;

    /** The declaration a name at a position refers to, following the chain of names before it;
        chain receives the records passed through, names the chain. */
    bool FindMatchingVariable (const juce::String& name, const juce::String& typeFilter, int line,
                               TFullVariableInfo& result, const TTokensPosition& position,
                               juce::Array<TParsedClassInfo>& chain, juce::StringArray& names) const;

    /** Depth first from record (method bodies included): the first class named name. */
    bool FindClassWithName (const TParsedClassInfo& record, const juce::String& name, TParsedClassInfo& result) const;
    bool GetClassInfoByName (const TParsedClassInfo& record, const juce::String& name, TParsedClassInfo& result) const;

    /** The class a type name (or a debugger id, when not blank) names: in the outline by simple
        name, else in the debugger's class information by id, then by JNI signature. */
    bool FindClassWithName (const juce::String& typeName, const juce::uint64* id, TParsedClassInfo& result) const;

    /** True when the body of a class in record (deepest first) holds the line: classResult is
        that class and methodResult its method whose body holds the line (untouched when none). */
    bool GetClassAtLineNumber (int line, const TParsedClassInfo& record, TParsedClassInfo& classResult,
                               TParsedClassInfo& methodResult) const;

    /** The same without copies: the class and its method (null when none) inside record; both
        null when no class holds the line. */
    std::pair<const TParsedClassInfo*, const TParsedClassInfo*>
    FindClassAtLineNumber (int line, const TParsedClassInfo& record) const;

    /** The class of the first name of a chain, through the type of a variable of that name in
        the method (in scope at the line, -1: any) or the class; an empty chain gives the class. */
    bool ResolveParentListToClass (int line, const juce::StringArray& names, const TParsedClassInfo& classRecord,
                                   const TParsedClassInfo& methodRecord, TParsedClassInfo& result) const;

    /** The class of a variable's type: through its JNI type name once the debugger has told it,
        else through the type as written, in the outline, among the API classes or, through the
        source's imports, among the Java runtime's classes. */
    bool FindClassOfVariable (const TVariable& variable, TParsedClassInfo& result) const;

    //==============================================================================
    // The debugger's class details

    /** Writes the JNI types and ids of details into record's variables, its nested classes'
        (found by id in the debugger's lists) and its methods' locals. */
    static void OnDebugBrowseInfoUpdatedInternal (CCodeEditorDebugLink& debugComm, TParsedClassInfo* record,
                                                  const TJDWPClassDetails* details);

    /** Carries the JNI names, ids, return types and variable JNI types that an earlier outline
        learnt over to the matching records of a new one. */
    static void CopyJNIStuffInternal (TParsedClassInfo& target, const TParsedClassInfo* targetParent,
                                      const TParsedClassInfo& source, const TParsedClassInfo* sourceParent);

    /** The record of another outline that corresponds to target by names and kinds along the
        parent chain, and the record holding it; first null when none does. */
    static std::pair<const TParsedClassInfo*, const TParsedClassInfo*>
    GetMatchingClassInfo (const TParsedClassInfo& target, const TParsedClassInfo* targetParent,
                          const TParsedClassInfo& candidate, const TParsedClassInfo* candidateParent);

    /** An 8-byte debugger id as the outline holds it: the bytes taken least significant first. */
    static juce::uint64 IDFromBytes (const juce::uint8* bytes) noexcept;

    //==============================================================================
    /** The top-level records of the last parse, in source order. */
    std::vector<TParsedClassInfo> classes;

    /** The imports of the last parse as written, "java.util.*" or "java.util.ArrayList"; static imports are left out.
     */
    juce::StringArray imports;

    juce::Uuid uuid;

    /** Set until a parse has run. */
    bool bParsePending = true;

    /** Not owned; may be null. */
    CCodeEditorDebugLink* debugComm = nullptr;

private:
    bool TryClassDeclaration (std::vector<TParsedClassInfo>& records, TTokensPosition& current,
                              const TTokensPosition* endPosition, bool& endOfBody);
    bool TryMethodDeclaration (std::vector<TParsedClassInfo>& records, TTokensPosition& current,
                               const juce::String& enclosingName, const TTokensPosition* endPosition, bool& endOfBody);
    /** Takes the record whose body opens at the position: reads to its closing brace (a method's
        body passes over string tokens), parses the body's declarations inside enclosingName and
        moves current past it. False when the body does not close, or closes past the end position
        (which sets endOfBody). */
    bool RecordBody (std::vector<TParsedClassInfo>& records, TParsedClassInfo record, TTokensPosition& current,
                     TTokensPosition position, bool skipStrings, const juce::String& enclosingName,
                     const TTokensPosition* endPosition, bool& endOfBody);
    bool ReadClassHeader (TTokensPosition& position) const;
    bool ReadTypeParameters (TTokensPosition& position) const;

    void ReadImports (const juce::OwnedArray<CKorvaleCodeEditorLine>& lines);

    void ScanRecordVariables (TParsedClassInfo& record, TTokensPosition pos, const juce::Array<TSkipLines>& areas);
    int FindScopeEnd (TTokensPosition position) const;

    /** The first details in the debugger's local then permanent list that match. */
    const TJDWPClassDetails* FindDetails (const std::function<bool (const TJDWPClassDetails&)>& matches) const;
};
