/*
 * Drives a JUCE audio device for a Java object, passing each block to its AudioDeviceCallback
 * method as float buffers laid over the device's own memory. The order is LookUpJavaMembers() and
 * Initialize(), then OpenDevices(), then Start(); blocks that come without the looked-up methods
 * are skipped. OpenDevices() also makes the two Java arrays that the audio thread refills for each
 * block, so they are replaced only once the old device is gone.
 */
#include "KorvaleAudioDevice.h"
#include "java/JavaEngine.h"
#include "prefs/LogLine.h"

KorvaleAudioDevice::KorvaleAudioDevice (KorvaleObjects* objects) : KorvaleComponent (objects, nullptr) {}

// Releasing the device ends the audio callbacks, so it comes before the Java references they use
// are deleted. With no engine or environment to be had, those references are left alone.
KorvaleAudioDevice::~KorvaleAudioDevice()
{
    ReleaseDevice();
    deviceType.reset();

    auto* engine = JavaEngine::GetInstance();

    if (auto* env = engine != nullptr ? engine->GetJNIEnv() : nullptr)
    {
        ReleaseArrays (env);

        if (littleEndianOrder != nullptr)
            env->DeleteGlobalRef (littleEndianOrder);
    }
}

// A failed JNI lookup leaves an exception pending, and most JNI calls aren't allowed until it is
// cleared, hence the clearing after the lookups. A method not found is null, which the audio
// callback tests for.
void KorvaleAudioDevice::LookUpJavaMembers (JNIEnv* env)
{
    if (auto byteBuffer = env->FindClass ("java/nio/ByteBuffer"))
    {
        orderMethod = env->GetMethodID (byteBuffer, "order", "(Ljava/nio/ByteOrder;)Ljava/nio/ByteBuffer;");
        env->ExceptionClear();
        asFloatBufferMethod = env->GetMethodID (byteBuffer, "asFloatBuffer", "()Ljava/nio/FloatBuffer;");
        env->ExceptionClear();
        env->DeleteLocalRef (byteBuffer);
    }

    env->ExceptionClear();

    if (auto byteOrder = env->FindClass ("java/nio/ByteOrder"))
    {
        if (auto field = env->GetStaticFieldID (byteOrder, "LITTLE_ENDIAN", "Ljava/nio/ByteOrder;"))
        {
            auto order = env->GetStaticObjectField (byteOrder, field);
            // A local reference is good only on this thread and for this call; the audio thread
            // needs a global one.
            littleEndianOrder = order != nullptr ? env->NewGlobalRef (order) : nullptr;
            env->DeleteLocalRef (order);
        }

        env->DeleteLocalRef (byteOrder);
    }

    env->ExceptionClear();

    if (javaObject != nullptr)
    {
        auto objectClass = env->GetObjectClass (javaObject);
        audioCallbackMethod =
            env->GetMethodID (objectClass, "AudioDeviceCallback", "([Ljava/nio/FloatBuffer;[Ljava/nio/FloatBuffer;I)V");
        env->ExceptionClear();
        env->DeleteLocalRef (objectClass);
    }
}

void KorvaleAudioDevice::Initialize()
{
    if (deviceType != nullptr)
        return;

    // Linux has no single system device layer: a running JACK server is preferred, ALSA otherwise.
    std::unique_ptr<juce::AudioIODeviceType> jack (juce::AudioIODeviceType::createAudioIODeviceType_JACK());

    if (jack != nullptr)
    {
        jack->scanForDevices();

        // false asks for outputs: JACK is taken only when it offers at least one, and its scan
        // then serves OpenDevices() as well. ALSA is left unscanned until first needed.
        if (! jack->getDeviceNames (false).isEmpty())
        {
            deviceType = std::move (jack);
            devicesScanned = true;
            return;
        }
    }

    deviceType.reset (juce::AudioIODeviceType::createAudioIODeviceType_ALSA());
}

