#include "korvaleCodeEditorLine.h"

namespace
{
/** Spaces that take a tab at a column to the next tab stop; with no tab width a tab takes none. */
int SpacesToNextTabStop (int column, int spacesPerTab) noexcept
{
    return spacesPerTab > 0 ? spacesPerTab - column % spacesPerTab : 0;
}

/** The display column of an index, with tabs widened as ExpandTabs widens them. */
int ExpandedColumn (const juce::String& text, int index, int spacesPerTab)
{
    int column = 0;

    for (auto t = text.getCharPointer(); index > 0 && ! t.isEmpty(); --index)
        column += t.getAndAdvance() == '\t' ? SpacesToNextTabStop (column, spacesPerTab) : 1;

    return column;
}

/** Replaces the tabs of a row's tokens by spaces, counting columns across the row; a token
    that had a tab takes the length of its new text. */
void ExpandTabs (juce::Array<SyntaxToken>& tokens, int spacesPerTab)
{
    int tokenColumn = 0;

    for (auto& token : tokens)
    {
        if (token.text.containsChar ('\t'))
        {
            juce::String expanded;
            auto rest = token.text;

            for (auto tab = rest.indexOfChar ('\t'); tab >= 0; tab = rest.indexOfChar ('\t'))
            {
                expanded << rest.substring (0, tab);
                expanded << juce::String::repeatedString (
                    " ", SpacesToNextTabStop (tokenColumn + expanded.length(), spacesPerTab));
                rest = rest.substring (tab + 1);
            }

            token.text = expanded + rest;
            token.length = token.text.length();
        }

        tokenColumn += token.length;
    }
}

/** Reads the tokens that reach into one line. The source stands at or before the line's
    start and is left at the start of the last token read, so a comment or string running on
    past the line break is read again, from its start, for the next line. */
juce::Array<SyntaxToken> ReadLineTokens (const CKorvaleCodeDocumentLine& line, CKorvaleCodeDocument::Iterator& source,
                                         CJavaCodeTokenizer& tokenizer)
{
    juce::Array<SyntaxToken> tokens;

    for (;;)
    {
        const auto beforeToken = source;
        const auto type = tokenizer.readNextToken (source);

        // Both ends relative to the line; the start includes the white space skipped before the token.
        const auto from = beforeToken.getPosition() - line.startPosition;
        const auto to = source.getPosition() - line.startPosition;
        const auto readNothing = to <= from;
        const auto reachesIntoLine = ! readNothing && to > 0;

        if (reachesIntoLine)
        {
            const auto start = juce::jmax (0, from);
            CKorvaleCodeEditorLine::addToken (tokens, line.text.substring (start, to), to - start, type, start);
        }

        if (readNothing || (reachesIntoLine && to >= line.length))
        {
            source = beforeToken;
            return tokens;
        }
    }
}

/** The selected columns of a row: from the selection start (0 when it starts on an earlier
    line) to the selection end (the whole line when it ends later); none outside the selection
    or where it selects nothing of the row. */
std::pair<int, int> SelectedColumns (const CKorvaleCodeDocument& document, int lineNumber, int spacesPerTab,
                                     const CKorvaleCodeDocument::Position& selectionStart,
                                     const CKorvaleCodeDocument::Position& selectionEnd)
{
    const auto firstLine = selectionStart.getLineNumber(), lastLine = selectionEnd.getLineNumber();

    if (lineNumber < firstLine || lineNumber > lastLine)
        return { 0, 0 };

    const auto text = document.getLine (lineNumber);
    const auto from = lineNumber == firstLine ? selectionStart.getIndexInLine() : 0;
    const auto to = lineNumber == lastLine ? selectionEnd.getIndexInLine() : text.length();

    // An empty range is no selection, wherever it lies: a caret move then changes no row.
    if (from >= to)
        return { 0, 0 };

    return { ExpandedColumn (text, from, spacesPerTab), ExpandedColumn (text, to, spacesPerTab) };
}
} // namespace

bool SyntaxToken::IsNativeType() const
{
    static const juce::StringArray nativeTypes{ "int",  "char",  "boolean", "byte", "short",
                                                "long", "float", "double",  "void" };
    return tokenType == juce::CPlusPlusCodeTokeniser::tokenType_keyword && nativeTypes.contains (text.trim());
}

void CKorvaleCodeEditorLine::TokenizeDocument (CKorvaleCodeDocument& document, CJavaCodeTokenizer* tokenizer,
                                               juce::OwnedArray<CKorvaleCodeEditorLine>& rows)
{
    rows.clear();
    rows.ensureStorageAllocated (document.getNumLines());
    auto source = CKorvaleCodeDocument::Iterator (document);
    const CKorvaleCodeDocument::Position noSelection (document, 0, 0);

    for (int i = 0; i < document.getNumLines(); ++i)
        rows.add (new CKorvaleCodeEditorLine())->update (document, i, source, tokenizer, 1, noSelection, noSelection);
}

bool CKorvaleCodeEditorLine::update (CKorvaleCodeDocument& document, int lineNumber,
                                     CKorvaleCodeDocument::Iterator& source, CJavaCodeTokenizer* tokenizer,
                                     int spacesPerTab, const CKorvaleCodeDocument::Position& selectionStart,
                                     const CKorvaleCodeDocument::Position& selectionEnd)
{
    auto* documentLine = document.getLineObject (lineNumber);
    juce::Array<SyntaxToken> newTokens;

    if (tokenizer != nullptr)
    {
        // Beyond the last line a row has no tokens.
        if (documentLine != nullptr)
            newTokens = ReadLineTokens (*documentLine, source, *tokenizer);
    }
    else
    {
        const auto text = document.getLine (lineNumber);
        addToken (newTokens, text, text.length(), -1, 0);
    }

    ExpandTabs (newTokens, spacesPerTab);

    const auto selectionChanged = updateSelection (document, lineNumber, spacesPerTab, selectionStart, selectionEnd);

    if (tokens == newTokens)
        return selectionChanged;

    tokens.swapWith (newTokens);
    paintedText.reset();
    return true;
}

bool CKorvaleCodeEditorLine::updateSelection (CKorvaleCodeDocument& document, int lineNumber, int spacesPerTab,
                                              const CKorvaleCodeDocument::Position& selectionStart,
                                              const CKorvaleCodeDocument::Position& selectionEnd)
{
    auto* documentLine = document.getLineObject (lineNumber);
    readOnly = documentLine != nullptr && documentLine->readOnly;

    const auto newHighlight = SelectedColumns (document, lineNumber, spacesPerTab, selectionStart, selectionEnd);

    if (newHighlight == std::make_pair (highlightColumnStart, highlightColumnEnd))
        return false;

    std::tie (highlightColumnStart, highlightColumnEnd) = newHighlight;
    return true;
}

void CKorvaleCodeEditorLine::addToken (juce::Array<SyntaxToken>& destination, const juce::String& text, int length,
                                       int tokenType, int start)
{
    // Very long tokens are halved until no piece is over 1000 characters, so no glyph run grows without bound.
    if (length <= 1000)
    {
        destination.add (SyntaxToken (text, length, tokenType, start));
        return;
    }

    const auto firstPart = length / 2;
    addToken (destination, text.substring (0, firstPart), firstPart, tokenType, start);
    addToken (destination, text.substring (firstPart), length - firstPart, tokenType, start + firstPart);
}
