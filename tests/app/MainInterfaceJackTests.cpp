#include "MainInterfaceTestTools.h"
#include "app/MainWindow.h"
#include "support/MessagePump.h"
#include "build_run/testSignalsModule.h"
#include "support/JackServer.h"
#include "support/ThroughModule.h"
#include "support/ToolProcess.h"

namespace
{
/** What JACK's port "JUCEJack:out_1" plays over one second, recorded by jack_rec into the file;
    empty (with a failure) when nothing was recorded. */
juce::AudioBuffer<float> RecordPlayed (const juce::File& file)
{
    auto recorded = RunProcess ({ "/usr/bin/jack_rec", "-f", file.getFullPathName(), "-d", "1", "JUCEJack:out_1" });
    EXPECT_EQ (recorded.exitCode, 0) << recorded.output;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    EXPECT_NE (reader, nullptr) << file.getFullPathName();
    juce::AudioBuffer<float> samples;

    if (reader != nullptr)
    {
        samples.setSize (1, (int) reader->lengthInSamples);
        reader->read (&samples, 0, samples.getNumSamples(), 0, true, false);
    }

    return samples;
}
} // namespace

// The test signal is heard: the client's audio runs on JACK's dummy device at 48 kHz, and an
// independent JACK client records what the designer plays.
TEST_F (MainInterfaceTest, TheTestSignalIsHeardThroughAJackDevice)
{
    ScopedJackServer jack;
    ASSERT_TRUE (jack.WaitUntilRunning());

    CMainInterface client ("NON_DEBUG_CLIENT8");
    ASSERT_NE (client.GetEngineAudio().GetTestSignalsModule(), nullptr);

    ScopedThroughInRack through (client.GetKorvaleObjectStuff(), home.GetFolder());
    ASSERT_TRUE (through.IsInRack());

    client.InitializeAudio();
    client.deviceManager.setCurrentAudioDeviceType ("JACK", true);
    auto* device = client.deviceManager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getTypeName(), juce::String ("JACK"));
    EXPECT_EQ (device->getCurrentSampleRate(), 48000.0);
    EXPECT_EQ (client.GetEngineAudio().GetDeviceRate(), 48000.0);

    // The framework's client plays through its own ports "out_1" and "out_2".
    ASSERT_GE (device->getActiveOutputChannels().countNumberOfSetBits(), 1);
    auto heard = RecordPlayed (home.GetFolder().getChildFile ("heard.wav"));
    ASSERT_GT (heard.getNumSamples(), 24000);

    // The 440 Hz sine at full level over the second half: 1.0 at its peaks, and sounding all along
    // (a debug build may miss a block now and then while the virtual machine warms up).
    const int half = heard.getNumSamples() / 2;
    EXPECT_NEAR (heard.getMagnitude (0, half, half), 1.0f, 0.02f);
    EXPECT_GT (heard.getRMSLevel (0, half, half), 0.5f);

    client.ShutdownAudio();
}

// A test run is heard: the designer builds a module whose sample loop passes the test signal
// through, a client instance runs it, and JACK's dummy device plays what the rack makes of it.
TEST_F (MainInterfaceTest, TheModuleUnderTestIsHeardThroughAJackDevice)
{
    ScopedJackServer jack;
    ASSERT_TRUE (jack.WaitUntilRunning());

    // The windows go before the test's end takes the Java engine down.
    auto window = std::make_unique<CMainWindow> ("Korvale Module Designer", "");
    auto& designer = *window->GetMainInterface();
    AddToSourceBlock (designer, "public void ProcessSample()", throughSampleLines);

    responder.PushButton (juce::translate ("no"));
    ASSERT_TRUE (BuildPackageForRun (designer));
    auto client = std::make_unique<ClientInThisProcess>();
    ASSERT_TRUE (client->Launch (designer));
    auto& mi = *client->mi;
    ASSERT_TRUE (mi.IsAudioStarted());

    mi.deviceManager.setCurrentAudioDeviceType ("JACK", true);
    auto* device = mi.deviceManager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    ASSERT_EQ (device->getTypeName(), juce::String ("JACK"));

    auto heard = RecordPlayed (home.GetFolder().getChildFile ("run.wav"));
    const int half = heard.getNumSamples() / 2;
    ASSERT_GT (half, 12000);
    EXPECT_GT (heard.getRMSLevel (0, half, half), 0.3f);

    // Stopped, the module leaves the rack and the device plays silence.
    client->End();
    EXPECT_EQ (mi.GetBuildAndRunState(), 2);
    auto silence = RecordPlayed (home.GetFolder().getChildFile ("stopped.wav"));
    ASSERT_GT (silence.getNumSamples(), half);
    EXPECT_LT (silence.getMagnitude (0, half, std::min (half, silence.getNumSamples() - half)), 1.0e-4f);

    mi.ShutdownAudio();
    client.reset();
    window.reset();
}
