/*
 * Exercises stand-alone designer helpers: text columns, Java type names, fonts, component bounds,
 * and values stored in or read from ValueTrees. Most tests run a table of inputs through one
 * function and name the failing case, and they need no shared fixture. The tests of stored data
 * use a round trip: they write a value, read it back, and also check undo or damaged input. The
 * last one sorts loaded skins to check the ordering that std::sort relies on.
 */
#include "components/SkinObj.h"
#include "designer_ui/mdUtilities.h"
#include "support/TestBytes.h"

#include <gtest/gtest.h>

TEST (DesignerUtilities, IndexToColumn)
{
    struct Case
    {
        const char* line;
        int index, tabSize, expected;
    };

    // Inside the line a tab moves to the next multiple of the tab size: in "ab\tx" index 3 goes
    // from column 2 to 4. At or past the end a simpler sum applies, so index 4 gives 4 + 3 = 7.
    // The two differ on purpose in this table and must not be merged. A negative index gives 0,
    // and a tab size of zero gives 0 inside "a\tb" but 3 - 1 = 2 at its end.
    const Case cases[] = {
        { "\tx", 1, 4, 4 },   // after the tab
        { "\tx", 2, 4, 5 },   // the end: index plus (tabSize - 1) per tab
        { "ab\tx", 3, 4, 4 }, // a tab off a tab stop...
        { "ab\tx", 4, 4, 7 }, // ...counts fully at the end
        { "\t\tx", 2, 4, 8 }, { "abc", 0, 4, 0 },   { "", 0, 4, 0 },
        { "abc", -3, 4, 0 },  { "abc", 10, 4, 10 }, { "a\tb", 2, 0, 0 },
        { "a\tb", 3, 0, 2 },  { "a\tb", 2, 8, 8 },  { "\xc3\xa9\tx", 2, 4, 4 }, // characters, not bytes
    };

    for (auto& c : cases)
        EXPECT_EQ (IndexToColumn (c.index, juce::String::fromUTF8 (c.line), c.tabSize), c.expected)
            << c.line << " @" << c.index;
}

TEST (DesignerUtilities, JavaTypesFromSignatures)
{
    struct Case
    {
        const char* signature;
        const char* type;
    };

    // The whole signature must be one type. "II" has a character left over, "Lfoo" lacks its
    // semicolon and "L;" has no class name, so they all give an empty string. Leading brackets
    // move to the end as pairs: "[[I" becomes "int[][]".
    const Case cases[] = {
        { "Z", "boolean" },
        { "B", "byte" },
        { "C", "char" },
        { "S", "short" },
        { "I", "int" },
        { "J", "long" },
        { "F", "float" },
        { "D", "double" },
        { "V", "void" },
        { "Ljava/lang/String;", "java.lang.String" },
        { "Lkorvale/core/KorvaleModule;", "korvale.core.KorvaleModule" },
        { "[I", "int[]" },
        { "[[I", "int[][]" },
        { "[Ljava/lang/Object;", "java.lang.Object[]" },
        { "L", "" },
        { "L;", "" },
        { "Lfoo", "" },
        { "z", "" },
        { "II", "" },
        { "", "" },
    };

    for (auto& c : cases)
        EXPECT_EQ (TranslateJNIToType (c.signature), juce::String (c.type)) << c.signature;

    // Dimensions are counted, not recursed into.
    EXPECT_EQ (TranslateJNIToType (juce::String::repeatedString ("[", 100000) + "J"),
               "long" + juce::String::repeatedString ("[]", 100000));
}

TEST (DesignerUtilities, FullyQualifiedNames)
{
    struct Case
    {
        const char* signature;
        const char* name;
    };

    // More lenient than the translation above: it unwraps "L...;", drops repeated semicolons and
    // turns slashes into dots, but passes other text through. "I" therefore stays "I" and does not
    // become "int".
    const Case cases[] = {
        { "Ljava/lang/String;", "java.lang.String" },
        { "Lfoo/Bar;;;", "foo.Bar" },
        { "java.lang.String", "java.lang.String" },
        { "korvale/core/Values", "korvale.core.Values" },
        { "I", "I" },
        { "[I", "[I" },
        { "", "" },
    };

    for (auto& c : cases)
        EXPECT_EQ (GetFullyQualifiedName (c.signature), juce::String (c.name)) << c.signature;
}

TEST (DesignerUtilities, FixedWidthFonts)
{
    struct Case
    {
        const char* typeface;
        bool fixedWidth;
    };

    const Case cases[] = {
        { "DejaVu Sans Mono", true },
        { "Liberation Mono", true },
        { "DejaVu Sans", false },
        { "Liberation Serif", false },
    };

    for (auto& c : cases)
    {
        juce::Font font (c.typeface, 24.0f, juce::Font::plain);
        // The framework may substitute another typeface when the requested one is absent. Without
        // this check the width result could describe the wrong font.
        ASSERT_EQ (font.getTypefacePtr()->getName(), c.typeface) << "font not installed";
        EXPECT_EQ (IsFixedWidthFont (font), c.fixedWidth) << c.typeface;
    }
}

