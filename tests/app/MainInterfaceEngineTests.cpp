#include "MainInterfaceTestTools.h"
#include "build_run/testSignalsModule.h"
#include "support/ThroughModule.h"

namespace
{
std::vector<float> RenderThrough (CMainInterface& instance, const std::vector<float>& input)
{
    const int n = (int) input.size();
    juce::AudioBuffer<float> buffer (2, n);
    buffer.copyFrom (0, 0, input.data(), n);
    buffer.copyFrom (1, 0, input.data(), n);
    instance.getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, n));
    return std::vector<float> (buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
}
} // namespace

// The client instance's design pane builds the test-signal module and hands it to the audio
// callback; the device input then runs through the Java rack and back out of the callback.
TEST_F (MainInterfaceTest, AClientRunsItsAudioBlocksThroughTheTestSignalModuleAndTheRack)
{
    CMainInterface client ("NON_DEBUG_CLIENT7");
    auto* testSignals = client.GetEngineAudio().GetTestSignalsModule();
    ASSERT_NE (testSignals, nullptr);
    ASSERT_NE (testSignals->javaObject, nullptr);

    client.prepareToPlay (480, 48000.0);
    std::vector<float> input (480);
    for (int i = 0; i < 480; ++i)
        input[(size_t) i] = (float) (i % 60 - 30) / 40.0f;

    // Nothing patched: the rack gives nothing back.
    for (auto s : RenderThrough (client, input))
        ASSERT_EQ (s, 0.0f);

    ScopedThroughInRack through (client.GetKorvaleObjectStuff(), home.GetFolder());
    ASSERT_TRUE (through.IsInRack());

    // The device input is chosen on the panel as the mouse does it.
    ASSERT_TRUE (PressDeviceInputToggle (*testSignals));

    auto output = RenderThrough (client, input);
    for (int i = 0; i < 480; ++i)
        ASSERT_FLOAT_EQ (output[(size_t) i], input[(size_t) i]) << i;
}

TEST_F (MainInterfaceTest, TheDesignerHasNoTestSignalModuleAndItsBlocksAreSilent)
{
    CMainInterface designer ("");
    EXPECT_EQ (designer.GetEngineAudio().GetTestSignalsModule(), nullptr);

    designer.prepareToPlay (256, 44100.0);
    for (auto s : RenderThrough (designer, std::vector<float> (256, 0.5f)))
        ASSERT_EQ (s, 0.0f);
}
