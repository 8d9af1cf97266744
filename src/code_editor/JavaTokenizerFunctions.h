/*
 * Splits Java text into typed tokens, one for each call of readNextToken, which picks a scanning
 * rule from the first character after white space. The rules share only the iterator and leave it
 * just behind what they read. A number rule that fails may leave it part way, so parseNumber works
 * from a saved copy and puts it back between attempts. The iterator must therefore be copyable and
 * assignable, and must give 0 at the end of the text, since the loops stop on that.
 */
#pragma once

#include <juce_core/juce_core.h>

/** The scanning rules of the Java tokenizer, over any iterator with nextChar, peekNextChar,
    skip, skipWhitespace and skipToEndOfLine. */
namespace JavaTokenizerFunctions
{
enum TokenType
{
    // Zero also means "no number here" between parseNumber and readNextToken. The order of the
    // values has to stay that of the framework's C++ tokeniser, whose colour scheme is used for
    // these types.
    tokenType_error = 0,
    tokenType_comment,
    tokenType_keyword,
    tokenType_operator,
    tokenType_identifier,
    tokenType_integer,
    tokenType_float,
    tokenType_string,
    tokenType_bracket,
    tokenType_punctuation,
    tokenType_preprocessor
};

/** True when the token, read to its terminating zero, is a Java keyword of tokenLength
    characters; tokenLength only picks the table. */
bool isReservedKeyword (juce::CharPointer_UTF8 token, int tokenLength) noexcept;

inline bool isIdentifierStart (juce::juce_wchar c) noexcept
{
    return juce::CharacterFunctions::isLetter (c) || c == '_' || c == '$';
}

inline bool isIdentifierBody (juce::juce_wchar c) noexcept
{
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '$';
}

inline bool isDecimalDigit (juce::juce_wchar c) noexcept
{
    return c >= '0' && c <= '9';
}
inline bool isOctalDigit (juce::juce_wchar c) noexcept
{
    return c >= '0' && c <= '7';
}

inline bool isHexDigit (juce::juce_wchar c) noexcept
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Reads the whole word while keeping a copy of its start, because the keyword lookup needs a
// zero-terminated string and the iterator gives single characters.
template <typename Iterator> int parseIdentifier (Iterator& source) noexcept
{
    int tokenLength = 0;
    // Room for 20 characters of up to 4 UTF-8 bytes each, plus the terminator.
    char kept[21 * 4] = {};
    juce::CharPointer_UTF8 write (kept);

    while (isIdentifierBody (source.peekNextChar()))
    {
        auto c = source.nextChar();

        // Characters past the twentieth are dropped but still counted, so a long word fails the
        // length test below and its shortened copy is never looked up.
        if (tokenLength < 20)
            write.write (c);

        ++tokenLength;
    }

    if (tokenLength > 1 && tokenLength <= 16)
    {
        write.writeNull();

        if (isReservedKeyword (juce::CharPointer_UTF8 (kept), tokenLength))
            return tokenType_keyword;
    }

    return tokenType_identifier;
}

// Takes at most one suffix letter, then requires the number to end there: "12L" passes, while
// "12ab" fails on the "a".
template <typename Iterator> bool skipNumberSuffix (Iterator& source)
{
    auto c = source.peekNextChar();

    if (c == 'l' || c == 'L' || c == 'u' || c == 'U')
        source.skip();

    return !juce::CharacterFunctions::isLetterOrDigit (source.peekNextChar());
}

template <typename Iterator> bool parseHexLiteral (Iterator& source) noexcept
{
    if (source.peekNextChar() == '-')
        source.skip();

    if (source.nextChar() != '0')
        return false;

    auto c = source.nextChar();

    if (c != 'x' && c != 'X')
        return false;

    int numDigits = 0;

    while (isHexDigit (source.peekNextChar()))
    {
        ++numDigits;
        source.skip();
    }

    return numDigits > 0 && skipNumberSuffix (source);
}

template <typename Iterator> bool parseOctalLiteral (Iterator& source) noexcept
{
    if (source.peekNextChar() == '-')
        source.skip();

    if (source.nextChar() != '0')
        return false;

    // A lone "0" fails here and is picked up by parseDecimalLiteral; so is "09", as 9 is no octal
    // digit. All the integer rules give the same token type.
    if (!isOctalDigit (source.nextChar()))
        return false;

    while (isOctalDigit (source.peekNextChar()))
        source.skip();

    return skipNumberSuffix (source);
}

template <typename Iterator> bool parseDecimalLiteral (Iterator& source) noexcept
{
    if (source.peekNextChar() == '-')
        source.skip();

    int numChars = 0;

    while (isDecimalDigit (source.peekNextChar()))
    {
        ++numChars;
        source.skip();
    }

    return numChars > 0 && skipNumberSuffix (source);
}

// Accepts digits on either side of the point, so "1." and ".5" both pass. Without a point, an
// exponent or an f suffix is needed to tell a float from an integer.
template <typename Iterator> bool parseFloatLiteral (Iterator& source) noexcept
{
    if (source.peekNextChar() == '-')
        source.skip();

    int numDigits = 0;

    while (isDecimalDigit (source.peekNextChar()))
    {
        source.skip();
        ++numDigits;
    }

    const bool hasPoint = source.peekNextChar() == '.';

    if (hasPoint)
    {
        source.skip();

        while (isDecimalDigit (source.peekNextChar()))
        {
            source.skip();
            ++numDigits;
        }
    }

    // A point with no digits, as in "a.b", fails here, which lets readNextToken report it as
    // punctuation.
    if (numDigits == 0)
        return false;

    auto c = source.peekNextChar();
    const bool hasExponent = c == 'e' || c == 'E';

    if (hasExponent)
    {
        source.skip();
        c = source.peekNextChar();

        if (c == '+' || c == '-')
            source.skip();

        int numExponentDigits = 0;

        while (isDecimalDigit (source.peekNextChar()))
        {
            source.skip();
            ++numExponentDigits;
        }

        // An exponent needs a digit of its own, so "1e+" is no float.
        if (numExponentDigits == 0)
            return false;
    }

    c = source.peekNextChar();

    if (c == 'f' || c == 'F')
        source.skip();
    else if (!(hasExponent || hasPoint))
        return false;

    return true;
}

/** Tries a float, hex, octal and decimal literal in turn; 0 and the iterator untouched when none fits. */
template <typename Iterator> int parseNumber (Iterator& source)
{
    // Float has to be tried first: on "1.5" the decimal rule would stop at the point and succeed
    // with just "1". Plain "15" fails as a float for want of a point, exponent or suffix, and is
    // read again from the copy.
    const Iterator original (source);

    if (parseFloatLiteral (source))
        return tokenType_float;

    source = original;

    if (parseHexLiteral (source))
        return tokenType_integer;

    source = original;

    if (parseOctalLiteral (source))
        return tokenType_integer;

    source = original;

    if (parseDecimalLiteral (source))
        return tokenType_integer;

    source = original;
    return tokenType_error;
}

template <typename Iterator> void skipQuotedString (Iterator& source) noexcept
{
    auto quote = source.nextChar();

    for (;;)
    {
        auto c = source.nextChar();

        if (c == quote || c == 0)
            break;

        // The character after a backslash is passed over unseen, so an escaped quote does not
        // close the string and an escaped backslash does not escape the quote after it.
        if (c == '\\')
            source.skip();
    }
}

template <typename Iterator> void skipComment (Iterator& source) noexcept
{
    bool lastWasStar = false;

    for (;;)
    {
        auto c = source.nextChar();

        if (c == 0 || (c == '/' && lastWasStar))
            break;

        lastWasStar = c == '*';
    }
}

template <typename Iterator> void skipIfNextCharMatches (Iterator& source, juce::juce_wchar c) noexcept
{
    if (source.peekNextChar() == c)
        source.skip();
}

template <typename Iterator>
void skipIfNextCharMatches (Iterator& source, juce::juce_wchar c1, juce::juce_wchar c2) noexcept
{
    auto c = source.peekNextChar();

    if (c == c1 || c == c2)
        source.skip();
}

/** Skips white space, reads one token and returns its type; 0 and nothing read at the end. */
template <typename Iterator> int readNextToken (Iterator& source)
{
    source.skipWhitespace();
    auto firstChar = source.peekNextChar();

    switch (firstChar)
    {
        // The end gives the same value as a bad character, so a caller has to test for the end of
        // the text itself.
        case 0:
            return tokenType_error;

        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
        case '.':
        {
            auto result = parseNumber (source);

            if (result == tokenType_error)
            {
                // parseNumber has put the iterator back, so one character must be read here or the
                // next call would meet the same one again. For "12ab" this gives an error for "1",
                // another for "2", then the identifier "ab".
                source.skip();

                if (firstChar == '.')
                    return tokenType_punctuation;
            }

            return result;
        }

        case ',':
        case ';':
        case ':':
            source.skip();
            return tokenType_punctuation;

        case '(':
        case ')':
        case '{':
        case '}':
        case '[':
        case ']':
            source.skip();
            return tokenType_bracket;

        case '"':
        case '\'':
            skipQuotedString (source);
            return tokenType_string;

        case '+':
            source.skip();
            skipIfNextCharMatches (source, '+', '=');
            return tokenType_operator;

        case '-':
        {
            // The sign is read before the number is tried, so "-5" becomes a single integer token.
            // When no number follows, parseNumber returns to just behind the sign, where a second
            // "-" or a "=" can still join the operator.
            source.skip();
            auto result = parseNumber (source);

            if (result == tokenType_error)
            {
                skipIfNextCharMatches (source, '-', '=');
                return tokenType_operator;
            }

            return result;
        }

        case '*':
        case '%':
        case '=':
        case '!':
            source.skip();
            skipIfNextCharMatches (source, '=');
            return tokenType_operator;

        case '/':
        {
            source.skip();
            auto next = source.peekNextChar();

            if (next == '/')
            {
                source.skipToEndOfLine();
                return tokenType_comment;
            }

            if (next == '*')
            {
                source.skip();
                skipComment (source);
                return tokenType_comment;
            }

            if (next == '=')
                source.skip();

            return tokenType_operator;
        }

        case '?':
        case '~':
            source.skip();
            return tokenType_operator;

        case '<':
        case '>':
        case '|':
        case '&':
        case '^':
            source.skip();
            // The two optional steps cover "<", "<<", "<=" and "<<=" alike. A ">>>" comes out as
            // ">>" and then ">", both of operator type.
            skipIfNextCharMatches (source, firstChar);
            skipIfNextCharMatches (source, '=');
            return tokenType_operator;

        default:
            if (isIdentifierStart (firstChar))
                return parseIdentifier (source);

            // Reading the unknown character, such as "#", keeps the scan moving; the text behind
            // it is then tokenized as usual.
            source.skip();
            return tokenType_error;
    }
}
} // namespace JavaTokenizerFunctions
