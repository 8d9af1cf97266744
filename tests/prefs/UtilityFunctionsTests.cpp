/*
 * Checks the user folder lookup, the text cipher and the menu key symbols. The cipher tests build
 * on one another: padding and length first, then the round trip, then a fixed result that ties the
 * stored format down. The menu tests call both the function that applies to this system and the
 * replacement behind the symbols.
 */
#include "prefs/UtilityFunctions.h"
#include "support/TestHome.h"

namespace
{
// Needed for literals with bytes above 127, which juce::String does not accept from a plain char
// pointer.
juce::String Utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

class UtilityFunctionsTest : public KorvaleTest
{
};
} // namespace

TEST_F (UtilityFunctionsTest, UserFolderIsTheApplicationDataFolderOrTheMakersSharedFolder)
{
    EXPECT_EQ (GetUserFolder (false), home.GetFolder().getChildFile (".config").getFullPathName());
    EXPECT_EQ (GetUserFolder (true), home.GetFolder().getChildFile (".local/share/ZorrelAudio").getFullPathName());
    // Callers that append a file name have to add the separator themselves.
    EXPECT_FALSE (GetUserFolder (false).endsWith ("/"));
    EXPECT_FALSE (GetUserFolder (true).endsWith ("/"));
}

TEST (TextCipher, EmptyTextStaysEmptyWhateverTheKey)
{
    EXPECT_EQ (EncryptTextToBase64String ({}, "key"), juce::String());
    EXPECT_EQ (DecryptTextFromBase64String ({}, "key"), juce::String());
    EXPECT_EQ (DecryptTextFromBase64String ({}, "other"), juce::String());
}

TEST (TextCipher, PaddingGivesWholeBlocks)
{
    // One and seven bytes both fill up to a block of 8. The number before the dot is the byte
    // count; 64 bits at 6 bits per character need 11 characters.
    for (auto* text : { "a", "1234567" })
    {
        auto encrypted = EncryptTextToBase64String (text, "secret");
        EXPECT_TRUE (encrypted.startsWith ("8.")) << text;
        EXPECT_EQ (encrypted.length(), 2 + 11) << text;
    }

    // Padding is always added, so a full block of 8 grows to 16 bytes: 128 bits, or 22 characters.
    auto eight = EncryptTextToBase64String ("12345678", "secret");
    EXPECT_TRUE (eight.startsWith ("16."));
    EXPECT_EQ (eight.length(), 3 + 22);
}

TEST (TextCipher, RoundTripKeepsNonAsciiText)
{
    for (auto text : { Utf8 ("p\xc3\xa4ssword"), Utf8 ("\xe2\x8c\x98 Z \xe6\x97\xa5\xe6\x9c\xac"), juce::String ("x"),
                       juce::String ("exactly8") })
    {
        auto encrypted = EncryptTextToBase64String (text, "the key");
        EXPECT_NE (encrypted, text);
        EXPECT_EQ (DecryptTextFromBase64String (encrypted, "the key"), text);
    }
}

TEST (TextCipher, WrongKeyGivesAnotherTextWithoutError)
{
    auto encrypted = EncryptTextToBase64String ("my password", "right key");
    // A wrong key cannot be recognised from an error; the caller just receives different text.
    EXPECT_NE (DecryptTextFromBase64String (encrypted, "wrong key"), juce::String ("my password"));
}

TEST (TextCipher, MatchesAFixedVector)
{
    // Blowfish ECB on little-endian words, the framework's padding and its Base64 variant,
    // worked out independently of the framework.
    EXPECT_EQ (EncryptTextToBase64String (Utf8 ("p\xc3\xa4ssword"), "0123456789abcdef"),
               juce::String ("16.T3Ij+6hzwVsBEDAcn3QcgA"));
    // The round trip would still pass if both directions changed together, but texts stored
    // earlier would become unreadable. The word has 8 characters but 9 bytes, hence 16 after
    // padding.
    EXPECT_EQ (DecryptTextFromBase64String ("16.T3Ij+6hzwVsBEDAcn3QcgA", "0123456789abcdef"), Utf8 ("p\xc3\xa4ssword"));
}

TEST (TextCipher, DamagedInputGivesSomeTextAndNoCrash)
{
    // The claimed size and the data disagree: "8.abc" has 3 of the 11 characters it needs, and
    // "garbage" has no size at all. Results are ignored because only returning normally matters.
    for (auto* damaged : { "garbage", "5.", "8.abc", "99999.x", "16.T3Ij+6hzwVsB" })
        DecryptTextFromBase64String (damaged, "0123456789abcdef");
}

TEST (MenuSymbols, TextIsUnchangedOnThisSystem)
{
    EXPECT_EQ (ReplaceWithNiceMenuChars ("shift + command + Z"), juce::String ("shift + command + Z"));
    EXPECT_EQ (ReplaceWithNiceMenuChars ("[Tab] Sustain"), juce::String ("[Tab] Sustain"));
}

TEST (MenuSymbols, ReplacementTable)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };

    // A modifier also swallows the plus sign and blanks after it, so "shift + command + Z" becomes
    // two symbols and Z. Matching ignores word boundaries, which is why "Table" changes. "alt" has
    // a symbol but "option" is left alone, and Backspace and Delete get different ones.
    const Case cases[] = {
        { "[Tab] Sustain or [Shift]+[Tab] Lock Sustain",
          "\xe2\x87\xa5 Sustain or \xe2\x87\xa7\xe2\x87\xa5 Lock Sustain" },
        { "shift + command + Z", "\xe2\x87\xa7\xe2\x8c\x98Z" },
        { "option + Z", "option + Z" },
        { "Table", "\xe2\x87\xa5le" },
        { "ctrl + alt + Backspace", "\xe2\x8c\x83\xe2\x8c\xa5\xe2\x8c\xab" },
        { "Control +Delete", "\xe2\x8c\x83\xe2\x8c\xa6" },
        { "cursor left / cursor right", "\xe2\x86\x90 / \xe2\x86\x92" },
    };

    for (auto& c : cases)
        EXPECT_EQ (ReplaceMenuKeyNamesWithSymbols (c.text), Utf8 (c.expected)) << c.text;
}
