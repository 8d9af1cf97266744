/*
 * Steps positions through short Java texts and checks where they land and what they leave in the
 * caller's token. A position is a line index and a token index into lines it only points to, so a
 * test can take a line away underneath it. Plain steps stop at the ends of the text, while the
 * meaningful ones also pass over comments, breaks and empty lines. Each step reports success, and
 * only then is the token worth reading.
 */
#include "source/TokensPosition.h"
#include "support/JavaTokenLines.h"

#include <gtest/gtest.h>

TEST (TokensPosition, StepsStopAtTheEndsAndLeaveTheTokenAlone)
{
    JavaTokenLines text ("a b\n"
                         "\n"
                         "c");
    SyntaxToken token ("kept", 4, 4, 0);

    TTokensPosition last (2, 0, &text.lines);
    ASSERT_TRUE (last.GetToken (token));
    EXPECT_EQ (token.text.trim(), "c");

    // A recognisable text shows whether a failed step wrote to the token.
    SyntaxToken untouched ("kept", 4, 4, 0);
    EXPECT_FALSE (last.IncrementToken (untouched));
    EXPECT_EQ (untouched.text, "kept");
    EXPECT_EQ (last.lineIndex, text.lines.size()) << "one line past the end";
    // A second step from past the end fails in the same way.
    EXPECT_FALSE (last.IncrementToken (untouched));
    EXPECT_FALSE (last.GetToken (untouched));

    TTokensPosition first (0, 0, &text.lines);
    EXPECT_FALSE (first.DecrementToken (untouched));
    EXPECT_EQ (first.lineIndex, -1);
    EXPECT_EQ (untouched.text, "kept");

    TTokensPosition past (0, 50, &text.lines);
    ASSERT_TRUE (past.GetToken (token)) << "past the end of a line with tokens";
    EXPECT_TRUE (token.text.isEmpty());
    EXPECT_EQ (token.start, -1);
}

TEST (TokensPosition, MeaningfulStepsPassCommentsLineBreaksAndEmptyLines)
{
    JavaTokenLines text ("a /* note */ .\n"
                         "\n"
                         "x \"s\" b");
    TTokensPosition p (0, 0, &text.lines);
    SyntaxToken token;
    juce::StringArray forwards;

    // The step comes before the read, so the starting token "a" is not in the list.
    while (p.IncrementToNextMeaningfulToken (token))
        forwards.add (token.text.trim());

    EXPECT_EQ (forwards.joinIntoString (" "), ". x \"s\" b");

    TTokensPosition q (0, 0, &text.lines);
    for (auto* expected : { ".", "x" })
    {
        ASSERT_TRUE (q.IncrementToNextMeaningfulNonStringToken (token));
        EXPECT_EQ (token.text.trim(), expected);
    }

    ASSERT_TRUE (q.IncrementToNextMeaningfulNonStringToken (token));
    EXPECT_EQ (token.text.trim(), "b") << "a string is not a meaningful non-string token";

    juce::StringArray backwards;

    // Starts on "b", which is therefore missing from the list, and uses the step that does stop at
    // strings.
    while (q.DecrementToNextMeaningfulToken (token))
        backwards.add (token.text.trim());

    EXPECT_EQ (backwards.joinIntoString (" "), "\"s\" x . a");
}

TEST (TokensPosition, MissingLinesAreSteppedOverButNeverStoodOn)
{
    JavaTokenLines text ("a\nb\nc");
    // Deletes the line object but keeps its slot as null, so "c" stays at index 2.
    text.lines.set (1, nullptr, true);
    SyntaxToken token;

    TTokensPosition p (0, 0, &text.lines);
    ASSERT_TRUE (p.IncrementToNextMeaningfulToken (token));
    EXPECT_EQ (token.text.trim(), "c");
    ASSERT_TRUE (p.DecrementToNextMeaningfulToken (token));
    EXPECT_EQ (token.text.trim(), "a");

    TTokensPosition onMissing (1, 0, &text.lines);
    EXPECT_FALSE (onMissing.GetToken (token));
    EXPECT_FALSE (onMissing.IncrementToken (token));
    EXPECT_FALSE (onMissing.DecrementToken (token));
    EXPECT_EQ (onMissing.lineIndex, 1) << "not moved";

    TTokensPosition none = TTokensPosition::None();
    EXPECT_FALSE (none.GetToken (token));
}

TEST (TokensPosition, NativeTypesAreKeywordsOnly)
{
    JavaTokenLines text ("void int String Integer");
    juce::StringArray natives;

    for (auto& t : text.lines[0]->tokens)
        if (t.IsNativeType())
            natives.add (t.text.trim());

    EXPECT_EQ (natives.joinIntoString (" "), "void int");

    // The text alone would match once trimmed; the identifier type is what rules it out.
    SyntaxToken identifierInt (" int", 4, juce::CPlusPlusCodeTokeniser::tokenType_identifier, 0);
    EXPECT_FALSE (identifierInt.IsNativeType());
}
