#include "korvaleCodeEditorLine.h"

namespace
{
void CreateTokens (int startPosition, const juce::String& lineText, CKorvaleCodeDocument::Iterator& source,
                   CJavaCodeTokenizer& tokenizer, juce::Array<SyntaxToken>& newTokens)
{
    CKorvaleCodeDocument::Iterator lastIterator (source);
    auto lineLength = lineText.length();

    for (;;)
    {
        auto tokenType = tokenizer.readNextToken (source);
        auto tokenStart = lastIterator.getPosition();
        auto tokenEnd = source.getPosition();

        if (tokenEnd <= tokenStart)
            break;

        tokenEnd -= startPosition;

        if (tokenEnd > 0)
        {
            tokenStart -= startPosition;
            auto start = juce::jmax (0, tokenStart);
            CKorvaleCodeEditorLine::addToken (newTokens, lineText.substring (start, tokenEnd), tokenEnd - start,
                                              tokenType, start);

            if (tokenEnd >= lineLength)
                break;
        }

        lastIterator = source;
    }

    // A comment or string crossing the line break is read again from its start by the next line.
    source = lastIterator;
}

void ReplaceTabsWithSpaces (juce::Array<SyntaxToken>& tokens, int spacesPerTab)
{
    int column = 0;

    for (auto& t : tokens)
    {
        for (;;)
        {
            auto tabPos = t.text.indexOfChar ('\t');

            if (tabPos < 0)
                break;

            auto spacesNeeded = spacesPerTab > 0 ? spacesPerTab - ((tabPos + column) % spacesPerTab) : 0;
            t.text = t.text.replaceSection (tabPos, 1, juce::String::repeatedString (" ", spacesNeeded));
            t.length = t.text.length();
        }

        column += t.length;
    }
}

int ExpandedColumn (int index, const juce::String& line, int spacesPerTab)
{
    auto t = line.getCharPointer();
    int column = 0;

    for (int i = 0; i < index && !t.isEmpty(); ++i)
    {
        if (t.getAndAdvance() != '\t')
            ++column;
        else if (spacesPerTab > 0)
            column += spacesPerTab - (column % spacesPerTab);
    }

    return column;
}
} // namespace

bool CKorvaleCodeEditorLine::update (CKorvaleCodeDocument& document, int lineNumber,
                                     CKorvaleCodeDocument::Iterator& source, CJavaCodeTokenizer* tokenizer,
                                     int spacesPerTab, const CKorvaleCodeDocument::Position& selectionStart,
                                     const CKorvaleCodeDocument::Position& selectionEnd)
{
    auto* documentLine = document.getLineObject (lineNumber);
    readOnly = documentLine != nullptr && documentLine->readOnly;

    juce::Array<SyntaxToken> newTokens;
    newTokens.ensureStorageAllocated (8);

    if (tokenizer == nullptr)
    {
        auto text = document.getLine (lineNumber);
        addToken (newTokens, text, text.length(), -1, 0);
    }
    else if (documentLine != nullptr)
    {
        CreateTokens (documentLine->startPosition, documentLine->text, source, *tokenizer, newTokens);
    }

    ReplaceTabsWithSpaces (newTokens, spacesPerTab);

    int newHighlightStart = 0, newHighlightEnd = 0;

    if (selectionStart.getLineNumber() <= lineNumber && selectionEnd.getLineNumber() >= lineNumber)
    {
        auto text = document.getLine (lineNumber);
        CKorvaleCodeDocument::Position lineStart (document, lineNumber, 0), lineEnd (document, lineNumber + 1, 0);
        newHighlightStart =
            ExpandedColumn (juce::jmax (0, selectionStart.getPosition() - lineStart.getPosition()), text, spacesPerTab);
        newHighlightEnd = ExpandedColumn (juce::jmin (lineEnd.getPosition() - lineStart.getPosition(),
                                                      selectionEnd.getPosition() - lineStart.getPosition()),
                                          text, spacesPerTab);
    }

    if (newHighlightStart != highlightColumnStart || newHighlightEnd != highlightColumnEnd)
    {
        highlightColumnStart = newHighlightStart;
        highlightColumnEnd = newHighlightEnd;
    }
    else if (tokens == newTokens)
    {
        return false;
    }

    tokens.swapWith (newTokens);
    return true;
}

void CKorvaleCodeEditorLine::addToken (juce::Array<SyntaxToken>& destination, const juce::String& text, int length,
                                       int tokenType, int start)
{
    if (length > 1000)
    {
        auto half = length / 2;
        addToken (destination, text.substring (0, half), half, tokenType, start);
        addToken (destination, text.substring (half), length - half, tokenType, start + half);
    }
    else
    {
        destination.add (SyntaxToken (text, length, tokenType, start));
    }
}
