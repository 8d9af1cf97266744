#include "JavaTestTools.h"

namespace
{
int FindFreeLoopbackPort()
{
    juce::StreamingSocket probe;
    probe.createListener (0, "127.0.0.1");
    auto port = probe.getBoundPort();
    probe.close();
    return port;
}

// The local addresses (as /proc/net shows them, hexadecimal) of the sockets listening on a port.
juce::StringArray ListeningAddresses (int port)
{
    juce::StringArray addresses;
    auto portText = ":" + juce::String::toHexString (port).toUpperCase().paddedLeft ('0', 4);

    for (auto* table : {"/proc/net/tcp", "/proc/net/tcp6"})
    {
        juce::StringArray lines;
        juce::File (table).readLines (lines);

        for (auto& line : lines)
        {
            auto fields = juce::StringArray::fromTokens (line.trim(), " ", "");
            fields.removeEmptyStrings();

            if (fields.size() > 3 && fields[1].endsWith (portText) && fields[3] == "0A")
                addresses.add (fields[1].upToFirstOccurrenceOf (":", false, false));
        }
    }

    return addresses;
}
} // namespace

TEST_F (JavaTest, DebugAgentListensOnLoopbackOnlyAndJdbAttaches)
{
    auto port = FindFreeLoopbackPort();
    ASSERT_GT (port, 0);

    JavaEngine::mDebug = true;
    JavaEngine::mDebugPort = port;
    Engine();

    EXPECT_EQ (ListeningAddresses (port), juce::StringArray ({"0100007F"}));

    auto session = RunProcess ({JavaTool ("jdb"), "-attach", "127.0.0.1:" + juce::String (port)}, "threads\n");
    EXPECT_TRUE (session.output.contains ("Initializing jdb")) << session.output;
    EXPECT_TRUE (session.output.contains ("Group system:")) << session.output;

    // The process's virtual machine outlives the debugger session.
    EXPECT_EQ (Engine().GetAPIVersion(), 40);
}