TEST (DesignerUtilities, BoundsOfVisibleChildren)
{
    struct Case
    {
        const char* what;
        std::vector<juce::Rectangle<int>> children;
        juce::Rectangle<int> expected;
    };

    // Children are clipped to the 100 by 50 parent before they are joined. The one at x -5 with
    // width 20 keeps 0 to 15, and from y 40 just 10 rows remain. The union spans x 10 to 55 and y
    // 10 to 45, hence 45 by 35. Children starting at x 100 or y 50 share no area with the parent.
    // If nothing is left, the result is the marker { -1, -1, 1, 1 }.
    const Case cases[] = {
        { "no children", {}, { -1, -1, 1, 1 } },
        { "child fills the parent", { { 0, 0, 100, 50 } }, { 0, 0, 100, 50 } },
        { "narrow child at the left", { { 0, 5, 10, 20 } }, { 0, 5, 10, 20 } },
        { "clipped to the parent", { { -5, 40, 20, 30 } }, { 0, 40, 15, 10 } },
        { "union of two", { { 10, 10, 10, 10 }, { 50, 20, 5, 25 } }, { 10, 10, 45, 35 } },
        { "outside and empty ones ignored",
          { { 100, 0, 10, 10 }, { 0, 50, 10, 10 }, { 3, 3, 0, 5 }, { 7, 8, 2, 2 } },
          { 7, 8, 2, 2 } },
    };

    for (auto& c : cases)
    {
        juce::Component parent;
        parent.setSize (100, 50);
        // Declared after the parent, so the children are destroyed first and detach themselves
        // while the parent still exists.
        juce::OwnedArray<juce::Component> children;

        for (auto& bounds : c.children)
        {
            auto* child = children.add (new juce::Component());
            child->setBounds (bounds);
            parent.addAndMakeVisible (child);
        }

        EXPECT_EQ (GetBoundingRectOfComponentsChildren (parent, false), c.expected) << c.what;
    }

    juce::Component parent, hidden, shown;
    parent.setSize (100, 50);
    hidden.setBounds (0, 0, 100, 50);
    shown.setBounds (20, 20, 5, 5);
    // Adds the child without showing it. It fills the parent, so counting it by mistake would give
    // the full 100 by 50.
    parent.addChildComponent (hidden);
    parent.addAndMakeVisible (shown);
    EXPECT_EQ (GetBoundingRectOfComponentsChildren (parent, false), juce::Rectangle<int> (20, 20, 5, 5));
}

TEST (DesignerUtilities, PointersInValueTrees)
{
    juce::ValueTree tree ("row");
    juce::UndoManager undo;
    int variable = 0;

    AddPointerToValueTree (&variable, tree, "record", &undo);
    auto* block = tree["record"].getBinaryData();
    ASSERT_NE (block, nullptr);
    // The pointer is stored as raw bytes, eight on a 64-bit platform. It identifies an object of
    // this process and means nothing once saved and loaded elsewhere.
    ASSERT_EQ (block->getSize(), 8u);
    void* stored = nullptr;
    // Copies the bytes out, which avoids reading the block through a pointer of another type.
    std::memcpy (&stored, block->getData(), sizeof (stored));
    EXPECT_EQ (stored, &variable);

    // A null pointer is stored as eight zero bytes, so the property exists and readers need no
    // special case.
    AddPointerToValueTree (nullptr, tree, "none", nullptr);
    EXPECT_EQ (*tree["none"].getBinaryData(), juce::MemoryBlock (8, true));

    // The null pointer was added without the undo manager, so this takes back just "record".
    undo.undo();
    EXPECT_FALSE (tree.hasProperty ("record"));
}

