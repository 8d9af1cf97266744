#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

class CAudioSetupThread;

/**
    The framework's JACK device type, made fit to be opened on the audio-setup thread.

    The framework's JACK device answers JACK's port notifications on the message thread, where it
    restarts its callback and tells the device manager that its channels changed; it expects to be
    opened there too. Here its devices are opened, started, stopped, closed and deleted on the
    audio-setup thread with the message thread held for just those calls (the slow search and
    client start are outside), and what the message thread hears while a setup job runs goes to
    the setup thread, after the job, instead of into the device manager.

    Seen from the device manager it is the "JACK" type with the framework's names and devices.
*/
class CGuardedJackDeviceType : public juce::AudioIODeviceType, private juce::AudioIODeviceType::Listener
{
public:
    explicit CGuardedJackDeviceType (CAudioSetupThread& setupThread);
    ~CGuardedJackDeviceType() override;

    /** Runs fn with the message thread held when called off it; false when the setup thread
        stopped first (fn not run). */
    static bool thread_safe_WithMessageThreadHeld (CAudioSetupThread& setupThread, const std::function<void()>& fn);

    /** Runs fn at once, unless this is the message thread while a setup job is in flight: then
        fn runs on the setup thread after that job. */
    static void RunBesideSetupJobs (CAudioSetupThread& setupThread, std::function<void()> fn);

    void scanForDevices() override;
    juce::StringArray getDeviceNames (bool wantInputNames) const override;
    int getDefaultDeviceIndex (bool forInput) const override;
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override;
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName,
                                       const juce::String& inputDeviceName) override;

private:
    void audioDeviceListChanged() override;

    CAudioSetupThread& setupThread;
    std::unique_ptr<juce::AudioIODeviceType> framework;

    JUCE_DECLARE_NON_COPYABLE (CGuardedJackDeviceType)
};
