// The designer/client channel between two real processes: the designer end here, and either the
// echoing peer program or a small script that writes frames of its own making into the pipe.
#include "build_run/InterAppCommChannel.h"
#include "prefs/PlatformPaths.h"
#include "support/LogCapture.h"
#include "support/TestHome.h"
#include "support/ToolProcess.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
// The designer end of a test: keeps what arrives.
class ChannelTestEnd : public CInterAppCommChannel
{
public:
    explicit ChannelTestEnd (const juce::String& pipeName) : CInterAppCommChannel (pipeName, true, nullptr)
    {
        StartReading();
    }
    ~ChannelTestEnd() override { CloseChannel(); }

    void HandleMessage (const juce::ValueTree& message) override
    {
        const juce::ScopedLock hold (lock);
        received.add (message.createCopy());
    }

    juce::Array<juce::ValueTree> WaitFor (int count, int timeoutMs = 60000)
    {
        auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        for (;;)
        {
            {
                const juce::ScopedLock hold (lock);

                if (received.size() >= count || juce::Time::getMillisecondCounter() > deadline)
                    return received;
            }

            juce::Thread::sleep (20);
        }
    }

private:
    juce::CriticalSection lock;
    juce::Array<juce::ValueTree> received;
};

juce::String FreshPipeName()
{
    return "korvale module designer debugger pipe" + juce::String (juce::Random::getSystemRandom().nextInt (1 << 30));
}

int SerialisedSize (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return (int) out.getDataSize();
}

// A message whose stream is exactly `size` bytes.
juce::ValueTree MessageOfSize (int size)
{
    for (int fill = juce::jmax (0, size - 64); fill <= size; ++fill)
    {
        juce::ValueTree message ("m");
        message.setProperty ("commandName", 11, nullptr);
        juce::MemoryBlock block ((size_t) fill);

        for (int i = 0; i < fill; ++i)
            block[i] = (char) (i * 7 + 3);

        message.setProperty ("data", block, nullptr);

        if (SerialisedSize (message) == size)
            return message;
    }

    ADD_FAILURE() << "no message of " << size << " bytes";
    return {};
}

juce::MemoryBlock Frame (int length, const void* body, size_t bodySize)
{
    juce::MemoryOutputStream out;
    out.writeInt (length);
    out.write (body, bodySize);
    return out.getMemoryBlock();
}

juce::MemoryBlock Frame (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream body;
    tree.writeToStream (body);
    return Frame ((int) body.getDataSize(), body.getData(), body.getDataSize());
}

juce::ValueTree Segment (int messageID, int number, int count, const juce::MemoryBlock& whole, const juce::Uuid& id)
{
    auto start = (size_t) ((number - 1) * CInterAppCommChannel::segmentSize);
    auto end = juce::jmin (whole.getSize(), start + (size_t) CInterAppCommChannel::segmentSize);
    juce::ValueTree segment ("PartialMessage");
    segment.setProperty ("PartialMessageID", messageID, nullptr);
    segment.setProperty ("PartialMessageCurrentSegmentNum", number, nullptr);
    segment.setProperty ("PartialMessageTotalSegments", count, nullptr);
    segment.setProperty ("PartialMessageTotalLength", (int) whole.getSize(), nullptr);
    segment.setProperty ("PartialMessageSegmentID", id.toString(), nullptr);
    segment.setProperty ("PartialMessageData", juce::MemoryBlock (whole.begin() + start, end - start), nullptr);
    return segment;
}

