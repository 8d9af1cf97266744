/*
 * Checks how Java source is cut into typed tokens, and how an editor row turns those tokens into
 * displayed text and a highlighted column range. Tokenize runs a whole text through the tokenizer,
 * and the table-driven tests compare its result with a list of expected tokens. Other checks call
 * the keyword and number functions directly. The editor line tests pass one document iterator from
 * row to row, in order, because a comment opened on one row has to carry over to the next.
 */
#include "code_editor/JavaCodeTokenizer.h"
#include "core/JavaTokenizerFunctions.h"
#include "code_editor/TJavaColourScheme.h"
#include "code_editor/korvaleCodeEditorLine.h"

#include <gtest/gtest.h>

namespace
{
// A token reduced to what the tests compare. Equality covers both type and text, so a right split
// with a wrong type still fails.
struct Token
{
    int type;
    juce::String text;
    bool operator== (const Token& o) const { return type == o.type && text == o.text; }
};

// Lets a failed comparison print readable tokens: an identifier x appears as 4:'x'.
std::ostream& operator<< (std::ostream& os, const Token& t)
{
    return os << t.type << ":'" << t.text << "'";
}

/** Tokenizes a text with the designer's document iterator; token texts without leading white space. */
std::vector<Token> Tokenize (const juce::String& text)
{
    CKorvaleCodeDocument doc;
    doc.insert (text, 0, false, false, nullptr);
    CJavaCodeTokenizer tokenizer;
    CKorvaleCodeDocument::Iterator it (doc);
    std::vector<Token> tokens;

    for (;;)
    {
        // Skipped before the start is taken, so that white space does not become part of the
        // token's text.
        it.skipWhitespace();
        auto start = it.getPosition();
        auto type = tokenizer.readNextToken (it);

        // The end is recognised by the lack of progress and not by the type, because an error
        // token also has a valid type, 0, and scanning must go on after it.
        if (it.getPosition() == start)
            break;

        // Iterator positions are indices in the whole text, line breaks included, so they can cut
        // the token straight out of the content.
        tokens.push_back ({ type, doc.getAllContent().substring (start, it.getPosition()) });
    }

    return tokens;
}

// The values must equal the numbers the tokenizer returns, so the order matters. They also serve
// as indices into the colour scheme, where entry 0 is Error and entry 1 is Comment.
enum
{
    error = 0,
    comment,
    keyword,
    op,
    identifier,
    integer,
    floating,
    string,
    bracket,
    punctuation
};
} // namespace

TEST (JavaCodeTokenizer, ReservedKeywords)
{
    using JavaTokenizerFunctions::isReservedKeyword;
    EXPECT_TRUE (isReservedKeyword (juce::CharPointer_UTF8 ("int"), 3));
    // The length passed in takes part in the match: the same text is a keyword with 3 and not with
    // 4.
    EXPECT_FALSE (isReservedKeyword (juce::CharPointer_UTF8 ("int"), 4));
    EXPECT_FALSE (isReservedKeyword (juce::CharPointer_UTF8 ("Int"), 3));
    EXPECT_FALSE (isReservedKeyword (juce::CharPointer_UTF8 ("var"), 3));
    EXPECT_TRUE (isReservedKeyword (juce::CharPointer_UTF8 ("synchronized"), 12));
    // At 17 characters this is longer than the longest keyword, synchronized, which has 12.
    EXPECT_FALSE (isReservedKeyword (juce::CharPointer_UTF8 ("abcdefghijklmnopq"), 17));

    // A keyword at the start of a longer word must not be split off; these 22 characters stay one
    // identifier.
    EXPECT_EQ (Tokenize ("synchronizedABCDEFGHIJ"), (std::vector<Token>{ { identifier, "synchronizedABCDEFGHIJ" } }));
    EXPECT_EQ (Tokenize ("class $x_1"), (std::vector<Token>{ { keyword, "class" }, { identifier, "$x_1" } }));
}

