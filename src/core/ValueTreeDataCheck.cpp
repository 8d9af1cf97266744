#include "ValueTreeDataCheck.h"

#include "BoundedText.h"

#include <array>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
// The marker the framework writes before each kind of value, and the exact size of its payload.
enum VarMarker
{
    varInt = 1,
    varBoolTrue = 2,
    varBoolFalse = 3,
    varDouble = 4,
    varString = 5,
    varInt64 = 6,
    varArray = 7,
    varBinary = 8,
    varUndefined = 9
};

// The smallest property is a one-letter name and an empty value; the smallest child a
// one-letter type with no properties and no children.
constexpr size_t minPropertyBytes = 3;
constexpr size_t minChildBytes = 4;

// Texts up to this length are made once per read and shared by every value that repeats them;
// longer ones (source code, notes) rarely repeat and are not worth hashing.
constexpr size_t maxSharedTextBytes = 64;

//==============================================================================
// The framework's tree takes a node's properties as a whole (without searching those already
// there for each name) only through an initialiser list, whose length is fixed where it is
// written: one maker per length, up to past the widest node the designer writes (a control of
// 76 properties); each costs code in proportion to its length. Wider nodes add the rest one by one.
using NamedValue = juce::NamedValueSet::NamedValue;
using NodeMaker = juce::ValueTree (*) (const juce::Identifier&, NamedValue*);
constexpr size_t maxPropertiesAtOnce = 96;

template <size_t... index>
juce::ValueTree NodeWithProperties (const juce::Identifier& type, NamedValue* properties, std::index_sequence<index...>)
{
    if constexpr (sizeof...(index) == 0)
        return juce::ValueTree (type);
    else
        return juce::ValueTree (type, { std::move (properties[index])... });
}

template <size_t numProperties> juce::ValueTree NodeWith (const juce::Identifier& type, NamedValue* properties)
{
    return NodeWithProperties (type, properties, std::make_index_sequence<numProperties>());
}

template <size_t... numProperties>
constexpr std::array<NodeMaker, sizeof...(numProperties)> NodeMakers (std::index_sequence<numProperties...>)
{
    return { &NodeWith<numProperties>... };
}

constexpr auto nodeMakers = NodeMakers (std::make_index_sequence<maxPropertiesAtOnce + 1>());

//==============================================================================
/** Where a run of bytes has its first zero (or end when it has none), and whether every byte
    before it is plain ASCII. Eight bytes at a time: names and most texts are short ASCII. */
const juce::uint8* FindTerminator (const juce::uint8* text, const juce::uint8* end, bool& plain)
{
    constexpr juce::uint64 ones = 0x0101010101010101ull, highBits = 0x8080808080808080ull;
    juce::uint64 seen = 0;

    for (juce::uint64 word; end - text >= 8; text += 8)
    {
        std::memcpy (&word, text, 8);

        if (((word - ones) & ~word & highBits) != 0)
            break;

        seen |= word;
    }

    for (; text < end && *text != 0; ++text)
        seen |= *text;

    plain = (seen & highBits) == 0;
    return text;
}

/** True when the bytes are well-formed UTF-8, ASCII runs taken eight bytes at a time. */
bool IsWellFormedText (const juce::uint8* text, size_t size)
{
    constexpr juce::uint64 highBits = 0x8080808080808080ull;
    juce::uint64 seen = 0;
    size_t i = 0;

    for (juce::uint64 word; size - i >= 8; i += 8)
    {
        std::memcpy (&word, text + i, 8);
        seen |= word;
    }

    for (; i < size; ++i)
        seen |= text[i];

    return (seen & highBits) == 0 || BoundedText::IsWellFormedUTF8 (text, size);
}

/** Walks the framework's binary form (ValueTree::writeToStream, var::writeToStream), building
    the tree only when asked, in the same walk. Stricter than the framework's reader: every count and length must fit in
    what remains, a value's payload must be exactly what its marker needs, and nothing the
    framework never writes (a negative count, an empty name, an unknown marker) is accepted.

    A canonical walk also refuses what reading would change, so that the tree read writes back
    to the same bytes: a count in more bytes than it needs, a repeated property name (reading
    keeps one), and a text that is not exactly its characters and one terminator. Only a
    canonical walk builds: its names are unique, so each node takes its properties at once. */
