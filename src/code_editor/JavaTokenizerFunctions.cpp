/*
 * Tells whether a word is reserved in two steps: its length picks one short table, then the word
 * is compared with that table's entries. The literals true, false and null count as reserved too.
 */
#include "JavaTokenizerFunctions.h"

namespace JavaTokenizerFunctions
{
bool isReservedKeyword (juce::CharPointer_UTF8 token, int tokenLength) noexcept
{
    // Each table must end with nullptr, which is what stops the search loop, and must hold only
    // words of its own length. A word put in the wrong table would never be found.
    static const char* const keywords2Char[] = {"do", "if", nullptr};
    static const char* const keywords3Char[] = {"for", "int", "new", "try", nullptr};
    static const char* const keywords4Char[] = {"byte", "case", "char", "else", "enum", "long",
                                                "this", "void", "true", "null", "goto", nullptr};
    static const char* const keywords5Char[] = {"break", "catch", "class", "final", "float", "short",
                                                "super", "throw", "while", "false", "const", nullptr};
    static const char* const keywords6Char[] = {"assert", "double", "import", "native", "public",
                                                "return", "static", "switch", "throws", nullptr};
    static const char* const keywords7Char[] = {"boolean", "default", "extends", "finally",
                                                "package", "private", nullptr};
    static const char* const keywordsOther[] = {"abstract",  "continue",  "implements", "instanceof",
                                                "interface", "protected", "strictfp",   "synchronized",
                                                "transient", "volatile",  nullptr};

    const char* const* table = nullptr;

    switch (tokenLength)
    {
        case 2:
            table = keywords2Char;
            break;
        case 3:
            table = keywords3Char;
            break;
        case 4:
            table = keywords4Char;
            break;
        case 5:
            table = keywords5Char;
            break;
        case 6:
            table = keywords6Char;
            break;
        case 7:
            table = keywords7Char;
            break;
        default:
            // Lengths 8 to 16 share the last table; lengths below 2 or above 16 are answered
            // without reading the token.
            if (tokenLength < 8 || tokenLength > 16)
                return false;

            table = keywordsOther;
            break;
    }

    if (token.getAddress() == nullptr)
        return false;

    // The comparison covers the whole token, so "int" passed with a length of 4 is looked up among
    // the four-letter words and not found.
    for (int i = 0; table[i] != nullptr; ++i)
        if (token.compare (juce::CharPointer_ASCII (table[i])) == 0)
            return true;

    return false;
}
} // namespace JavaTokenizerFunctions
