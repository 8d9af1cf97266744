// The JDWP client against a scripted agent on loopback: the handshake, the start-up exchange and
// packets an agent should never send.
#include "debugger/DebugComm.h"
#include "support/LogCapture.h"
#include "support/TestHome.h"

#include <sys/socket.h>

namespace
{
/** Packet bytes for a script: numbers big-endian. */
struct TWireBytes
{
    TWireBytes& Byte (int value)
    {
        bytes.add ((juce::uint8) value);
        return *this;
    }
    TWireBytes& Int (juce::int32 value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            Byte ((int) (((juce::uint32) value >> shift) & 0xff));
        return *this;
    }
    TWireBytes& Long (juce::int64 value)
    {
        Int ((juce::int32) (value >> 32));
        return Int ((juce::int32) value);
    }
    TWireBytes& Text (const juce::String& text)
    {
        Int ((juce::int32) text.getNumBytesAsUTF8());
        for (auto* c = text.toRawUTF8(); *c != 0; ++c)
            Byte ((juce::uint8) *c);
        return *this;
    }

    /** A whole packet around these bytes: a command (flags 0) or a reply (flags 0x80). */
    juce::Array<juce::uint8> Command (int id, int commandSet, int command) const
    {
        return Framed (id, 0, { (juce::uint8) commandSet, (juce::uint8) command });
    }
    juce::Array<juce::uint8> Reply (int id, int errorCode = 0) const
    {
        return Framed (id, 0x80, { (juce::uint8) (errorCode >> 8), (juce::uint8) errorCode });
    }

    juce::Array<juce::uint8> bytes;

private:
    juce::Array<juce::uint8> Framed (int id, int flags, std::initializer_list<juce::uint8> lastTwo) const
    {
        TWireBytes packet;
        packet.Int (11 + bytes.size()).Int (id).Byte (flags);
        for (auto b : lastTwo)
            packet.Byte (b);
        packet.bytes.addArray (bytes);
        return packet.bytes;
    }
};

/** A JDWP agent that answers the start-up exchange (8-byte ids, one loaded class) and then runs
    what the test hands it: raw bytes to send, and answers to the commands that follow. */
class ScriptedAgent : public juce::Thread
{
public:
    ScriptedAgent() : juce::Thread ("scripted JDWP agent")
    {
        listener.createListener (0, "127.0.0.1");
        startThread();
    }

    ~ScriptedAgent() override
    {
        signalThreadShouldExit();
        listener.close();
        stopThread (4000);
    }

    int GetPort() const { return listener.getBoundPort(); }

    /** Sent as they stand once the start-up exchange is over, in order. */
    void Send (const juce::Array<juce::uint8>& bytes)
    {
        const juce::ScopedLock sl (lock);
        pending.add (bytes);
    }

    /** How the handshake reply is sent: two halves with a pause between them, when set. */
    bool splitHandshake = false;

    /** A reply to ThreadReference.Frames is held back this long. */
    int framesDelayMs = 0;

    /** Once set, the agent closes the connection after what it still has to send. */
    std::atomic<bool> hangUp{ false };

    std::atomic<bool> startupDone{ false };

