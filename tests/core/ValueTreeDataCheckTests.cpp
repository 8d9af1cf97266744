/*
 * Tests the check that stands before the reading of stored value trees, using trees that JUCE
 * wrote and byte sequences made by hand. IsSafeToRead reports how many bytes the tree takes, Read
 * accepts a tree with bytes after it, and ReadWhole must accept a tree only when it would write
 * back to the same bytes. The later tests hold ReadWhole to that with random trees, single-byte
 * changes and cuts. The random seeds are fixed, so a failure comes back on the next run.
 */
#include "core/ValueTreeDataCheck.h"
#include "support/CraftedFiles.h"
#include "support/TestBytes.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
juce::MemoryBlock TreeBytes (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

bool PassesCheck (const juce::MemoryBlock& bytes)
{
    size_t used = 0;
    return ValueTreeDataCheck::IsSafeToRead (bytes.getData(), bytes.getSize(), used);
}

/** Arrays nested depth deep as one property of a node "a". */
juce::MemoryBlock NestedArrays (int depth)
{
    // Starting from the number 1, each turn wraps the value in a one-element array, so a depth of
    // 0 leaves a plain number.
    juce::var value (1);

    for (int i = 0; i < depth; ++i)
        value = juce::Array<juce::var>{ value };

    juce::ValueTree tree ("a");
    tree.setProperty ("p", value, nullptr);
    return TreeBytes (tree);
}
} // namespace

TEST (ValueTreeDataCheck, EveryKindOfValueTheFrameworkWritesPasses)
{
    juce::ValueTree tree ("project");
    tree.setProperty ("int", 7, nullptr);
    tree.setProperty ("negative", -70000, nullptr);
    tree.setProperty ("int64", (juce::int64) 1 << 40, nullptr);
    tree.setProperty ("double", 0.25, nullptr);
    tree.setProperty ("true", true, nullptr);
    tree.setProperty ("false", false, nullptr);
    tree.setProperty ("text", juce::String::fromUTF8 ("h\xc3\xa9llo \xf0\x9f\x8e\xb9"), nullptr);
    tree.setProperty ("empty text", juce::String(), nullptr);
    tree.setProperty ("binary", juce::var (juce::MemoryBlock ("\0\1\2", 3)), nullptr);
    tree.setProperty ("empty binary", juce::var (juce::MemoryBlock()), nullptr);
    tree.setProperty ("array", juce::Array<juce::var>{ 1, "two", juce::Array<juce::var>{ 3.0 }, juce::var() }, nullptr);
    tree.setProperty ("void", juce::var(), nullptr);
    juce::ValueTree child ("child");
    child.appendChild (juce::ValueTree ("grandchild"), nullptr);
    tree.appendChild (child, nullptr);

    auto bytes = TreeBytes (tree);
    size_t used = 0;
    EXPECT_TRUE (ValueTreeDataCheck::IsSafeToRead (bytes.getData(), bytes.getSize(), used));
    // The count has to reach the last byte, since a tree that fills its block is what ReadWhole
    // asks for.
    EXPECT_EQ (used, bytes.getSize());
    EXPECT_TRUE (ValueTreeDataCheck::Read (bytes.getData(), bytes.getSize()).isEquivalentTo (tree));
    EXPECT_TRUE (ValueTreeDataCheck::ReadWhole (bytes.getData(), bytes.getSize()).isEquivalentTo (tree));

    // Nesting right up to the bound passes.
    EXPECT_TRUE (PassesCheck (CraftedFiles::DeepTree ("a", ValueTreeDataCheck::maxDepth + 1)));
    // ClaimsBeyondTheBytesAndTheBoundsAreRefused tries one more of each, maxDepth + 2 for the tree
    // and maxDepth for the arrays, so the two tests fix both limits from either side.
    EXPECT_TRUE (PassesCheck (NestedArrays (ValueTreeDataCheck::maxDepth - 1)));
}

