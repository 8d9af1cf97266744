// Reading JDWP packets: headers, bounds, strings and values as the wire gives them.
#include "debugger/DebugComm.h"
#include "support/LogCapture.h"

namespace
{
/** A packet of these data bytes after an 11-byte header with the given flags. */
juce::Array<juce::uint8> PacketOf (std::initializer_list<int> data, int flags = 0x80, int id = 5)
{
    juce::Array<juce::uint8> bytes;
    // The length field counts the header as well, so two data bytes give 13.
    const auto length = 11 + (int) data.size();

    // Highest byte first, the order in which JDWP sends its numbers; the cast keeps the low eight
    // bits of each shifted value.
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.add ((juce::uint8) (length >> shift));

    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.add ((juce::uint8) (id >> shift));

    bytes.add ((juce::uint8) flags);
    // In a reply the last two header bytes are an error code, here 0. With other flags they are
    // command set 64 and command 100.
    bytes.add (flags == 0x80 ? 0 : 64);
    bytes.add (flags == 0x80 ? 0 : 100);

    for (auto b : data)
        bytes.add ((juce::uint8) b);

    return bytes;
}

class InboundMessageTest : public ::testing::Test
{
protected:
    // The id size is static, so it outlives the test: 8 has to be in place before an object value
    // is read, and TearDown sets 0 so that it does not carry over.
    void SetUp() override { CDebugComm::m_objectIDSize = 8; }
    void TearDown() override { CDebugComm::m_objectIDSize = 0; }

    static void Fill (CInboundMessage& msg, std::initializer_list<int> data)
    {
        auto bytes = PacketOf (data);
        EXPECT_TRUE (msg.SetPacket (bytes.begin(), bytes.size()));
    }
};
} // namespace

TEST_F (InboundMessageTest, HeaderOfRepliesAndCommands)
{
    auto reply = PacketOf ({}, 0x80, 7);
    // The error code is at offsets 9 and 10, high byte first, after four bytes of length, four of
    // id and one of flags.
    reply.set (9, 0);
    reply.set (10, 112);
    CInboundMessage msg;
    ASSERT_TRUE (msg.SetPacket (reply.begin(), reply.size()));
    EXPECT_EQ (msg.messageID, 7u);
    EXPECT_EQ (msg.errorCode, 112);
    EXPECT_EQ (msg.commandSet, 0);
    EXPECT_EQ (msg.readPos, 11);

    auto command = PacketOf ({ 1 }, 0);
    // The same message object takes a second packet, so the 112 left by the reply has to give way
    // to 0.
    ASSERT_TRUE (msg.SetPacket (command.begin(), command.size()));
    EXPECT_EQ (msg.errorCode, 0);
    EXPECT_EQ (msg.commandSet, 64);
    EXPECT_EQ (msg.command, 100);

    // A length field that disagrees with the bytes, or a packet shorter than a header, is no packet.
    auto wrong = PacketOf ({ 1, 2 });
    // The length field says 13 but 12 bytes are handed over; the next call hands over 10, one
    // short of a header.
    EXPECT_FALSE (msg.SetPacket (wrong.begin(), wrong.size() - 1));
    EXPECT_FALSE (msg.SetPacket (wrong.begin(), 10));
    EXPECT_EQ (msg.length, 0);
}

TEST_F (InboundMessageTest, ReadsNeverPassTheEnd)
{
    // A string announcing 9 bytes with 3 left fails and leaves the position at its length field.
    CInboundMessage msg;
    Fill (msg, { 0, 0, 0, 9, 'a', 'b', 'c' });
    juce::String text ("old");
    EXPECT_FALSE (msg.ReadString (text));
    EXPECT_EQ (text, "");
    EXPECT_EQ (msg.readPos, 11);

    // Seven bytes remain from position 11, one too few for a long, so this read fails too and
    // consumes nothing.
    juce::int64 value = 0;
    EXPECT_FALSE (msg.ReadLong (value));
    EXPECT_EQ (msg.readPos, 11);

    CInboundMessage empty;
    Fill (empty, { 0, 0, 0, 0 });
    EXPECT_TRUE (empty.ReadString (text));
    EXPECT_EQ (text, "");
    EXPECT_EQ (empty.readPos, 15);

    // Bytes that are no UTF-8 still give text, within the string's own bytes.
    CInboundMessage damaged;
    // The three announced bytes end before 'z', so the position stops at 11 + 4 + 3 = 18.
    Fill (damaged, { 0, 0, 0, 3, 'a', 0xff, 'b', 'z' });
    EXPECT_TRUE (damaged.ReadString (text));
    EXPECT_EQ (text.length(), 3);
    EXPECT_EQ (damaged.readPos, 18);

    // An id of 4 bytes is read as 4 bytes.
    CInboundMessage id;
    Fill (id, { 0, 0, 1, 2, 9 });
    juce::int64 read = 0;
    EXPECT_TRUE (id.ReadID (read, 4));
    EXPECT_EQ (read, 0x102);
    EXPECT_EQ (id.readPos, 15);
}

