// The class parser's structure pass (classes, methods and their parameters) and its type reader.
#include "ClassParser.h"
#include "code_editor/CodeEditorGlobals.h"
#include "designer_ui/mdUtilities.h"
#include "prefs/LogLine.h"

namespace
{
using Token = juce::CPlusPlusCodeTokeniser;

// Token text can carry surrounding white space, so the comparisons in this parser go through this
// trimmed copy.
juce::String Trimmed (const SyntaxToken& token)
{
    return token.text.trim();
}

// Checks the token type as well as the text, so a brace inside a comment or string literal does
// not count as structure.
bool IsBracket (const SyntaxToken& token, const char* bracket)
{
    return token.tokenType == Token::tokenType_bracket && Trimmed (token) == bracket;
}

bool IsKeyword (const SyntaxToken& token, const char* word)
{
    return token.tokenType == Token::tokenType_keyword && Trimmed (token) == word;
}

bool IsString (const SyntaxToken& token)
{
    return token.tokenType == Token::tokenType_string;
}

// Both checks are needed: the tokeniser's identifier type alone does not settle that the text is
// usable as a Java name.
bool IsValidIdentifier (const SyntaxToken& token)
{
    return token.tokenType == Token::tokenType_identifier && IsValidJavaVariableName (Trimmed (token));
}

/** From an opening "{" (exclusive), the position of the "}" that closes it; bracket tokens are
    counted among the tokens the step function passes. */
template <typename Step> bool FindClosingBrace (TTokensPosition& position, Step step)
{
    SyntaxToken token;
    int depth = 0;

    while ((position.*step) (token))
    {
        // The depth test runs before its decrement. For a body "{ { } }" entered after its first
        // brace, the inner "{" makes depth 1, the inner "}" brings it back to 0, and the next "}"
        // finds 0 and ends the search with position on it.
        if (IsBracket (token, "{"))
            ++depth;
        else if (IsBracket (token, "}") && depth-- == 0)
            return true;
    }

    return false;
}
} // namespace

//==============================================================================
void CClassParser::CopyResultsFrom (const CClassParser& other)
{
    classes = other.classes;
    // Imports travel with the classes because the lookup of a variable's class resolves type names
    // through them.
    imports = other.imports;
    uuid = other.uuid;
    bParsePending = other.bParsePending;
}

bool CClassParser::operator== (const CClassParser& other) const
{
    return classes == other.classes;
}

void CClassParser::Parse (const juce::OwnedArray<CKorvaleCodeEditorLine>& lines, bool)
{
    // The old outline is kept for the comparison at the end. The clear that follows puts the
    // moved-from vector into a known empty state before records are appended.
    auto previous = std::move (classes);
    classes.clear();

    // An empty enclosing name and a null end position mean the top level: the scan runs to the end
    // of the text and has no class name to match constructors against.
    RecursedParse (classes, TTokensPosition (0, 0, &lines), {}, nullptr);
    ReadImports (lines);

    // The timing covers the variable pass alone. That pass must follow the structure pass, since
    // it fills the records made there and jumps over the lines of child records.
    const auto start = juce::Time::getMillisecondCounter();

    for (auto& record : classes)
        ParseVariables (lines, record);

    const auto elapsed = juce::Time::getMillisecondCounter() - start;
    // Calling front() on an empty vector is undefined, so a source without classes is logged as
    // having 0 children.
    const auto mainChildren = classes.empty() ? 0 : (int) classes.front().children.size();
    WriteLogLine ("ParseVariables took " + juce::String (elapsed) + " ms, main class has " +
                  juce::String (mainChildren) + " children");

    bParsePending = false;

    // The pending mark is already cleared here, so code reached through this call sees a finished
    // parse. The comparison comes after the variable pass, and an unchanged outline spares the
    // debugger a refresh.
    if (classes != previous && debugComm != nullptr && debugComm->IsDebuggerRunning())
        debugComm->UpdateDebuggerBrowseInformation();
}