    void run() override
    {
        client.reset (listener.waitForNextConnection());

        if (client == nullptr)
            return;

        char handshake[14] = {};

        if (client->read (handshake, 14, true) != 14)
            return;

        if (splitHandshake)
        {
            WriteBytes ("JDWP-Ha", 7);
            juce::Thread::sleep (150);
            WriteBytes ("ndshake", 7);
        }
        else
        {
            WriteBytes ("JDWP-Handshake", 14);
        }

        while (! threadShouldExit())
        {
            SendPending();

            if (hangUp)
            {
                client->close();
                return;
            }

            if (client->waitUntilReady (true, 20) != 1)
                continue;

            juce::uint8 header[11] = {};

            if (client->read (header, 11, true) != 11)
                return;

            auto length = (int) juce::ByteOrder::bigEndianInt (header);
            juce::HeapBlock<juce::uint8> data ((size_t) juce::jmax (1, length - 11), true);

            if (length > 11 && client->read (data, length - 11, true) != length - 11)
                return;

            Answer ((int) juce::ByteOrder::bigEndianInt (header + 4), header[9], header[10]);
        }
    }

private:
    // The session may have closed its end while an answer goes out: no SIGPIPE for the test.
    void WriteBytes (const void* data, int size)
    {
        for (int sent = 0; sent < size;)
        {
            auto result = ::send (client->getRawSocketHandle(), static_cast<const char*> (data) + sent,
                                  (size_t) (size - sent), MSG_NOSIGNAL);

            if (result <= 0)
                return;

            sent += (int) result;
        }
    }

    void Write (const juce::Array<juce::uint8>& bytes) { WriteBytes (bytes.begin(), bytes.size()); }

    void SendPending()
    {
        juce::Array<juce::Array<juce::uint8>> toSend;

        {
            const juce::ScopedLock sl (lock);
            toSend.swapWith (pending);
        }

        for (auto& bytes : toSend)
            Write (bytes);
    }

    void Answer (int id, int commandSet, int command)
    {
        TWireBytes body;

        if (commandSet == 1 && command == 7)
            body.Int (8).Int (8).Int (8).Int (8).Int (8);
        else if (commandSet == 1 && command == 1)
            body.Text ("scripted agent").Int (17).Int (0).Text ("17").Text ("scripted");
        else if (commandSet == 1 && command == 3)
            body.Int (1).Byte (1).Long (0x51).Text ("Lfake/Module;").Int (7);
        else if (commandSet == 15 && command == 1)
            body.Int (++nextRequestID);
        else if (commandSet == 11 && command == 6)
        {
            // Two frames of the module class.
            body.Int (2);
            for (int frame = 1; frame <= 2; ++frame)
                body.Long (0x700 + frame).Byte (1).Long (0x51).Long (0x61).Long (frame * 4);

            juce::Thread::sleep (framesDelayMs);
        }

        Write (body.Reply (id));

        if (commandSet == 15 && command == 1 && ! startupDone)
            startupDone = true;
    }

    juce::StreamingSocket listener;
    std::unique_ptr<juce::StreamingSocket> client;
    juce::CriticalSection lock;
    juce::Array<juce::Array<juce::uint8>> pending;
    int nextRequestID = 40;
};

/** Records the session events of the client. */
class EventRecorder : public CDebugComm::Listener
{
public:
    void OnBreakpointHit (const TLocation& location, juce::Uuid) override { Add ("hit", location.codeIndex); }
    void OnStepCompleted (const TLocation& location) override { Add ("step", location.codeIndex); }
    void OnCachedCallStackReplyReceived (juce::int64 threadID) override { Add ("late stack", threadID); }

    juce::StringArray Get() const
    {
        const juce::ScopedLock sl (lock);
        return events;
    }

private:
    void Add (const juce::String& kind, juce::int64 value)
    {
        const juce::ScopedLock sl (lock);
        events.add (kind + " " + juce::String (value));
    }

    juce::CriticalSection lock;
    juce::StringArray events;
};

class DebugCommWireTest : public KorvaleTest
{
protected:
    DebugCommWireTest()
    {
        comm.AddListener (&recorder);
        comm.m_port = agent.GetPort();
    }

    ~DebugCommWireTest() override
    {
        comm.StopDebugThread (2000);
        comm.RemoveListener (&recorder);
    }

    /** Starts the session and waits until the class-prepare request has gone out. */
    void Start()
    {
        comm.startThread();
        ASSERT_TRUE (WaitFor ([this] { return agent.startupDone.load(); }));
    }

