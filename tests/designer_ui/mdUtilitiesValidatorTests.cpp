/*
 * Checks the functions that accept or refuse what a user types: Java names, package names,
 * numbers, knob steps and file names. Most are plain tables of text and verdict. The package name
 * tests also read the message box that a refusal raises, through a ScriptedResponder that must
 * exist before the call. Tests that need real files use a fixture with a temporary home folder,
 * while legal file names are checked by path arithmetic alone.
 */
#include "designer_ui/mdUtilities.h"
#include "support/ScriptedResponder.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

TEST (Validators, JavaVariableNames)
{
    struct Case
    {
        const char* text;
        bool valid;
    };

    // Letters here are ASCII, so accented ones are refused. Reserved words are matched by exact
    // case, which lets "Class" through but not "class". A lone underscore is refused, although it
    // may start a longer name.
    const Case cases[] = {
        { "$x1", true },
        { "_x", true },
        { "x_$9", true },
        { "Class", true },
        { "var", true },
        { "_", false },
        { "1x", false },
        { "a-b", false },
        { "a b", false },
        { "class", false },
        { "null", false },
        { "true", false },
        { "int", false },
        { "synchronized", false },
        { "", false },
        { "caf\xc3\xa9", false },
        { "\xc3\xa9t\xc3\xa9", false },
    };

    for (auto& c : cases)
        EXPECT_EQ (IsValidJavaVariableName (juce::String::fromUTF8 (c.text)), c.valid) << c.text;
}

TEST (Validators, PackageNamesExplainTheFirstFault)
{
    struct Case
    {
        const char* name;
        bool allowUpperCase;
        const char* titleKey; // null: the name is accepted without a message
        const char* bodyKey;
    };

    // One fault is reported per name, and the order of the checks decides which. "com.int.9x" has
    // a keyword before the part with a leading digit, yet the digit is reported, so digits are
    // checked over the whole name before keywords. A lone underscore counts as a keyword. The
    // dollar sign, fine in a variable name, is an invalid character here.
    const Case cases[] = {
        { "com.example.synth", false, nullptr, nullptr },
        { "com.Example", true, nullptr, nullptr },
        { "a_1.b2", false, nullptr, nullptr },
        { "", false, "emptyPackage.title", "emptyPackage.body" },
        { "com..x", false, "package.periods.title", "package.periods.body" },
        { "com.Example", false, "package.invalidChar.title", "package.invalidChar.body" },
        { "com.x-y", true, "package.invalidChar.title", "package.invalidChar.body" },
        { "com.$x", true, "package.invalidChar.title", "package.invalidChar.body" },
        { ".com.x", false, "package.badPeriod.title", "package.badPeriod.body" },
        { "com.x.", false, "package.badPeriod.title", "package.badPeriod.body" },
        { "com.1x", false, "package.startNumber.title", "package.startNumber.body" },
        { "com.int.9x", false, "package.startNumber.title", "package.startNumber.body" },
        { "com.int.x", false, "package.keyword.title", "package.keyword.body" },
        { "com._", false, "package.keyword.title", "package.keyword.body" },
    };

    for (auto& c : cases)
    {
        // A new responder per case, so the request count covers this call alone.
        ScriptedResponder responder (true);

        EXPECT_EQ (IsValidPackageName (c.name, c.allowUpperCase, false), c.titleKey == nullptr) << c.name;

        if (c.titleKey == nullptr)
        {
            EXPECT_EQ (responder.GetNumRequests(), 0) << c.name;
            continue;
        }

        // Stops the test on a mismatch, since the lines below depend on a request having been
        // made.
        ASSERT_EQ (responder.GetNumRequests(), 1) << c.name;
        auto& request = responder.GetLastRequest();
        EXPECT_EQ (request.kind, DialogLayer::Kind::messageBox);
        EXPECT_EQ (request.icon, DialogLayer::Icon::info);
        // No translations are loaded, so the lookup returns the key itself and the test does not
        // depend on any wording.
        EXPECT_EQ (request.title, c.titleKey) << c.name;
        EXPECT_EQ (request.message, c.bodyKey) << c.name;
        EXPECT_EQ (request.buttons, juce::StringArray ({ "OK" }));
    }
}

TEST (Validators, PackageKeywordMessageNamesTheWord)
{
    // The mappings are global and take ownership of the new object. The text holds the placeholder
    // twice to check that both places are filled.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (
        "\"package.keyword.body\" = \"%WORD% is a reserved word (%WORD%).\"\n\"OK\" = \"Fine\"\n", false));
    ScriptedResponder responder (true);

    EXPECT_FALSE (IsValidPackageName ("com.int.static", false, false));

    ASSERT_EQ (responder.GetNumRequests(), 1);
    // Names "int", the first reserved word in the package, and not "static", which comes later.
    EXPECT_EQ (responder.GetLastRequest().message, "int is a reserved word (int).");
    EXPECT_EQ (responder.GetLastRequest().buttons, juce::StringArray ({ "Fine" }));
    // Removes the global mappings; otherwise later tests would see "Fine" in place of "OK".
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