juce::StringArray KorvaleAudioDevice::GetDeviceNames (bool input)
{
    if (deviceType == nullptr)
        return {};

    // Scans again on each call, so devices plugged in since are listed. The sorted order, letter
    // case ignored, need not be the device type's own, so a position here is no device index.
    deviceType->scanForDevices();
    devicesScanned = true;
    auto names = deviceType->getDeviceNames (input);
    names.sort (true);
    return names;
}

void KorvaleAudioDevice::ReleaseDevice()
{
    if (device == nullptr)
        return;

    if (device->isPlaying())
        device->stop();

    if (device->isOpen())
        device->close();

    device.reset();
}

void KorvaleAudioDevice::ReleaseArrays (JNIEnv* env)
{
    if (inputBufferArray != nullptr)
        env->DeleteGlobalRef (inputBufferArray);

    if (outputBufferArray != nullptr)
        env->DeleteGlobalRef (outputBufferArray);

    inputBufferArray = outputBufferArray = nullptr;
}

void KorvaleAudioDevice::LogAttributes (juce::AudioIODevice& target)
{
    WriteLogLine ("Available buffer sizes:");

    for (auto size : target.getAvailableBufferSizes())
        WriteLogLine (juce::String (size));

    WriteLogLine ("Available sample rates:");

    for (auto rate : target.getAvailableSampleRates())
        WriteLogLine (juce::String (rate));
}

bool KorvaleAudioDevice::OpenDevices (JNIEnv* env, const juce::String& inputName, const juce::String& outputName)
{
    if (deviceType == nullptr)
        return false;

    // Cleared first, so a failure at any step below leaves Start() refusing.
    devicesOpened = false;

    if (! devicesScanned)
    {
        deviceType->scanForDevices();
        devicesScanned = true;
    }

    // Lets go of the old device before a new one is made, which may be for the same hardware.
    // createDevice() takes the output name first, the reverse of this method's parameters.
    ReleaseDevice();
    device.reset (deviceType->createDevice (outputName, inputName));

    if (device == nullptr)
        return false;

    // One channel of a direction is taken alone; otherwise the first two.
    auto channelsFor = [] (int count)
    {
        juce::BigInteger set;
        // Sets the lowest bits: a count of 1 gives channel 0, a count of 8 gives channels 0 and 1.
        // A count of 0 asks for two as well; the arrays below are sized from what the device
        // reports as active.
        set.setRange (0, count == 1 ? 1 : 2, true);
        return set;
    };

    const auto inputs = channelsFor (device->getInputChannelNames().size());
    const auto outputs = channelsFor (device->getOutputChannelNames().size());
    LogAttributes (*device);
    // Only a request: the device may settle on another size, which GetBufferSize() reports.
    const int requested = device->getDefaultBufferSize();
    lastError = device->open (inputs, outputs, engineRate, requested);

    if (lastError.isNotEmpty())
    {
        WriteLogLine ("KorvaleAudioDevice OpenDevices() Error: " + lastError);
        device.reset();
        return false;
    }

    WriteLogLine ("KorvaleAudioDevice OpenDevices() Succeeded.");

    if (inputName.isNotEmpty())
        WriteLogLine ("- Input Device: " + inputName);

    if (outputName.isNotEmpty())
        WriteLogLine ("- Output Device: " + outputName);

    WriteLogLine ("- Shared Mode");
    WriteLogLine ("Requested buffer size of " + juce::String (requested) + ", actual buffer size " +
                  juce::String (device->getCurrentBufferSizeSamples()));

    const int activeInputs = device->getActiveInputChannels().countNumberOfSetBits();
    const int activeOutputs = device->getActiveOutputChannels().countNumberOfSetBits();
    ReleaseArrays (env);

    auto makeArray = [env] (int count) -> jobjectArray
    {
        auto floatBuffer = env->FindClass ("java/nio/FloatBuffer");

        if (floatBuffer == nullptr)
        {
            env->ExceptionClear();
            return nullptr;
        }

        auto local = env->NewObjectArray (count, floatBuffer, nullptr);
        env->DeleteLocalRef (floatBuffer);

        if (local == nullptr)
        {
            env->ExceptionClear();
            return nullptr;
        }

        auto global = (jobjectArray) env->NewGlobalRef (local);
        env->DeleteLocalRef (local);
        return global;
    };

    inputBufferArray = makeArray (activeInputs);
    outputBufferArray = makeArray (activeOutputs);
    devicesOpened = true;
    return true;
}