TEST (JavaCodeTokenizer, Numbers)
{
    struct Case
    {
        const char* text;
        std::vector<Token> tokens;
    };

    // When no literal fits, a single digit becomes an error token and scanning resumes right after
    // it. So 12ab gives the errors 1 and 2 and then the identifier ab. A minus directly before a
    // digit joins the number even after an operand: x-1 is x and -1 with no operator, while x - y
    // has one.
    const Case cases[] = {
        { "0x", { { error, "0" }, { identifier, "x" } } },
        { "0x1F", { { integer, "0x1F" } } },
        { "12ab", { { error, "1" }, { error, "2" }, { identifier, "ab" } } },
        { "12L", { { integer, "12L" } } },
        { "017", { { integer, "017" } } },
        { "1.5f", { { floating, "1.5f" } } },
        { "1e10", { { floating, "1e10" } } },
        { ".5", { { floating, ".5" } } },
        { "a.b", { { identifier, "a" }, { punctuation, "." }, { identifier, "b" } } },
        { "x-1", { { identifier, "x" }, { integer, "-1" } } },
        { "x - y", { { identifier, "x" }, { op, "-" }, { identifier, "y" } } },
        { "a-=b--", { { identifier, "a" }, { op, "-=" }, { identifier, "b" }, { op, "--" } } },
    };

    for (auto& c : cases)
        EXPECT_EQ (Tokenize (c.text), c.tokens) << c.text;
}

TEST (JavaCodeTokenizer, EveryKeywordAtItsLength)
{
    // The literals true, false and null are expected to count as keywords too, as are the reserved
    // but unused goto and const.
    const char* const keywords[] = { "do",        "if",       "for",          "int",        "new",        "try",
                                     "byte",      "case",     "char",         "else",       "enum",       "long",
                                     "this",      "void",     "true",         "null",       "goto",       "break",
                                     "catch",     "class",    "final",        "float",      "short",      "super",
                                     "throw",     "while",    "false",        "const",      "assert",     "double",
                                     "import",    "native",   "public",       "return",     "static",     "switch",
                                     "throws",    "boolean",  "default",      "extends",    "finally",    "package",
                                     "private",   "abstract", "continue",     "implements", "instanceof", "interface",
                                     "protected", "strictfp", "synchronized", "transient",  "volatile" };

    for (auto* k : keywords)
    {
        // Each word is checked twice, by the direct lookup with its exact length and by a full
        // scan, which must find the same word boundary by itself.
        EXPECT_TRUE (JavaTokenizerFunctions::isReservedKeyword (juce::CharPointer_UTF8 (k), (int) strlen (k))) << k;
        EXPECT_EQ (Tokenize (k), (std::vector<Token>{ { keyword, k } }));
    }

    // Newer contextual words and near misses are identifiers.
    for (auto* word : { "var", "record", "yield", "Class", "classes", "x", "i_f" })
        EXPECT_EQ (Tokenize (word), (std::vector<Token>{ { identifier, word } })) << word;

    // Lengths from 8 to 16 share one group of keywords.
    EXPECT_TRUE (JavaTokenizerFunctions::isReservedKeyword (juce::CharPointer_UTF8 ("abstract"), 12));
    // The length selects the group to search. Abstract has 8 letters and is still found with 12
    // above, but 7 leads to a group that does not hold it.
    EXPECT_FALSE (JavaTokenizerFunctions::isReservedKeyword (juce::CharPointer_UTF8 ("abstract"), 7));
    // A null text must give false and not be read, even with a length that keywords have.
    EXPECT_FALSE (JavaTokenizerFunctions::isReservedKeyword (juce::CharPointer_UTF8 (nullptr), 3));
}

