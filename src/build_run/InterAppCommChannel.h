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
    Each end's reader thread ("interAppCommChannel") reads frames, reassembles segments, fetches
    file messages, acknowledges segments and hands every application message to HandleMessage.
    Sending is synchronous on the caller's thread.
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

    /** Any thread: writes one message; failures show in the log only. */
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
    /** Closes the pipe and waits for the reader to end; again does nothing. An end that overrides
        HandleMessage calls it in its own destructor, so the reader never calls into a part of the
        object that has already gone. */
    void CloseChannel();

private:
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

    // Not under channelLock, which the reader holds while it waits for a frame: a sender that
    // looks for its acknowledgement never waits for a read.
    juce::Array<juce::Uuid> pendingSegmentAcks; // guarded by ackLock
    juce::CriticalSection ackLock;

    // Serialises every read and write of this end's pipe.
    juce::CriticalSection channelLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CInterAppCommChannel)
};
