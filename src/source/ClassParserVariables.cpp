// The class parser's variable pass: fields of classes and locals of methods, with their scopes.
#include "ClassParser.h"
#include "designer_ui/mdUtilities.h"

namespace
{
using Token = juce::CPlusPlusCodeTokeniser;

juce::String TrimmedText (const SyntaxToken& token)
{
    return token.text.trim();
}

bool IsBracketToken (const SyntaxToken& token, const char* bracket)
{
    return token.tokenType == Token::tokenType_bracket && TrimmedText (token) == bracket;
}

bool IsModifierWord (const juce::String& word)
{
    static const juce::StringArray modifiers{ "static", "public",   "private",   "default",  "final",
                                              "native", "volatile", "transient", "synthetic" };
    // The comparison is case sensitive, and the list is built once, on the first call.
    return modifiers.contains (word);
}

/** A literal, or a name chain (a.b.c) followed directly by ",", ";", "(" or "[". */
bool InitializerQualifies (TTokensPosition position, const SyntaxToken& first)
{
    // A literal qualifies without a look at what follows it.
    if (first.tokenType == Token::tokenType_integer || first.tokenType == Token::tokenType_float ||
        first.tokenType == Token::tokenType_string)
        return true;

    if (first.tokenType != Token::tokenType_identifier)
        return false;

    SyntaxToken token;

    for (;;)
    {
        if (! position.IncrementToNextMeaningfulToken (token))
            return false;

        const auto text = TrimmedText (token);

        // The first token that is not a dot decides: "a.b.c(" qualifies, "a + b" does not.
        if (text != ".")
            return text == "," || text == ";" || text == "(" || text == "[";

        if (! position.IncrementToNextMeaningfulToken (token) || token.tokenType != Token::tokenType_identifier)
            return false;
    }
}
} // namespace

// Handles the children first, then scans this record's body with the children's lines left out, so
// that their variables are not credited to the parent. Variables are appended without emptying the
// list, so a second run over the same record would add them again.
void CClassParser::ParseVariables (const juce::OwnedArray<CKorvaleCodeEditorLine>& lines, TParsedClassInfo& record)
{
    for (auto& child : record.children)
        ParseVariables (lines, child);

    juce::Array<TSkipLines> areas;

    for (auto& child : record.children)
        areas.add ({ child.lineNumber, child.endBracketLineNumber });

    // The skip check only moves forward and compares with the next start line, so the areas must
    // be in order of their start.
    if (areas.size() >= 2)
        std::stable_sort (areas.begin(), areas.end(),
                          [] (const TSkipLines& a, const TSkipLines& b) { return a.startLine < b.startLine; });

    // A negative line means the record has no body to scan; its children have been parsed by now.
    if (record.startBracketLineNumber < 0)
        return;

    TTokensPosition position (record.startBracketLineNumber, 0, &lines);
    SyntaxToken token;

    if (! position.GetToken (token))
        return;

    // The scan starts after the first "{" of the body's opening line.
    while (! IsBracketToken (token, "{"))
        if (! position.IncrementToken (token))
            return;

    ScanRecordVariables (record, position, areas);
}

// Every candidate is read as type, name and following token, then any initializer. The work is
// done on p, a copy of pos. Giving up without storing p back makes the next pass start just one
// token further on.
void CClassParser::ScanRecordVariables (TParsedClassInfo& record, TTokensPosition pos,
                                        const juce::Array<TSkipLines>& areas)
{
    // An index of -1 means that no area is left to skip.
    int skipIndex = areas.isEmpty() ? -1 : 0;
    int nextSkipStart = areas.isEmpty() ? -1 : areas.getReference (0).startLine;
    const auto lastLine = record.endBracketLineNumber;

    // A declaration of several names ("int a, b;") hands its type on to the next candidate.
    bool continuation = false;
    juce::String continuedType;
    SyntaxToken token;

    // A skip moves the position and also advances the shared area index. The moved copy must
    // therefore be stored in pos, or pos would stay inside an area that already counts as passed.
    auto skipped = [&] (TTokensPosition& p)
    { return CheckPositionAgainstSkipAreas (p, skipIndex, nextSkipStart, areas); };

    // Each pass of the loop is one candidate declaration; "continue" gives up on it.
    for (;;)
    {
        if (! pos.IncrementToNextMeaningfulNonStringToken (token) || pos.lineIndex > lastLine)
            return;

        auto p = pos;

        if (skipped (p))
            pos = p;

        // The flag is read and cleared in one step, so a failed candidate cannot pass its type on
        // to the one after.
        const auto continues = std::exchange (continuation, false);
        TVariable variable;
        TTokensPosition typeEnd;

        if (continues)
            variable.type = continuedType;
        else if (! ParseForType (p, record.name, variable, typeEnd))
            continue;

        if (p.lineIndex > lastLine)
            return;

        if (skipped (p))
        {
            pos = p;
            continue;
        }

        if (! continues)
        {
            // typeEnd stands on the last token of the type, so the next token is the name. In a
            // continued declaration p is already on the name.
            p = typeEnd;

            if (! p.IncrementToNextMeaningfulNonStringToken (token))
                return;
        }
        else if (! p.GetToken (token))
        {
            continue;
        }

        const auto name = TrimmedText (token);

        if (token.tokenType != Token::tokenType_identifier || name.isEmpty() || ! IsValidJavaVariableName (name))
            continue;

        const auto declarationLine = p.lineIndex;

        if (skipped (p))
        {
            pos = p;
            continue;
        }

        if (! p.IncrementToNextMeaningfulNonStringToken (token))
            continue;

        if (skipped (p))
        {
            pos = p;
            continue;
        }

        if (p.lineIndex > lastLine)
            return;

        const auto follower = TrimmedText (token);

        // Only these three followers make a declaration; "name(" is a method or a call and is
        // passed over.
        if (follower != ";" && follower != "=" && follower != ",")
            continue;

        variable.name = name;
        variable.declarationLineNumber = declarationLine;

        // A field belongs to its class and gets no scope end; a local reaches to the end of the
        // block it is declared in.
        if (record.bIsClass)
            variable.parentClass = record.name;
        else
            variable.scopeEndLine = FindScopeEnd (p);

        // Added before the initializer is read, so the variable is kept even if the text ends in
        // the middle of it.
        record.variables.add (variable);

        if (follower == ",")
        {
            continuedType = variable.type;
            continuation = true;
            pos = p;
            continue;
        }

        if (follower == ";")
        {
            pos = p;
            continue;
        }

        // The initializer after "=".
        if (! p.IncrementToNextMeaningfulToken (token))
            return;

        if (TrimmedText (token) == "new")
        {
            if (! p.IncrementToNextMeaningfulToken (token))
                return;

            // pos has not moved, so the scan resumes right after the declaration's first token.
            if (token.tokenType != Token::tokenType_identifier && ! token.IsNativeType())
                continue;

            // The creation ends at the first "," or ";", at any nesting.
            for (;;)
            {
                if (! p.IncrementToNextMeaningfulToken (token))
                    return;

                const auto text = TrimmedText (token);

                if (text == "," || text == ";")
                    break;
            }
        }
        else if (InitializerQualifies (p, token))
        {
            if (! p.IncrementToNextMeaningfulToken (token))
                return;
        }
        else
        {
            // Other initializers are not read as a whole; the search for declarations goes on
            // behind their first token.
            pos = p;
            continue;
        }

        // In "int a = 5, b;" the token after 5 is the comma, so b is read next with the type int.
        if (TrimmedText (token) == ",")
        {
            continuedType = variable.type;
            continuation = true;
        }

        pos = p;
    }
}

