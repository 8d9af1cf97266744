/*
 * Walks a line and token index through a document's syntax tokens in both directions, crossing
 * line ends and skipping lines without tokens. The plain steps move by one token; the meaningful
 * ones repeat them until a filter accepts. A failed move leaves the caller's token unchanged but
 * may leave the line index outside the document, and further moves then fail until the position is
 * set again.
 */
#include "TokensPosition.h"

namespace
{
const int commentToken = 1;
const int stringToken = 7;

bool HoldsLineBreak (const SyntaxToken& token) noexcept
{
    return token.text.containsAnyOf ("\r\n");
}

/** Types 0 (error) and 1 (comment) are never meaningful; compared unsigned, -1 is not excluded. */
bool IsErrorOrComment (const SyntaxToken& token) noexcept
{
    return (unsigned int) token.tokenType <= (unsigned int) commentToken;
}
} // namespace

// Checks the token index only against zero, so callers still compare it with the line's token
// count. The result can also be null if the array holds a null line.
const CKorvaleCodeEditorLine* TTokensPosition::ValidLine() const noexcept
{
    if (lines == nullptr || lineIndex < 0 || lineIndex >= lines->size() || tokenIndex < 0)
        return nullptr;

    return lines->getUnchecked (lineIndex);
}

bool TTokensPosition::LineHasTokens (int index) const noexcept
{
    auto* line = lines->getUnchecked (index);
    return line != nullptr && ! line->tokens.isEmpty();
}

bool TTokensPosition::GetToken (SyntaxToken& token) const
{
    auto* line = ValidLine();

    if (line == nullptr || line->tokens.isEmpty())
        return false;

    // Past the last token, the caller gets an empty token of type -1 and still a true result.
    token = tokenIndex < line->tokens.size() ? line->tokens.getReference (tokenIndex) : SyntaxToken ({}, 0, 0, -1);
    return true;
}

bool TTokensPosition::IncrementToken (SyntaxToken& token)
{
    auto* line = ValidLine();

    if (line == nullptr)
        return false;

    if (tokenIndex + 1 < line->tokens.size())
    {
        ++tokenIndex;
        token = line->tokens.getReference (tokenIndex);
        return true;
    }

    if (++lineIndex >= lines->size())
        return false;

    tokenIndex = 0;

    // Checks the bound after each advance, before the next line is read.
    while (! LineHasTokens (lineIndex))
        if (++lineIndex >= lines->size())
            return false;

    token = lines->getUnchecked (lineIndex)->tokens.getReference (0);
    return true;
}

bool TTokensPosition::DecrementToken (SyntaxToken& token)
{
    auto* line = ValidLine();

    if (line == nullptr)
        return false;

    if (tokenIndex >= 1)
    {
        const auto oldIndex = tokenIndex--;
        // Guards against an index left beyond a line that has shrunk: with 3 tokens, old index 3
        // gives token 2, while old index 5 gives an empty token of type -1.
        token = line->tokens.size() < oldIndex ? SyntaxToken ({}, 0, 0, -1) : line->tokens.getReference (tokenIndex);
        return true;
    }

    if (--lineIndex < 0)
        return false;

    while (! LineHasTokens (lineIndex))
        if (--lineIndex < 0)
            return false;

    auto& tokens = lines->getUnchecked (lineIndex)->tokens;
    tokenIndex = tokens.size() - 1;
    token = tokens.getReference (tokenIndex);
    return true;
}

bool TTokensPosition::IsMeaningful (const SyntaxToken& token) noexcept
{
    if (IsErrorOrComment (token))
        return false;

    // A string token counts even if it contains a line break; other tokens with one are treated as
    // layout.
    return token.tokenType == stringToken || ! HoldsLineBreak (token);
}

bool TTokensPosition::IsMeaningfulNonString (const SyntaxToken& token) noexcept
{
    return ! IsErrorOrComment (token) && token.tokenType != stringToken && ! HoldsLineBreak (token);
}

bool TTokensPosition::IncrementToNextMeaningfulToken (SyntaxToken& token)
{
    // Skipped tokens land here, so the caller's token changes only on success.
    SyntaxToken scratch;

    while (IncrementToken (scratch))
    {
        if (IsMeaningful (scratch))
        {
            token = scratch;
            return true;
        }
    }

    return false;
}

bool TTokensPosition::IncrementToNextMeaningfulNonStringToken (SyntaxToken& token)
{
    SyntaxToken scratch;

    while (IncrementToken (scratch))
    {
        if (IsMeaningfulNonString (scratch))
        {
            token = scratch;
            return true;
        }
    }

    return false;
}

bool TTokensPosition::DecrementToNextMeaningfulToken (SyntaxToken& token)
{
    SyntaxToken scratch;

    while (DecrementToken (scratch))
    {
        if (IsMeaningful (scratch))
        {
            token = scratch;
            return true;
        }
    }

    return false;
}
