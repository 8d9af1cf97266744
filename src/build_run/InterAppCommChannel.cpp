/*
 * Carries value trees between two processes over a named pipe, as frames of a length and a body.
 * SendMessage queues the serialized tree, and the writer thread sends it whole, in acknowledged
 * segments or as the name of a file, depending on its size. The reader thread checks each frame,
 * keeps the acknowledgements and segments to itself, and hands complete messages to HandleMessage.
 * Three locks guard the outgoing queue, the pending acknowledgements and the writing end of the
 * pipe. A derived class calls StartReading once it is constructed and CloseChannel before it is
 * destroyed.
 */
#include "InterAppCommChannel.h"
#include "core/BoundedFile.h"
#include "core/ValueTreeDataCheck.h"
#include "prefs/LogLine.h"
#include "prefs/PlatformPaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// These names travel inside the frames, so both ends must spell them alike. The receiver tells the
// kinds apart by their properties, not by the type of the tree.
const juce::Identifier partialMessageType ("PartialMessage");
const juce::Identifier partialMessageID ("PartialMessageID");
const juce::Identifier currentSegmentNum ("PartialMessageCurrentSegmentNum");
const juce::Identifier totalSegments ("PartialMessageTotalSegments");
const juce::Identifier totalLength ("PartialMessageTotalLength");
const juce::Identifier segmentID ("PartialMessageSegmentID");
const juce::Identifier segmentData ("PartialMessageData");
const juce::Identifier segAckType ("segAck");
const juce::Identifier messageSegmentAck ("messageSegmentAck");
const juce::Identifier tempFileMessageType ("tempFileMessage");
const juce::Identifier largeMessageFileName ("largeMessageFileName");

// The rest of such an action message is the id of the segment to acknowledge.
const char* const sendAckAction = "sendAck:";

constexpr int frameWriteTimeoutMs = 10000;

// While an end closes, a peer that takes nothing is not waited for as long: the close is bounded.
constexpr int closingWaitMs = 2000;
// Also bounds how long the reader goes without looking at the closing flag.
constexpr int lengthReadTimeoutMs = 1000;
constexpr int bodyReadTimeoutMs = 10000;
// Serves both as the pause and as the limit below which a failed read counts as immediate.
constexpr int readerPauseMs = 100;
constexpr int ackWaitMs = 5000;

// Reassembly records a damaged or abandoned stream may leave behind: the oldest go first.
constexpr int maxPartialMessages = 64;

// Uses lstat, which does not follow links, so a symbolic link is refused even if it leads to a
// regular file. The size is set only when the answer is true.
bool IsRegularFile (const juce::File& file, juce::int64& size)
{
    struct stat info
    {
    };

    if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
        return false;

    size = (juce::int64) info.st_size;
    return true;
}

// Accepts a FIFO only if it belongs to the user this process runs as; a link to one is refused.
bool IsFifo (const juce::String& path)
{
    struct stat info
    {
    };

    return ::lstat (path.toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode) && info.st_uid == ::geteuid();
}

juce::String OpenFlag (const juce::NamedPipe& pipe)
{
    return pipe.isOpen() ? "1" : "0";
}
} // namespace

//==============================================================================
CInterAppCommChannel::CInterAppCommChannel (const juce::String& pipeName, bool createPipe, CGlobalsServer*)
    : juce::Thread ("interAppCommChannel")
{
    bool connected = false;
    auto path = GetPipePath (pipeName);

    if (path != juce::File())
    {
        folder = path.getParentDirectory();
        auto name = path.getFullPathName();

        // The creating end insists on a new pipe: with true, a name that already exists makes the
        // call fail. The opening end needs both FIFOs, one for each direction, to be there
        // already.
        if (createPipe)
        {
            // The folder is the user's own; the pipes are too.
            connected = pipe.createNewPipe (name, true);

            if (connected)
                for (auto* suffix : { "_in", "_out" })
                    ::chmod ((name + suffix).toRawUTF8(), 0600);
        }
        else if (IsFifo (name + "_in") && IsFifo (name + "_out"))
        {
            connected = pipe.openExisting (name);
        }
    }

    WriteLogLine ("CInterAppCommChannel: connection return = " + juce::String (connected ? 1 : 0));
    addActionListener (this);
    // StartReading does nothing when this is false, so a failed connection leaves the channel
    // idle.
    pipeOpened = connected;
}

