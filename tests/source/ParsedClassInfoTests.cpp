/*
 * Checks how records of parsed Java classes are compared, cleared, saved and loaded.
 * JavaTokenLines turns short Java texts into records, which the tests then alter, clear or pass
 * through a ValueTree. Two sorts of fields are kept apart throughout: structure from the source,
 * which decides equality, and names and ids added later, which equality ignores and which
 * therefore need checks of their own.
 */
#include "source/ParsedClassInfo.h"
#include "support/JavaTokenLines.h"

#include <gtest/gtest.h>

TEST (ParsedClassInfo, EqualityComparesStructureNotWhatTheDebuggerFillsIn)
{
    // The text provides something for each change below: two variables to swap, two modifiers on
    // the first, and a method with a parameter and a local variable.
    JavaTokenLines text ("class A {\n static final int a; int b;\n int f(int n) { int x = 0; return x; }\n}\n");
    const auto base = text.Parse().classes[0];

    auto filled = base;
    filled.jniName = "LA;";
    filled.fullyQualifiedName = "A";
    filled.classID = 5;
    // A default-constructed juce::Uuid is a new random value, so this differs from the one in
    // base.
    filled.uuid = juce::Uuid();
    filled.variables.getReference (0).typeJNIname = "I";
    filled.variables.getReference (0).referenceID = 9;
    EXPECT_TRUE (filled == base);
    const auto copy = base;
    EXPECT_EQ (copy.uuid, base.uuid) << "a copy names the same item";
    EXPECT_NE (TParsedClassInfo().uuid, TParsedClassInfo().uuid);

    // Each entry alters one structural detail, some inside the child method, so equality has to
    // look at order, line numbers and nested records. The last one removes "final" from "static
    // final".
    const std::function<void (TParsedClassInfo&)> changes[] = {
        [] (TParsedClassInfo& r) { r.variables.swap (0, 1); },
        [] (TParsedClassInfo& r) { r.children[0].variables.getReference (0).scopeEndLine++; },
        [] (TParsedClassInfo& r) { r.children[0].parameters.getReference (0).name = "m"; },
        [] (TParsedClassInfo& r) { r.children[0].returnType = "float"; },
        [] (TParsedClassInfo& r) { r.children[0].lineNumber++; },
        [] (TParsedClassInfo& r) { r.variables.getReference (0).typeModifiers.remove (1); },
    };

    for (size_t i = 0; i < std::size (changes); ++i)
    {
        // A fresh copy for each pass keeps an earlier change from hiding that a later one goes
        // unnoticed.
        auto changed = base;
        changes[i](changed);
        EXPECT_FALSE (changed == base) << "change " << i;
    }
}

TEST (ParsedClassInfo, ClearKeepsTheDebuggerNamesAndIds)
{
    JavaTokenLines text ("class A {\n static final int a;\n void f() { }\n}\n");
    auto record = text.Parse().classes[0];
    record.classID = 42;
    record.jniName = "LA;";
    record.Clear();

    EXPECT_EQ (record.classID, 42u);
    EXPECT_EQ (record.jniName, "LA;");
    EXPECT_TRUE (record.name.isEmpty() && record.variables.isEmpty() && record.children.empty());
    // A cleared line number is -1, whereas loading from a node without one gives 0, as a later
    // test shows.
    EXPECT_EQ (record.lineNumber, -1);
    EXPECT_FALSE (record.bIsClass);

    TVariable v = text.Parse().classes[0].variables[0];
    v.Clear();
    EXPECT_TRUE (v.typeModifiers.isEmpty());
    EXPECT_FALSE (v.bStatic);
    EXPECT_EQ (v.declarationLineNumber, -1);
}