TEST (ValueTreeDataCheck, ClaimsBeyondTheBytesAndTheBoundsAreRefused)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };

    // A node "a" with one property "p" holding the value bytes that follow, and no children.
    auto withValue = [] (std::initializer_list<int> value)
    {
        juce::MemoryOutputStream out;
        // A type or a name is text ending in a zero, and a count is a length byte followed by that
        // many bytes, lowest first, so 1, 1 is a count of one. The value bytes start with their
        // own size in the same form, then a marker for the kind, then the payload.
        out.write ("a\0\1\1p\0", 6);

        for (auto v : value)
            out.writeByte ((char) v);

        // The child count: zero is written as a bare 0 with no bytes after it.
        out.writeByte (0);
        return out.getMemoryBlock();
    };

    // Distinct names, so that each addition searches all before it.
    juce::MemoryOutputStream manyProperties;
    manyProperties.write ("a", 2);
    manyProperties.writeCompressedInt (24000);

    // A value size of 0 stands for a void value, which keeps the block small for the work it asks:
    // comparing each new name with those before it takes 24000 * 23999 / 2, about 288 million
    // comparisons.
    for (int i = 0; i < 24000; ++i)
    {
        manyProperties.writeString ("p" + juce::String (i));
        manyProperties.writeCompressedInt (0);
    }

    manyProperties.writeCompressedInt (0);

    // In a count the top bit of the length byte is the sign, so 0x81, 1 is -1, and 0x84 with
    // 0x80000000 asks for the negation of the lowest int, which does not fit. The value 1, 3, 7,
    // 1, 2 has size 3, used up by the marker and the count of 2, which leaves nothing for the
    // elements. In 1, 5, 7, 1, 1, 0, 0 the single void element takes one byte and one is left
    // over.
    const Case cases[] = {
        { "nothing", {} },
        { "empty type", Bytes ({ 0, 0, 0 }) },
        { "no terminator on the type", Bytes ({ 'a', 'b' }) },
        { "a billion children", CraftedFiles::TreeClaimingChildren ("a", 1000000000) },
        { "two billion properties", Bytes ({ 'a', 0, 4, 0xff, 0xff, 0xff, 0x7f }) },
        { "a count above the largest int", Bytes ({ 'a', 0, 0, 4, 0xff, 0xff, 0xff, 0xff }) },
        { "a negated lowest int", Bytes ({ 'a', 0, 0, 0x84, 0, 0, 0, 0x80 }) },
        { "a negative count", Bytes ({ 'a', 0, 0, 0x81, 1 }) },
        { "a count of five bytes", Bytes ({ 'a', 0, 5, 1, 1, 1, 1, 1, 0 }) },
        { "an empty property name", Bytes ({ 'a', 0, 1, 1, 0, 0, 0 }) },
        { "a two gigabyte binary", withValue ({ 4, 0xff, 0xff, 0xff, 0x7f, 8, 1, 2 }) },
        { "a value with a negative size", withValue ({ 0x81, 1 }) },
        { "an int of three bytes", withValue ({ 1, 4, 1, 1, 2, 3 }) },
        { "an int that reads past its size", withValue ({ 1, 1, 1 }) },
        { "a bool with a payload", withValue ({ 1, 2, 2, 9 }) },
        { "an unknown marker", withValue ({ 1, 1, 42 }) },
        { "a text cut short inside a character", withValue ({ 1, 3, 5, 'x', 0xc3 }) },
        { "a text without its terminator", withValue ({ 1, 3, 5, 'x', 'y' }) },
        { "a text whose character lacks a byte", withValue ({ 1, 5, 5, 'x', 0xc7, 0, 0 }) },
        { "a name of damaged UTF-8", Bytes ({ 'a', 0xff, 0, 0, 0 }) },
        { "a long name of damaged UTF-8", Bytes ({ 'a', 0,   1,   1,   'a', 'b', 0xff, 'd', 'e', 'f', 'g', 'h',
                                                   'i', 'j', 'k', 'l', 'm', 'n', 'o',  'p', 'q', 0,   0,   0 }) },
        { "a long text of damaged UTF-8",
          withValue ({ 1, 13, 5, 'a', 'b', 0xff, 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 0 }) },
        { "two billion array elements", withValue ({ 1, 6, 7, 4, 0xff, 0xff, 0xff, 0x7f }) },
        { "array elements beyond the array", withValue ({ 1, 3, 7, 1, 2 }) },
        { "array bytes left over", withValue ({ 1, 5, 7, 1, 1, 0, 0 }) },
        { "a truncated tree", Bytes ({ 'a', 0, 0, 1, 1, 'b', 0, 0 }) },
        { "too deep a tree", CraftedFiles::DeepTree ("a", 100000) },
        { "one level too deep", CraftedFiles::DeepTree ("a", ValueTreeDataCheck::maxDepth + 2) },
        { "too deep arrays", NestedArrays (ValueTreeDataCheck::maxDepth) },
        { "properties that take too long to add", manyProperties.getMemoryBlock() },
    };

    for (auto& c : cases)
    {
        // All three ways in must refuse, so a reader cannot accept what the check turned down.
        EXPECT_FALSE (PassesCheck (c.bytes)) << c.what;
        EXPECT_FALSE (ValueTreeDataCheck::Read (c.bytes.getData(), c.bytes.getSize()).isValid()) << c.what;
        EXPECT_FALSE (ValueTreeDataCheck::ReadWhole (c.bytes.getData(), c.bytes.getSize()).isValid()) << c.what;
    }
}