// Separate from the constructor because the reader calls the virtual HandleMessage, which reaches
// the derived class only once that class is under construction. Calling it again while the reader
// runs has no effect.
void CInterAppCommChannel::StartReading()
{
    if (pipeOpened && ! closing && ! isThreadRunning())
    {
        startThread();
        writer.startThread();
    }
}

CInterAppCommChannel::~CInterAppCommChannel()
{
    CloseChannel();
    removeActionListener (this);
}

// The writer must end before the pipe closes, and the reader must outlast the writer, which may
// still be waiting for acknowledgements. Must not be called on the reader or the writer thread,
// since it waits for both to end. A second call returns early.
void CInterAppCommChannel::CloseChannel()
{
    if (closing.load())
        return;

    // What was sent before the close still goes out; the reader keeps taking acknowledgements
    // meanwhile. Every write and acknowledgement wait is bounded, so the writer always ends.
    writerFinishing = true;
    outgoingChanged.signal();
    writer.waitForThreadToExit (-1);

    // Of two threads that get this far together, one goes on to close the pipe.
    if (closing.exchange (true))
        return;

    // Wakes the reader if it is in its pause after a failed read.
    notify();
    pipe.close();
    WriteLogLine ("CInterAppCommChannel::Reset: closed pipe");

    // Closing the pipe ends the reader's wait for a frame at once.
    stopThread (-1);
}

juce::File CInterAppCommChannel::GetPipePath (const juce::String& pipeName)
{
    auto channelFolder = PlatformPaths::GetChannelFolder();
    auto name = PlatformPaths::MakeLegalFileName (pipeName);

    // An empty file means there is no usable path, and the constructor then opens nothing.
    if (channelFolder == juce::File() || name.isEmpty())
        return {};

    return channelFolder.getChildFile (name);
}

//==============================================================================
bool CInterAppCommChannel::WriteFrame (const juce::MemoryBlock& body, int& written)
{
    // Length and body go out in one write: a body of 300 bytes makes a frame of 304 that starts
    // with 2C 01 00 00. The caller must hold writeLock, or a frame of the writer and an
    // acknowledgement of the reader could mix on the line.
    juce::MemoryOutputStream frame;
    frame.writeInt ((int) body.getSize()); // little-endian
    frame.write (body.getData(), body.getSize());

    written =
        pipe.write (frame.getData(), (int) frame.getDataSize(), writerFinishing ? closingWaitMs : frameWriteTimeoutMs);
    return written == (int) frame.getDataSize();
}

bool CInterAppCommChannel::WriteMessageFile (const juce::File& file, const juce::MemoryBlock& bytes) const
{
    // A fresh file readable by this user only, complete before it is announced.
    auto handle = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);

    if (handle < 0)
        return false;

    auto* data = static_cast<const char*> (bytes.getData());
    size_t done = 0;

    // A write may take just part of the bytes, so the loop goes on from where the last one
    // stopped. An error ends it, and the count then gives false.
    while (done < bytes.getSize())
    {
        auto n = ::write (handle, data + done, bytes.getSize() - done);

        if (n <= 0)
            break;

        done += (size_t) n;
    }

    // Closing comes first in the test so that it happens after a failed write too; its result
    // counts because a write error can surface there.
    return ::close (handle) == 0 && done == bytes.getSize();
}

bool CInterAppCommChannel::IsPendingAck (const juce::Uuid& id) const
{
    const juce::ScopedLock hold (ackLock);
    return pendingSegmentAcks.contains (id);
}

