#pragma once

#include "code_editor/korvaleCodeEditorLine.h"

/** A position in an editor's token lines: line index, token index and the lines themselves. */
class TTokensPosition
{
public:
    TTokensPosition() = default;
    TTokensPosition (int line, int token, const juce::OwnedArray<CKorvaleCodeEditorLine>* tokenLines) noexcept
        : lineIndex (line), tokenIndex (token), lines (tokenLines)
    {
    }

    /** Copies the token at the position; false outside the token lines. */
    bool GetToken (SyntaxToken& token) const;

    /** Moves one token back, to the last token of the nearest earlier line with tokens
        when at a line's first token; false when there is no earlier token. */
    bool DecrementToken (SyntaxToken& token);

    /** Moves forwards (backwards) past comments, error tokens and tokens holding a line
        break; false at the end (start) of the token lines. */
    bool IncrementToNextMeaningfulToken (SyntaxToken& token);
    bool DecrementToNextMeaningfulToken (SyntaxToken& token);

    int lineIndex = 0;
    int tokenIndex = 0;
    const juce::OwnedArray<CKorvaleCodeEditorLine>* lines = nullptr;

private:
    bool IncrementToken (SyntaxToken& token);
    static bool IsMeaningful (const SyntaxToken& token);
};