TEST (Validators, Numbers)
{
    struct Case
    {
        const char* text;
        bool positive;
        bool number;
    };

    // Outer spaces are ignored, and the text needs a final digit with at most one point and one
    // lowercase "e". That is looser than a number parser: "e5" and "5e.3" pass, while "5." and
    // "1E5" do not. StringIsNumber also takes one leading sign and then applies the same rule to
    // the rest, spaces included, so "- 3" passes and "--3" does not.
    const Case cases[] = {
        { "12", true, true },     { " 12 ", true, true },    { "0", true, true },       { "1.5e3", true, true },
        { ".5", true, true },     { "e5", true, true },      { "5e.3", true, true },    { "5.", false, false },
        { "1e", false, false },   { "1.2.3", false, false }, { "1e5e3", false, false }, { "1E5", false, false },
        { "1 2", false, false },  { ".", false, false },     { "e", false, false },     { "", false, false },
        { "   ", false, false },  { "+3", false, true },     { "-0.5", false, true },   { "- 3", false, true },
        { "+.5", false, true },   { "--3", false, false },   { "-", false, false },     { "3-", false, false },
        { "0x1F", false, false }, { "1,5", false, false },
    };

    for (auto& c : cases)
    {
        EXPECT_EQ (StringIsPositiveNumber (c.text), c.positive) << "'" << c.text << "'";
        EXPECT_EQ (StringIsNumber (c.text), c.number) << "'" << c.text << "'";
    }
}

TEST (Validators, KnobSteps)
{
    struct Case
    {
        const char* text;
        bool valid;
    };

    // Digits alone, with outer spaces ignored, up to 2147483647, the largest 32-bit int. Larger
    // values must be caught before they wrap: 4294967297 is 2^32 + 1 and would turn into 1. The
    // twenty-digit case overflows 64 bits as well.
    const Case cases[] = {
        { "0", true },
        { " 12 ", true },
        { "2147483647", true },
        { "-1", false },
        { "1.0", false },
        { "", false },
        { "  ", false },
        { "+5", false },
        { "2147483648", false },
        { "4294967297", false },
        { "99999999999999999999", false },
        { "1 2", false },
    };

    for (auto& c : cases)
        EXPECT_EQ (IsValidNumberOfKnobSteps (c.text), c.valid) << "'" << c.text << "'";
}

namespace
{
class ValidatorFileTest : public KorvaleTest
{
};
} // namespace

TEST_F (ValidatorFileTest, ExistingFilesOnly)
{
    auto folder = home.GetFolder();
    auto file = folder.getChildFile ("a.txt");
    // A backslash is an ordinary file name character on POSIX systems, so this is one file in the
    // folder and not a path with two parts.
    auto oddName = folder.getChildFile ("odd\\name.txt");
    file.replaceWithText ("x");
    oddName.replaceWithText ("x");

    EXPECT_TRUE (IsExistingFile (file.getFullPathName()));
    EXPECT_FALSE (IsExistingFile (folder.getFullPathName()));
    EXPECT_FALSE (IsExistingFile (folder.getChildFile ("missing.txt").getFullPathName()));
    // Refused because of the backslash in its name, although the file was written.
    EXPECT_FALSE (IsExistingFile (oddName.getFullPathName()));
    // A relative name is refused even though a.txt exists in the home folder.
    EXPECT_FALSE (IsExistingFile ("a.txt"));
    EXPECT_FALSE (IsExistingFile ({}));
}

TEST (Validators, LegalFileNamesEscapeAndStayInTheirFolder)
{
    struct Case
    {
        const char* name;
        const char* expected;
    };

    // A reserved character becomes its decimal code between ampersands, so "/" turns into "&47&".
    // The ampersand itself is not escaped, which lets an escaped name pass through again
    // unchanged. A tilde is escaped just at the start, where the framework would read it as a home
    // folder. A tab becomes an underscore, and "." and ".." give an empty name because they stand
    // for folders.
    const Case cases[] = {
        { "Env/LFO", "Env&47&LFO" },
        { "a/b:c", "a&47&b&58&c" },
        { "x&47&y", "x&47&y" },
        { "\"#@,;:<>*^|?\\/", "&34&&35&&64&&44&&59&&58&&60&&62&&42&&94&&124&&63&&92&&47&" },
        { "My Skin (2)", "My Skin (2)" },
        { "../../etc/passwd", "..&47&..&47&etc&47&passwd" },
        { "..", "" },
        { ".", "" },
        { "", "" },
        { "   ", "   " },
        { "tab\there", "tab_here" },
        { "~root", "&126&root" },
        { "a~b", "a~b" },
    };

    for (auto& c : cases)
        EXPECT_EQ (CreateLegalFileName (c.name), juce::String (c.expected)) << c.name;

    // The folder need not exist, as the loop compares paths without touching the disk.
    juce::File folder ("/work/folder");

    for (auto* hostile : { "..", ".", "../x", "a/../../b", "/etc/passwd", "\\..\\x", "..\\..", "~", "~root", "a\nb" })
    {
        auto legal = CreateLegalFileName (hostile);

        // "." and ".." give an empty name. As a child path that would mean the folder itself,
        // whose parent is "/work", so the comparison does not apply.
        if (legal.isNotEmpty())
            EXPECT_EQ (folder.getChildFile (legal).getParentDirectory(), folder) << hostile;
    }
}