TEST (JavaCodeTokenizer, LiteralScanning)
{
    // A source text and the tokens expected from it, in order. Some outcomes are surprising: 1e+
    // has no exponent digits, so it falls apart into the error 1, the identifier e and the
    // operator +. In x--5 both minus signs go to the number, and 1..2 splits into the two floating
    // literals 1. and .2.
    struct Case
    {
        const char* text;
        std::vector<Token> tokens;
    };

    // The literal rules are the framework C++ tokeniser's: no binary literals, no digit
    // separators, and a text block reads as three string tokens.
    const Case cases[] = {
        { "0xFFL 0X1f 0xabcdefu", { { integer, "0xFFL" }, { integer, "0X1f" }, { integer, "0xabcdefu" } } },
        { "0xG", { { error, "0" }, { identifier, "xG" } } },
        { "0b101", { { error, "0" }, { identifier, "b101" } } },
        { "0777 08 0", { { integer, "0777" }, { integer, "08" }, { integer, "0" } } },
        { "07L", { { integer, "07L" } } },
        { "1_000", { { integer, "1" }, { identifier, "_000" } } },
        { "1.5e-3 2E+4f 1.e5 3e2F",
          { { floating, "1.5e-3" }, { floating, "2E+4f" }, { floating, "1.e5" }, { floating, "3e2F" } } },
        { "1e", { { error, "1" }, { identifier, "e" } } },
        { "1e+", { { error, "1" }, { identifier, "e" }, { op, "+" } } },
        { "5f 5F 10l 10u 10U",
          { { floating, "5f" }, { floating, "5F" }, { integer, "10l" }, { integer, "10u" }, { integer, "10U" } } },
        { "1.5d", { { floating, "1.5" }, { identifier, "d" } } },
        { "10d", { { error, "1" }, { error, "0" }, { identifier, "d" } } },
        { "-0x1F -.5 -07", { { integer, "-0x1F" }, { floating, "-.5" }, { integer, "-07" } } },
        { "x--5", { { identifier, "x" }, { integer, "--5" } } },
        { "1..2", { { floating, "1." }, { floating, ".2" } } },
        { "\"a\\\"b\" c", { { string, "\"a\\\"b\"" }, { identifier, "c" } } },
        { "\"a\\\\\"x", { { string, "\"a\\\\\"" }, { identifier, "x" } } },
        { "'\\n' '\\u0041' 'x'", { { string, "'\\n'" }, { string, "'\\u0041'" }, { string, "'x'" } } },
        { "'\"' \"'\"", { { string, "'\"'" }, { string, "\"'\"" } } },
        { "'abc", { { string, "'abc" } } },
        { "\"ends in a backslash\\", { { string, "\"ends in a backslash\\" } } },
        { "\"\"\"\nblock\n\"\"\"", { { string, "\"\"" }, { string, "\"\nblock\n\"" }, { string, "\"\"" } } },
    };

    for (auto& c : cases)
        EXPECT_EQ (Tokenize (c.text), c.tokens) << c.text;

    // The iterator is left where it was when no literal fits.
    CKorvaleCodeDocument doc;
    // There is no digit after the x, so the hexadecimal form fails, and the x rules out a plain 0.
    // The position must be back at 0 so that the tokenizer can then take the 0 alone as an error.
    doc.insert ("0x", 0, false, false, nullptr);
    CKorvaleCodeDocument::Iterator it (doc);
    EXPECT_EQ (JavaTokenizerFunctions::parseNumber (it), error);
    EXPECT_EQ (it.getPosition(), 0);
    // Uses the same iterator, so it sees 0x from the start only because the call before went back
    // to 0.
    EXPECT_FALSE (JavaTokenizerFunctions::parseHexLiteral (it));
}

TEST (JavaCodeTokenizer, CommentsStringsAndOperators)
{
    struct Case
    {
        const char* text;
        std::vector<Token> tokens;
    };

    // An unclosed comment or string runs to the end of the text, across line breaks. A line
    // comment takes its line break with it, which is why the token is "// c\n". Operators take at
    // most the forms known to the scanner: <<= is one token, but >>> is read as >> followed by >.
    const Case cases[] = {
        { "/* open\nstill", { { comment, "/* open\nstill" } } },
        { "\"abc\nde", { { string, "\"abc\nde" } } },
        { "'\\''x", { { string, "'\\''" }, { identifier, "x" } } },
        { "a // c\nb", { { identifier, "a" }, { comment, "// c\n" }, { identifier, "b" } } },
        { "@Override", { { error, "@" }, { identifier, "Override" } } },
        { "#", { { error, "#" } } },
        { "<<= >>> && |= ^ ~ ?",
          { { op, "<<=" },
            { op, ">>" },
            { op, ">" },
            { op, "&&" },
            { op, "|=" },
            { op, "^" },
            { op, "~" },
            { op, "?" } } },
        { "{[()]};,:",
          { { bracket, "{" },
            { bracket, "[" },
            { bracket, "(" },
            { bracket, ")" },
            { bracket, "]" },
            { bracket, "}" },
            { punctuation, ";" },
            { punctuation, "," },
            { punctuation, ":" } } },
    };

    for (auto& c : cases)
        EXPECT_EQ (Tokenize (c.text), c.tokens) << c.text;

    // The framework's document is read by the same rules.
    juce::CodeDocument frameworkDocument;
    // The tokenizer also accepts the framework's own iterator type, so both kinds of document need
    // to be covered.
    frameworkDocument.replaceAllContent ("while");
    juce::CodeDocument::Iterator it (frameworkDocument);
    CJavaCodeTokenizer tokenizer;
    EXPECT_EQ (tokenizer.readNextToken (it), keyword);
}