// Serializes on the calling thread, so later changes to the tree do not reach the message, and
// returns without waiting for the pipe. Messages are taken only while the reader runs and no close
// has begun; others are logged and dropped.
void CInterAppCommChannel::SendMessage (const juce::ValueTree& message)
{
    if (! threadRunning || writerFinishing)
    {
        WriteLogLine ("CInterAppCommChannel::SendMessage: returning, threadRunning is false");
        return;
    }

    juce::MemoryOutputStream stream;
    message.writeToStream (stream);

    {
        const juce::ScopedLock hold (outgoingLock);
        outgoing.add (stream.getMemoryBlock());
    }

    outgoingChanged.signal();
}

// Sends the queued messages in order. The queue is looked at before writerFinishing, so what was
// queued before a close still goes out, and writing happens outside outgoingLock, so senders are
// not held up by a slow pipe.
void CInterAppCommChannel::RunWriter()
{
    for (;;)
    {
        juce::MemoryBlock next;
        bool any = false;

        {
            const juce::ScopedLock hold (outgoingLock);

            if (! outgoing.isEmpty())
            {
                next = outgoing.removeAndReturn (0);
                any = true;
            }
        }

        if (any)
            WriteMessage (next);
        else if (writerFinishing)
            return;
        else
            outgoingChanged.wait (-1);
    }
}

void CInterAppCommChannel::WriteWholeMessage (const juce::MemoryBlock& bytes)
{
    int written = -1;
    WriteFrame (bytes, written);
    // The 4 added is the length in front of the body. A short write is logged and not repeated.
    WriteLogLine ("CInterAppCommChannel::SendMessage: wrote " + juce::String (written) + " of " +
                  juce::String ((int) bytes.getSize() + 4) + " bytes; isOpen=" + OpenFlag (pipe));
}

// Returns true once the reader has taken the id off the pending list. The deadline is fixed at the
// start, so wake-ups for other ids do not extend it.
bool CInterAppCommChannel::AwaitAck (const juce::Uuid& id)
{
    const auto deadline =
        juce::Time::getMillisecondCounter() + (juce::uint32) (writerFinishing ? closingWaitMs : ackWaitMs);

    for (;;)
    {
        // Tested before the deadline, so an acknowledgement that came in at the last moment still
        // counts.
        if (! IsPendingAck (id))
            return true;

        const auto now = juce::Time::getMillisecondCounter();

        if (now >= deadline || closing)
            return false;

        ackArrived.wait ((int) (deadline - now));
    }
}

