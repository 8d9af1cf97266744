#pragma once

#include "app/GlobalsServer.h"

/** The base through which panes, designer controls and the module document reach the hub. */
class CGlobalsClient
{
public:
    explicit CGlobalsClient (CGlobalsServer* server) : globalsServer (server) {}
    virtual ~CGlobalsClient() = default;

    CGlobalsServer* GetGlobalsServer() const noexcept { return globalsServer; }

    /** Whether the hub suspends undo (never without a hub). */
    bool IsUndoSuspended() const noexcept { return globalsServer != nullptr && globalsServer->undoSuspendCount > 0; }

    /** The hub's undo manager; null without a hub. */
    juce::UndoManager* GetUndoManager (bool forRecording) const
    {
        return globalsServer != nullptr ? globalsServer->GetUndoManager (forRecording) : nullptr;
    }

protected:
    CGlobalsServer* globalsServer = nullptr;
};