// Starts inside the block, so the first "}" without a "{" of its own ends the scope. In "int a; if
// (x) { } }" the inner pair takes the depth to 1 and back to 0, and the last bracket gives the
// line. Without a closing bracket the result is -1.
int CClassParser::FindScopeEnd (TTokensPosition position) const
{
    SyntaxToken token;
    int depth = 0;

    while (position.IncrementToNextMeaningfulNonStringToken (token))
    {
        if (IsBracketToken (token, "{"))
            ++depth;
        else if (IsBracketToken (token, "}") && depth-- == 0)
            return position.lineIndex;
    }

    return -1;
}

// Moves a position that has reached the next area to the first token of the line after it, and
// returns whether it moved. One index serves the whole scan because positions only go forward.
bool CClassParser::CheckPositionAgainstSkipAreas (TTokensPosition& position, int& skipIndex, int& nextSkipStart,
                                                  const juce::Array<TSkipLines>& areas)
{
    if (skipIndex < 0 || position.lineIndex < nextSkipStart)
        return false;

    auto lineHasTokens = [&position] (int line)
    {
        if (position.lines == nullptr || ! juce::isPositiveAndBelow (line, position.lines->size()))
            return false;

        auto* l = position.lines->getUnchecked (line);
        return l != nullptr && ! l->tokens.isEmpty();
    };

    int candidateLine = -1;

    for (;;)
    {
        const auto endLine = areas.getReference (skipIndex).endLine;

        if (++skipIndex >= areas.size())
            skipIndex = -1;

        nextSkipStart = skipIndex >= 0 ? areas.getReference (skipIndex).startLine : -1;
        candidateLine = endLine + 1;

        // Areas that start on or before the line after this one are passed in the same move.
        if (! (lineHasTokens (candidateLine) && skipIndex >= 0 && nextSkipStart <= candidateLine))
            break;
    }

    // The rest of the area's last line is passed too. The new line may lie beyond the record, so
    // the caller has to compare it with the record's last line.
    position.lineIndex = candidateLine;
    position.tokenIndex = 0;
    return true;
}

// Reads modifiers and a type from a copy of the position. typeEnd is set only on success, but
// modifiers may already have been added on failure, so the variable should then be dropped.
bool CClassParser::ParseForType (TTokensPosition position, const juce::String& word, TVariable& variable,
                                 TTokensPosition& typeEnd) const
{
    SyntaxToken token;

    if (! position.GetToken (token))
        return false;

    auto text = TrimmedText (token);

    // The caller passes the record's name here, which keeps a constructor "Foo(" in class Foo from
    // being read as a type.
    if (text.isNotEmpty() && text == word)
        return false;

    // "private static final int" stores three modifiers, sets bStatic and leaves the position on
    // "int", where the type has to begin.
    while (IsModifierWord (text))
    {
        variable.typeModifiers.add (text);

        if (text == "static")
            variable.bStatic = true;

        if (! position.IncrementToNextMeaningfulToken (token) || token.tokenType == Token::tokenType_string)
            return false;

        text = TrimmedText (token);
    }

    juce::String typeText;
    TTokensPosition end;

    if (! TokenIsType (position, typeText, end, 0))
        return false;

    variable.type = typeText;
    typeEnd = end;
    return true;
}