class ValueTreeWalker
{
public:
    ValueTreeWalker (const void* data, size_t size, bool canonicalOnly)
        : bytes (static_cast<const juce::uint8*> (data)), limit (size), canonical (canonicalOnly)
    {
    }

    /** Checks one tree. When into is given the tree is built in the same pass: appended to into
        when that is a tree, or put there when it is not. */
    bool CheckTree (int depth, juce::ValueTree* into = nullptr) { return CheckTree (depth, into, nullptr); }

    size_t GetPosition() const { return position; }

private:
    /** A name made once per read, with what the walk has seen around it. */
    struct CachedName
    {
        juce::Identifier name;
        std::string_view bytes;
        size_t lastNode = 0;             // the last node that took it as a property
        CachedName* next = nullptr;      // the property that followed it last (a type's: its first)
        CachedName* lastChild = nullptr; // a type's: the type of the last child of such a node
        std::string_view lastTextBytes;  // a property's: the last text it held
        juce::String lastText;
    };

    /** CheckTree for a node whose parent is of the given type (nullptr for the root). */
    bool CheckTree (int depth, juce::ValueTree* into, CachedName* parentType)
    {
        jassert (into == nullptr || canonical);
        size_t numProperties = 0, numChildren = 0;
        auto typeStart = position;

        if (depth > ValueTreeDataCheck::maxDepth || ! SkipName())
            return false;

        CachedName* type = nullptr;

        if (into != nullptr)
        {
            type =
                &NameAt (parentType != nullptr ? parentType->lastChild : nullptr, typeStart, position - typeStart - 1);

            if (parentType != nullptr)
                parentType->lastChild = type;
        }

        if (! ReadCount (numProperties, minPropertyBytes))
            return false;

        propertyComparisons += (juce::int64) numProperties * (juce::int64) numProperties / 2;

        if (propertyComparisons > ValueTreeDataCheck::maxPropertyComparisons)
            return false;

        auto node = ++numNodes;
        auto* previous = type;
        properties.clear();

        for (size_t i = 0; i < numProperties; ++i)
        {
            auto nameStart = position;

            if (! SkipName())
                return false;

            auto nameLength = position - nameStart - 1;
            auto valueStart = position;
            size_t marker = 0;

            if (! CheckVar (depth + 1, &marker))
                return false;

            if (into != nullptr)
            {
                auto& name = NameAt (previous->next, nameStart, nameLength);
                previous->next = &name;
                previous = &name;

                // Reading keeps one of a repeated name: the tree would have fewer properties.
                if (name.lastNode == node)
                    return false;

                name.lastNode = node;
                properties.emplace_back (name.name, ValueAt (valueStart, marker, name));
            }
        }

        if (! ReadCount (numChildren, minChildBytes))
            return false;

        juce::ValueTree tree;

        if (into != nullptr)
        {
            tree = MakeNode (type->name);

            if (into->isValid())
                into->appendChild (tree, nullptr);
            else
                *into = tree;
        }

        for (size_t i = 0; i < numChildren; ++i)
            if (! CheckTree (depth + 1, into != nullptr ? &tree : nullptr, type))
                return false;

        return true;
    }

    size_t Remaining() const { return limit - position; }

    std::string_view BytesAt (const juce::uint8* start, size_t length) const
    {
        return { reinterpret_cast<const char*> (start), length };
    }

    /** A document repeats few names many times: each is made once per read instead of once per
        use. Nodes of one kind list their properties in the same order, so the name expected
        there (when there is one) is tried before the names of the whole document are searched. */
    CachedName& NameAt (CachedName* expected, size_t start, size_t length)
    {
        auto text = BytesAt (bytes + start, length);

        if (expected != nullptr && expected->bytes == text)
            return *expected;

        if (auto found = names.find (text); found != names.end())
            return found->second;

        auto& made = names[text];
        made.name = juce::Identifier (juce::String::fromUTF8 (text.data(), (int) text.size()));
        made.bytes = text;
        return made;
    }