    static bool WaitFor (std::function<bool()> condition, int timeoutMs = 5000)
    {
        for (auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
             juce::Time::getMillisecondCounter() < end; juce::Thread::sleep (10))
            if (condition())
                return true;

        return condition();
    }

    bool WaitForLine (const juce::String& line, int timeoutMs = 5000)
    {
        return WaitFor ([&] { return log.Contains (line); }, timeoutMs);
    }

    static juce::Array<juce::uint8> BreakpointEvent (juce::int64 codeIndex)
    {
        TWireBytes event;
        event.Byte (2).Int (1).Byte (2).Int (41).Long (0x11).Byte (1).Long (0x51).Long (0x61).Long (codeIndex);
        return event.Command (9000, 64, 100);
    }

    LogCapture log;
    ScriptedAgent agent;
    EventRecorder recorder;
    CDebugComm comm{ nullptr };
};
} // namespace

TEST_F (DebugCommWireTest, StartUpReadsSizesVersionAndClassesAndAsksForClassLoads)
{
    agent.splitHandshake = true;
    comm.m_classPrefix = "Lfake";
    Start();

    EXPECT_TRUE (comm.m_bConnected);
    EXPECT_TRUE (log.Contains ("Handshake reply was <JDWP-Handshake>"));
    EXPECT_TRUE (log.Contains ("GetIDSizes: ref type ID size = 8"));
    EXPECT_TRUE (log.Contains ("JDWP Version scripted agent"));

    const juce::ScopedLock sl (comm.m_debuggerLock);
    ASSERT_EQ (comm.m_classes.size(), 1);
    EXPECT_EQ (comm.m_classes[0]->signature, "Lfake/Module;");
    EXPECT_EQ (comm.m_classes[0]->referenceTypeID, 0x51);
}

TEST_F (DebugCommWireTest, ImpossibleLengthsAreRefusedWithoutAHang)
{
    Start();

    // A length below a header, then one above the limit: neither is taken as a packet, and the
    // session still stops when asked.
    agent.Send (TWireBytes().Int (10).Int (1).Byte (0).Byte (0).Byte (0).Byte (0).bytes);
    agent.Send (TWireBytes().Int (1000001).Int (2).Byte (0).Byte (64).Byte (100).bytes);
    juce::Thread::sleep (400);

    // The session ends on its own (it closes the socket), not by being killed.
    comm.StopDebugThread (2000);
    EXPECT_FALSE (comm.isThreadRunning());
    EXPECT_TRUE (recorder.Get().isEmpty());
    EXPECT_TRUE (log.Contains ("Closed socket"));
}

TEST_F (DebugCommWireTest, AnAgentThatHangsUpIsNoticedAndAStepIsThenNotClaimedSent)
{
    Start();
    agent.Send (BreakpointEvent (5));
    ASSERT_TRUE (WaitFor ([this] { return recorder.Get().contains ("hit 5"); }));

    agent.hangUp = true;
    ASSERT_TRUE (WaitForLine ("The debug agent has closed the connection"));
    EXPECT_FALSE (comm.m_bConnected);
    EXPECT_FALSE (comm.RequestStepExecution (stepOver));
    EXPECT_TRUE (log.Contains ("Step Request: SendMessage failed"));
    EXPECT_EQ (comm.SendHeaderOnlyMessage (1, 9, ltResume), 0xffffffff);
}

TEST_F (DebugCommWireTest, TruncatedBodyIsGivenUpAfterItsReads)
{
    Start();

    // The packet announces 100 bytes and only 30 come.
    auto packet = BreakpointEvent (5);
    juce::Array<juce::uint8> cut;
    cut.addArray (TWireBytes().Int (100).bytes);
    cut.addArray (packet.begin() + 4, 26);
    agent.Send (cut);

    EXPECT_TRUE (WaitForLine ("ReadFromSocket failure: read 26 of 100 bytes", 4000));
    EXPECT_TRUE (recorder.Get().isEmpty());
}

