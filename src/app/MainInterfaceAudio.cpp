// The designer's audio device and its MIDI inputs, which are kept by name.
#include "MainInterface.h"
#include "MainInterfaceShared.h"
#include "prefs/LogLine.h"
#include "designer_ui/mdUtilities.h"
#include "audio/GuardedJackDeviceType.h"

using mainInterface::IsMidiInputTag;

namespace
{
// The identifier of the first MIDI input present now with exactly that name.
juce::String MidiInputIdentifier (const juce::String& name)
{
    for (auto& device : juce::MidiInput::getAvailableDevices())
        if (device.name == name)
            return device.identifier;

    return {};
}
} // namespace

void CMainInterface::InitializeAudio (std::function<void()> whenStarted)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // The search and the opening take a good part of a second: they run on the audio-setup
    // thread, from a copy of the held setup. One opening: each one probes every device the system offers.
    std::shared_ptr<const juce::XmlElement> setup;

    if (mSavedAudioSettings != nullptr)
        setup = std::make_shared<const juce::XmlElement> (*mSavedAudioSettings);

    audioSetup.Post ([this, setup] { setAudioChannels (2, 2, setup.get()); },
                     [this, whenStarted = std::move (whenStarted)]
                     {
                         LogMissingAudioDevice();
                         EnableChosenMIDIDevices();
                         bAudioStarted = true;

                         if (whenStarted)
                             whenStarted();
                     });
}

void CMainInterface::ShutdownAudio()
{
    // An opening on its way ends first (one that waits for the message thread gives up); what it
    // opened closes here.
    const bool opening = audioSetup.IsBusy();
    audioSetup.Stop();

    if (! bAudioStarted && ! opening)
        return;

    shutdownAudio();
    ReleaseMIDIDevices();
    bAudioStarted = false;
}

void CMainInterface::AddAudioDeviceTypes()
{
    // The framework's types in its own order, no search yet; JACK's devices are the ones that can
    // be opened off the message thread.
    deviceManager.addAudioDeviceType (
        std::unique_ptr<juce::AudioIODeviceType> (juce::AudioIODeviceType::createAudioIODeviceType_ALSA()));
    deviceManager.addAudioDeviceType (std::make_unique<CGuardedJackDeviceType> (audioSetup));
}

void CMainInterface::LogMissingAudioDevice()
{
    // Without a device everything but hearing works; say so once a run.
    if (deviceManager.getCurrentAudioDevice() != nullptr || bNoAudioDeviceLogged)
        return;

    bNoAudioDeviceLogged = true;
    WriteLogLine ("No audio device could be opened: the designer runs without audio output");
}

void CMainInterface::StoreEnabledMIDIDevices()
{
    mEnabledMIDIDevices.clear();

    for (auto& device : juce::MidiInput::getAvailableDevices())
        if (deviceManager.isMidiInputDeviceEnabled (device.identifier))
            mEnabledMIDIDevices.add (device.name);

    WriteLogLine ("StoreEnabledMIDIDevices: " + juce::String (mEnabledMIDIDevices.size()) + " devices");
}

void CMainInterface::EnableChosenMIDIDevices()
{
    WriteLogLine ("Enter EnableChosenMIDIDevices, " + juce::String (mEnabledMIDIDevices.size()) + " devices");

    for (auto& name : mEnabledMIDIDevices)
    {
        WriteLogLine ("Enabling MIDI Device " + name);
        auto identifier = MidiInputIdentifier (name);

        if (identifier.isEmpty())
            continue;

        deviceManager.setMidiInputDeviceEnabled (identifier, true);
        deviceManager.addMidiInputDeviceCallback (identifier, &midiCollector);
    }
}

void CMainInterface::ReleaseMIDIDevices()
{
    for (auto& device : juce::MidiInput::getAvailableDevices())
    {
        WriteLogLine ("Disabling MIDI Device " + device.name);
        deviceManager.removeMidiInputDeviceCallback (device.identifier, &midiCollector);
        deviceManager.setMidiInputDeviceEnabled (device.identifier, false);
    }
}

void CMainInterface::StorePreferredMIDIDevices (const juce::XmlElement* setup)
{
    if (setup == nullptr)
        return;

    mPreferredMIDIDevices.clear();

    for (auto* child : setup->getChildIterator())
        if (IsMidiInputTag (*child) && child->getStringAttribute ("name").isNotEmpty())
            mPreferredMIDIDevices.add (child->getStringAttribute ("name"));
}

void CMainInterface::AddUnavailablePreferredMIDIDevicesToXML (juce::XmlElement* setup)
{
    if (setup == nullptr || mUnavailablePreferredMIDIDevices.isEmpty())
        return;

    for (auto& name : mUnavailablePreferredMIDIDevices)
    {
        if (name.isEmpty())
            continue;

        bool listed = false;

        for (auto* child : setup->getChildIterator())
            if (IsMidiInputTag (*child) && child->getStringAttribute ("name").equalsIgnoreCase (name))
                listed = true;

        if (! listed)
            setup->createNewChildElement ("MIDIINPUT")->setAttribute ("name", name);
    }
}

void CMainInterface::LogAudioManagerSettings (juce::XmlElement* setup) const
{
    if (setup == nullptr)
        return;

    WriteLogLine ("********* LogAudioManagerSettings start");
    WriteLogLine (setup->toString (GetPreferredXMLFormat()));
    WriteLogLine ("********* LogAudioManagerSettings finish");
}

bool CMainInterface::CanMIDIDeviceBeEnabled (const juce::String& name)
{
    auto identifier = MidiInputIdentifier (name);

    if (identifier.isEmpty())
        return false;

    CTempMIDICallback callback;
    return juce::MidiInput::openDevice (identifier, &callback) != nullptr;
}