    /** The node of the given type with the properties gathered for it, which it takes over. */
    juce::ValueTree MakeNode (const juce::Identifier& type)
    {
        auto atOnce = std::min (properties.size(), maxPropertiesAtOnce);
        auto tree = nodeMakers[atOnce](type, properties.data());

        for (auto i = atOnce; i < properties.size(); ++i)
            tree.setProperty (properties[i].name, properties[i].value, nullptr);

        properties.clear();
        return tree;
    }

    /** The value of a property from start to the current position, whose marker is at the given
        place (0 for an empty value), read from bytes that have passed CheckVar as the
        framework's reader would read them. */
    juce::var ValueAt (size_t start, size_t marker, CachedName& property)
    {
        if (marker == 0)
            return {};

        auto* payload = bytes + marker + 1;

        switch (bytes[marker])
        {
            case varInt:
                return (int) juce::ByteOrder::littleEndianInt (payload);

            case varInt64:
                return (juce::int64) juce::ByteOrder::littleEndianInt64 (payload);

            case varDouble:
            {
                auto bits = juce::ByteOrder::littleEndianInt64 (payload);
                double number;
                std::memcpy (&number, &bits, sizeof (number));
                return number;
            }

            case varBoolTrue:
                return true;

            case varBoolFalse:
                return false;

            // A canonical text is its characters and one terminator.
            case varString:
                return TextAt (BytesAt (payload, (size_t) (bytes + position - payload - 1)), property);

            case varBinary:
                return juce::MemoryBlock (payload, (size_t) (bytes + position - payload));

            default:
            {
                juce::MemoryInputStream in (bytes + start, position - start, false);
                return juce::var::readFromStream (in);
            }
        }
    }

    /** A text, shared with the values that repeat it: the property's last text is tried first,
        as many properties hold the same text in every node. */
    juce::String TextAt (std::string_view text, CachedName& property)
    {
        if (text.empty() || text.size() > maxSharedTextBytes)
            return juce::String::fromUTF8 (text.data(), (int) text.size());

        if (property.lastTextBytes == text)
            return property.lastText;

        auto found = texts.find (text);

        if (found == texts.end())
            found = texts.emplace (text, juce::String::fromUTF8 (text.data(), (int) text.size())).first;

        property.lastTextBytes = text;
        property.lastText = found->second;
        return found->second;
    }

    bool Skip (size_t numBytes)
    {
        if (numBytes > Remaining())
            return false;

        position += numBytes;
        return true;
    }

    /** A type or property name: non-empty, well-formed and zero-terminated. */
    bool SkipName()
    {
        auto* start = bytes + position;
        bool plain = true;
        auto* end = FindTerminator (start, bytes + limit, plain);

        if (end == bytes + limit || end == start ||
            ! (plain || BoundedText::IsWellFormedUTF8 (start, (size_t) (end - start))))
            return false;

        position = (size_t) (end - bytes) + 1;
        return true;
    }

    /** A count or length as OutputStream::writeCompressedInt writes it. Counts are never
        negative; a sign would also make the framework negate the lowest int. */
    bool ReadCompressedInt (size_t& value)
    {
        if (Remaining() < 1)
            return false;

        auto sizeByte = bytes[position++];
        auto numBytes = (size_t) sizeByte;

        if ((sizeByte & 0x80) != 0 || numBytes > 4 || numBytes > Remaining())
            return false;

        juce::uint32 number = 0;

        for (size_t i = 0; i < numBytes; ++i)
            number |= (juce::uint32) bytes[position + i] << (8 * i);

        position += numBytes;

        if (number > (juce::uint32) std::numeric_limits<int>::max())
            return false;

        // The framework writes the fewest bytes: none for 0, and never a zero top byte.
        if (canonical && numBytes > 0 && bytes[position - 1] == 0)
            return false;

        value = number;
        return true;
    }

