#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

/** The scanning rules of the Java tokenizer, over any iterator with nextChar, peekNextChar,
    skip, skipWhitespace and skipToEndOfLine.

    Java shares the framework C++ tokeniser's token types and its rules for numbers, quoted
    literals and block comments, so those come from juce::CppTokeniserFunctions. What is
    Java's own lives here: the keywords, the dollar sign inside identifiers, no preprocessor
    lines, and an at sign or number sign that starts no token. */
namespace JavaTokenizerFunctions
{
/** Token type numbers, and so colour scheme rows, are the framework C++ tokeniser's. */
using Token = juce::CPlusPlusCodeTokeniser;

/** True when the token, read to its terminating zero, is a Java keyword; tokenLength picks
    the keywords compared (one group per length from 2 to 7, one group for 8 to 16). */
bool isReservedKeyword (juce::CharPointer_UTF8 token, int tokenLength) noexcept;

inline bool isIdentifierStart (juce::juce_wchar c) noexcept
{
    return c == '$' || c == '_' || juce::CharacterFunctions::isLetter (c);
}

inline bool isIdentifierBody (juce::juce_wchar c) noexcept
{
    return c == '$' || c == '_' || juce::CharacterFunctions::isLetterOrDigit (c);
}

/** The digits that start a number; other scripts' digits start none. */
inline bool isDecimalDigit (juce::juce_wchar c) noexcept
{
    return c >= '0' && c <= '9';
}

/** True for a character of the set; never for the terminating zero. */
inline bool isOneOf (juce::juce_wchar c, const char* set) noexcept
{
    return juce::CharPointer_ASCII (set).indexOf (c) >= 0;
}

/** Takes the next character when it belongs to the set. */
template <typename Iterator> void takeOneOf (Iterator& source, const char* set) noexcept
{
    if (isOneOf (source.peekNextChar(), set))
        source.skip();
}

//==============================================================================
// Literals: a float, then a hexadecimal, octal and decimal integer are tried in turn, each
// may start with a minus sign, and an integer may end with one of l, L, u, U.

template <typename Iterator> bool parseFloatLiteral (Iterator& source) noexcept
{
    return juce::CppTokeniserFunctions::parseFloatLiteral (source);
}

template <typename Iterator> bool parseHexLiteral (Iterator& source) noexcept
{
    return juce::CppTokeniserFunctions::parseHexLiteral (source);
}

template <typename Iterator> bool parseOctalLiteral (Iterator& source) noexcept
{
    return juce::CppTokeniserFunctions::parseOctalLiteral (source);
}

template <typename Iterator> bool parseDecimalLiteral (Iterator& source) noexcept
{
    return juce::CppTokeniserFunctions::parseDecimalLiteral (source);
}

/** The literal's type, or tokenType_error with the iterator where it was. */
template <typename Iterator> int parseNumber (Iterator& source)
{
    return juce::CppTokeniserFunctions::parseNumber (source);
}

//==============================================================================
/** Reads a word and tells a keyword from an identifier. Keywords are ASCII and at most
    16 long, so only that much of the word is kept. */
template <typename Iterator> int parseIdentifier (Iterator& source) noexcept
{
    constexpr int longestKeyword = 16;
    char word[longestKeyword + 1] = {};
    int wordLength = 0;
    bool asciiOnly = true;

    for (auto c = source.peekNextChar(); isIdentifierBody (c); c = source.peekNextChar())
    {
        source.skip();

        if (wordLength < longestKeyword)
        {
            asciiOnly = asciiOnly && c < 128;
            word[wordLength] = (char) c;
        }

        ++wordLength;
    }

    const bool keyword = asciiOnly && isReservedKeyword (juce::CharPointer_UTF8 (word), wordLength);
    return keyword ? Token::tokenType_keyword : Token::tokenType_identifier;
}

/** After a slash: a line comment, a block comment (to its end or the end of the text), or
    the division operator with an optional '='. */
template <typename Iterator> int readAfterSlash (Iterator& source)
{
    const auto next = source.peekNextChar();

    if (next == '/')
    {
        source.skipToEndOfLine();
    }
    else if (next == '*')
    {
        source.skip();
        juce::CppTokeniserFunctions::skipComment (source);
    }
    else
    {
        takeOneOf (source, "=");
        return Token::tokenType_operator;
    }

    return Token::tokenType_comment;
}

/** An operator whose first character has been taken. A minus sign may instead start a
    negative number, which is then one token. */
template <typename Iterator> int readOperator (Iterator& source, juce::juce_wchar first)
{
    if (first == '-')
    {
        const auto number = parseNumber (source);

        if (number != Token::tokenType_error)
            return number;

        takeOneOf (source, "-=");
    }
    else if (first == '+')
    {
        takeOneOf (source, "+=");
    }
    else if (isOneOf (first, "<>|&^"))
    {
        const char doubled[] = { (char) first, 0 };
        takeOneOf (source, doubled);
        takeOneOf (source, "=");
    }
    else if (isOneOf (first, "*%=!"))
    {
        takeOneOf (source, "=");
    }

    return Token::tokenType_operator;
}

/** Skips white space, reads one token and returns its type; at the end of the text it reads
    nothing and returns tokenType_error (0). */
template <typename Iterator> int readNextToken (Iterator& source)
{
    source.skipWhitespace();
    const auto first = source.peekNextChar();

    if (first == 0)
        return Token::tokenType_error;

    if (isDecimalDigit (first) || first == '.')
    {
        const auto number = parseNumber (source);

        if (number != Token::tokenType_error)
            return number;

        // Not a number: a lone dot is punctuation, a stray digit an error of one character.
        source.skip();
        return first == '.' ? Token::tokenType_punctuation : Token::tokenType_error;
    }

    if (first == '"' || first == '\'')
    {
        juce::CppTokeniserFunctions::skipQuotedString (source);
        return Token::tokenType_string;
    }

    if (isIdentifierStart (first))
        return parseIdentifier (source);

    source.skip();

    if (isOneOf (first, ",;:"))
        return Token::tokenType_punctuation;

    if (isOneOf (first, "()[]{}"))
        return Token::tokenType_bracket;

    if (first == '/')
        return readAfterSlash (source);

    if (isOneOf (first, "+-*%=!?~<>|&^"))
        return readOperator (source, first);

    // An annotation's at sign, a number sign, a backslash or a backquote.
    return Token::tokenType_error;
}
} // namespace JavaTokenizerFunctions
