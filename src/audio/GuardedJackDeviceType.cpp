/*
 * Wraps the framework's JACK device type and the devices it makes, so that calls from the setup
 * thread and notices on the message thread don't run into each other. Calls that change a device
 * go through Held(), which takes the message-manager lock when off the message thread. Notices go
 * through RunBesideSetupJobs(), which posts them behind a running job. The device wrapper also
 * registers itself as the device's callback and passes blocks and events to the real one in outer.
 */
#include "GuardedJackDeviceType.h"
#include "AudioSetupThread.h"

namespace
{
/**
    A framework JACK device whose opening, starting, stopping, closing and deletion happen with the
    message thread held, and which stands between it and its callback, so a restart that the device
    makes on the message thread while a setup job runs reaches the callback after the job.
*/
class GuardedJackDevice : public juce::AudioIODevice, private juce::AudioIODeviceCallback
{
public:
    // The base class is built from framework before the member takes it over; bases come first, so
    // the pointer is still set when its names are read.
    GuardedJackDevice (std::unique_ptr<juce::AudioIODevice> framework, CAudioSetupThread& thread)
        : juce::AudioIODevice (framework->getName(), framework->getTypeName()), device (std::move (framework)),
          setupThread (thread)
    {
        self = this;
    }

    ~GuardedJackDevice() override
    {
        // A notification may be on its way to the message thread. When the lock is not had, the
        // message thread waits for the setup thread to end and answers nothing meanwhile.
        if (! Held ([this] { device.reset(); }))
            device.reset();
    }

    juce::AudioIODevice& Framework() const { return *device; }

    // Queries go straight to the device without the lock; only calls that change its state take
    // it.
    juce::StringArray getOutputChannelNames() override { return device->getOutputChannelNames(); }
    juce::StringArray getInputChannelNames() override { return device->getInputChannelNames(); }
    juce::Array<double> getAvailableSampleRates() override { return device->getAvailableSampleRates(); }
    juce::Array<int> getAvailableBufferSizes() override { return device->getAvailableBufferSizes(); }
    int getDefaultBufferSize() override { return device->getDefaultBufferSize(); }

    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels, double sampleRate,
                       int bufferSizeSamples) override
    {
        // Stays as the answer when the lock isn't had and the device is not asked. An empty string
        // would mean success.
        juce::String error ("The audio setup ended before the device opened");
        Held ([&] { error = device->open (inputChannels, outputChannels, sampleRate, bufferSizeSamples); });
        return error;
    }

    void close() override
    {
        Held ([this] { device->close(); });
    }
    bool isOpen() override { return device->isOpen(); }

    void start (juce::AudioIODeviceCallback* callback) override
    {
        Held (
            [this, callback]
            {
                // Set before the device starts, because starting may call
                // audioDeviceAboutToStart() on this object at once, and with outer still null that
                // notice would be lost.
                outer = callback;
                device->start (callback != nullptr ? this : nullptr);
            });
    }

    void stop() override
    {
        Held (
            [this]
            {
                // The reverse of start(): outer is cleared last, so a stop notice given during
                // this call still finds the callback.
                device->stop();
                outer = nullptr;
            });
    }

    bool isPlaying() override { return device->isPlaying(); }
    juce::String getLastError() override { return device->getLastError(); }
    int getCurrentBufferSizeSamples() override { return device->getCurrentBufferSizeSamples(); }
    double getCurrentSampleRate() override { return device->getCurrentSampleRate(); }
    int getCurrentBitDepth() override { return device->getCurrentBitDepth(); }
    juce::BigInteger getActiveOutputChannels() const override { return device->getActiveOutputChannels(); }
    juce::BigInteger getActiveInputChannels() const override { return device->getActiveInputChannels(); }
    int getOutputLatencyInSamples() override { return device->getOutputLatencyInSamples(); }
    int getInputLatencyInSamples() override { return device->getInputLatencyInSamples(); }
    int getXRunCount() const noexcept override { return device->getXRunCount(); }

private:
    // False means the setup thread was told to end and fn did not run. close(), start() and stop()
    // ignore that and leave the device as it was; the destructor deletes it regardless.
    bool Held (const std::function<void()>& fn)
    {
        return CGuardedJackDeviceType::thread_safe_WithMessageThreadHeld (setupThread, fn);
    }

    // Audio thread.
    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override
    {
        // Read once into a local: stop() may clear outer between a test and a second read.
        if (auto* callback = outer.load())
            callback->audioDeviceIOCallbackWithContext (inputChannelData, numInputChannels, outputChannelData,
                                                        numOutputChannels, numSamples, context);
    }

    void audioDeviceAboutToStart (juce::AudioIODevice*) override
    {
        // Hands on this wrapper, not the framework's device, since the wrapper is what
        // createDevice() gave out. The callback is the one set when the notice came, even if the
        // call runs later.
        if (auto* callback = outer.load())
            ToCallback ([callback] (GuardedJackDevice& owner) { callback->audioDeviceAboutToStart (&owner); });
    }