    /** A count of items, each at least minBytesEach long, that must all fit in what remains. */
    bool ReadCount (size_t& count, size_t minBytesEach)
    {
        return ReadCompressedInt (count) && count <= Remaining() / minBytesEach;
    }

    /** One value; when marker is given, it is set to where the value's marker is (0 for an empty value). */
    bool CheckVar (int depth, size_t* marker = nullptr)
    {
        size_t numBytes = 0;

        if (depth > ValueTreeDataCheck::maxDepth || ! ReadCompressedInt (numBytes))
            return false;

        if (numBytes == 0)
            return true;

        if (numBytes > Remaining())
            return false;

        if (marker != nullptr)
            *marker = position;

        auto end = position + numBytes;
        auto payload = numBytes - 1;

        switch (bytes[position++])
        {
            case varInt:
                return payload == 4 && Skip (4);

            case varInt64:
            case varDouble:
                return payload == 8 && Skip (8);

            case varBoolTrue:
            case varBoolFalse:
            case varUndefined:
                return payload == 0;

            // The framework decodes a text up to its end, reading past the end of a character
            // that is cut short: the terminator it writes keeps decoding inside. Its strings
            // step over as many bytes as a character's first byte announces, whatever they are:
            // the text must be well-formed.
            case varString:
            {
                if (payload == 0)
                    return ! canonical;

                auto* text = bytes + position;

                if (bytes[end - 1] != 0)
                    return false;

                if (canonical)
                {
                    // Exactly its characters and one terminator.
                    bool plain = true;

                    if (FindTerminator (text, text + payload - 1, plain) != text + payload - 1 ||
                        ! (plain || BoundedText::IsWellFormedUTF8 (text, payload)))
                        return false;
                }
                else if (! IsWellFormedText (text, payload))
                {
                    return false;
                }

                return Skip (payload);
            }

            case varBinary:
                return Skip (payload);

            case varArray:
            {
                auto outerLimit = limit;
                limit = end;
                size_t numElements = 0;
                auto ok = ReadCount (numElements, 1);

                for (size_t i = 0; ok && i < numElements; ++i)
                    ok = CheckVar (depth + 1);

                ok = ok && position == end;
                limit = outerLimit;
                return ok;
            }

            default:
                return false;
        }
    }

    const juce::uint8* bytes;
    size_t limit;
    size_t position = 0;
    juce::int64 propertyComparisons = 0;
    const bool canonical;
    size_t numNodes = 0;
    std::unordered_map<std::string_view, CachedName> names;
    std::unordered_map<std::string_view, juce::String> texts;
    std::vector<NamedValue> properties; // gathered for the nodes being built
};

bool Walk (const void* data, size_t size, bool canonical, size_t& numBytesUsed, juce::ValueTree* into = nullptr)
{
    numBytesUsed = 0;

    if (data == nullptr || size == 0)
        return false;

    ValueTreeWalker walker (data, size, canonical);

    if (! walker.CheckTree (0, into))
        return false;

    numBytesUsed = walker.GetPosition();
    return true;
}
} // namespace

//==============================================================================
bool ValueTreeDataCheck::IsSafeToRead (const void* data, size_t size, size_t& numBytesUsed)
{
    return Walk (data, size, false, numBytesUsed);
}

juce::ValueTree ValueTreeDataCheck::Read (const void* data, size_t size)
{
    size_t used = 0;

    if (! IsSafeToRead (data, size, used))
        return {};

    return juce::ValueTree::readFromData (data, used);
}

juce::ValueTree ValueTreeDataCheck::ReadWhole (const void* data, size_t size)
{
    size_t used = 0;
    juce::ValueTree tree;

    // The canonical walk stands for writing the tree back and comparing: reading a large
    // project is not slowed by a second copy of it. The tree is built in the same walk.
    if (! Walk (data, size, true, used, &tree) || used != size)
        return {};

    return tree;
}