void CClassParser::ReadImports (const juce::OwnedArray<CKorvaleCodeEditorLine>& lines)
{
    imports.clear();
    TTokensPosition position (0, 0, &lines);
    SyntaxToken token;

    // The token at the very start may be white space or a comment, so it is read first and skipped
    // if needed. Starting with an increment would miss an import standing at position 0. An empty
    // text leaves the list empty.
    if (! position.GetToken (token) ||
        (! TTokensPosition::IsMeaningful (token) && ! position.IncrementToNextMeaningfulToken (token)))
        return;

    // Imports stand before every type declaration: the first brace ends the search.
    do
    {
        if (IsBracket (token, "{"))
            return;

        // In a do-while loop, continue jumps to the condition, so this still advances to the next
        // meaningful token.
        if (! IsKeyword (token, "import"))
            continue;

        juce::String name;
        auto isStatic = false;

        // Joining the trimmed tokens drops inner spacing: "import java.util . * ;" gives
        // "java.util.*". The position stops on the ";", and the outer loop moves on from there.
        while (position.IncrementToNextMeaningfulToken (token) && Trimmed (token) != ";")
        {
            if (IsKeyword (token, "static"))
                isStatic = true;
            else
                name << Trimmed (token);
        }

        if (! isStatic && name.isNotEmpty())
            imports.add (name);
    } while (position.IncrementToNextMeaningfulToken (token));
}

void CClassParser::RecursedParse (std::vector<TParsedClassInfo>& records, TTokensPosition start,
                                  const juce::String& enclosingName, const TTokensPosition* endPosition)
{
    auto current = start;
    SyntaxToken token;

    // The token at start is examined itself rather than stepped over, so callers must pass the
    // first token of interest, not the brace before it.
    if (! current.GetToken (token))
        return;

    for (;;)
    {
        if (endPosition != nullptr && current.IsPast (*endPosition))
            return;

        bool recorded = false, endOfBody = false;
        const auto text = Trimmed (token);

        // Declarations introduced by a keyword are tried first. When this succeeds, current stands
        // on the closing brace of the body, and the increment at the foot of the loop steps past
        // it.
        if (token.tokenType == Token::tokenType_keyword && (text == "class" || text == "enum" || text == "interface"))
            recorded = TryClassDeclaration (records, current, endPosition, endOfBody);

        if (endOfBody)
            return;

        // Keywords are let through as well as identifiers because a return type may be a native
        // type such as "void". Other keywords, such as modifiers, fail the type test without
        // moving current, and the scan goes on to the next token.
        if (! recorded &&
            (token.tokenType == Token::tokenType_keyword || token.tokenType == Token::tokenType_identifier))
        {
            TryMethodDeclaration (records, current, enclosingName, endPosition, endOfBody);

            if (endOfBody)
                return;
        }

        if (! current.IncrementToNextMeaningfulToken (token))
            return;
    }
}

bool CClassParser::TryClassDeclaration (std::vector<TParsedClassInfo>& records, TTokensPosition& current,
                                        const TTokensPosition* endPosition, bool& endOfBody)
{
    // Works on a copy, so a failed attempt leaves current on the keyword and the caller can carry
    // on from there.
    auto position = current;
    SyntaxToken token;

    if (! position.IncrementToNextMeaningfulToken (token) || ! IsValidIdentifier (token))
        return false;

    TParsedClassInfo record;
    record.name = Trimmed (token);
    record.bIsClass = true;
    // The line of the keyword itself, which may differ from that of the name or of modifiers
    // written above it.
    record.lineNumber = current.lineIndex;

    // On success the position stands on the "{", which is where RecordBody expects it.
    if (! ReadClassHeader (position))
        return false;

    // The name is copied first because the record is moved in the same call; a reference to
    // record.name would then refer to a moved-from string.
    const auto name = record.name;
    return RecordBody (records, std::move (record), current, position, false, name, endPosition, endOfBody);
}

bool CClassParser::RecordBody (std::vector<TParsedClassInfo>& records, TParsedClassInfo record,
                               TTokensPosition& current, TTokensPosition position, bool skipStrings,
                               const juce::String& enclosingName, const TTokensPosition* endPosition, bool& endOfBody)
{
    record.startBracketLineNumber = position.lineIndex;
    // The search for the closing brace moves position, so the opening brace is remembered for the
    // second pass over the body.
    const auto bodyStart = position;
    const bool closed = skipStrings
                            ? FindClosingBrace (position, &TTokensPosition::IncrementToNextMeaningfulNonStringToken)
                            : FindClosingBrace (position, &TTokensPosition::IncrementToNextMeaningfulToken);

    // An unclosed body, common while text is being typed, gives no record and does not set
    // endOfBody. The caller goes on scanning after the keyword or name, so closed classes inside
    // the body can still be recorded, one level further out.
    if (! closed)
        return false;

    record.endBracketLineNumber = position.lineIndex;

    if (endPosition != nullptr && position.IsPast (*endPosition))
    {
        endOfBody = true;
        return false;
    }

    auto first = bodyStart;
    SyntaxToken token;

    // For an empty body "{}" this first token is the closing brace itself, which starts no
    // declaration, so the nested scan ends without adding children.
    if (first.IncrementToNextMeaningfulToken (token))
        RecursedParse (record.children, first, enclosingName, &position);

    // The record is appended after its children are complete. The nested scan fills
    // record.children rather than records, so no reference into a growing vector is held.
    records.push_back (std::move (record));
    // Moving current to the closing brace keeps the caller from scanning the body a second time
    // and listing its declarations as siblings.
    current = position;
    return true;
}

