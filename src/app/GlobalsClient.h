#pragma once

#include "app/GlobalsServer.h"

/**
    Mix-in for the designer's panes, controls and dialogs: holds the hub they were given and
    forwards its operations, answering empty values when there is no hub.
*/
class CGlobalsClient
{
public:
    explicit CGlobalsClient (CGlobalsServer* server) : globalsServer (server) {}
    virtual ~CGlobalsClient() = default;

    CGlobalsServer* GetGlobalsServer() const { return globalsServer; }

    virtual juce::Component* GetMainInterfaceComponent()
    {
        return globalsServer != nullptr ? globalsServer->GetMainInterfaceComponent() : nullptr;
    }

protected:
    CGlobalsServer* globalsServer = nullptr;
};
