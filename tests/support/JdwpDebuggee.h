#pragma once

#include "debugger/DebugComm.h"

/** Collects the session events a debugger client reports, for a test thread to wait on. */
class JdwpEventQueue : public CDebugComm::Listener
{
public:
    /** One event the client reported. */
    struct TEvent
    {
        juce::String kind;
        TLocation location;
        juce::Uuid breakpointID;
    };

    void OnBreakpointHit (const TLocation& location, juce::Uuid id) override { Add ({ "hit", location, id }); }
    void OnStepCompleted (const TLocation& location) override { Add ({ "step", location, {} }); }

    /** The next event, waiting for it; an empty kind when none came. */
    TEvent Next (int timeoutMs = 10000);

private:
    void Add (const TEvent& event);

    juce::CriticalSection lock;
    std::vector<TEvent> events;
    juce::WaitableEvent arrived;
};

/** A Java program compiled with javac -g and started under the JDK's debug agent on a free loopback port. */
class JdwpProcess
{
public:
    /** Compiles the sources (file path inside the source folder, text) and starts mainClass with the
        arguments, suspended until a client resumes it when asked; the text of what failed, empty when
        the agent listens. */
    juce::String Launch (const juce::File& folder, const std::vector<std::pair<juce::String, juce::String>>& sources,
                         const juce::String& mainClass, bool suspended, const juce::StringArray& arguments = {});

    ~JdwpProcess();

    int port = 0;

private:
    juce::ChildProcess process;
    bool started = false;
};

/** A debuggee suspended at start and a debugger client connected to it. */
class JdwpDebuggee
{
public:
    /** Launches the program and connects; the text of what failed, empty when the client is connected. */
    juce::String Start (const juce::File& folder, const std::vector<std::pair<juce::String, juce::String>>& sources,
                        const juce::String& mainClass, const juce::String& classPrefix);

    ~JdwpDebuggee();

    /** Sets or clears a breakpoint at a 1-based line of a loaded or later class. */
    void QueueBreakpoint (const juce::String& signature, int oneBasedLine, bool add = true);

    /** Lets the session thread take up the queued requests. */
    void SettleQueue();

    void Resume();

    /** Resumes and waits for the next breakpoint; its location, or a blank one. */
    TLocation RunToBreakpoint();

    /** The innermost frame's id at a location's thread; 0 when it cannot be read. */
    juce::int64 TopFrameID (const TLocation& location);

    /** The 1-based line of the first line of text that holds "// " + marker. */
    static int LineOf (const juce::String& source, const juce::String& marker);

    CDebugComm comm{ nullptr };
    JdwpEventQueue events;

private:
    JdwpProcess process;
};