TEST (JavaCodeTokenizer, ColourScheme)
{
    CJavaCodeTokenizer tokenizer;
    TJavaColourScheme scheme (tokenizer.getDefaultColourScheme());
    // Ten entries match the token types named in the enum above, at indices 0 to 9; the last one,
    // at 10, has no name there.
    ASSERT_EQ (scheme.types.size(), 11);
    EXPECT_EQ (scheme.types[0].name, "Error");
    // Index 7 is the value of string in the enum.
    EXPECT_EQ (scheme.types[7].colour, juce::Colour (0xff990099));
    EXPECT_EQ (scheme.types[10].name, "Preprocessor Text");

    // Setting a known name changes its colour in place, so the indices go on matching the token
    // types. An unknown name is appended at the end and moves nothing.
    scheme.set ("Comment", juce::Colours::red);
    EXPECT_EQ (scheme.types[1].colour, juce::Colours::red);
    EXPECT_EQ (scheme.types.size(), 11);
    scheme.set ("New", juce::Colours::blue);
    EXPECT_EQ (scheme.types.getLast().name, "New");
}

TEST (JavaCodeTokenizer, EditorLines)
{
    juce::Array<SyntaxToken> tokens;
    // A very long token is stored in shorter pieces. Halving 2500 gives 1250, and halving again
    // gives 625, hence four pieces that start at 0, 625, 1250 and 1875.
    CKorvaleCodeEditorLine::addToken (tokens, juce::String::repeatedString ("x", 2500), 2500, 4, 0);
    ASSERT_EQ (tokens.size(), 4);

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (tokens[i].length, 625);
        EXPECT_EQ (tokens[i].start, i * 625);
    }

    tokens.clear();
    // An odd length leaves the extra character to the second piece: 1001 / 2 is 500, and 501
    // remain.
    CKorvaleCodeEditorLine::addToken (tokens, juce::String::repeatedString ("x", 1001), 1001, 4, 0);
    ASSERT_EQ (tokens.size(), 2);
    EXPECT_EQ (tokens[0].length, 500);
    EXPECT_EQ (tokens[1].length, 501);

    // Tab width 0 removes tabs; width 1 turns each into one space; a comment continues on the next line.
    CKorvaleCodeDocument doc;
    doc.insert ("\tint a; /* x\n\tb */ c", 0, false, false, nullptr);
    // Set on the document's line; update has to carry it over to the row, which is checked below.
    doc.getLineObject (0)->readOnly = true;
    CJavaCodeTokenizer tokenizer;
    // Passed as both ends of the selection, which makes it empty, so that no highlight plays a
    // part here.
    CKorvaleCodeDocument::Position none (doc, 0, 0);

    for (int width : { 0, 1 })
    {
        // Each width starts again from the top with a new iterator. The two rows share it and must
        // be updated in order, because the second begins inside the comment where the first
        // stopped.
        CKorvaleCodeDocument::Iterator it (doc);
        CKorvaleCodeEditorLine first, second;
        EXPECT_TRUE (first.update (doc, 0, it, &tokenizer, width, none, none));
        EXPECT_TRUE (second.update (doc, 1, it, &tokenizer, width, none, none));
        EXPECT_TRUE (first.readOnly);
        // White space before a word belongs to the word's token, so with width 1 the tab shows up
        // as a space in front of int.
        EXPECT_EQ (first.tokens[0].text, width == 0 ? "int" : " int");
        EXPECT_EQ (first.tokens[0].start, 0);
        EXPECT_EQ (second.tokens[0].tokenType, comment);
        EXPECT_EQ (second.tokens[0].text, width == 0 ? "b */" : " b */");
        EXPECT_EQ (second.tokens.getLast().text.trim(), "c");
    }
}