bool CClassParser::ReadClassHeader (TTokensPosition& position) const
{
    // 0 after the name, 1 after its type parameters, 2 after "extends", "implements" or ",",
    // 3 after a qualified name or type arguments, 4 after ".", 5 after a simple type name.
    int state = 0;
    SyntaxToken token;

    // For "Knob<T> extends Base implements Shown, ui.Part {" the states run 0, 1 after "<T>", 2, 5
    // at Base, 2, 5 at Shown, 2 at the comma, 5 at ui, 4 at the dot, 3 at Part, and the "{"
    // returns true.
    while (position.IncrementToNextMeaningfulToken (token))
    {
        const auto text = Trimmed (token);
        const auto extendsOrImplements = IsKeyword (token, "extends") || IsKeyword (token, "implements");

        switch (state)
        {
            case 0:
            case 1:
                if (extendsOrImplements)
                    state = 2;
                else if (IsString (token))
                    return false;
                else if (IsBracket (token, "{"))
                    return true;
                else if (state == 0 && text == "<" && ReadTypeParameters (position))
                    state = 1;
                else
                    return false;
                break;

            case 2:
                if (! IsValidIdentifier (token))
                    return false;

                state = 5;
                break;

            case 3:
            case 5:
                if (IsString (token))
                    return false;

                if (IsBracket (token, "{"))
                    return true;

                if (extendsOrImplements || text == ",")
                    state = 2;
                else if (text == ".")
                    state = 4;
                else if (state == 5 && text == "<" && ReadTypeParameters (position))
                    state = 3;
                else
                    return false;
                break;

            case 4:
                if (! IsValidIdentifier (token))
                    return false;

                state = 3;
                break;

            default:
                return false;
        }
    }

    // The text ended before an opening brace, so there is no body to record.
    return false;
}

bool CClassParser::ReadTypeParameters (TTokensPosition& position) const
{
    // The list is read as the type that the name before the "<" starts; it must end at ">".
    auto name = position;
    SyntaxToken token;

    // TokenIsType starts from a name, so the reader steps back from "<" to the name before it. For
    // "Pair<A, B> {" it reads the whole of "Pair<A,B>" and ends on the ">".
    if (! name.DecrementToNextMeaningfulToken (token))
        return false;

    TVariable scratch;
    TTokensPosition typeEnd;

    if (! ParseForType (name, {}, scratch, typeEnd) || ! typeEnd.GetToken (token) || Trimmed (token) != ">")
        return false;

    // Written on success alone, so a failed read leaves the caller on the "<".
    position = typeEnd;
    return true;
}

bool CClassParser::TryMethodDeclaration (std::vector<TParsedClassInfo>& records, TTokensPosition& current,
                                         const juce::String& enclosingName, const TTokensPosition* endPosition,
                                         bool& endOfBody)
{
    TParsedClassInfo record;
    SyntaxToken token;
    current.GetToken (token);

    // A constructor has no return type.
    if (Trimmed (token) != enclosingName)
    {
        juce::String typeText;
        TTokensPosition typeEnd;

        // TokenIsType looks one token ahead, so an identifier passes here when what follows fits a
        // type, as in "Knob k". A plain call such as "run(" fails on the bracket.
        if (! TokenIsType (current, typeText, typeEnd, 0))
            return false;

        if (endPosition != nullptr && typeEnd.IsPast (*endPosition))
        {
            endOfBody = true;
            return false;
        }

        record.returnType = typeText;
        record.lineNumber = current.lineIndex;
        // This moves the caller's position even if the method test below fails. In "int count =
        // 5;" current goes to "count", the test finds no "(", and scanning resumes at "=", so
        // "count" is not tried as a type.
        current = typeEnd;

        if (! current.IncrementToNextMeaningfulToken (token))
        {
            endOfBody = true;
            return false;
        }
    }

    // The parameters are filled in place as a side effect of the test; on failure the whole local
    // record is dropped.
    if (token.tokenType != Token::tokenType_identifier || ! TokenIsFunctionName (current, &record.parameters))
        return false;

    // A constructor still has no line here, as the branch above that sets one is skipped for it;
    // it takes the line of its name.
    if (record.lineNumber < 0)
        record.lineNumber = current.lineIndex;

    record.name = Trimmed (token);

    auto position = current;

    // TokenIsFunctionName has already checked that just a parameter list and an optional throws
    // clause stand before the body, so the first "{" after the name is the one that opens it.
    do
    {
        if (! position.IncrementToken (token))
            return false;
    } while (! IsBracket (token, "{"));

    // The enclosing name passed on is the class's, not the method's, so the scan of the body still
    // compares constructor names against the class.
    return RecordBody (records, std::move (record), current, position, true, enclosingName, endPosition, endOfBody);
}