TEST (ParsedClassInfo, AnOutlineRoundTripsThroughItsValueTree)
{
    // Covers modifiers shared by two variables, a nested class, an array parameter, a constructor
    // and a second, empty class.
    JavaTokenLines text ("class Mod {\n"
                         "  private static final int a = 1, b;\n"
                         "  class Inner { long t; }\n"
                         "  boolean Notify(int n, double d[]) { int x = n; return true; }\n"
                         "  Mod() { }\n"
                         "}\n"
                         "class Other { }\n");
    auto outline = text.Parse().classes;
    ASSERT_EQ (outline.size(), 2u);
    outline[0].classID = 258;
    outline[0].jniName = "Lpkg/Mod;";
    outline[0].fullyQualifiedName = "pkg.Mod";
    outline[0].variables.getReference (0).referenceID = 77;
    outline[0].variables.getReference (0).typeJNIname = "I";

    juce::ValueTree saved ("0");
    outline[0].SaveToValueTree (saved);

    // The id is stored as eight bytes, lowest first: 258 is 1 * 256 + 2, hence 02 01 and six
    // zeros.
    auto* id = saved["classID"].getBinaryData();
    ASSERT_NE (id, nullptr);
    EXPECT_EQ (juce::String::toHexString (id->getData(), (int) id->getSize()), "02 01 00 00 00 00 00 00");
    EXPECT_EQ (saved.getChild (0).getType().toString(), "parameters");
    EXPECT_EQ (saved.getChild (1).getType().toString(), "variables");
    EXPECT_EQ (saved.getChild (2).getType().toString(), "children");

    // Through the binary form a project file uses.
    juce::MemoryOutputStream stream;
    saved.writeToStream (stream);
    const auto reread = juce::ValueTree::readFromData (stream.getData(), stream.getDataSize());

    TParsedClassInfo loaded;
    loaded.LoadFromValueTree (reread);
    // Equality covers the structure only, so the ids and names are compared one by one after it.
    EXPECT_TRUE (loaded == outline[0]);
    EXPECT_EQ (loaded.classID, 258u);
    EXPECT_EQ (loaded.jniName, "Lpkg/Mod;");
    EXPECT_EQ (loaded.fullyQualifiedName, "pkg.Mod");
    EXPECT_EQ (loaded.variables[0].typeJNIname, "I");
    EXPECT_EQ (loaded.variables[0].referenceID, 0u) << "not stored";
    // The uuid is not restored either: a loaded record counts as a new item, unlike a copy.
    EXPECT_NE (loaded.uuid, outline[0].uuid);

    juce::ValueTree empty ("1");
    outline[1].SaveToValueTree (empty);
    TParsedClassInfo other;
    other.LoadFromValueTree (empty);
    EXPECT_TRUE (other == outline[1]);
    EXPECT_EQ (empty.getChildWithName ("parameters").getNumChildren(), 0);
}

TEST (ParsedClassInfo, ReadingTakesDefaultsForWhatANodeLacks)
{
    juce::ValueTree record ("0");
    record.setProperty ("classID", "not binary", nullptr);
    // The modifiers node has an arbitrary type name and is still read, so loading does not depend
    // on that name.
    juce::ValueTree variables ("variables"), variable ("0"), modifiers ("something else");
    modifiers.setProperty ("0", "static", nullptr);
    modifiers.setProperty ("1", "final", nullptr);
    // Modifiers are read from "0" upwards until a number is missing. With no "2", reading stops
    // after "final" and this one is never reached.
    modifiers.setProperty ("3", "lost", nullptr);
    variable.appendChild (modifiers, nullptr);
    variables.appendChild (variable, nullptr);
    record.appendChild (variables, nullptr);

    TParsedClassInfo loaded;
    // Set beforehand so that keeping the old id can be told from resetting it to zero.
    loaded.classID = 7;
    loaded.LoadFromValueTree (record);
    EXPECT_EQ (loaded.lineNumber, 0);
    EXPECT_EQ (loaded.classID, 7u) << "no binary id: kept";
    ASSERT_EQ (loaded.variables.size(), 1);
    EXPECT_EQ (loaded.variables[0].typeModifiers, juce::StringArray ("static", "final"));
    EXPECT_EQ (loaded.variables[0].scopeEndLine, 0);
    EXPECT_TRUE (loaded.parameters.isEmpty() && loaded.children.empty());

    // Four bytes cannot fill an eight-byte id; the block must be ignored, since copying eight
    // bytes from it would read past its end.
    juce::MemoryBlock shortBlock (4, true);
    record.setProperty ("classID", shortBlock, nullptr);
    loaded.LoadFromValueTree (record);
    EXPECT_EQ (loaded.classID, 7u) << "a block shorter than 8 bytes";
}
