/*
 * Puts one shared server pointer behind null-checked getters, so derived objects can ask without
 * first testing for a server. The pointer is read afresh on each call, so a server set or removed
 * later takes effect at once.
 */
#pragma once

#include "GlobalsServer.h"

/**
    Base of the designer objects that reach the hub: it holds the server and forwards to it,
    answering the empty value or the fixed default when it holds none.
*/
class CGlobalsClient
{
public:
    explicit CGlobalsClient (CGlobalsServer* server = nullptr) : mGlobalsServer (server) {}
    virtual ~CGlobalsClient() = default;

    CGlobalsServer* GetGlobalsServer() const { return mGlobalsServer; }
    void SetGlobalsServer (CGlobalsServer* server) { mGlobalsServer = server; }

    juce::Component* GetMainInterfaceComponent() const
    {
        return mGlobalsServer != nullptr ? mGlobalsServer->GetMainInterfaceComponent() : nullptr;
    }

    bool IsRunningAsChildProcess() const
    {
        return mGlobalsServer != nullptr && mGlobalsServer->IsRunningAsChildProcess();
    }
    KorvaleObjects* GetKorvaleObjectStuff() const
    {
        return mGlobalsServer != nullptr ? mGlobalsServer->GetKorvaleObjectStuff() : nullptr;
    }
    CabinetMgr* GetCabinetManager() const
    {
        return mGlobalsServer != nullptr ? mGlobalsServer->GetCabinetManager() : nullptr;
    }

    /* Null has two causes: no server is held, or the server itself answers none. Test the result
       even when a server is set. */
    juce::UndoManager* GetUndoManager (bool honourSuppression) const
    {
        return mGlobalsServer != nullptr ? mGlobalsServer->GetUndoManager (honourSuppression) : nullptr;
    }

    /* State 2 is idle, so without a server nothing appears to be building and InTestMode() is
       false to match. */
    int GetBuildAndRunState() const { return mGlobalsServer != nullptr ? mGlobalsServer->GetBuildAndRunState() : 2; }
    bool InTestMode() const { return mGlobalsServer != nullptr && mGlobalsServer->InTestMode(); }
    int MaxRecentProjectsToShow() const
    {
        return mGlobalsServer != nullptr ? mGlobalsServer->MaxRecentProjectsToShow() : 15;
    }
    float CurrentZoomLevel() const { return mGlobalsServer != nullptr ? mGlobalsServer->CurrentZoomLevel() : 1.0f; }

protected:
    /* Not owned and never deleted here; set it to null before the server is destroyed. */
    CGlobalsServer* mGlobalsServer = nullptr;
};
