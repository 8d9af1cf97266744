/*
 * Takes one received JDWP packet apart. SetPacket copies the bytes and decodes the header, then
 * the readers consume the data in wire order through the shared readPos, with Fits guarding the
 * buffer. Strings, locations and tagged values are built on the smaller readers, and id widths
 * come from CDebugComm, so they have to match the session that sent the packet. After a failed
 * read the caller must stop, because later fields can no longer be located.
 */
#include "InboundMessage.h"
#include "DebugComm.h"
#include "prefs/LogLine.h"

namespace
{
// Text of outside bytes: UTF-8 when they are valid UTF-8, otherwise each byte above 0x7f
// becomes a replacement character, so damaged text never reads past its bytes.
juce::String TextFromUTF8Bytes (const char* bytes, int numBytes)
{
    // A zero byte ends the text early, even when numBytes counts more bytes after it.
    auto end = 0;

    while (end < numBytes && bytes[end] != 0)
        ++end;

    if (juce::CharPointer_UTF8::isValidString (bytes, end))
        return juce::String::fromUTF8 (bytes, end);

    juce::String text;

    for (int i = 0; i < end; ++i)
        text << ((juce::uint8) bytes[i] < 0x80 ? (juce::juce_wchar) bytes[i] : (juce::juce_wchar) 0xfffd);

    return text;
}

// Code 65 gives 'A' (65). Code 0 gives '' (0), as a zero character would end the string, and a
// surrogate shows the replacement character beside its real number.
juce::String CharacterValueText (juce::uint32 code)
{
    // A lone UTF-16 surrogate is no character of its own.
    auto shown = (code >= 0xd800 && code <= 0xdfff) ? (juce::juce_wchar) 0xfffd : (juce::juce_wchar) code;
    auto character = code == 0 ? juce::String() : juce::String::charToString (shown);
    return "'" + character + "' (" + juce::String (code) + ")";
}
} // namespace

void CInboundMessage::Reset()
{
    // The header takes 11 bytes: length 4, id 4, flags 1, and 2 for an error code or a command
    // pair.
    readPos = 11;
    buffer.free();
    length = 0;
    messageID = 0;
    flags = 0;
    commandSet = 0;
    command = 0;
    errorCode = 0;
}

bool CInboundMessage::SetPacket (const juce::uint8* bytes, int numBytes)
{
    Reset();

    // The size test comes before the length field is read, so fewer than four bytes are never
    // decoded.
    if (bytes == nullptr || numBytes < 11 || (int) juce::ByteOrder::bigEndianInt (bytes) != numBytes)
        return false;

    buffer.malloc ((size_t) numBytes);
    std::memcpy (buffer.get(), bytes, (size_t) numBytes);
    length = numBytes;
    messageID = juce::ByteOrder::bigEndianInt (bytes + 4);
    flags = bytes[8];

    // IsReply looks at flags, which must be stored by now. The same two bytes are one 16-bit error
    // code in a reply but two separate numbers in a command.
    if (IsReply())
        errorCode = juce::ByteOrder::bigEndianShort (bytes + 9);
    else
    {
        commandSet = bytes[9];
        command = bytes[10];
    }

    return true;
}

bool CInboundMessage::Fits (int numBytes) const noexcept
{
    // The sum is made in 64 bits, so a huge count taken from the packet cannot wrap round and
    // pass. With readPos 11 and length 20, 9 bytes fit and 10 do not; negative counts are refused.
    return numBytes >= 0 && readPos >= 0 && (juce::int64) readPos + numBytes <= (juce::int64) length;
}

bool CInboundMessage::ReadByte (juce::uint8& value)
{
    if (! Fits (1))
        return false;

    value = buffer != nullptr ? buffer[readPos] : 0;
    readPos += 1;
    return true;
}

bool CInboundMessage::ReadInt (juce::int32& value)
{
    if (! Fits (4))
        return false;

    value = buffer != nullptr ? (juce::int32) juce::ByteOrder::bigEndianInt (buffer + readPos) : 0;
    readPos += 4;
    return true;
}

bool CInboundMessage::ReadLong (juce::int64& value)
{
    if (! Fits (8))
        return false;

    value = buffer != nullptr ? (juce::int64) juce::ByteOrder::bigEndianInt64 (buffer + readPos) : 0;
    readPos += 8;
    return true;
}

bool CInboundMessage::ReadID (juce::int64& id, int size)
{
    size = juce::jlimit (0, 8, size);

    if (! Fits (size))
        return false;

    juce::uint64 value = 0;

    // Each step shifts the earlier bytes up, so the bytes 01 02 with size 2 give 0x0102, or 258.
    // Size 0 consumes nothing and gives id 0.
    for (int i = 0; i < size && buffer != nullptr; ++i)
        value = (value << 8) | buffer[readPos + i];

    id = (juce::int64) value;
    readPos += size;
    return true;
}

bool CInboundMessage::Skip (int numBytes)
{
    if (! Fits (numBytes))
        return false;

    readPos += numBytes;
    return true;
}