TEST (ValueTreeDataCheck, AWholeTreeIsExactlyItsBytes)
{
    juce::ValueTree tree ("module");
    tree.setProperty ("name", "Echo", nullptr);
    auto bytes = TreeBytes (tree);

    // Trailing bytes: the tree at the start reads, the whole does not.
    auto trailing = bytes;
    trailing.append ("x", 1);
    EXPECT_TRUE (ValueTreeDataCheck::Read (trailing.getData(), trailing.getSize()).isEquivalentTo (tree));
    EXPECT_FALSE (ValueTreeDataCheck::ReadWhole (trailing.getData(), trailing.getSize()).isValid());

    // A repeated name: reading keeps one value, which would not write back the same. Also in a
    // later node, after one that listed the same names once, and with another name in between.
    const juce::MemoryBlock repeats[] = {
        Bytes ({ 'a', 0, 1, 2, 'p', 0, 0, 'p', 0, 0, 0 }),
        Bytes ({ 'r', 0, 0, 1, 2, 'a', 0, 1, 2, 'p', 0, 0, 'q', 0, 0, 0, 'a', 0, 1, 2, 'p', 0, 0, 'p', 0, 0, 0 }),
        Bytes ({ 'r', 0,   0, 1, 2, 'a', 0, 1, 2,   'q', 0, 0,   'p', 0, 0,
                 0,   'a', 0, 1, 3, 'q', 0, 0, 'p', 0,   0, 'q', 0,   0, 0 }),
    };

    for (auto& repeated : repeats)
    {
        // Read still returns a tree, so it is the repeat itself that ReadWhole turns down.
        EXPECT_TRUE (ValueTreeDataCheck::Read (repeated.getData(), repeated.getSize()).isValid());
        EXPECT_FALSE (ValueTreeDataCheck::ReadWhole (repeated.getData(), repeated.getSize()).isValid());
    }
}

