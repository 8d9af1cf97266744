#include "MainInterfaceTestTools.h"
#include "support/MessagePump.h"

namespace
{
class AudioSettingsTest : public MainInterfaceTest
{
protected:
    std::unique_ptr<juce::PropertiesFile> FileWithSetup (const juce::String& xml)
    {
        juce::PropertiesFile::Options options;
        options.doNotSave = true;
        auto file = std::make_unique<juce::PropertiesFile> (home.GetFolder().getChildFile ("audio.settings"), options);

        if (xml.isNotEmpty())
        {
            auto element = juce::parseXML (xml);
            file->setValue ("audio settings", element.get());
        }

        return file;
    }

    static juce::StringArray MidiNames (const juce::XmlElement& setup)
    {
        juce::StringArray names;

        for (auto* child : setup.getChildWithTagNameIterator ("MIDIINPUT"))
            names.add (child->getStringAttribute ("name") + "|" + child->getStringAttribute ("identifier"));

        return names;
    }
};
} // namespace

// This machine has no audio device and no MIDI input: the designer still starts and saves.
TEST_F (AudioSettingsTest, WithoutADeviceTheDesignerRunsAndSaysSoOnce)
{
    CMainInterface designer ("");
    designer.InitializeAudio();
    ASSERT_TRUE (PumpUntil ([&designer] { return designer.IsAudioStarted(); }, 30000));

    // Another test may run a JACK server meanwhile; then there is a device after all.
    const bool noDevice = designer.deviceManager.getCurrentAudioDevice() == nullptr;
    designer.ShutdownAudio();
    designer.InitializeAudio();
    ASSERT_TRUE (PumpUntil ([&designer] { return designer.IsAudioStarted(); }, 30000));
    designer.ShutdownAudio();
    EXPECT_FALSE (designer.IsAudioStarted());

    // A save with no setup held writes the device manager's own; no setup, nothing written.
    auto file = FileWithSetup ({});
    designer.SaveToPropertiesFile (*file);
    EXPECT_FALSE (designer.IsAudioStarted());

    if (designer.deviceManager.createStateXml() == nullptr)
        EXPECT_FALSE (file->containsKey ("audio settings"));

    auto messages = Messages (DesignerLog());
    int said = 0;

    for (auto& m : messages)
        if (m.startsWith ("No audio device could be opened"))
            ++said;

    EXPECT_EQ (said, noDevice ? 1 : 0);

    EXPECT_TRUE (messages.contains ("Enter EnableChosenMIDIDevices, 0 devices"));
}

// A save (as at quit) in a run that never started audio opens no device and leaves the stored value alone.
TEST_F (AudioSettingsTest, SaveWithoutAnyAudioSetupOpensNothingAndKeepsTheStoredValue)
{
    CMainInterface designer ("");
    auto file = FileWithSetup ("<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"kept\"/>");

    designer.SaveToPropertiesFile (*file);

    EXPECT_FALSE (designer.IsAudioStarted());
    EXPECT_TRUE (designer.deviceManager.getCurrentAudioDeviceType().isEmpty());
    EXPECT_EQ (designer.deviceManager.getCurrentAudioDevice(), nullptr);
    auto stored = file->getXmlValue ("audio settings");
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getStringAttribute ("audioOutputDeviceName"), "kept");
}

TEST_F (AudioSettingsTest, StoredSetupDropsNameOnlyEntriesAndKeepsUnavailableInputs)
{
    CMainInterface designer ("");

    // The entry with an identifier is visited first and takes "Keys" out of the collection,
    // so the name-only entry before it stays.
    designer.LoadFromPropertiesFile (*FileWithSetup (
        "<DEVICESETUP><MIDIINPUT name=\"Keys\"/><MIDIINPUT name=\"keys\" identifier=\"k1\"/></DEVICESETUP>"));
    ASSERT_NE (designer.mSavedAudioSettings, nullptr);
    EXPECT_EQ (MidiNames (*designer.mSavedAudioSettings), juce::StringArray ("Keys|", "keys|k1"));
    EXPECT_EQ (designer.mPreferredMIDIDevices, juce::StringArray ("Keys", "keys"));
    EXPECT_EQ (designer.mUnavailablePreferredMIDIDevices, juce::StringArray ("Keys", "keys"));
    EXPECT_TRUE (designer.mEnabledMIDIDevices.isEmpty());

    // The other way round the name-only entry goes.
    designer.LoadFromPropertiesFile (*FileWithSetup (
        "<DEVICESETUP><MIDIINPUT name=\"keys\" identifier=\"k1\"/><MIDIINPUT name=\"Keys\"/></DEVICESETUP>"));
    EXPECT_EQ (MidiNames (*designer.mSavedAudioSettings), juce::StringArray ("keys|k1"));
    EXPECT_EQ (designer.mPreferredMIDIDevices, juce::StringArray ("keys"));

    // A save writes the held setup with an entry for every unavailable input it lacks,
    // comparing names without regard to case.
    designer.mUnavailablePreferredMIDIDevices = { "Drums", "drums", "" };
    auto out = FileWithSetup ({});
    designer.SaveToPropertiesFile (*out);
    auto saved = out->getXmlValue ("audio settings");
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (MidiNames (*saved), juce::StringArray ("keys|k1", "Drums|"));

    auto messages = Messages (DesignerLog());
    EXPECT_TRUE (messages.contains ("LoadFromPropertiesFile, audioSettings:"));
    EXPECT_TRUE (messages.contains ("********* LogAudioManagerSettings start"));
}

TEST_F (AudioSettingsTest, PreferredListFollowsTheSetupAndNoSetupChangesNothing)
{
    CMainInterface designer ("");
    designer.mPreferredMIDIDevices = { "a" };
    designer.StorePreferredMIDIDevices (nullptr);
    EXPECT_EQ (designer.mPreferredMIDIDevices, juce::StringArray ("a"));

    juce::XmlElement empty ("DEVICESETUP");
    designer.StorePreferredMIDIDevices (&empty);
    EXPECT_TRUE (designer.mPreferredMIDIDevices.isEmpty());

    auto setup = juce::parseXML (
        "<DEVICESETUP><midiinput name=\"x\"/><MIDIINPUT name=\"\"/><MIDIINPUT name=\"x\"/></DEVICESETUP>");
    designer.StorePreferredMIDIDevices (setup.get());
    EXPECT_EQ (designer.mPreferredMIDIDevices, juce::StringArray ("x", "x"));

    // No setup in the file: nothing is initialised and the lists stay.
    designer.LoadFromPropertiesFile (*FileWithSetup ({}));
    EXPECT_EQ (designer.mSavedAudioSettings, nullptr);
    EXPECT_EQ (designer.mPreferredMIDIDevices, juce::StringArray ("x", "x"));

    auto before = Messages (DesignerLog()).size();
    designer.LogAudioManagerSettings (nullptr);
    designer.ReleaseMIDIDevices();
    EXPECT_EQ (Messages (DesignerLog()).size(), before);
    EXPECT_FALSE (CMainInterface::CanMIDIDeviceBeEnabled ("no such input"));
}