bool CInboundMessage::ReadString (juce::String& out)
{
    out = {};
    // Kept because ReadInt moves past the length field before the text itself is checked.
    const auto start = readPos;
    juce::int32 numBytes = 0;

    if (! ReadInt (numBytes))
        return false;

    if (buffer == nullptr || numBytes == 0)
        return true;

    if (! Fits (numBytes))
    {
        readPos = start;
        return false;
    }

    out = TextFromUTF8Bytes (reinterpret_cast<const char*> (buffer + readPos), numBytes);
    // Moves by the full stated length, even if the text ended at an earlier zero byte, so the next
    // field is read from the right place.
    readPos += numBytes;
    return true;
}

bool CInboundMessage::ReadLocation (TLocation& location)
{
    const auto classBytes = CDebugComm::ReferenceTypeIDBytes();
    const auto methodBytes = CDebugComm::MethodIDBytes();

    // Checks the whole location at once, so a short packet leaves both the position and the
    // caller's location untouched. With 8-byte ids that is 1 + 8 + 8 + 8 = 25 bytes.
    if (! Fits (1 + classBytes + methodBytes + 8))
        return false;

    ReadByte (location.typeTag);
    ReadID (location.classID, classBytes);
    ReadID (location.methodID, methodBytes);
    ReadLong (location.codeIndex);
    return true;
}

bool CInboundMessage::ReadUntaggedValue (juce::uint8 tag, juce::String& text, TVariableType& kind,
                                         juce::int64* objectID)
{
    // The pointer is required for every tag, primitives included, although only object values
    // write through it.
    if (objectID == nullptr)
        return false;

    switch (tag)
    {
        case JDWP::Tag::BYTE:
        {
            kind = vtByte;
            juce::uint8 value = 0;

            if (! ReadByte (value))
                return false;

            // Decimal, then at least two hex digits: 10 becomes "10 (0a)".
            text =
                juce::String ((int) value) + " (" + juce::String::toHexString ((int) value).paddedLeft ('0', 2) + ")";
            return true;
        }

        case JDWP::Tag::CHAR:
        {
            kind = vtChar;

            if (! Fits (2))
                return false;

            auto code = buffer != nullptr ? (juce::uint32) juce::ByteOrder::bigEndianShort (buffer + readPos) : 0u;
            readPos += 2;
            text = CharacterValueText (code);
            return true;
        }

        case JDWP::Tag::DOUBLE:
        case JDWP::Tag::LONG:
        {
            kind = tag == JDWP::Tag::DOUBLE ? vtDouble : vtLong;
            juce::int64 bits = 0;

            if (! ReadLong (bits))
                return false;

            if (tag == JDWP::Tag::LONG)
            {
                text = juce::String (bits);
            }
            else
            {
                double value = 0;
                // The bits are copied rather than converted: 0x3ff0000000000000 becomes 1.0, where
                // a numeric cast would give a huge integer value.
                std::memcpy (&value, &bits, sizeof (value));
                text = juce::String (value);
            }

            return true;
        }

        case JDWP::Tag::FLOAT:
        case JDWP::Tag::INT:
        {
            kind = tag == JDWP::Tag::FLOAT ? vtFloat : vtInt;
            juce::int32 bits = 0;

            if (! ReadInt (bits))
                return false;

            if (tag == JDWP::Tag::INT)
            {
                text = juce::String (bits);
            }
            else
            {
                float value = 0;
                std::memcpy (&value, &bits, sizeof (value));
                text = juce::String ((double) value);
            }

            return true;
        }

        case JDWP::Tag::SHORT:
        {
            kind = vtShort;

            if (! Fits (2))
                return false;

            auto value =
                buffer != nullptr ? (juce::int16) juce::ByteOrder::bigEndianShort (buffer + readPos) : (juce::int16) 0;
            readPos += 2;
            text = juce::String ((int) value);
            return true;
        }

        case JDWP::Tag::BOOLEAN:
        {
            kind = vtBoolean;
            juce::uint8 value = 0;

            if (! ReadByte (value))
                return false;

            text = value != 0 ? "true" : "false";
            return true;
        }

        // A void value has no bytes, so the read succeeds with text and kind left as the caller
        // passed them.
        case JDWP::Tag::VOID:
            return true;

        case JDWP::Tag::OBJECT:
        case JDWP::Tag::ARRAY:
        case JDWP::Tag::STRING:
        case JDWP::Tag::THREAD:
        case JDWP::Tag::THREAD_GROUP:
        case JDWP::Tag::CLASS_LOADER:
        case JDWP::Tag::CLASS_OBJECT:
        {
            kind = GetVariableTypeFromTagChar ((juce::juce_wchar) tag);
            // Object values deliver only their id; text is not touched. An id size of zero counts
            // as failure.
            const auto size = CDebugComm::ObjectIDBytes();
            return size > 0 && ReadID (*objectID, size);
        }

        default:
            // The width of an unknown value cannot be told, so the position stays put and the
            // caller cannot skip over it.
            WriteLogLine ("ReadValue: invalid field type " + juce::String ((int) tag));
            return false;
    }
}
