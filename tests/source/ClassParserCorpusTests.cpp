/*
 * Compiles the Java corpus with javac and compares the members javap lists for each class with
 * those the parser reads from the same sources. Each side fills a table from class name to sorted
 * signatures, without packages and with "$" between nested classes, so that the comparison is one
 * of plain text. JavapMembers writes the signatures of a compiled class, and AddParsedMembers
 * walks the parser's outline.
 */
#include "source/ClassParser.h"
#include "support/JavaTokenLines.h"
#include "support/TestHome.h"
#include "support/ToolProcess.h"

#include <regex>

namespace
{
/** Class binary name (without package) -> its methods as "returnType name(types)", sorted. */
using MemberTable = std::map<juce::String, juce::StringArray>;

/** Drops package qualifiers ("java.util.List<java.lang.String>" -> "List<String>"). */
juce::String WithoutPackages (const juce::String& type)
{
    // Removes one lower-case word and its dot at a time, so "java.util.List" loses "java." and
    // then "util.". A capitalised outer class stays, which relies on the corpus following Java's
    // naming habits.
    static const std::regex qualifier ("\\b[a-z][a-z0-9_]*\\.");
    return std::regex_replace (type.toStdString(), qualifier, "");
}

/** The methods and constructors javap lists for one compiled class. */
juce::StringArray JavapMembers (const juce::String& classFolder, const juce::String& qualifiedName)
{
    // With -p the private members are listed too, as the parser records methods whatever their
    // access.
    const auto listing = RunProcess ({ JavaTool ("javap"), "-p", "-cp", classFolder, qualifiedName });
    EXPECT_EQ (listing.exitCode, 0) << listing.output;
    juce::StringArray members;

    for (auto line : juce::StringArray::fromLines (listing.output))
    {
        line = line.trim();

        if (! line.endsWith (";") || ! line.contains ("("))
            continue;

        const auto head = line.upToFirstOccurrenceOf ("(", false, false);
        const auto parameters = line.fromFirstOccurrenceOf ("(", false, false).upToLastOccurrenceOf (")", false, false);
        auto words = juce::StringArray::fromTokens (head, " ", {});
        const auto name = words[words.size() - 1];
        // javap writes a constructor under the full name of its class and a method under its bare
        // name.
        const auto isConstructor = name == qualifiedName;
        juce::StringArray types;

        for (auto& p : juce::StringArray::fromTokens (parameters, ",", {}))
            types.add (WithoutPackages (p.trim()));

        types.removeEmptyStrings();
        // The constructor of a nested class is listed as "Outer$Inner" but written "Inner" in the
        // source.
        const auto shortName = WithoutPackages (name).fromLastOccurrenceOf ("$", false, false);
        members.add ((isConstructor ? juce::String() : WithoutPackages (words[words.size() - 2]) + " ") + shortName +
                     "(" + types.joinIntoString (", ") + ")");
    }

    members.sort (false);
    return members;
}

void AddParsedMembers (const TParsedClassInfo& record, const juce::String& binaryName, MemberTable& table)
{
    // Creates the entry even for a class without members. The reference stays valid while the
    // recursion below adds nested classes, because inserting into a std::map moves no elements.
    auto& members = table[binaryName];

    for (auto& child : record.children)
    {
        if (child.bIsClass)
        {
            AddParsedMembers (child, binaryName + "$" + child.name, table);
            continue;
        }

        juce::StringArray types;

        for (auto& p : child.parameters)
            types.add (p.type);

        members.add ((child.returnType.isEmpty() ? juce::String() : child.returnType + " ") + child.name + "(" +
                     types.joinIntoString (", ") + ")");
    }

    // Both sides are sorted the same way, so the order of declaration plays no part.
    members.sort (false);
}

class ClassParserCorpusTest : public KorvaleTest
{
};
} // namespace

// The parser's classes, methods, return and parameter types against what javac compiled from the
// same sources, as javap lists it.
TEST_F (ClassParserCorpusTest, ClassesMethodsAndParameterTypesMatchJavap)
{
    const auto corpus = juce::File (KORVALE_TEST_SOURCE_DIR).getChildFile ("source/corpus");
    const auto sources = corpus.findChildFiles (juce::File::findFiles, false, "*.java");
    ASSERT_GE (sources.size(), 3);

    const auto classes = home.GetFolder().getChildFile ("classes");
    // The fixed release keeps the language level the same whichever JDK runs the test.
    juce::StringArray javac{ JavaTool ("javac"), "--release", "17", "-d", classes.getFullPathName() };

    for (auto& f : sources)
        javac.add (f.getFullPathName());

    const auto compiled = RunProcess (javac);
    ASSERT_EQ (compiled.exitCode, 0) << compiled.output;

    MemberTable expected, parsed;

    for (auto& classFile : classes.findChildFiles (juce::File::findFiles, true, "*.class"))
    {
        // The path "a/Outer$Inner.class" becomes "a.Outer$Inner", the name javap is asked for.
        const auto qualified =
            classFile.getRelativePathFrom (classes).upToLastOccurrenceOf (".class", false, false).replace ("/", ".");
        expected[WithoutPackages (qualified)] = JavapMembers (classes.getFullPathName(), qualified);
    }

    for (auto& f : sources)
    {
        JavaTokenLines text (f.loadFileAsString());

        for (auto& top : text.Parse().classes)
            AddParsedMembers (top, top.name, parsed);
    }

    ASSERT_EQ (expected.size(), 5u) << "classes compiled";
    EXPECT_EQ (expected["Oscillator"].size(), 7) << "two constructors and five methods";

    for (auto& [name, members] : expected)
    {
        // Must come before parsed[name]: indexing would insert a missing class and so distort the
        // size compared at the end.
        ASSERT_EQ (parsed.count (name), 1u) << name;
        EXPECT_EQ (parsed[name].joinIntoString ("\n"), members.joinIntoString ("\n")) << name;
    }

    // Catches a class the parser found that javac didn't compile, which the loop over the expected
    // ones can't notice.
    EXPECT_EQ (parsed.size(), expected.size());
}