bool CClassParser::TokenIsFunctionName (TTokensPosition position, juce::Array<TFunctionParm>* parameters) const
{
    // Cleared up front, so a failure before the list is reached leaves no parameters from an
    // earlier call.
    if (parameters != nullptr)
        parameters->clear();

    SyntaxToken token;

    if (! position.GetToken (token) || token.tokenType != Token::tokenType_identifier || Trimmed (token).isEmpty())
        return false;

    auto p = position;

    if (! p.IncrementToNextMeaningfulToken (token) || IsString (token) || Trimmed (token) != "(")
        return false;

    // 0 first parameter or empty list, 1 name, 2 after a parameter, 3 next parameter.
    auto failList = [parameters]
    {
        if (parameters != nullptr)
            parameters->clear();

        return false;
    };

    int state = 0;
    TFunctionParm parameter;

    // For "(int a, String[] b)" the states run 0, 1 at int, 2 at a, 3 at the comma, 1 after
    // "String[]", 2 at b, and ")" ends the list. State 3 does not accept ")", so a list ending in
    // a comma fails.
    for (bool listEnded = false; ! listEnded;)
    {
        if (! p.IncrementToNextMeaningfulToken (token))
            return failList();

        switch (state)
        {
            case 0:
            case 3:
                if (state == 0 && IsBracket (token, ")"))
                {
                    listEnded = true;
                    break;
                }

                // The same p is input and output. That works because the position is taken by
                // value and the result is written on success only. In a call such as "run(a, b)"
                // the "a" followed by a comma is no type at depth 0, so calls fail here.
                if (! TokenIsType (p, parameter.type, p, 0))
                    return failList();

                state = 1;
                break;

            case 1:
            {
                if (token.tokenType != Token::tokenType_identifier)
                    return failList();

                parameter.name = Trimmed (token);
                TTokensPosition pairsEnd;

                // Brackets after the name belong to the type too: "int[] a[]" is stored as type
                // "int[][]" with the name "a". The position moves only when pairs were found, as
                // pairsEnd is unset otherwise.
                if (const auto pairs = GetNumFollowingSquareBracketPairs (p, pairsEnd); pairs > 0)
                {
                    parameter.type << juce::String::repeatedString ("[]", pairs);
                    p = pairsEnd;
                }

                if (parameters != nullptr)
                    parameters->add (parameter);

                state = 2;
                break;
            }

            case 2:
                if (IsString (token))
                    return failList();

                if (IsBracket (token, ")"))
                    listEnded = true;
                else if (Trimmed (token) == ",")
                    state = 3;
                else
                    return failList();
                break;

            default:
                return failList();
        }
    }

    // A body, after an optional list of the exceptions thrown.
    if (! p.IncrementToNextMeaningfulToken (token))
        return false;

    if (IsBracket (token, "{"))
        return true;

    // A declaration ending in ";" stops here, so methods without a body are not recorded. From
    // this point a false result leaves the collected parameters in the array, unlike failList, so
    // callers must test the result before using them.
    if (! IsKeyword (token, "throws"))
        return false;

    for (;;)
    {
        if (! p.IncrementToNextMeaningfulToken (token) || token.tokenType != Token::tokenType_identifier)
            return false;

        if (! p.IncrementToNextMeaningfulToken (token))
            return false;

        if (IsBracket (token, "{"))
            return true;

        if (IsString (token) || Trimmed (token) != ",")
            return false;
    }
}

