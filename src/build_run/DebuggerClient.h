#pragma once

#include "build_run/InterAppCommChannel.h"
#include "core/GlobalsClient.h"

/** A client instance's end of the channel to its designer: it opens the designer's pipe and
    queues what the designer sends for the client's message thread. */
class CDebuggerClient final : public CGlobalsClient, public CInterAppCommChannel
{
public:
    CDebuggerClient (CGlobalsServer* server, const juce::String& pipeName)
        : CGlobalsClient (server), CInterAppCommChannel (pipeName, false, server)
    {
        StartReading();
    }

    ~CDebuggerClient() override { CloseChannel(); }

    // Reader thread.
    void HandleMessage (const juce::ValueTree& message) override
    {
        if (auto* server = GetGlobalsServer())
            server->QueueMessageFromDebugMaster (message);
    }
};
