#pragma once

#include "build_run/InterAppCommChannel.h"
#include "core/GlobalsClient.h"

/** The designer's end of the channel to its client instance: it creates the pipe and queues what
    the client sends for the designer's message thread. */
class CDebuggerMaster final : public CGlobalsClient, public CInterAppCommChannel
{
public:
    CDebuggerMaster (CGlobalsServer* server, const juce::String& pipeName)
        : CGlobalsClient (server), CInterAppCommChannel (pipeName, true, server)
    {
        StartReading();
    }

    ~CDebuggerMaster() override { CloseChannel(); }

    // Reader thread.
    void HandleMessage (const juce::ValueTree& message) override
    {
        if (auto* server = GetGlobalsServer())
            server->QueueMessageFromDebugClient (message);
    }
};