juce::MemoryBlock StreamOf (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

// The trees in a capture of frames, in order; stops at the first frame that does not decode.
juce::Array<juce::ValueTree> FramesIn (const juce::MemoryBlock& bytes)
{
    juce::Array<juce::ValueTree> trees;
    juce::MemoryInputStream in (bytes, false);

    while (in.getNumBytesRemaining() >= 4)
    {
        auto length = in.readInt();

        if (length <= 0 || length > in.getNumBytesRemaining())
            break;

        juce::MemoryBlock body;
        in.readIntoMemoryBlock (body, length);
        trees.add (juce::ValueTree::readFromData (body.getData(), body.getSize()));
    }

    return trees;
}

int ModeOf (const juce::String& path)
{
    struct stat info
    {
    };
    return ::lstat (path.toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 0777) : -1;
}

// Runs the frame-writing script against the designer end of `pipeName`: each chunk is bytes or a
// pause ("sleep:0.5"); returns what the end wrote back meanwhile.
juce::MemoryBlock PlayClientEnd (const juce::String& pipeName, const juce::Array<juce::var>& chunks, double linger)
{
    auto folder = juce::File::createTempFile ("chunks");
    folder.createDirectory();
    auto capture = folder.getChildFile ("capture");
    juce::StringArray arguments{ "/usr/bin/python3",
                                 juce::String (KORVALE_TEST_SOURCE_DIR) + "/build_run/play_channel_end.py",
                                 CInterAppCommChannel::GetPipePath (pipeName).getFullPathName(),
                                 capture.getFullPathName(), juce::String (linger) };

    for (int i = 0; i < chunks.size(); ++i)
    {
        if (chunks[i].isString())
        {
            arguments.add (chunks[i].toString());
            continue;
        }

        auto file = folder.getChildFile ("chunk" + juce::String (i));
        file.replaceWithData (chunks[i].getBinaryData()->getData(), chunks[i].getBinaryData()->getSize());
        arguments.add (file.getFullPathName());
    }

    auto result = RunProcess (arguments, {}, 120000);
    EXPECT_EQ (0, result.exitCode) << result.output;

    juce::MemoryBlock written;
    capture.loadFileAsData (written);
    folder.deleteRecursively();
    return written;
}

bool WaitUntilConnected (const CInterAppCommChannel& end)
{
    for (int i = 0; i < 200 && ! end.IsConnected(); ++i)
        juce::Thread::sleep (10);

    return end.IsConnected();
}

bool WaitUntil (const std::function<bool()>& done, int timeoutMs = 10000)
{
    auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        juce::Thread::sleep (5);
    }

    return true;
}

bool IsChannelFolderEmptyOfMessages()
{
    return PlatformPaths::GetChannelFolder().findChildFiles (juce::File::findFiles, false, "*.tmp").isEmpty();
}
} // namespace

