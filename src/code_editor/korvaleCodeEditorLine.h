#pragma once

#include "JavaCodeTokenizer.h"
#include "korvaleCodeDocument.h"

/** One token of an editor line: its text (with the white space before it, tabs replaced),
    length, type and start index in the line's text. */
struct SyntaxToken
{
    SyntaxToken() = default;
    SyntaxToken (const juce::String& t, int len, int type, int startIndex) noexcept
        : text (t), length (len), tokenType (type), start (startIndex)
    {
    }

    /** Rows compare tokens by type, length and text; the start is not compared. */
    bool operator== (const SyntaxToken& other) const noexcept
    {
        return tokenType == other.tokenType && length == other.length && text == other.text;
    }

    bool operator!= (const SyntaxToken& other) const noexcept { return ! operator== (other); }

    /** True for a keyword token that names a Java primitive type or void. */
    bool IsNativeType() const;

    juce::String text;
    int length = 0;
    int tokenType = -1;
    int start = 0;
};

/** The tokens of one document line, the selected column range of the row and a copy of
    the line's read-only flag. */
class CKorvaleCodeEditorLine
{
public:
    CKorvaleCodeEditorLine() = default;

    /** Rebuilds the row for one document line, reading tokens from source (which is left
        where the next line continues); true when the row changed. */
    bool update (CKorvaleCodeDocument& document, int lineNumber, CKorvaleCodeDocument::Iterator& source,
                 CJavaCodeTokenizer* tokenizer, int spacesPerTab, const CKorvaleCodeDocument::Position& selectionStart,
                 const CKorvaleCodeDocument::Position& selectionEnd);

    /** Refreshes only the selected columns and the read-only flag of a row whose tokens still
        hold; true when the row changed. */
    bool updateSelection (CKorvaleCodeDocument& document, int lineNumber, int spacesPerTab,
                          const CKorvaleCodeDocument::Position& selectionStart,
                          const CKorvaleCodeDocument::Position& selectionEnd);

    /** Appends a token, splitting tokens longer than 1000 characters in halves. */
    static void addToken (juce::Array<SyntaxToken>& destination, const juce::String& text, int length, int tokenType,
                          int start);

    /** One row per document line with the line's tokens, as the class parser reads them: no
        selection, tabs as one column. The caller keeps the document unchanged meanwhile. */
    static void TokenizeDocument (CKorvaleCodeDocument& document, CJavaCodeTokenizer* tokenizer,
                                  juce::OwnedArray<CKorvaleCodeEditorLine>& rows);

    juce::Array<SyntaxToken> tokens;

    /** Where the tokens of the row were read from, relative to its line's start (negative when a
        token began on an earlier line); none before the row was first read. */
    int sourceOffset = noOffset;
    static constexpr int noOffset = std::numeric_limits<int>::min();

    int highlightColumnStart = 0;
    int highlightColumnEnd = 0;
    bool readOnly = false;

    /** The row's text as the editor last laid it out for painting: its first numTokens tokens in
        the editor's text style of one generation (font and colours). Dropped when the tokens change. */
    struct TPaintedText
    {
        juce::TextLayout layout;
        int numTokens = 0;
        int styleGeneration = 0;
        bool isEmpty = true;
    };

    std::unique_ptr<TPaintedText> paintedText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CKorvaleCodeEditorLine)
};