TEST (JavaCodeTokenizer, EditorLineColumnsAcrossTokens)
{
    CKorvaleCodeDocument doc;
    doc.insert ("\tint a;\n\tb\tc\nlast", 0, false, false, nullptr);
    CJavaCodeTokenizer tokenizer;
    // The selection runs from after the i of int on the first line to after the b on the second,
    // so it covers parts of two rows.
    CKorvaleCodeDocument::Position selectionStart (doc, 0, 2), selectionEnd (doc, 1, 2);
    juce::OwnedArray<CKorvaleCodeEditorLine> rows;
    CKorvaleCodeDocument::Iterator it (doc);

    // The text has three lines; the fourth pass checks a row past the end. The rows must be
    // updated from the top down, since they share the iterator.
    for (int line = 0; line < 4; ++line)
        rows.add (new CKorvaleCodeEditorLine())->update (doc, line, it, &tokenizer, 4, selectionStart, selectionEnd);

    // Joins a row's tokens back into the text as displayed, with tabs already expanded.
    auto rowText = [&] (int row)
    {
        juce::String text;

        for (auto& t : rows[row]->tokens)
            text << t.text;

        return text;
    };

    // A tab stop is counted from the start of the row, not of the token holding the tab.
    EXPECT_EQ (rowText (0), "    int a;\n");
    // The first tab fills columns 0 to 3 and b takes column 4, so the second tab needs only three
    // spaces to reach column 8.
    EXPECT_EQ (rowText (1), "    b   c\n");
    EXPECT_EQ (rows[1]->tokens[1].text, "   c");
    // Index 2 is the second tab in the unexpanded line, although that token is displayed from
    // column 5.
    EXPECT_EQ (rows[1]->tokens[1].start, 2) << "starts are indices in the line's own text";
    EXPECT_EQ (rowText (2), "last");
    EXPECT_TRUE (rows[3]->tokens.isEmpty()) << "no tokens beyond the last line";

    // Highlights are in displayed columns, with tabs expanded. Index 2 on the first row is 4
    // columns of tab plus the i, so 5. The row ends at 11: 4 columns, 6 characters of text and the
    // line break.
    EXPECT_EQ (std::make_pair (rows[0]->highlightColumnStart, rows[0]->highlightColumnEnd), std::make_pair (5, 11));
    // A selection that began on an earlier row starts at column 0 here, and index 2 again becomes
    // column 5.
    EXPECT_EQ (std::make_pair (rows[1]->highlightColumnStart, rows[1]->highlightColumnEnd), std::make_pair (0, 5));
    EXPECT_EQ (std::make_pair (rows[2]->highlightColumnStart, rows[2]->highlightColumnEnd), std::make_pair (0, 0));

    // A second pass over unchanged text and selection changes nothing; a new selection does.
    CKorvaleCodeDocument::Iterator again (doc);
    EXPECT_FALSE (rows[0]->update (doc, 0, again, &tokenizer, 4, selectionStart, selectionEnd));
    CKorvaleCodeDocument::Iterator third (doc);
    // Both ends are now the same position on the second line. The selection is empty, and losing
    // the highlight alone is enough to count as a change.
    EXPECT_TRUE (rows[0]->update (doc, 0, third, &tokenizer, 4, selectionEnd, selectionEnd));
    EXPECT_EQ (std::make_pair (rows[0]->highlightColumnStart, rows[0]->highlightColumnEnd), std::make_pair (0, 0));

    // Without a tokenizer a row is one token holding the line.
    CKorvaleCodeEditorLine plain;
    EXPECT_TRUE (plain.update (doc, 1, third, nullptr, 4, selectionEnd, selectionEnd));
    ASSERT_EQ (plain.tokens.size(), 1);
    // The value -1 lies outside the token types, so an untokenized row cannot be confused with an
    // error token, whose type is 0.
    EXPECT_EQ (plain.tokens[0].tokenType, -1);
    EXPECT_EQ (plain.tokens[0].text, "    b   c\n");
}