//==============================================================================
TEST (InterAppCommChannel, TwoProcessesExchangeMessagesOfEverySizeRegime)
{
    TestHome home;
    LogCapture log;
    auto name = FreshPipeName();
    ChannelTestEnd designer (name);
    ASSERT_TRUE (WaitUntilConnected (designer));

    // Only the user can reach the pipes and the files beside them.
    auto pipePath = CInterAppCommChannel::GetPipePath (name).getFullPathName();
    EXPECT_EQ (0700, ModeOf (PlatformPaths::GetChannelFolder().getFullPathName()));
    EXPECT_EQ (0600, ModeOf (pipePath + "_in"));
    EXPECT_EQ (0600, ModeOf (pipePath + "_out"));

    juce::ChildProcess peer;
    ASSERT_TRUE (peer.start (juce::StringArray{ KORVALE_CHANNEL_PEER, name }, 0));

    // 2000 bytes fit one frame; 2001 and 20000 go in acknowledged segments; beyond that a file.
    const struct
    {
        int size;
        juce::String sendLine;
    } cases[] = {
        { 2000, "CInterAppCommChannel::SendMessage: wrote 2004 of 2004 bytes; isOpen=1" },
        { 2001, "part 2 of 2, 2001 bytes total buffer size" },
        { 20000, "part 10 of 10, 20000 bytes total buffer size" },
        { 20001, "CInterAppCommChannel::SendMessage, temp file: wrote" },
        { 300000, "CInterAppCommChannel::SendMessage, temp file: wrote" },
    };

    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        auto message = MessageOfSize (cases[i].size);
        log.Clear();
        designer.SendMessage (message);

        auto received = designer.WaitFor (i + 1);
        ASSERT_EQ (i + 1, received.size()) << "size " << cases[i].size;
        EXPECT_TRUE (received.getLast().isEquivalentTo (message)) << "size " << cases[i].size;

        // The writer logs its write just after it, which may be after the echo has come back.
        EXPECT_TRUE (WaitUntil ([&] { return log.GetLines().joinIntoString ("\n").contains (cases[i].sendLine); }))
            << "size " << cases[i].size;
    }

    // The receiving ends have deleted the message files of both directions.
    EXPECT_TRUE (IsChannelFolderEmptyOfMessages());

    // Damaged bytes on the line to the peer do not stop it: it still answers afterwards. (The
    // peer drops what arrives until its line is quiet, so the next message waits a moment.)
    {
        auto line = ::open ((pipePath + "_out").toRawUTF8(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE (line, 0);
        const char junk[] = { 5, 0, 0, 0, 'j', 'u', 'n', 'k', '!', -1, -1, -1, 127 };
        EXPECT_EQ ((ssize_t) sizeof (junk), ::write (line, junk, sizeof (junk)));
        ::close (line);
        juce::Thread::sleep (2000);
    }

    juce::ValueTree last ("after junk");
    last.setProperty ("n", 1, nullptr);
    designer.SendMessage (last);
    auto received = designer.WaitFor ((int) std::size (cases) + 1);
    ASSERT_EQ ((int) std::size (cases) + 1, received.size());
    EXPECT_TRUE (received.getLast().isEquivalentTo (last));

    designer.SendMessage (juce::ValueTree ("quit"));
    EXPECT_TRUE (peer.waitForProcessToFinish (10000));
    EXPECT_EQ (0u, peer.getExitCode());
}

TEST (InterAppCommChannel, ScriptedFramesAreReassembledOrRefused)
{
    TestHome home;
    LogCapture log;
    auto name = FreshPipeName();
    ChannelTestEnd designer (name);
    ASSERT_TRUE (WaitUntilConnected (designer));

    juce::ValueTree first ("first");
    first.setProperty ("text", juce::String::repeatedString ("abcdefghij", 450), nullptr);
    auto whole = StreamOf (first);
    ASSERT_EQ (3, ((int) whole.getSize() + 1999) / 2000);
    juce::Uuid ids[3];

    // A message file the end did not write, outside the channel folder: read, handed on, kept.
    juce::ValueTree fromFile ("from file");
    fromFile.setProperty ("n", 7, nullptr);
    auto outside = juce::File::createTempFile ("outside.tmp");
    outside.replaceWithData (StreamOf (fromFile).getData(), StreamOf (fromFile).getSize());
    juce::ValueTree outsideNotice ("tempFileMessage");
    outsideNotice.setProperty ("largeMessageFileName", outside.getFullPathName(), nullptr);

    // A damaged file inside the channel folder: nothing handed on, and deleted all the same.
    auto damagedFile = PlatformPaths::GetChannelFolder().getChildFile (juce::Uuid().toString() + ".tmp");
    damagedFile.replaceWithText ("not a tree");
    juce::ValueTree damagedNotice ("tempFileMessage");
    damagedNotice.setProperty ("largeMessageFileName", damagedFile.getFullPathName(), nullptr);

    juce::ValueTree nullAck ("segAck");
    nullAck.setProperty ("messageSegmentAck", 1, nullptr);
    nullAck.setProperty ("PartialMessageSegmentID", juce::String::repeatedString ("0", 32), nullptr);

    // A segment that claims more parts than any end sends.
    auto tooMany = Segment (9, 1, 50, whole, juce::Uuid());

    const char garbage[] = "not a value tree at all";
    auto cutTree = StreamOf (first);
    juce::ValueTree last ("last");
    last.setProperty ("commandName", 12, nullptr);

    juce::Array<juce::var> chunks{
        Frame (Segment (1, 2, 3, whole, ids[1])),
        Frame (Segment (1, 1, 3, whole, ids[0])),
        Frame (Segment (1, 3, 3, whole, ids[2])),
        Frame (0, nullptr, 0),
        Frame (-5, nullptr, 0),
        Frame ((int) sizeof (garbage), garbage, sizeof (garbage)),
        Frame (100, cutTree.getData(), 100),
        Frame (nullAck),
        Frame (tooMany),
        Frame (outsideNotice),
        Frame (damagedNotice),
        Frame (last),
    };

    auto written = PlayClientEnd (name, chunks, 2.0);
    auto received = designer.WaitFor (3);

    ASSERT_EQ (3, received.size());
    EXPECT_TRUE (received[0].isEquivalentTo (first));
    EXPECT_TRUE (received[1].isEquivalentTo (fromFile));
    EXPECT_TRUE (received[2].isEquivalentTo (last));

    EXPECT_TRUE (outside.existsAsFile());
    EXPECT_FALSE (damagedFile.exists());
    outside.deleteFile();

    // Every segment was acknowledged with its own id, also the refused one, and nothing else was written.
    auto acks = FramesIn (written);
    ASSERT_EQ (4, acks.size());

    const juce::Uuid arrivalOrder[] = { ids[1], ids[0], ids[2] };

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (arrivalOrder[i].toString(), acks[i]["PartialMessageSegmentID"].toString());

    EXPECT_EQ (1, (int) acks[0]["messageSegmentAck"]);
    EXPECT_TRUE (log.Contains ("CInterAppCommChannel::run: refused a frame that holds no message"));
    EXPECT_FALSE (log.GetLines().joinIntoString ("\n").contains ("Read: received ack for 0000"));
}

TEST (InterAppCommChannel, OversizedAndTruncatedFramesLeaveTheEndReading)
{
    TestHome home;
    LogCapture log;
    auto name = FreshPipeName();
    ChannelTestEnd designer (name);
    ASSERT_TRUE (WaitUntilConnected (designer));

    juce::ValueTree afterHuge ("after huge"), afterCut ("after cut");
    afterHuge.setProperty ("n", 1, nullptr);
    afterCut.setProperty ("n", 2, nullptr);
    auto cut = StreamOf (afterHuge);
    const char tail[] = "0123456789012345678901234567890123456789";

    // A length no end writes, then the next frame a while later; a body that stops short and
    // never comes, then the next frame after the body's time-out.
    juce::Array<juce::var> chunks{
        Frame (0x7fffff00, tail, sizeof (tail)),   juce::var ("sleep:0.5"), Frame (afterHuge), juce::var ("sleep:0.5"),
        Frame (200, cut.getData(), cut.getSize()), juce::var ("sleep:12"),  Frame (afterCut),
    };

    PlayClientEnd (name, chunks, 1.0);
    auto received = designer.WaitFor (2);

    ASSERT_EQ (2, received.size());
    EXPECT_TRUE (received[0].isEquivalentTo (afterHuge));
    EXPECT_TRUE (received[1].isEquivalentTo (afterCut));
    EXPECT_TRUE (log.Contains ("CInterAppCommChannel::run: refused a frame of 2147483392 bytes"));
}

TEST (InterAppCommChannel, UnacknowledgedSegmentsAreAbandonedAndIdsCount)
{
    TestHome home;
    auto name = FreshPipeName();
    ChannelTestEnd designer (name);
    ASSERT_TRUE (WaitUntilConnected (designer));

    // The script listens but never acknowledges: after the first segment the rest is abandoned.
    // A whole-frame message and a file message do not count as segmented messages.
    std::thread sender (
        [&designer]
        {
            juce::Thread::sleep (300);
            designer.SendMessage (MessageOfSize (5000));
            designer.SendMessage (MessageOfSize (100));
            designer.SendMessage (MessageOfSize (30000));
            designer.SendMessage (MessageOfSize (2500));
        });

    auto written = PlayClientEnd (name, {}, 20.0);
    sender.join();

    auto frames = FramesIn (written);
    ASSERT_EQ (4, frames.size());
    EXPECT_EQ (1, (int) frames[0]["PartialMessageID"]);
    EXPECT_EQ (1, (int) frames[0]["PartialMessageCurrentSegmentNum"]);
    EXPECT_EQ (3, (int) frames[0]["PartialMessageTotalSegments"]);
    EXPECT_TRUE (frames[1].isEquivalentTo (MessageOfSize (100)));

    // The message file is the user's alone, and holds the message whole.
    auto file = juce::File (frames[2]["largeMessageFileName"].toString());
    EXPECT_EQ (PlatformPaths::GetChannelFolder(), file.getParentDirectory());
    EXPECT_EQ (0600, ModeOf (file.getFullPathName()));
    EXPECT_TRUE (juce::ValueTree::readFromStream (*file.createInputStream()).isEquivalentTo (MessageOfSize (30000)));
    file.deleteFile();

    EXPECT_EQ (2, (int) frames[3]["PartialMessageID"]);
}

TEST (InterAppCommChannel, AnEndWithoutPipeRefusesEverySend)
{
    TestHome home;
    LogCapture log;

    // No designer created this pipe.
    CInterAppCommChannel client ("korvale module designer debugger pipe", false, nullptr);
    EXPECT_FALSE (client.IsConnected());
    EXPECT_TRUE (log.Contains ("CInterAppCommChannel: connection return = 0"));

    client.SendMessage (juce::ValueTree ("hi there"));
    client.SendMessage (juce::ValueTree ("hi there"));
    auto refusal = "CInterAppCommChannel::SendMessage: returning, threadRunning is false";
    auto first = log.IndexOf (refusal);
    EXPECT_GE (first, 0);
    EXPECT_GT (log.IndexOf (refusal, first + 1), first);

    // A pipe that exists already is never taken over by a second designer end.
    auto name = FreshPipeName();
    CInterAppCommChannel owner (name, true, nullptr);
    CInterAppCommChannel intruder (name, true, nullptr);
    owner.StartReading();
    intruder.StartReading();
    EXPECT_TRUE (WaitUntilConnected (owner));
    EXPECT_FALSE (intruder.IsConnected());
}

// The reader calls HandleMessage, which an end overrides: it starts only once the end is built.
TEST (InterAppCommChannel, TheReaderStartsOnlyOnceTheWholeEndExists)
{
    TestHome home;

    struct BuildingEnd : CInterAppCommChannel
    {
        explicit BuildingEnd (const juce::String& name)
            : CInterAppCommChannel (name, true, nullptr), readerRanDuringBuild (isThreadRunning())
        {
            StartReading();
        }

        ~BuildingEnd() override { CloseChannel(); }

        const bool readerRanDuringBuild;
    };

    BuildingEnd end (FreshPipeName());
    EXPECT_FALSE (end.readerRanDuringBuild);
    EXPECT_TRUE (end.isThreadRunning());
    EXPECT_TRUE (WaitUntilConnected (end));
}

// A peer that takes nothing off the line for a while: every send returns at once, however much is
// sent, and all of it arrives whole and in order once the peer reads.
TEST (InterAppCommChannel, SendsNeverWaitForThePeerToRead)
{
    TestHome home;
    auto name = FreshPipeName();
    ChannelTestEnd designer (name);
    ASSERT_TRUE (WaitUntilConnected (designer));

    auto line = ::open ((CInterAppCommChannel::GetPipePath (name).getFullPathName() + "_out").toRawUTF8(),
                        O_RDONLY | O_NONBLOCK);
    ASSERT_GE (line, 0);

    // Twice what the pipe holds, in messages of one frame each.
    constexpr int count = 64;

    for (int i = 0; i < count; ++i)
    {
        juce::ValueTree message ("m");
        message.setProperty ("n", i, nullptr);
        message.setProperty ("fill", juce::String::repeatedString ("x", 1900), nullptr);
        designer.SendMessage (message);
    }

    juce::MemoryBlock bytes;
    juce::Array<juce::ValueTree> frames;

    EXPECT_TRUE (WaitUntil (
        [&]
        {
            char buffer[65536];

            for (ssize_t got; (got = ::read (line, buffer, sizeof (buffer))) > 0;)
                bytes.append (buffer, (size_t) got);

            frames = FramesIn (bytes);
            return frames.size() >= count;
        },
        60000));
    ::close (line);

    ASSERT_EQ (count, frames.size());

    for (int i = 0; i < count; ++i)
        EXPECT_EQ (i, (int) frames[i]["n"]);
}