// The reader builds each node in one go and shares names and texts that repeat: trees whose
// nodes list names in changing orders, repeat texts, and are wider than a node is built at once
// read back to exactly the tree written.
TEST (ValueTreeDataCheck, AWholeTreeReadsBackToTheTreeWritten)
{
    // The 8 in makeNode is the length of this list, and nextInt (9) there picks up to 8
    // properties; a name added here stays unused until those numbers are raised.
    juce::Array<juce::Identifier> names;

    for (auto* name :
         { "a", "name", "display name", "textOverlayRectLeft", "01234567", "012345678901234", "t\xc3\xa9te", "node" })
        names.add (juce::String::fromUTF8 (name));

    // Texts of the same length, either side of eight bytes and of the longest text shared.
    const juce::String texts[] = { "",
                                   "0",
                                   "1",
                                   "ff231f20",
                                   "1234567",
                                   "12345678",
                                   "123456789",
                                   juce::String::repeatedString ("x", 64),
                                   juce::String::repeatedString ("y", 65),
                                   juce::String::fromUTF8 ("h\xc3\xa9llo \xf0\x9f\x8e\xb9"),
                                   juce::String::fromUTF8 ("12345678\xc3\xa9") };
    juce::Random random (20261218);

    auto randomValue = [&]() -> juce::var
    {
        switch (random.nextInt (9))
        {
            case 0:
                return random.nextInt();
            case 1:
                return (juce::int64) random.nextInt64();
            case 2:
                // -0.0 equals 0.0 but has other bytes, so a lost sign shows up in the byte
                // comparison at the end.
                return random.nextBool() ? -0.0 : random.nextDouble() * 1e9;
            case 3:
                return random.nextBool();
            case 4:
                // The literal holds four bytes with its closing zero, so the lengths 0 to 3 stay
                // within it.
                return juce::var (juce::MemoryBlock ("\0\1\2", (size_t) random.nextInt (4)));
            case 5:
                return juce::Array<juce::var>{ texts[random.nextInt ((int) std::size (texts))], 1.5 };
            case 6:
                return {};
            default:
                return texts[random.nextInt ((int) std::size (texts))];
        }
    };

    std::function<juce::ValueTree (int)> makeNode = [&] (int depth)
    {
        juce::ValueTree node (names[random.nextInt (8)]);
        juce::Array<int> order;

        // Putting i at a random place among the numbers before it shuffles 0 to 7. The properties
        // take their names from the front of this order, so no name comes twice in a node and no
        // value overwrites an earlier one.
        for (int i = 0; i < 8; ++i)
            order.insert (random.nextInt (i + 1), i);

        for (int i = random.nextInt (9); --i >= 0;)
            node.setProperty (names[order[i]], randomValue(), nullptr);

        // Nodes at depth 3 get no children and the others at most five, so one top-level node
        // brings at most 1 + 5 + 25 = 31 nodes.
        for (int i = depth < 3 ? random.nextInt (6) : 0; --i >= 0;)
            node.appendChild (makeNode (depth + 1), nullptr);

        return node;
    };

    juce::ValueTree tree ("root");

    for (int i = 0; i < 20; ++i)
        tree.appendChild (makeNode (1), nullptr);

    for (int width : { 96, 97, 300 })
    {
        juce::ValueTree wide ("wide");

        // There are 11 texts, so p0 and p11 carry the same one and a wide node repeats texts
        // within itself.
        for (int i = 0; i < width; ++i)
            wide.setProperty ("p" + juce::String (i), texts[i % (int) std::size (texts)], nullptr);

        tree.appendChild (wide, nullptr);
    }

    auto bytes = TreeBytes (tree);
    auto read = ValueTreeDataCheck::ReadWhole (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (read.isValid());
    // Comparing the bytes also holds the order of the properties fixed.
    EXPECT_TRUE (TreeBytes (read) == bytes);
    EXPECT_TRUE (read.isEquivalentTo (tree));
}

namespace
{
/** What a whole tree is by definition: it passes the check, fills the bytes, and the tree read
    writes back to the same bytes. */
bool WritesBackTheSame (const juce::MemoryBlock& bytes)
{
    size_t used = 0;

    // The check comes first so that JUCE's own reader is handed nothing the check refused, even in
    // the test that tries damaged bytes.
    if (! ValueTreeDataCheck::IsSafeToRead (bytes.getData(), bytes.getSize(), used) || used != bytes.getSize())
        return false;

    auto tree = juce::ValueTree::readFromData (bytes.getData(), bytes.getSize());

    if (! tree.isValid())
        return false;

    juce::MemoryOutputStream written;
    tree.writeToStream (written);
    return written.getMemoryBlock() == bytes;
}

bool ReadsWhole (const juce::MemoryBlock& bytes)
{
    return ValueTreeDataCheck::ReadWhole (bytes.getData(), bytes.getSize()).isValid();
}
} // namespace

// The whole-tree check never writes the tree back: it must accept exactly the bytes that would.
TEST (ValueTreeDataCheck, AWholeTreeIsAcceptedExactlyWhenItWritesBackTheSame)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };

    // The spelling matters as well as the meaning. In the second case 1, 0 gives a property count
    // of zero in one byte, where the writer puts a bare 0. In the fourth the text reads as x but
    // its size of 4 covers two zeros, and writing it gives size 3.
    const Case cases[] = {
        { "a count in two bytes", Bytes ({ 'a', 0, 2, 1, 0, 0 }) },
        { "a zero count in one byte", Bytes ({ 'a', 0, 1, 0, 0 }) },
        { "a text without its terminator", Bytes ({ 'a', 0, 1, 1, 'p', 0, 1, 1, 5, 0 }) },
        { "a text with a terminator inside", Bytes ({ 'a', 0, 1, 1, 'p', 0, 1, 4, 5, 'x', 0, 0, 0 }) },
        { "a long text with a terminator inside",
          Bytes ({ 'a', 0, 1, 1, 'p', 0, 1, 14, 5, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 0, 'k', 0, 0 }) },
        { "a text as it is written", Bytes ({ 'a', 0, 1, 1, 'p', 0, 1, 3, 5, 'x', 0, 0 }) },
        { "an empty text as it is written", Bytes ({ 'a', 0, 1, 1, 'p', 0, 1, 2, 5, 0, 0 }) },
        { "two names that differ", Bytes ({ 'a', 0, 1, 2, 'p', 0, 0, 'q', 0, 0, 0 }) },
        { "a name that begins another", Bytes ({ 'a', 0, 1, 2, 'p', 'q', 0, 0, 'p', 0, 0, 0 }) },
        { "a name with a byte-order mark", Bytes ({ 'a', 0, 1, 1, 0xef, 0xbb, 0xbf, 'p', 0, 0, 0 }) },
    };

    // No result is written down per case: either answer will do as long as both functions give it.
    for (auto& c : cases)
        EXPECT_EQ (ReadsWhole (c.bytes), WritesBackTheSame (c.bytes)) << c.what;

    // Every single-byte change of a tree with values of every kind, and every cut of it.
    juce::ValueTree tree ("n");
    tree.setProperty ("i", 300, nullptr);
    tree.setProperty ("s", juce::String::fromUTF8 ("t\xc3\xa9"), nullptr);
    tree.setProperty ("d", 0.5, nullptr);
    tree.setProperty ("a", juce::Array<juce::var>{ 1, "x" }, nullptr);
    tree.setProperty ("b", juce::var (juce::MemoryBlock ("\1\2", 2)), nullptr);
    tree.appendChild (juce::ValueTree ("c").setProperty ("s", "", nullptr), nullptr);
    auto original = TreeBytes (tree);
    juce::Random random (20261217);

    // Five fixed values and a random one are tried at each byte. Setting a byte to the value it
    // already has leaves the tree whole, so accepted input occurs here as well as refused.
    for (size_t i = 0; i < original.getSize(); ++i)
    {
        for (int value : { 0, 1, 2, 0x80, 0xff, random.nextInt (256) })
        {
            auto changed = original;
            changed[i] = (char) value;
            ASSERT_EQ (ReadsWhole (changed), WritesBackTheSame (changed)) << "byte " << i << " set to " << value;
        }

        // Lengths run from 0 to one short of the whole, so the empty block is tried too.
        juce::MemoryBlock cut (original.getData(), i);
        ASSERT_EQ (ReadsWhole (cut), WritesBackTheSame (cut)) << "cut at " << i;
    }
}