TEST_F (DebugCommWireTest, UnknownAndCutOffEventsEndTheirPacketOnly)
{
    Start();

    // THREAD_START, then kind 42, then a breakpoint that is never reached.
    TWireBytes unknown;
    unknown.Byte (2).Int (3).Byte (6).Int (1).Long (0x11).Byte (42).Int (1).Long (0x11);
    unknown.Byte (2).Int (1).Long (0x11).Byte (1).Long (0x51).Long (0x61).Long (9);
    agent.Send (unknown.Command (9001, 64, 100));

    // A breakpoint whose location is cut short.
    TWireBytes cut;
    cut.Byte (2).Int (1).Byte (2).Int (41).Long (0x11).Byte (1).Long (0x51);
    agent.Send (cut.Command (9002, 64, 100));

    // A command of another set is only logged.
    agent.Send (TWireBytes().Command (9003, 1, 1));

    // A good breakpoint event still arrives after all of them.
    agent.Send (BreakpointEvent (12));

    ASSERT_TRUE (WaitFor ([this] { return ! recorder.Get().isEmpty(); }));
    EXPECT_EQ (recorder.Get(), juce::StringArray ({ "hit 12" }));
    EXPECT_TRUE (log.Contains ("received THREAD_START command from JDWP"));
    EXPECT_TRUE (log.Contains ("ProcessMessage: received command message, set = 1, command = 1"));
}

TEST_F (DebugCommWireTest, RepliesNobodyAskedForAreLoggedAsUnknown)
{
    Start();
    agent.Send (TWireBytes().Int (5).Reply (77777, 112));
    EXPECT_TRUE (
        WaitForLine ("Debug::ProcessMessage: unknown message: ID = 77777, size = 15, err code = 112, flags = 128"));
}

TEST_F (DebugCommWireTest, LateCallStackReplyFillsTheCachedStackAndIsAnnounced)
{
    Start();
    agent.framesDelayMs = 300;

    {
        const juce::ScopedLock sl (comm.m_debuggerLock);
        auto* thread = comm.m_threadsStuff.threads.add (new TJavaThreadInfo());
        thread->name = "main";
        thread->threadID = 0x11;
    }

    // 10 ms is too short: the request is queued, and the session thread reads the reply later.
    TCallStack stack;
    EXPECT_TRUE (comm.GetCachedCallStack (0x11, stack));
    EXPECT_FALSE (stack.bValid);
    EXPECT_TRUE (log.Contains ("GetCallStack: no timely reply received, thread = 0x0 0 0 0 0 0 0 11, queueing"));

    ASSERT_TRUE (WaitFor ([this] { return recorder.Get().contains ("late stack 17"); }));

    // The cached stack is now there without another request, innermost frame first.
    agent.framesDelayMs = 0;
    EXPECT_TRUE (comm.GetCachedCallStack (0x11, stack));
    ASSERT_TRUE (stack.bValid);
    ASSERT_EQ (stack.frames.size(), 2);
    EXPECT_EQ (stack.frames[0]->frameID, 0x701);
    EXPECT_EQ (stack.frames[0]->location.codeIndex, 4);
    EXPECT_EQ (stack.frames[1]->location.codeIndex, 8);
    EXPECT_EQ (stack.frames[0]->location.threadID, 0x11);
}

TEST_F (DebugCommWireTest, NothingListeningEndsTheSessionWithTheConnectLine)
{
    juce::StreamingSocket probe;
    probe.createListener (0, "127.0.0.1");
    comm.m_port = probe.getBoundPort();
    probe.close();

    comm.startThread();
    EXPECT_TRUE (WaitForLine ("InitializeDebugSocket: couldn't connect to JVM socket!", 5000));
    EXPECT_TRUE (WaitFor ([this] { return ! comm.isThreadRunning(); }));
    EXPECT_FALSE (log.Contains ("Debugger dispose request succeeded"));
}
