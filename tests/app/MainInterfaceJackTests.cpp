#include "MainInterfaceTestTools.h"
#include "app/MainWindow.h"
#include "support/MessagePump.h"
#include "build_run/testSignalsModule.h"
#include "support/JackServer.h"
#include "support/LogCapture.h"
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
    ASSERT_TRUE (PumpUntil ([&client] { return client.IsAudioStarted(); }, 30000));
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

namespace
{
/** The designer's settings message with an audio setup of that XML text, then a window state. */
juce::ValueTree SettingsWithAudioSetup (const juce::String& xml)
{
    juce::ValueTree message ("dmcSendAllSettingsToClient");
    message.setProperty ("commandName", 1, nullptr);
    juce::ValueTree audio ("audio settings");
    audio.setProperty ("commandName", 2, nullptr);
    juce::MemoryBlock text (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
    audio.setProperty ("audio props", text, nullptr);
    message.appendChild (audio, nullptr);
    juce::ValueTree window ("window state");
    window.setProperty ("commandName", 16, nullptr);
    message.appendChild (window, nullptr);
    return message;
}
} // namespace

// The designer's stored setup reaches a client: the device it names opens and closes off the
// message thread, the settings after it wait for that, and the run then opens the named device.
// What the log says of each setup is what the framework says when it opens it on its own.
TEST_F (MainInterfaceTest, AStoredSetupOpensTheNamedJackDeviceInTheSettingsOrder)
{
    ScopedJackServer jack;
    ASSERT_TRUE (jack.WaitUntilRunning());
    ClientInThisProcess client;
    auto& mi = *client.mi;

    struct Row
    {
        const char* setup;
        const char* why;
    };

    const Row rows[] = {
        { R"(<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>)",
          "the named device" },
        { R"(<DEVICESETUP deviceType="JACK" audioOutputDeviceName="gone" audioInputDeviceName="gone"/>)",
          "a device that is not there: the default instead" },
        { R"(<DEVICESETUP deviceType="NoSuchType" audioOutputDeviceName="system"/>)", "a type that is not there" },
    };

    for (auto& row : rows)
    {
        SCOPED_TRACE (row.why);
        juce::String expected;

        {
            juce::AudioDeviceManager plain;
            auto xml = juce::parseXML (row.setup);
            expected = plain.initialise (2, 2, xml.get(), true, {}, nullptr);
        }

        LogCapture log;
        mi.HandleMessageFromDebugMaster (SettingsWithAudioSetup (row.setup));
        ASSERT_TRUE (PumpUntil (
            [&log] { return log.Contains ("Received dmcWindowState from host via dmcAllSettings"); }, 30000));

        // In the order the settings came, the device's answer before the next setting.
        const juce::String order[] = { "Received dmcAudioSettings from host via dmcAllSettings",
                                       "initialize device manager returns <" + expected + ">",
                                       "StoreEnabledMIDIDevices: 0 devices",
                                       "Received dmcWindowState from host via dmcAllSettings" };
        int at = 0;

        for (auto& line : order)
        {
            at = log.IndexOf (line, at);
            EXPECT_GE (at, 0) << line << "\n" << log.GetLines().joinIntoString ("\n");
        }

        // Closed again, the setup held for the run.
        EXPECT_EQ (mi.deviceManager.getCurrentAudioDevice(), nullptr);
        ASSERT_NE (mi.mSavedAudioSettings, nullptr);
        EXPECT_TRUE (mi.mSavedAudioSettings->isEquivalentTo (juce::parseXML (row.setup).get(), false));
    }

    // The run opens the setup now held: the named JACK device at the server's rate.
    mi.InitializeAudio();
    ASSERT_TRUE (PumpUntil ([&mi] { return mi.IsAudioStarted(); }, 30000));
    auto* device = mi.deviceManager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getTypeName(), juce::String ("JACK"));
    EXPECT_EQ (mi.GetEngineAudio().GetDeviceRate(), 48000.0);
    mi.ShutdownAudio();
}

// Openings and closings on the audio-setup thread meet the JACK device's port notifications on the
// message thread: another client connecting to the device's ports while it opens again and again.
TEST_F (MainInterfaceTest, JackOpeningsOffTheMessageThreadSurvivePortNotifications)
{
    ScopedJackServer jack;
    ASSERT_TRUE (jack.WaitUntilRunning());
    CMainInterface client ("NON_DEBUG_CLIENT9");
    client.mSavedAudioSettings = juce::parseXML (
        R"(<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>)");

    for (int round = 0; round < 8; ++round)
    {
        client.InitializeAudio();

        // The other client's connections notify the device while the opening may still run.
        juce::ChildProcess connect;
        ASSERT_TRUE (
            connect.start (juce::StringArray ("/usr/bin/jack_connect", "JUCEJack:out_1", "system:playback_2")));
        ASSERT_TRUE (PumpUntil ([&client] { return client.IsAudioStarted(); }, 30000));
        ASSERT_TRUE (PumpUntil ([&connect] { return ! connect.isRunning(); }, 30000));

        auto* device = client.deviceManager.getCurrentAudioDevice();
        ASSERT_NE (device, nullptr);
        EXPECT_TRUE (device->isPlaying());
        client.ShutdownAudio();
        EXPECT_EQ (client.deviceManager.getCurrentAudioDevice(), nullptr);
    }
}