    void audioDeviceStopped() override
    {
        if (auto* callback = outer.load())
            ToCallback ([callback] (GuardedJackDevice&) { callback->audioDeviceStopped(); });
    }

    void audioDeviceError (const juce::String& message) override
    {
        if (auto* callback = outer.load())
            callback->audioDeviceError (message);
    }

    /** A restart heard on the message thread during a setup job reaches the callback after the
        job, unless the device has gone by then (it goes on the setup thread too). */
    void ToCallback (std::function<void (GuardedJackDevice&)> fn)
    {
        CGuardedJackDeviceType::RunBesideSetupJobs (setupThread,
                                                    [owner = self, fn = std::move (fn)]
                                                    {
                                                        // Looked up when the call runs: the wrapper may have
                                                        // been deleted by an earlier job, and then the
                                                        // notice is dropped.
                                                        if (auto* device = owner.get())
                                                            fn (*device);
                                                    });
    }

    std::unique_ptr<juce::AudioIODevice> device;
    CAudioSetupThread& setupThread;
    std::atomic<juce::AudioIODeviceCallback*> outer{ nullptr };
    juce::WeakReference<GuardedJackDevice> self;

    JUCE_DECLARE_WEAK_REFERENCEABLE (GuardedJackDevice)
};
} // namespace

CGuardedJackDeviceType::CGuardedJackDeviceType (CAudioSetupThread& thread)
    : juce::AudioIODeviceType ("JACK"), setupThread (thread),
      framework (juce::AudioIODeviceType::createAudioIODeviceType_JACK())
{
    // Null when JUCE is built without JACK; the methods below then report no devices.
    if (framework != nullptr)
        framework->addListener (this);
}

CGuardedJackDeviceType::~CGuardedJackDeviceType()
{
    if (framework != nullptr)
        framework->removeListener (this);
}

bool CGuardedJackDeviceType::thread_safe_WithMessageThreadHeld (CAudioSetupThread& thread,
                                                                const std::function<void()>& fn)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        fn();
        return true;
    }

    // Held until this function returns, so it covers fn. Giving the thread lets its exit signal
    // end the wait; otherwise a message thread sitting in Stop() and this one would wait for each
    // other for good.
    const juce::MessageManagerLock held (&thread.GetThread());

    if (! held.lockWasGained())
        return false;

    fn();
    return true;
}

void CGuardedJackDeviceType::RunBesideSetupJobs (CAudioSetupThread& thread, std::function<void()> fn)
{
    // The thread test comes first because IsBusy() may be read on the message thread only. A
    // posted fn counts as a job itself, so notices that follow while it is in flight queue behind
    // it in order.
    if (juce::MessageManager::existsAndIsCurrentThread() && thread.IsBusy())
        thread.Post (std::move (fn));
    else
        fn();
}

void CGuardedJackDeviceType::scanForDevices()
{
    if (framework != nullptr)
        framework->scanForDevices();
}

juce::StringArray CGuardedJackDeviceType::getDeviceNames (bool wantInputNames) const
{
    return framework != nullptr ? framework->getDeviceNames (wantInputNames) : juce::StringArray();
}

int CGuardedJackDeviceType::getDefaultDeviceIndex (bool forInput) const
{
    return framework != nullptr ? framework->getDefaultDeviceIndex (forInput) : -1;
}

int CGuardedJackDeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const
{
    if (framework == nullptr)
        return -1;

    // The framework knows only its own devices, so a wrapper is opened up first; any other
    // pointer, null included, is passed on unchanged.
    auto* guarded = dynamic_cast<GuardedJackDevice*> (device);
    return framework->getIndexOfDevice (guarded != nullptr ? &guarded->Framework() : device, asInput);
}

bool CGuardedJackDeviceType::hasSeparateInputsAndOutputs() const
{
    return framework == nullptr || framework->hasSeparateInputsAndOutputs();
}

juce::AudioIODevice* CGuardedJackDeviceType::createDevice (const juce::String& outputDeviceName,
                                                           const juce::String& inputDeviceName)
{
    if (framework == nullptr)
        return nullptr;

    // The client starts here, before any callback of it is set: nothing reaches the message thread yet.
    std::unique_ptr<juce::AudioIODevice> device (framework->createDevice (outputDeviceName, inputDeviceName));

    if (device == nullptr)
        return nullptr;

    return new GuardedJackDevice (std::move (device), setupThread);
}

void CGuardedJackDeviceType::audioDeviceListChanged()
{
    // Listeners are called on the setup thread when a job is in flight. The posted call holds a
    // plain this, so this object has to outlive it.
    RunBesideSetupJobs (setupThread, [this] { callDeviceChangeListeners(); });
}
