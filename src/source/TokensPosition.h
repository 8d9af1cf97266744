#pragma once

#include "code_editor/korvaleCodeEditorLine.h"

/**
    A cursor over an editor's token lines: names one token by line and token index, reads it,
    and steps over single tokens or meaningful ones, across line ends and past empty or
    missing lines. It never changes the lines, which must outlive it and stay unchanged while
    it is used.

    A meaningful token is one of a kind from keyword on (not an error or a comment) that holds
    no line break, or any string literal: so the token that carries a line's break counts only
    when a string runs on over the line end.
*/
class TTokensPosition
{
public:
    TTokensPosition() = default;
    TTokensPosition (int line, int token, const juce::OwnedArray<CKorvaleCodeEditorLine>* tokenLines) noexcept
        : lineIndex (line), tokenIndex (token), lines (tokenLines)
    {
    }

    /** No position: what a result is before it is found. */
    static TTokensPosition None() noexcept { return { -1, -1, nullptr }; }

    /** Ordered by line, then token: true when this lies after other. */
    bool IsPast (const TTokensPosition& other) const noexcept
    {
        return lineIndex > other.lineIndex || (lineIndex == other.lineIndex && tokenIndex > other.tokenIndex);
    }

    /** Reads the token at the position; past the end of a line with tokens the empty token. False
        when the position is not on a line with tokens. */
    bool GetToken (SyntaxToken& token) const;

    /** Each step answers false, leaving the token as it was, when there is nothing to step to;
        the position may still have moved. */
    bool IncrementToken (SyntaxToken& token);
    bool DecrementToken (SyntaxToken& token);
    bool IncrementToNextMeaningfulToken (SyntaxToken& token);
    bool IncrementToNextMeaningfulNonStringToken (SyntaxToken& token);
    bool DecrementToNextMeaningfulToken (SyntaxToken& token);

    static bool IsMeaningful (const SyntaxToken& token) noexcept;
    static bool IsMeaningfulNonString (const SyntaxToken& token) noexcept;

    int lineIndex = 0;
    int tokenIndex = 0;
    const juce::OwnedArray<CKorvaleCodeEditorLine>* lines = nullptr;

private:
    /** The line at the position when the position can be used at all, else null. */
    const CKorvaleCodeEditorLine* ValidLine() const noexcept;

    bool LineHasTokens (int index) const noexcept;
};
