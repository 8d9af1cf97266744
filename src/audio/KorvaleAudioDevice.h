#pragma once

#include "components/KorvaleComponent.h"

#include <juce_audio_devices/juce_audio_devices.h>

/**
    An input and output device pair that a module's Java code opens for itself, apart from the
    application's audio device, and whose every block it receives in Java: the component is the
    pair's audio callback and hands Java float views over the device's own channel memory, so
    nothing is copied. A service component: registered with its module, never on its panel.

    At most two channels each way; the pair always runs at 48000 Hz. The natives run on Java
    threads; audioDeviceIOCallbackWithContext runs on the device's audio thread.
*/
class KorvaleAudioDevice : public KorvaleComponent, public juce::AudioIODeviceCallback
{
public:
    static constexpr double engineRate = 48000.0;

    explicit KorvaleAudioDevice (KorvaleObjects* objects);
    ~KorvaleAudioDevice() override;

    /** The module let go of its components: the device stops with it, so no block calls a
        Java object whose module is gone. */
    void Destroy() override { UnloadSkinAndDelete(); }

    /** Looks up the Java members the block exchange uses; a failed lookup leaves its id empty. */
    void LookUpJavaMembers (JNIEnv* env);

    /** Makes the device type once (JACK when a server answers, else ALSA). */
    void Initialize();

    /** The type's input or output device names, sorted ignoring case; empty without a type. */
    juce::StringArray GetDeviceNames (bool input);

    bool OpenDevices (JNIEnv* env, const juce::String& inputName, const juce::String& outputName);
    int GetBufferSize() const;
    void Close();
    bool Start();
    bool Stop();

    /** Logs the buffer sizes and sample rates the device offers. */
    static void LogAttributes (juce::AudioIODevice& device);

    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    juce::String lastError;
    bool devicesOpened = false;
    bool devicesScanned = false;

    juce::AudioIODeviceType* GetDeviceType() const { return deviceType.get(); }
    juce::AudioIODevice* GetDevice() const { return device.get(); }

private:
    void ReleaseDevice();
    void ReleaseArrays (JNIEnv* env);
    jobjectArray MakeViews (JNIEnv* env, jobjectArray array, const float* const* channels, int count, int samples);

    std::unique_ptr<juce::AudioIODeviceType> deviceType;
    std::unique_ptr<juce::AudioIODevice> device;

    jmethodID audioCallbackMethod = nullptr;
    jmethodID orderMethod = nullptr;
    jmethodID asFloatBufferMethod = nullptr;
    jobject littleEndianOrder = nullptr;
    jobjectArray inputBufferArray = nullptr;
    jobjectArray outputBufferArray = nullptr;

    JUCE_DECLARE_NON_COPYABLE (KorvaleAudioDevice)
};
