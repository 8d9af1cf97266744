#pragma once

#include "DebugCommRecords.h"
#include "JdwpConstants.h"
#include "VariableType.h"

/**
    One JDWP packet as received, with readers for its data. Every reader checks that the value
    fits before the packet's length and fails without moving the read position when it does
    not; numbers and ids are big-endian.
*/
class CInboundMessage
{
public:
    CInboundMessage() = default;

    /** Forgets the packet: no buffer, every field 0, the read position after the header. */
    void Reset();

    /** Takes a whole packet (length field included) and reads its header; false, with the
        message reset, when the bytes are no packet of that length. */
    bool SetPacket (const juce::uint8* bytes, int numBytes);

    bool IsReply() const noexcept { return (flags & JDWP::replyFlag) != 0; }

    /** The data bytes not read yet. */
    int GetNumBytesLeft() const noexcept { return juce::jmax (0, length - readPos); }

    bool ReadByte (juce::uint8& value);
    bool ReadInt (juce::int32& value);
    bool ReadLong (juce::int64& value);

    /** Reads an id of min(size, 8) bytes. */
    bool ReadID (juce::int64& id, int size);

    /** Moves past numBytes bytes. */
    bool Skip (int numBytes);

    /** A JDWP string; on failure the read position stays at its length field. */
    bool ReadString (juce::String& out);

    /** A location (type tag, class id, method id, code index) with the session's id sizes. */
    bool ReadLocation (TLocation& location);

    /** A value whose tag is known: its display text and kind, or for an object value its id.
        The kind is set before the value's bytes are checked. */
    bool ReadUntaggedValue (juce::uint8 tag, juce::String& text, TVariableType& kind, juce::int64* objectID);

    /** Byte offset of the next read; 11 after a header. */
    int readPos = 11;

    /** The whole packet as received, length bytes included; empty when there is none. */
    juce::HeapBlock<juce::uint8> buffer;

    int length = 0;
    juce::uint32 messageID = 0;
    juce::uint8 flags = 0;
    juce::uint8 commandSet = 0;
    juce::uint8 command = 0;
    int errorCode = 0;

private:
    /** True when numBytes more fit before the end; the read position is not moved. */
    bool Fits (int numBytes) const noexcept;

    JUCE_DECLARE_NON_COPYABLE (CInboundMessage)
};