// Picks one of three ways by size: a single frame up to segmentSize, segments up to
// maxSegmentedSize, and a file beyond that. The writer thread holds writeLock throughout, except
// while it waits for an acknowledgement.
void CInterAppCommChannel::WriteMessage (const juce::MemoryBlock& bytes)
{
    const juce::ScopedLock hold (writeLock);
    const int size = (int) bytes.getSize();
    int written = -1;

    if (size <= segmentSize)
    {
        WriteWholeMessage (bytes);
        return;
    }

    if (size <= maxSegmentedSize)
    {
        // The number ties the segments of one message together at the receiver.
        const int messageID = ++lastPartialMessageID;
        // Rounds up: if segmentSize were 1000, 2500 bytes would make 3 segments covering 0 to
        // 1000, 1000 to 2000 and 2000 to 2500.
        const int count = (size + segmentSize - 1) / segmentSize;

        for (int k = 1; k <= count; ++k)
        {
            juce::Uuid id;

            {
                // The id is listed before the segment is written. The other way round, a quick
                // acknowledgement would find nothing to remove and the wait would run to its
                // time-out.
                const juce::ScopedLock holdAcks (ackLock);
                pendingSegmentAcks.add (id);
            }

            const int start = segmentSize * (k - 1);
            const int end = juce::jmin (segmentSize * k, size);

            juce::ValueTree segment (partialMessageType);
            segment.setProperty (partialMessageID, messageID, nullptr);
            segment.setProperty (currentSegmentNum, k, nullptr);
            segment.setProperty (totalSegments, count, nullptr);
            segment.setProperty (totalLength, size, nullptr);
            segment.setProperty (segmentID, id.toString(), nullptr);
            segment.setProperty (segmentData, juce::MemoryBlock (bytes.begin() + start, (size_t) (end - start)),
                                 nullptr);

            juce::MemoryOutputStream segmentStream;
            segment.writeToStream (segmentStream);
            WriteFrame (segmentStream.getMemoryBlock(), written);
            WriteLogLine ("CInterAppCommChannel::SendMessage: wrote " + juce::String (written) + " of " +
                          juce::String ((int) segmentStream.getDataSize() + 4) + " bytes; isOpen=" + OpenFlag (pipe) +
                          ", part " + juce::String (k) + " of " + juce::String (count) + ", " + juce::String (size) +
                          " bytes total buffer size, segment ID " + id.toString());

            // Nothing follows the last segment, so its acknowledgement is not awaited; the reader
            // removes the id when it arrives.
            if (k == count)
                break;

            // The reader of this end takes the acknowledgement off the line meanwhile, and may
            // write acknowledgements of its own.
            bool acknowledged = false;

            {
                // The release works only if this thread holds writeLock exactly once, so
                // WriteMessage must not be called with the lock already held.
                const juce::ScopedUnlock release (writeLock);
                acknowledged = AwaitAck (id);
            }

            // The remaining segments are not sent, and the receiver keeps an incomplete record
            // until newer ones push it out.
            if (! acknowledged)
                return;
        }

        return;
    }

    auto file = folder.getChildFile (juce::Uuid().toString() + ".tmp");

    if (! WriteMessageFile (file, bytes))
        WriteLogLine ("CInterAppCommChannel::SendMessage: could not write " + file.getFullPathName());

    // Only the path goes over the pipe. Removing the file is left to the receiver, in
    // ReceiveMessageFile.
    juce::ValueTree notice (tempFileMessageType);
    notice.setProperty (largeMessageFileName, file.getFullPathName(), nullptr);

    juce::MemoryOutputStream noticeStream;
    notice.writeToStream (noticeStream);
    WriteFrame (noticeStream.getMemoryBlock(), written);
    WriteLogLine ("CInterAppCommChannel::SendMessage, temp file: wrote " + juce::String (written) + " of " +
                  juce::String ((int) noticeStream.getDataSize() + 4) + " bytes; isOpen=" + OpenFlag (pipe));
}

// Takes writeLock, which the writer gives up while it waits, so two ends that send segments to
// each other can both go on.
void CInterAppCommChannel::SendPartialMessageAck (const juce::String& id)
{
    juce::ValueTree ack (segAckType);
    ack.setProperty (messageSegmentAck, 1, nullptr);
    ack.setProperty (segmentID, id, nullptr);

    // Written at once, past the queue: the writer of this end may itself be waiting for the
    // other end's acknowledgement, which waits for this one.
    if (! threadRunning)
    {
        WriteLogLine ("CInterAppCommChannel::SendMessage: returning, threadRunning is false");
    }
    else
    {
        juce::MemoryOutputStream stream;
        ack.writeToStream (stream);
        const juce::ScopedLock hold (writeLock);
        WriteWholeMessage (stream.getMemoryBlock());
    }

    WriteLogLine ("CInterAppCommChannel::SendPartialMessageAck: id = " + id);
}

// Called on the reader thread with a tree that has passed the check. The base does nothing, so a
// derived class overrides it to get its messages.
void CInterAppCommChannel::HandleMessage (const juce::ValueTree&) {}

// With "sendAck:" in front, the text after the colon is used as the segment id; other action
// messages are ignored.
void CInterAppCommChannel::actionListenerCallback (const juce::String& message)
{
    if (message.startsWith (sendAckAction))
        SendPartialMessageAck (message.fromFirstOccurrenceOf (sendAckAction, false, false));
}