TEST_F (InboundMessageTest, ValuesByTheirTags)
{
    struct TValueCase
    {
        juce::uint8 tag;
        std::initializer_list<int> bytes;
        const char* text;
        TVariableType kind;
        bool ok;
    };

    // Multi-byte values are big-endian: 0xff 0xfe is -2 as a short, and a 1 followed by four zero
    // bytes is 2 to the 32nd as a long. A value cut short fails but still reports its kind, while
    // 'V' succeeds without bytes and the unknown 'q' fails. The null text stands for a case where
    // just the ending is compared.
    const TValueCase cases[] = {
        { 'B', { 0xff }, "255 (ff)", vtByte, true },
        { 'C', { 0x00, 0xe9 }, "'\xc3\xa9' (233)", vtChar, true },
        { 'C', { 0x80, 0x00 }, nullptr, vtChar, true },
        { 'S', { 0xff, 0xfe }, "-2", vtShort, true },
        { 'I', { 0xff, 0xff, 0xff, 0xfd }, "-3", vtInt, true },
        { 'J', { 0, 0, 0, 1, 0, 0, 0, 0 }, "4294967296", vtLong, true },
        { 'Z', { 1 }, "true", vtBoolean, true },
        { 'Z', {}, "", vtBoolean, false },
        { 'V', {}, "", vtOther, true },
        { 'I', { 0, 0 }, "", vtInt, false },
        { 'q', {}, "", vtOther, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String::charToString (c.tag));
        CInboundMessage msg;
        Fill (msg, c.bytes);
        juce::String text;
        auto kind = vtOther;
        juce::int64 objectID = 0;
        EXPECT_EQ (msg.ReadUntaggedValue (c.tag, text, kind, &objectID), c.ok);
        EXPECT_EQ (kind, c.kind);

        if (c.text != nullptr)
            EXPECT_EQ (text, juce::String::fromUTF8 (c.text));
        else
            EXPECT_TRUE (text.endsWith ("(32768)")) << text;
    }

    CInboundMessage object;
    // All eight bytes belong to the id, as the fixture's size says; lower-case 's' tags a string
    // object, unlike the short's 'S'.
    Fill (object, { 0, 0, 0, 0, 0, 0, 0x12, 0x34 });
    juce::String text;
    auto kind = vtOther;
    juce::int64 objectID = 0;
    EXPECT_TRUE (object.ReadUntaggedValue ('s', text, kind, &objectID));
    EXPECT_EQ (kind, vtString);
    EXPECT_EQ (objectID, 0x1234);
}

TEST (JDWPErrorLogTest, NamesTheKnownCodesOnly)
{
    LogCapture log;
    CDebugComm::LogJDWPError (112, "GetCallStack");
    CDebugComm::LogJDWPError (15, "X");
    CDebugComm::LogJDWPError (-1, "X");
    CDebugComm::LogJDWPError (0, "X");
    EXPECT_EQ (log.GetLines(),
               juce::StringArray ({ "GetCallStack VM_DEAD (112)", "X unknown (15)", "X unknown (-1)", "X none (0)" }));
}

TEST (OutboundMessageTest, IdsCountOnAndIdsGoOutBigEndian)
{
    COutboundMessage first (11, 1, 7);
    // Built directly after the first, since any message made in between would take the next id.
    COutboundMessage second (0, 15, 1);
    EXPECT_EQ (second.GetMessageID(), first.GetMessageID() + 1);

    // Four bytes keep the low half of the id, 0x05060708. The string's length counts UTF-8 bytes,
    // so one accented letter gives 2.
    second.AppendID (0x0102030405060708, 4);
    second.AppendString (juce::String::fromUTF8 ("\xc3\xa9"));
    auto* packet = second.GetPacket();
    ASSERT_EQ (second.GetLength(), 11 + 4 + 4 + 2);
    EXPECT_EQ (juce::ByteOrder::bigEndianInt (packet), 21u);
    EXPECT_EQ (packet[9], 15);
    EXPECT_EQ (juce::ByteOrder::bigEndianInt (packet + 11), 0x05060708u);
    EXPECT_EQ (juce::ByteOrder::bigEndianInt (packet + 15), 2u);
}