int KorvaleAudioDevice::GetBufferSize() const
{
    return device != nullptr ? device->getCurrentBufferSizeSamples() : 0;
}

// Unlike ReleaseDevice(), keeps the device object, but Start() refuses until OpenDevices()
// succeeds again.
void KorvaleAudioDevice::Close()
{
    if (device != nullptr)
    {
        if (device->isPlaying())
            device->stop();

        if (device->isOpen())
            device->close();
    }

    devicesOpened = false;
}

bool KorvaleAudioDevice::Start()
{
    if (! devicesOpened || device == nullptr)
        return false;

    device->start (this);
    return true;
}

bool KorvaleAudioDevice::Stop()
{
    if (! devicesOpened || device == nullptr || ! device->isPlaying())
        return false;

    device->stop();
    return true;
}

jobjectArray KorvaleAudioDevice::MakeViews (JNIEnv* env, jobjectArray array, const float* const* channels, int count,
                                            int samples)
{
    if (count == 0 || array == nullptr)
        return nullptr;

    // Writing past the array's end would raise a Java exception, so extra channels are left out.
    const int slots = juce::jmin (count, (int) env->GetArrayLength (array));

    for (int i = 0; i < slots; ++i)
    {
        // No samples are copied: 512 samples give a view of 2048 bytes over the channel itself, so
        // what Java writes to an output lands in the device's buffer. The view must not be used
        // after the block.
        auto bytes = env->NewDirectByteBuffer (const_cast<float*> (channels[i]), (jlong) samples * 4);
        // A new byte buffer is big-endian in Java; without this, little-endian floats would be
        // read with their bytes reversed.
        auto ordered = bytes != nullptr ? env->CallObjectMethod (bytes, orderMethod, littleEndianOrder) : nullptr;
        auto view = ordered != nullptr ? env->CallObjectMethod (ordered, asFloatBufferMethod) : nullptr;

        if (env->ExceptionCheck())
        {
            juce::String text ("Exception occurred calling object method.");
            // Cleared here because storing the element below is not allowed with an exception
            // pending.
            env->ExceptionClear();
            WriteLogLine (text);
        }

        env->SetObjectArrayElement (array, i, view);

        // The audio thread stays attached, so its local references are not freed by a return to
        // Java: two channels each way would leave 12 behind per block.
        for (auto local : { bytes, ordered, view })
            if (local != nullptr)
                env->DeleteLocalRef (local);
    }

    return array;
}

void KorvaleAudioDevice::audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                                           float* const* outputChannelData, int numOutputChannels,
                                                           int numSamples, const juce::AudioIODeviceCallbackContext&)
{
    // Audio thread: attached to the virtual machine as a daemon on its first block, and kept.
    auto* engine = JavaEngine::GetInstance();
    auto* env = engine != nullptr ? engine->GetJNIEnv() : nullptr;

    if (env == nullptr || javaObject == nullptr || audioCallbackMethod == nullptr || orderMethod == nullptr ||
        asFloatBufferMethod == nullptr)
        return;

    if (numInputChannels + numOutputChannels == 0)
        return;

    auto inputs = MakeViews (env, inputBufferArray, inputChannelData, numInputChannels, numSamples);
    auto outputs = MakeViews (env, outputBufferArray, outputChannelData, numOutputChannels, numSamples);
    engine->CallVoidMethod (javaObject, audioCallbackMethod, inputs, outputs, (jint) numSamples);
}