//==============================================================================
// Reader thread.
void CInterAppCommChannel::run()
{
    // Until this is set, SendMessage and SendPartialMessageAck write nothing.
    threadRunning = true;

    while (! closing)
    {
        // The wait for a frame holds no lock: a sender never waits for a read. Closing the pipe
        // ends the wait at once.
        char lengthBytes[4] = {};
        const auto waitStart = juce::Time::getMillisecondCounter();

        // A time-out also lands here, and the loop then looks at closing again.
        if (pipe.read (lengthBytes, 4, lengthReadTimeoutMs) != 4)
        {
            // A pipe that fails at once (rather than after its time-out) is not read in a tight loop.
            if (! closing && juce::Time::getMillisecondCounter() - waitStart < (juce::uint32) readerPauseMs)
                wait (readerPauseMs);

            continue;
        }

        const int length = (int) juce::ByteOrder::littleEndianInt (lengthBytes);

        // A length with its top bit set turns negative in the cast and is skipped here along with
        // zero.
        if (length <= 0)
            continue;

        // No end writes such a body: the line is damaged, and what follows on it is not a frame.
        if (length > maxFrameBodyLength)
        {
            WriteLogLine ("CInterAppCommChannel::run: refused a frame of " + juce::String (length) + " bytes");
            DiscardLine();
            continue;
        }

        // Allocated only after the length has been checked, so a damaged length cannot ask for a
        // huge block.
        juce::MemoryBlock body ((size_t) length, true);
        auto start = juce::Time::getMillisecondCounter();
        auto read = pipe.read (body.getData(), length, bodyReadTimeoutMs);
        auto elapsed = juce::Time::getMillisecondCounter() - start;

        WriteLogLine ("CInterAppCommChannel::run: read " + juce::String (read) + " of " + juce::String (length) +
                      " bytes; isOpen=" + OpenFlag (pipe) + ", " + juce::String (elapsed) + " ms elapsed");

        if (read != length)
            continue;

        auto tree = ValueTreeDataCheck::ReadWhole (body.getData(), body.getSize());

        // The whole body is already off the pipe, so the next read starts at a frame and just this
        // message is lost.
        if (! tree.isValid())
        {
            WriteLogLine ("CInterAppCommChannel::run: refused a frame that holds no message");
            continue;
        }

        DispatchReceivedTree (tree);
    }

    threadRunning = false;
}

void CInterAppCommChannel::DiscardLine()
{
    // Whatever has arrived is dropped; a quiet line ends it (a short read gives -1).
    char scrap[4096];

    // With 10000 bytes waiting, two full reads take 8192; the third takes the last 1808, comes up
    // short after 50 ms and ends the loop.
    while (! closing && pipe.read (scrap, (int) sizeof (scrap), 50) == (int) sizeof (scrap))
    {
    }
}

// The tests run in order: acknowledgement, file notice, segment, and otherwise a message. A
// message sent whole must therefore not carry one of these property names on its root, or it is
// taken for the channel's own traffic.
void CInterAppCommChannel::DispatchReceivedTree (const juce::ValueTree& tree)
{
    if (tree.hasProperty (messageSegmentAck))
    {
        juce::Uuid id (tree[segmentID].toString());

        // An id that does not parse is ignored.
        if (id.isNull())
            return;

        {
            const juce::ScopedLock hold (ackLock);
            // Removed before the signal, so AwaitAck finds the id gone when it wakes.
            pendingSegmentAcks.removeFirstMatchingValue (id);
        }

        ackArrived.signal();
        WriteLogLine ("Read: received ack for " + id.toString());
    }
    else if (tree.hasProperty (largeMessageFileName))
    {
        auto path = tree[largeMessageFileName].toString();

        if (juce::File::isAbsolutePath (path))
            ReceiveMessageFile (juce::File (path));
    }
    else if (tree.hasProperty (partialMessageID))
    {
        ReceiveSegment (tree);
    }
    else
    {
        HandleMessage (tree);
    }
}

