/*
 * Tells Java's reserved words from other words by a linear search of a fixed table, using the
 * caller's length only to skip keywords of another length group before the text itself is
 * compared.
 */
#include "JavaTokenizerFunctions.h"

#include <string_view>

namespace JavaTokenizerFunctions
{
namespace
{
// Order is free, but entries must stay zero-terminated ASCII literals of 2 to 16 characters.
constexpr std::string_view javaKeywords[] = {
    "do",        "if",       "for",          "int",       "new",      "try",        "byte",       "case",
    "char",      "else",     "enum",         "long",      "this",     "void",       "true",       "null",
    "goto",      "break",    "catch",        "class",     "final",    "float",      "short",      "super",
    "throw",     "while",    "false",        "const",     "assert",   "double",     "import",     "native",
    "public",    "return",   "static",       "switch",    "throws",   "boolean",    "default",    "extends",
    "finally",   "package",  "private",      "abstract",  "continue", "implements", "instanceof", "interface",
    "protected", "strictfp", "synchronized", "transient", "volatile",
};

/** Lengths 2 to 7 are groups of their own; every longer keyword is in one group, so a
    caller's length of 8 to 16 matches any of them. */
constexpr int LengthGroup (int length) noexcept
{
    return length < 8 ? length : 8;
}
} // namespace

bool isReservedKeyword (juce::CharPointer_UTF8 token, int tokenLength) noexcept
{
    // parseIdentifier keeps 16 characters but passes the full length, so a longer, cut-off word is
    // turned away here.
    if (tokenLength < 2 || tokenLength > 16 || token.getAddress() == nullptr)
        return false;

    const auto group = LengthGroup (tokenLength);

    // The comparison runs to both terminating zeros: "implements" (10, group 8) meets "boolean"
    // never, "continue" without a match, then itself.
    for (auto keyword : javaKeywords)
        if (LengthGroup ((int) keyword.size()) == group &&
            token.compare (juce::CharPointer_ASCII (keyword.data())) == 0)
            return true;

    return false;
}
} // namespace JavaTokenizerFunctions
