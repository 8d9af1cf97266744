#include "MainInterfaceTestTools.h"
#include "app/MainWindow.h"
#include "support/MessagePump.h"
#include "build_run/testSignalsModule.h"
#include "support/JackServer.h"
#include "support/ThroughModule.h"
#include "support/ToolProcess.h"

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
    auto recording = home.GetFolder().getChildFile ("heard.wav");
    auto recorded =
        RunProcess ({ "/usr/bin/jack_rec", "-f", recording.getFullPathName(), "-d", "1", "JUCEJack:out_1" });
    ASSERT_EQ (recorded.exitCode, 0) << recorded.output;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (recording));
    ASSERT_NE (reader, nullptr);
    ASSERT_GT (reader->lengthInSamples, 24000);

    // The 440 Hz sine at full level over the second half: 1.0 at its peaks, and sounding all along
    // (a debug build may miss a block now and then while the virtual machine warms up).
    const int half = (int) reader->lengthInSamples / 2;
    juce::AudioBuffer<float> heard (1, half);
    reader->read (&heard, 0, half, half, true, false);
    EXPECT_NEAR (heard.getMagnitude (0, 0, half), 1.0f, 0.02f);
    EXPECT_GT (heard.getRMSLevel (0, 0, half), 0.5f);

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
    AddToSourceBlock (designer, "public void ProcessSample()",
                      "      KorvaleRack.outputBuses[0] += KorvaleRack.audioInput[0];"
                      " KorvaleRack.outputBuses[1] += KorvaleRack.audioInput[1];");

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

    auto recording = home.GetFolder().getChildFile ("run.wav");
    auto recorded =
        RunProcess ({ "/usr/bin/jack_rec", "-f", recording.getFullPathName(), "-d", "1", "JUCEJack:out_1" });
    ASSERT_EQ (recorded.exitCode, 0) << recorded.output;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (recording));
    ASSERT_NE (reader, nullptr);
    const int half = (int) reader->lengthInSamples / 2;
    ASSERT_GT (half, 12000);
    juce::AudioBuffer<float> heard (1, half);
    reader->read (&heard, 0, half, half, true, false);
    EXPECT_GT (heard.getRMSLevel (0, 0, half), 0.3f);

    // Stopped, the module leaves the rack and the device plays silence.
    client->End();
    EXPECT_EQ (mi.GetBuildAndRunState(), 2);
    auto quiet = home.GetFolder().getChildFile ("stopped.wav");
    ASSERT_EQ (
        RunProcess ({ "/usr/bin/jack_rec", "-f", quiet.getFullPathName(), "-d", "1", "JUCEJack:out_1" }).exitCode, 0);
    std::unique_ptr<juce::AudioFormatReader> quietReader (formats.createReaderFor (quiet));
    ASSERT_NE (quietReader, nullptr);
    juce::AudioBuffer<float> silence (1, half);
    quietReader->read (&silence, 0, half, half, true, false);
    EXPECT_LT (silence.getMagnitude (0, 0, half), 1.0e-4f);

    mi.ShutdownAudio();
    client.reset();
    window.reset();
}
