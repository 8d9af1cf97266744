#pragma once

#include <juce_events/juce_events.h>

class CModuleBuilder;

/** What a launcher does. */
enum TLauncherType
{
    ltCompile = 0,
    ltLaunchDebugger = 1
};

/**
    A short-lived worker that prepares a build and starts the compiler, or starts the debugger in
    browse-only mode, off the message thread. When its work is done it sends "Compiler_Launched:"
    or "Debugger_Launched:" followed by its id to the owner, which then deletes it.
*/
class CompilerLauncherThread : public juce::Thread, public juce::ActionBroadcaster
{
public:
    CompilerLauncherThread (TLauncherType type, CModuleBuilder* owner, const juce::Uuid& id, bool debug,
                            bool background);
    ~CompilerLauncherThread() override;

    /** Runs on the launcher's own thread. */
    void run() override;

    CModuleBuilder* owner;
    bool debug;
    bool background;
    juce::Uuid launcherId;
    TLauncherType type;
};
