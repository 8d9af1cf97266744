#pragma once

#include <juce_core/juce_core.h>

/**
    One JDWP command packet being built: the 11-byte header (length, packet id, flags 0,
    command set, command) and the data appended after it, numbers and ids big-endian. The length field is written when
   the packet is taken for sending.
*/
class COutboundMessage
{
public:
    /** Takes the next packet id; expectedSize (header included) only sizes the first buffer. */
    COutboundMessage (int expectedSize, juce::uint8 commandSet, juce::uint8 command);

    void AppendByte (juce::uint8 value);
    void AppendInt (juce::int32 value);
    void AppendLong (juce::int64 value);

    /** The id as min(size, 8) big-endian bytes (none for a size of 0 or less). */
    void AppendID (juce::int64 id, int size);

    /** A JDWP string: its UTF-8 byte count, then the bytes. */
    void AppendString (const juce::String& text);

    /** The whole packet with its length field written. */
    const juce::uint8* GetPacket();
    int GetLength() const noexcept { return filled; }
    juce::uint32 GetMessageID() const noexcept { return messageID; }

    /** The id the next packet built takes; process-wide, starts at 1 and never resets. Any thread. */
    static std::atomic<juce::uint32> nextMessageID;

    static constexpr int headerSize = 11;

private:
    void Append (const void* bytes, int count);

    juce::HeapBlock<juce::uint8> buffer;
    int capacity = 0;
    int filled = 0;
    juce::uint32 messageID = 0;

    JUCE_DECLARE_NON_COPYABLE (COutboundMessage)
};
