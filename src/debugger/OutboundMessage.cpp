/*
 * Builds a JDWP command packet in one growing buffer. The constructor writes the header with its
 * length still zero, the typed append methods turn their values big-endian and pass them to
 * Append, and GetPacket fills in the length. GetPacket therefore comes after the last append, and
 * again if more is appended.
 */
#include "OutboundMessage.h"

std::atomic<juce::uint32> COutboundMessage::nextMessageID{ 1 };

COutboundMessage::COutboundMessage (int expectedSize, juce::uint8 commandSet, juce::uint8 command)
{
    // A size below the 11 header bytes, 0 included, becomes 256, so capacity is never 0 and
    // doubling it in Append always grows it.
    capacity = expectedSize < headerSize ? 256 : expectedSize;
    buffer.calloc ((size_t) capacity);

    // The atomic increment gives packets built on different threads different ids.
    messageID = nextMessageID++;
    const juce::uint8 header[] = { 0,
                                   0,
                                   0,
                                   0,
                                   (juce::uint8) (messageID >> 24),
                                   (juce::uint8) (messageID >> 16),
                                   (juce::uint8) (messageID >> 8),
                                   (juce::uint8) messageID,
                                   0,
                                   commandSet,
                                   command };
    Append (header, headerSize);
}

void COutboundMessage::Append (const void* bytes, int count)
{
    if (count <= 0)
        return;

    if (filled + count > capacity)
    {
        // Doubling keeps copies rare, and the exact need wins for large data: with 11 of 11 bytes
        // used, 4 more give 22, while 100 more give 111.
        auto newCapacity = juce::jmax (capacity * 2, filled + count);
        juce::HeapBlock<juce::uint8> bigger ((size_t) newCapacity, true);
        std::memcpy (bigger.get(), buffer.get(), (size_t) filled);
        buffer.swapWith (bigger);
        capacity = newCapacity;
    }

    std::memcpy (buffer.get() + filled, bytes, (size_t) count);
    filled += count;
}

void COutboundMessage::AppendByte (juce::uint8 value)
{
    Append (&value, 1);
}

void COutboundMessage::AppendInt (juce::int32 value)
{
    auto bigEndian = juce::ByteOrder::swapIfLittleEndian ((juce::uint32) value);
    Append (&bigEndian, 4);
}

void COutboundMessage::AppendLong (juce::int64 value)
{
    auto bigEndian = juce::ByteOrder::swapIfLittleEndian ((juce::uint64) value);
    Append (&bigEndian, 8);
}

void COutboundMessage::AppendID (juce::int64 id, int size)
{
    size = juce::jlimit (0, 8, size);

    // The highest byte goes first, and a small size drops the upper bytes: 0x1234 with size 2
    // appends 0x12, then 0x34.
    for (int i = size; --i >= 0;)
        AppendByte ((juce::uint8) ((juce::uint64) id >> (8 * i)));
}

void COutboundMessage::AppendString (const juce::String& text)
{
    auto bytes = (int) text.getNumBytesAsUTF8();
    AppendInt (bytes);
    Append (text.toRawUTF8(), bytes);
}

// The pointer is into the packet's own buffer, so it holds only until an append grows that buffer
// or the packet is destroyed.
const juce::uint8* COutboundMessage::GetPacket()
{
    auto bigEndian = juce::ByteOrder::swapIfLittleEndian ((juce::uint32) filled);
    std::memcpy (buffer.get(), &bigEndian, 4);
    return buffer.get();
}