namespace
{
// Uses the framework's own writer, so the reader is tested against the real format and not a copy
// of it.
juce::MemoryBlock ToBytes (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

} // namespace

TEST (DesignerUtilities, ValueTreesFromBytes)
{
    // Covers differing value types, including a number too large for 32 bits, non-ASCII text,
    // binary data and an array within an array.
    juce::ValueTree original ("message");
    original.setProperty ("commandName", 7, nullptr);
    original.setProperty ("text", juce::String::fromUTF8 ("h\xc3\xa9llo"), nullptr);
    original.setProperty ("big", (juce::int64) 1 << 40, nullptr);
    original.setProperty ("ratio", 0.25, nullptr);
    original.setProperty ("flag", true, nullptr);
    original.setProperty ("data", juce::var (juce::MemoryBlock ("abc", 3)), nullptr);
    original.setProperty ("list", juce::Array<juce::var>{ 1, "two", juce::Array<juce::var>{ 3.0 } }, nullptr);
    juce::ValueTree child ("child");
    child.appendChild (juce::ValueTree ("grandchild"), nullptr);
    original.appendChild (child, nullptr);

    // Starts out valid and different, which shows that the result replaces the old tree.
    juce::ValueTree tree ("old");
    ReadValueTreeFromMemoryBlock (tree, ToBytes (original));
    EXPECT_TRUE (tree.isEquivalentTo (original));

    auto whole = ToBytes (original);

    // Damaged bytes never yield a tree, nor a part of one.
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };

    // Counts and sizes come from the data itself, so a few bytes can claim two billion children.
    // The reader must refuse such a claim without looping or reserving memory for it. The
    // truncated case drops the last three bytes of a good tree, where a lenient reader could still
    // return the part it had read.
    const Case cases[] = {
        { "empty", {} },
        { "truncated", juce::MemoryBlock (whole.getData(), whole.getSize() - 3) },
        { "not a tree", juce::MemoryBlock ("hello world", 11) },
        { "empty type", Bytes ({ 0, 0, 0 }) },
        { "two billion children", Bytes ({ 'a', 0, 0, 4, 0xff, 0xff, 0xff, 0x7f }) },
        { "two billion properties", Bytes ({ 'a', 0, 4, 0xff, 0xff, 0xff, 0x7f }) },
        { "negative child count", Bytes ({ 'a', 0, 0, 0x81, 1 }) },
        { "two gigabyte binary", Bytes ({ 'a', 0, 1, 1, 'p', 0, 4, 0xff, 0xff, 0xff, 0x7f, 8, 1, 2, 0 }) },
        { "two billion array elements", Bytes ({ 'a', 0, 1, 1, 'p', 0, 1, 9, 7, 4, 0xff, 0xff, 0xff, 0x7f, 0 }) },
        { "oversized count", Bytes ({ 'a', 0, 5, 1, 1, 1, 1, 1, 0 }) },
    };

    for (auto& c : cases)
    {
        // Restores a valid tree, since the case before left it invalid and a reader that did
        // nothing would otherwise pass.
        tree = juce::ValueTree ("old");
        ReadValueTreeFromMemoryBlock (tree, c.bytes);
        EXPECT_FALSE (tree.isValid()) << c.what;
    }

    // Nesting deep enough to exhaust the reader's stack is refused.
    juce::MemoryOutputStream deep;

    // At five bytes a level this makes a million bytes, nested 200000 deep.
    for (int i = 0; i < 200000; ++i)
        for (int byte : { (int) 'a', 0, 0, 1, 1 }) // type "a", no properties, one child
            deep.writeByte ((char) byte);

    tree = juce::ValueTree ("old");
    ReadValueTreeFromMemoryBlock (tree, deep.getMemoryBlock());
    EXPECT_FALSE (tree.isValid());
}

TEST (DesignerUtilities, LoadedSkinsSortByNameIgnoringCase)
{
    SkinObj beta, alpha, alphaUpper, alpha2;
    beta.skinName = "beta";
    alpha.skinName = "Alpha";
    alphaUpper.skinName = "ALPHA";
    alpha2.skinName = "alpha2";

    juce::Array<TLoadedSkin> skins;

    // The cast is needed because a plain nullptr has its own type, and the list could not settle
    // on one element type.
    for (auto* skin : { &beta, &alpha, static_cast<SkinObj*> (nullptr), &alpha2, &alphaUpper })
        skins.add ({ skin, nullptr, false });

    std::sort (skins.begin(), skins.end());

    // Entries without a skin sort first. "Alpha" and "ALPHA" compare equal and std::sort may leave
    // them in either order, so the next two checks ignore case. "alpha2" follows because its
    // shorter prefix goes first.
    EXPECT_EQ (skins[0].skin, nullptr);
    EXPECT_TRUE (skins[1].skin->skinName.equalsIgnoreCase ("alpha"));
    EXPECT_TRUE (skins[2].skin->skinName.equalsIgnoreCase ("alpha"));
    EXPECT_EQ (skins[3].skin, &alpha2);
    EXPECT_EQ (skins[4].skin, &beta);

    TLoadedSkin empty, named{ &beta, nullptr, false };
    // An element must not be less than itself, even with a null skin; std::sort has undefined
    // behaviour if the ordering breaks this rule.
    EXPECT_FALSE (empty < empty);
    EXPECT_TRUE (empty < named);
    EXPECT_FALSE (named < empty);
}
