#include "ValueTreeDataCheck.h"

#include "BoundedText.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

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

/** Walks the framework's binary form (ValueTree::writeToStream, var::writeToStream), building
    the tree only when asked, in the same walk. Stricter than the framework's reader: every count and length must fit in
    what remains, a value's payload must be exactly what its marker needs, and nothing the
    framework never writes (a negative count, an empty name, an unknown marker) is accepted.

    A canonical walk also refuses what reading would change, so that the tree read writes back
    to the same bytes: a count in more bytes than it needs, a repeated property name (reading
    keeps one), and a text that is not exactly its characters and one terminator. */
class ValueTreeWalker
{
public:
    ValueTreeWalker (const void* data, size_t size, bool canonicalOnly)
        : bytes (static_cast<const juce::uint8*> (data)), limit (size), canonical (canonicalOnly)
    {
    }

    /** Checks one tree; when into is given, the tree is built there in the same pass. */
    bool CheckTree (int depth, juce::ValueTree* into = nullptr)
    {
        size_t numProperties = 0, numChildren = 0;
        auto typeStart = position;

        if (depth > ValueTreeDataCheck::maxDepth || ! SkipName())
            return false;

        if (into != nullptr)
            *into = juce::ValueTree (NameAt (typeStart));

        if (! ReadCount (numProperties, minPropertyBytes))
            return false;

        propertyComparisons += (juce::int64) numProperties * (juce::int64) numProperties / 2;

        if (propertyComparisons > ValueTreeDataCheck::maxPropertyComparisons)
            return false;

        for (size_t i = 0; i < numProperties; ++i)
        {
            auto nameStart = position;

            if (! SkipName())
                return false;

            auto valueStart = position;

            if (! CheckVar (depth + 1))
                return false;

            if (into != nullptr)
            {
                juce::MemoryInputStream value (bytes + valueStart, position - valueStart, false);
                into->setProperty (NameAt (nameStart), juce::var::readFromStream (value), nullptr);
            }
        }

        // Reading keeps one of a repeated name: the tree then has fewer properties than the count.
        if (canonical && into != nullptr && (size_t) into->getNumProperties() != numProperties)
            return false;

        if (! ReadCount (numChildren, minChildBytes))
            return false;

        for (size_t i = 0; i < numChildren; ++i)
        {
            if (into == nullptr)
            {
                if (! CheckTree (depth + 1))
                    return false;

                continue;
            }

            juce::ValueTree child;

            if (! CheckTree (depth + 1, &child))
                return false;

            into->appendChild (child, nullptr);
        }

        return true;
    }

    size_t GetPosition() const { return position; }

private:
    size_t Remaining() const { return limit - position; }

    /** The name that SkipName has just passed, starting at start. A document repeats few names
        many times: each is made once per read instead of once per use. */
    juce::Identifier NameAt (size_t start)
    {
        std::string_view text (reinterpret_cast<const char*> (bytes + start), position - start - 1);

        if (auto found = names.find (text); found != names.end())
            return found->second;

        juce::Identifier name (juce::String::fromUTF8 (text.data(), (int) text.size()));
        names.emplace (text, name);
        return name;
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
        auto start = position;

        while (position < limit && bytes[position] != 0)
            ++position;

        if (position >= limit || position == start || ! BoundedText::IsWellFormedUTF8 (bytes + start, position - start))
            return false;

        ++position;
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

    bool CheckVar (int depth)
    {
        size_t numBytes = 0;

        if (depth > ValueTreeDataCheck::maxDepth || ! ReadCompressedInt (numBytes))
            return false;

        if (numBytes == 0)
            return true;

        if (numBytes > Remaining())
            return false;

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
                if (canonical && (payload == 0 || std::memchr (bytes + position, 0, payload - 1) != nullptr))
                    return false;

                return (payload == 0 ||
                        (bytes[end - 1] == 0 && BoundedText::IsWellFormedUTF8 (bytes + position, payload))) &&
                       Skip (payload);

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
    std::unordered_map<std::string_view, juce::Identifier> names;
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