//==============================================================================
bool CClassParser::TokenIsType (TTokensPosition position, juce::String& typeText, TTokensPosition& typeEnd,
                                int depth) const
{
    SyntaxToken token;

    if (! position.GetToken (token))
        return false;

    // Appends "[]" for each bracket pair after end and moves end to the last "]".
    auto addArrayPairs = [this] (juce::String& text, TTokensPosition& end)
    {
        TTokensPosition pairsEnd;

        if (const auto pairs = GetNumFollowingSquareBracketPairs (end, pairsEnd); pairs > 0)
        {
            text << juce::String::repeatedString ("[]", pairs);
            end = pairsEnd;
        }
    };

    if (token.IsNativeType())
    {
        // A native type needs no look ahead: it is accepted whatever follows, with its bracket
        // pairs added, so "int[][]" ends on the second "]".
        auto text = Trimmed (token);
        auto end = position;
        addArrayPairs (text, end);
        typeText = text;
        typeEnd = end;
        return true;
    }

    if (token.tokenType != Token::tokenType_identifier)
        return false;

    // 0 after the first name, 1 after "<" or "," in type arguments, 2 after the closing ">",
    // 3 after "[", 4 after "]", 5 and 6 after a type argument, 7 after ".", 8 after a name part.
    auto text = Trimmed (token);
    auto p = position;
    int state = 0, openAngles = 0;

    // The outputs are written here and in the native branch, both on success, which lets callers
    // pass variables they are still using.
    auto done = [&] (TTokensPosition end)
    {
        typeText = text;
        typeEnd = end;
        return true;
    };

    for (;;)
    {
        // Several endings show only when the token after the type has been read. This keeps the
        // token before it, so typeEnd does not run one too far.
        const auto previous = p;

        if (! p.IncrementToNextMeaningfulToken (token))
            return false;

        const auto tokenText = Trimmed (token);

        switch (state)
        {
            case 0:
                if (token.tokenType == Token::tokenType_identifier)
                    return done (position);

                if (tokenText == "<")
                {
                    text << tokenText;
                    openAngles = 1;
                    state = 1;
                }
                else if (tokenText == "[")
                {
                    text << tokenText;
                    state = 3;
                }
                else if (tokenText == ".")
                {
                    text << tokenText;
                    state = 7;
                }
                else if (depth >= 1 && tokenText == ">")
                {
                    // Inside type arguments the ">" belongs to the enclosing list, so it is left
                    // for the outer call to read. At depth 0 the same token means a comparison,
                    // and the test fails.
                    return done (previous);
                }
                else if (depth >= 1 && tokenText == ",")
                {
                    return done (position);
                }
                else
                {
                    return false;
                }
                break;

            case 1:
                if (tokenText == "?" && ! IsString (token))
                {
                    text << tokenText;
                    state = 5;
                }
                else
                {
                    juce::String argument;

                    // The nested call gets a depth of at least 1, so a "," or ">" may end the
                    // argument. In "Map<List<Integer>, String> m", List is read at depth 1 and
                    // Integer at depth 2, and the text becomes "Map<List<Integer>,String>". A
                    // comparison such as "i < count;" fails, since ";" cannot follow an argument.
                    if (! TokenIsType (p, argument, p, openAngles + depth))
                        return false;

                    text << argument;
                    state = 6;
                }
                break;

            case 2:
                return done (previous);

            case 3:
                // Only an empty pair belongs to a type, so an element access such as "values[3]"
                // is rejected here.
                if (! IsBracket (token, "]"))
                    return false;

                text << tokenText;
                state = 4;
                break;

            case 4:
                if (! IsBracket (token, "["))
                    return done (previous);

                text << tokenText;
                state = 3;
                break;

            case 5:
            case 6:
                if (IsString (token))
                    return false;

                if (tokenText == ",")
                    state = 1;
                else if (tokenText == ">")
                    state = 2;
                else
                    return false;

                text << tokenText;
                break;

            case 7:
                if (token.tokenType != Token::tokenType_identifier)
                    return false;

                text << tokenText;
                state = 8;
                break;

            case 8:
                if (IsString (token))
                    return false;

                if (tokenText == ".")
                {
                    text << tokenText;
                    state = 7;
                    break;
                }

                {
                    // Any token other than a dot ends a qualified name, so "System.out.println("
                    // also reads as a type. TryMethodDeclaration turns it down because no
                    // identifier follows. The look ahead may have consumed a "[", so the pairs are
                    // counted again from the last name part.
                    auto end = previous;
                    addArrayPairs (text, end);
                    return done (end);
                }

            default:
                return false;
        }
    }
}

int CClassParser::GetNumFollowingSquareBracketPairs (TTokensPosition position, TTokensPosition& end) const
{
    int count = 0;
    auto p = position, q = position;
    SyntaxToken token;

    for (;;)
    {
        // q trails p by one token. For "a[][] =" the third round reads "=" into p while q stays on
        // the second "]", giving a count of 2 and an end on that bracket.
        q = p;

        if (! p.IncrementToNextMeaningfulToken (token) || ! IsBracket (token, "["))
            break;

        q = p;

        if (! p.IncrementToNextMeaningfulToken (token) || ! IsBracket (token, "]"))
            break;

        ++count;
    }

    // With no pairs, end is left as it was, so callers must check the count before using it.
    if (count != 0)
        end = q;

    return count;
}
