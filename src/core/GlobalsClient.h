#pragma once

#include "core/GlobalsServer.h"

/**
    Base of the designer objects that reach the hub (panes, designer controls, the module
    document): it holds the server and forwards to it, answering the empty value or the fixed
    default when it holds none.
*/
class CGlobalsClient
{
public:
    explicit CGlobalsClient (CGlobalsServer* server = nullptr) : globalsServer (server) {}
    virtual ~CGlobalsClient() = default;

    CGlobalsServer* GetGlobalsServer() const noexcept { return globalsServer; }
    void SetGlobalsServer (CGlobalsServer* server) { globalsServer = server; }

    juce::Component* GetMainInterfaceComponent() const
    {
        return globalsServer != nullptr ? globalsServer->GetMainInterfaceComponent() : nullptr;
    }

    bool IsRunningAsChildProcess() const
    {
        return globalsServer != nullptr && globalsServer->IsRunningAsChildProcess();
    }

    KorvaleObjects* GetKorvaleObjectStuff() const
    {
        return globalsServer != nullptr ? globalsServer->GetKorvaleObjectStuff() : nullptr;
    }

    CabinetMgr* GetCabinetManager() const
    {
        return globalsServer != nullptr ? globalsServer->GetCabinetManager() : nullptr;
    }

    /** Whether the hub suspends undo (never without a hub). */
    bool IsUndoSuspended() const noexcept { return globalsServer != nullptr && globalsServer->IsUndoSuspended(); }

    /** The hub's undo manager; null without a hub. */
    juce::UndoManager* GetUndoManager (bool forRecording) const
    {
        return globalsServer != nullptr ? globalsServer->GetUndoManager (forRecording) : nullptr;
    }

    int GetBuildAndRunState() const { return globalsServer != nullptr ? globalsServer->GetBuildAndRunState() : 2; }
    bool InTestMode() const { return globalsServer != nullptr && globalsServer->InTestMode(); }

    int MaxRecentProjectsToShow() const
    {
        return globalsServer != nullptr ? globalsServer->MaxRecentProjectsToShow() : 15;
    }

    float CurrentZoomLevel() const { return globalsServer != nullptr ? globalsServer->CurrentZoomLevel() : 1.0f; }

protected:
    CGlobalsServer* globalsServer = nullptr;
};