// Reads the file a notice names and passes its message on. A regular file in the channel's folder
// is deleted afterwards, whether or not its content was accepted.
void CInterAppCommChannel::ReceiveMessageFile (const juce::File& file)
{
    juce::int64 size = 0;

    // Tested before opening, because opening a FIFO could hold up the reader.
    if (! IsRegularFile (file, size))
        return;

    if (size <= maxMessageFileLength)
    {
        juce::MemoryBlock bytes;

        // The limit is given again because the file may have grown since its size was taken.
        if (BoundedFile::Read (file, (size_t) maxMessageFileLength, bytes).wasOk())
        {
            auto message = ValueTreeDataCheck::ReadWhole (bytes.getData(), bytes.getSize());

            if (message.isValid())
                HandleMessage (message);
            else
                WriteLogLine ("CInterAppCommChannel: refused message file " + file.getFullPathName());
        }
    }
    else
    {
        WriteLogLine ("CInterAppCommChannel: refused message file " + file.getFullPathName() + " of " +
                      juce::String (size) + " bytes");
    }

    // Only the channel's own files are removed; a file named elsewhere is left in place.
    if (folder != juce::File() && file.getParentDirectory() == folder)
        file.deleteFile();
}

// Collects segments by message id and passes the message on when as many are held as the latest
// segment claims. Runs on the reader thread.
void CInterAppCommChannel::ReceiveSegment (const juce::ValueTree& tree)
{
    const int messageID = tree[partialMessageID];
    const int number = tree[currentSegmentNum];
    const int count = tree[totalSegments];

    // Acknowledged before the checks below, so the sender does not wait out its time for a segment
    // that is then refused.
    if (tree.hasProperty (segmentID))
        SendPartialMessageAck (tree[segmentID].toString());

    auto* data = tree[segmentData].getBinaryData();

    // The property is missing or is not binary data.
    if (data == nullptr)
        return;

    // A segment no end would write: its message could not be put together as it claims.
    if (count < 1 || count > maxSegmentedSize / segmentSize || number < 1 || number > count ||
        data->getSize() > (size_t) segmentSize)
    {
        WriteLogLine ("CInterAppCommChannel: refused segment " + juce::String (number) + " of " + juce::String (count) +
                      " of message " + juce::String (messageID));
        return;
    }

    CInterAppCommChannelSegmentedMessage* record = nullptr;

    for (auto* candidate : partialMessages)
    {
        if (candidate->messageID == messageID)
        {
            record = candidate;
            break;
        }
    }

    if (record == nullptr)
    {
        // New records are added at the end, so the first is the oldest.
        if (partialMessages.size() >= maxPartialMessages)
            partialMessages.remove (0);

        record = partialMessages.add (new CInterAppCommChannelSegmentedMessage());
        record->messageID = messageID;
    }

    CInterAppCommChannelSegmentedMessageSegment segment;
    segment.data = *data;
    segment.segmentNumber = number;
    record->segments.add (segment);

    if (record->segments.size() < count)
        return;

    juce::MemoryOutputStream whole;
    // Taken before the loop because the list shrinks as segments are used.
    const int held = record->segments.size();

    // Joins by number, not by arrival: segments that came as 2, 1, 3 are written as 1, 2, 3. A
    // number that is not held adds nothing.
    for (int j = 1; j <= held; ++j)
    {
        for (int i = 0; i < record->segments.size(); ++i)
        {
            if (record->segments.getReference (i).segmentNumber == j)
            {
                whole << record->segments.getReference (i).data;
                record->segments.remove (i);
                break;
            }
        }
    }

    // This deletes the record, so it must not be used below; messageID is a copy.
    partialMessages.removeObject (record);

    auto message = ValueTreeDataCheck::ReadWhole (whole.getData(), whole.getDataSize());

    // Goes straight to HandleMessage and not through DispatchReceivedTree, so a joined message is
    // not taken for an acknowledgement or another segment.
    if (message.isValid())
        HandleMessage (message);
    else
        WriteLogLine ("CInterAppCommChannel: refused reassembled message " + juce::String (messageID));
}
