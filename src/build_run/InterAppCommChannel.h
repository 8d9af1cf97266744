#pragma once

#include <juce_events/juce_events.h>
#include <juce_data_structures/juce_data_structures.h>

class CGlobalsServer;

/** One received segment of a message that travels in parts. */
struct CInterAppCommChannelSegmentedMessageSegment
{
    juce::MemoryBlock data;
    int segmentNumber = -1;
};

/** A message whose segments are still arriving, kept apart from others by the sender's id. */
struct CInterAppCommChannelSegmentedMessage
{
    int messageID = 0;
    juce::Array<CInterAppCommChannelSegmentedMessageSegment> segments; // in arrival order
};

/**
    Carries whole value trees between the designer and a client instance over one named pipe.

    Every frame is a 4-byte little-endian body length and one value tree in the framework's binary
    stream format. Messages up to segmentSize bytes travel in one frame, those up to
    maxSegmentedSize in acknowledged segments, larger ones through a temporary file whose path
    travels in a frame. The pipe and the files live in the user's private channel folder.

    The designer end creates the pipe, the client end opens it; otherwise the ends are the same.
    Each end's reader thread ("interAppCommChannel") waits for frames holding no lock, reassembles
    segments, fetches file messages, acknowledges segments and hands every application message to
    HandleMessage. SendMessage never waits for the pipe: it queues the message for the end's writer
    thread ("interAppCommWriter"), which writes the messages in the order they were sent; closing
    the end writes what is still queued first.
*/
class CInterAppCommChannel : public juce::Thread, public juce::ActionListener, public juce::ActionBroadcaster
{
public:
    /** The server is the ends' to keep: the channel's own files go in the private channel folder,
        so it asks the server for no folder. */
    CInterAppCommChannel (const juce::String& pipeName, bool createPipe, CGlobalsServer* server);
    ~CInterAppCommChannel() override;

    /** Starts the reader thread when the pipe is open. The reader calls HandleMessage, so it is
        started once the whole end exists: last in the constructor of an end that overrides
        HandleMessage, or by the owner of a plain end; never by the base constructor. */
    void StartReading();

    /** Any thread: queues one message for the writer and returns; failures show in the log only. */
    void SendMessage (const juce::ValueTree& message);

    void SendPartialMessageAck (const juce::String& segmentID);

    /** Reader thread: one received application message. */
    virtual void HandleMessage (const juce::ValueTree& message);

    void actionListenerCallback (const juce::String& message) override;
    void run() override;

    /** True while the pipe is open and the reader runs. */
    bool IsConnected() const { return threadRunning; }

    /** The file the pipe's frames from the client end arrive in ("_in"; the other is "_out"). */
    static juce::File GetPipePath (const juce::String& pipeName);

    static constexpr int segmentSize = 2000;
    static constexpr int maxSegmentedSize = 20000;

    /** No end writes a body much beyond a segment; a longer announced body is refused unread. */
    static constexpr int maxFrameBodyLength = 65536;

    /** A message file is never bigger than this; a larger one is refused unread. */
    static constexpr juce::int64 maxMessageFileLength = (juce::int64) 64 * 1024 * 1024;

protected:
    /** Writes what is still queued, closes the pipe and waits for the reader to end; again does
        nothing. An end that overrides HandleMessage calls it in its own destructor, so the reader
        never calls into a part of the object that has already gone. */
    void CloseChannel();

private:
    /** The end's writer thread: it writes the queued messages one after another. */
    class CWriter : public juce::Thread
    {
    public:
        explicit CWriter (CInterAppCommChannel& owner) : juce::Thread ("interAppCommWriter"), owner (owner) {}
        void run() override { owner.RunWriter(); }

    private:
        CInterAppCommChannel& owner;
    };

    void RunWriter();

    /** Writes one serialised message in its size regime (writer thread). */
    void WriteMessage (const juce::MemoryBlock& bytes);

    /** Writes a message of one frame at once, on the caller's thread; the caller holds writeLock. */
    void WriteWholeMessage (const juce::MemoryBlock& bytes);

    /** Waits until the segment's acknowledgement has come or the time is up; holds no lock. */
    bool AwaitAck (const juce::Uuid& id);

    void DispatchReceivedTree (const juce::ValueTree& tree);
    void ReceiveSegment (const juce::ValueTree& tree);
    void ReceiveMessageFile (const juce::File& file);
    void DiscardLine();
    bool WriteFrame (const juce::MemoryBlock& body, int& written);
    bool WriteMessageFile (const juce::File& file, const juce::MemoryBlock& bytes) const;
    bool IsPendingAck (const juce::Uuid& id) const;

    juce::NamedPipe pipe;
    juce::File folder;
    bool pipeOpened = false;
    std::atomic<bool> closing{ false };
    std::atomic<bool> threadRunning{ false };
    int lastPartialMessageID = 0;

    // Reader thread only (and the destructor once the reader has ended).
    juce::OwnedArray<CInterAppCommChannelSegmentedMessage> partialMessages;

    juce::Array<juce::Uuid> pendingSegmentAcks; // guarded by ackLock
    juce::CriticalSection ackLock;
    juce::WaitableEvent ackArrived; // signalled by the reader at every acknowledgement

    // Serialises the writes of this end: the writer's messages and the reader's acknowledgements.
    // The reader never takes it to wait for a frame, so nothing that writes waits for a read.
    juce::CriticalSection writeLock;

    // Messages accepted by SendMessage and not yet written, oldest first.
    juce::Array<juce::MemoryBlock> outgoing; // guarded by outgoingLock
    juce::CriticalSection outgoingLock;
    juce::WaitableEvent outgoingChanged;        // a message was queued, or the writer is to finish
    std::atomic<bool> writerFinishing{ false }; // the writer ends once the queue is empty
    CWriter writer{ *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CInterAppCommChannel)
};
