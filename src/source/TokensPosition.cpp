#include "TokensPosition.h"

bool TTokensPosition::GetToken (SyntaxToken& token) const
{
    if (lines == nullptr)
        return false;

    if (auto* line = (*lines)[lineIndex])
    {
        if (juce::isPositiveAndBelow (tokenIndex, line->tokens.size()))
        {
            token = line->tokens.getReference (tokenIndex);
            return true;
        }
    }

    return false;
}

bool TTokensPosition::DecrementToken (SyntaxToken& token)
{
    if (lines == nullptr || !juce::isPositiveAndBelow (lineIndex, lines->size()))
        return false;

    auto* line = (*lines)[lineIndex];

    if (line == nullptr || tokenIndex < 0 || tokenIndex > line->tokens.size())
        return false;

    if (tokenIndex > 0)
    {
        --tokenIndex;
        return GetToken (token);
    }

    for (int l = lineIndex - 1; l >= 0; --l)
    {
        if (auto* earlier = (*lines)[l]; earlier != nullptr && !earlier->tokens.isEmpty())
        {
            lineIndex = l;
            tokenIndex = earlier->tokens.size() - 1;
            return GetToken (token);
        }
    }

    return false;
}

bool TTokensPosition::IncrementToken (SyntaxToken& token)
{
    if (lines == nullptr || !juce::isPositiveAndBelow (lineIndex, lines->size()))
        return false;

    if (auto* line = (*lines)[lineIndex]; line != nullptr && tokenIndex + 1 < line->tokens.size())
    {
        ++tokenIndex;
        return GetToken (token);
    }

    for (int l = lineIndex + 1; l < lines->size(); ++l)
    {
        if (auto* later = (*lines)[l]; later != nullptr && !later->tokens.isEmpty())
        {
            lineIndex = l;
            tokenIndex = 0;
            return GetToken (token);
        }
    }

    return false;
}

bool TTokensPosition::IsMeaningful (const SyntaxToken& token)
{
    if (token.tokenType == 7)
        return true;

    return token.tokenType != 0 && token.tokenType != 1 && !token.text.containsAnyOf ("\r\n");
}

bool TTokensPosition::IncrementToNextMeaningfulToken (SyntaxToken& token)
{
    while (IncrementToken (token))
        if (IsMeaningful (token))
            return true;

    return false;
}

bool TTokensPosition::DecrementToNextMeaningfulToken (SyntaxToken& token)
{
    while (DecrementToken (token))
        if (IsMeaningful (token))
            return true;

    return false;
}
