/*
 * Turns Java source text into the token rows the class parser reads, and flattens the parser's
 * records into one-line strings a test can compare. The constructor fills the document and
 * tokenizes it; Find and Parse then work only from those rows. The two Describe functions take
 * records a parser has produced.
 */
#include "JavaTokenLines.h"

JavaTokenLines::JavaTokenLines (const juce::String& text)
{
    document.insert (text, 0, false, false, nullptr);
    CKorvaleCodeEditorLine::TokenizeDocument (document, &tokenizer, lines);
}

TTokensPosition JavaTokenLines::Find (int line, const juce::String& word, int occurrence) const
{
    // OwnedArray gives null for an index out of range, so a line past the end falls through to
    // None. The count drops only on a matching token: with occurrence 1 the first match lowers it
    // to 0 and the second is returned, with a pointer to this object's rows.
    if (auto* row = lines[line])
        for (int i = 0; i < row->tokens.size(); ++i)
            if (row->tokens.getReference (i).text.trim() == word && occurrence-- == 0)
                return { line, i, &lines };

    return TTokensPosition::None();
}

CClassParser JavaTokenLines::Parse (CCodeEditorDebugLink* debugLink) const
{
    CClassParser parser;
    parser.debugComm = debugLink;
    parser.Parse (lines, false);
    return parser;
}

juce::String DescribeOutline (const std::vector<TParsedClassInfo>& records)
{
    juce::StringArray parts;

    for (auto& r : records)
    {
        juce::String text;

        if (r.bIsClass)
        {
            text << "class " << r.name;
        }
        else
        {
            juce::StringArray parameters;

            for (auto& p : r.parameters)
                parameters.add (p.type + " " + p.name);

            text << (r.returnType.isEmpty() ? juce::String() : r.returnType + " ") << r.name << "("
                 << parameters.joinIntoString (", ") << ")";
        }

        text << "@" << r.lineNumber << "-" << r.startBracketLineNumber << "-" << r.endBracketLineNumber;

        // Nested records recurse, so a method inside a class appears between that class's braces.
        if (! r.children.empty())
            text << "{ " << DescribeOutline (r.children) << " }";

        parts.add (text);
    }

    return parts.joinIntoString (", ");
}

juce::String DescribeVariables (const TParsedClassInfo& record)
{
    juce::StringArray parts;

    for (auto& v : record.variables)
    {
        auto modifiers = v.typeModifiers.joinIntoString (" ");
        parts.add ((modifiers.isEmpty() ? juce::String() : modifiers + " ") + v.type + " " + v.name + "@" +
                   juce::String (v.declarationLineNumber) +
                   (v.scopeEndLine >= 0 ? "-" + juce::String (v.scopeEndLine) : juce::String()));
    }

    return parts.joinIntoString (", ");
}
