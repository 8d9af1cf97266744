/*
 * Makes one call on the owning builder from a separate thread, CompileDirect or
 * InitializeDebugging, and then reports the end by an action message that carries the launcher's
 * id.
 */
#include "CompilerLauncherThread.h"
#include "ModuleBuilder.h"

CompilerLauncherThread::CompilerLauncherThread (TLauncherType launcherType, CModuleBuilder* builder,
                                                const juce::Uuid& id, bool debugBuild, bool backgroundBuild)
    : juce::Thread (id.toString()), owner (builder), debug (debugBuild), background (backgroundBuild), launcherId (id),
      type (launcherType)
{
    if (owner != nullptr)
        addActionListener (owner);
}

CompilerLauncherThread::~CompilerLauncherThread()
{
    // Waits without a time limit, because run uses the owner and the members until it returns.
    stopThread (-1);
}

void CompilerLauncherThread::run()
{
    if (owner == nullptr)
        return;

    if (type == ltCompile)
    {
        owner->CompileDirect (debug, background);
        sendActionMessage ("Compiler_Launched:" + launcherId.toString());
    }
    else
    {
        owner->InitializeDebugging (true);
        sendActionMessage ("Debugger_Launched:" + launcherId.toString());
    }
}
