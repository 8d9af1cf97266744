#pragma once

#include "audio/KorvaleTransport.h"
#include "audio/QuelsResamplerHQ.h"

#include <juce_audio_utils/juce_audio_utils.h>

class CTestSignalsModule;
class KorvSoundManager;

/**
    The designer's audio callback: runs the engine at its fixed 48000 Hz whatever the device's
    rate. The device input (or the test-signal module's audio file) is converted to the engine
    rate, the test-signal module mixes the block through the Java rack, the result is converted
    back, and the sounds that modules play are added at the device rate.

    The main interface owns one and forwards its audio-source calls to it. Render runs on the
    audio thread: it allocates nothing once Prepare sized the buffers, takes no lock the message
    thread holds, and deletes nothing. The test-signal module is handed over with
    SetTestSignalsModule, which waits until the audio thread has let go of the previous one, so
    the message thread may delete that one afterwards.
*/
class CEngineAudioCallback
{
public:
    static constexpr double engineRate = 48000.0;

    explicit CEngineAudioCallback (juce::MidiMessageCollector& collector);
    ~CEngineAudioCallback();

    /** Before the device starts (never during a block): announces its block size and rate. */
    void Prepare (int samplesPerBlockExpected, double deviceRate);

    /** One device block. Audio thread. */
    void Render (const juce::AudioSourceChannelInfo& block);

    /** The module the blocks go through from now on (null: silence). Message thread; returns
        once no block uses the previous module any more. */
    void SetTestSignalsModule (CTestSignalsModule* module);
    CTestSignalsModule* GetTestSignalsModule() const { return testSignalsModule.load(); }

    /** The sound manager whose playing sounds are added to the output. Message thread. */
    void SetSoundManager (KorvSoundManager* manager);

    /** The engine samples for a device block of n: n x 48000 / device rate on average, the
        rounding carried from block to block. Audio thread. */
    int NextEngineSampleCount (int n);

    /** The tempo and the position in engine samples that hosted plug-ins read; every block
        moves the position on by the engine samples it ran. */
    KorvaleTransport& GetTransport() { return transport; }

    int GetBlockSize() const { return blockSize; }
    double GetDeviceRate() const { return deviceRate; }
    double GetEngineRatio() const { return engineRatio; }
    int GetLastEngineSampleCount() const { return lastEngineSampleCount; }

    /** How many blocks went through the resamplers; at 48000 Hz none do. */
    int GetNumResampledBlocks() const { return numResampledBlocks; }

private:
    void RenderFileSource (const juce::AudioSourceChannelInfo& block, CTestSignalsModule& module);
    void AddSounds (int n, float* left, float* right);
    void EnsureEngineCapacity (int samples);

    juce::MidiMessageCollector& midiCollector;
    int blockSize = 0;
    double deviceRate = 0.0;
    juce::MidiBuffer blockMidi;
    std::unique_ptr<float[]> engineLeft, engineRight;
    int engineCapacity = 0;
    QuelsResamplerHQ inputLeft, inputRight, outputLeft, outputRight;
    double fractionAccumulator = 0.0;
    double engineRatio = 1.0;
    int lastEngineSampleCount = 0;
    int numResampledBlocks = 0;

    KorvaleTransport transport;
    std::atomic<CTestSignalsModule*> testSignalsModule{ nullptr };
    std::atomic<KorvSoundManager*> soundManager{ nullptr };

    // Raised for the whole of a block, so a hand-over can wait for the block to end.
    std::atomic<bool> renderingBlock{ false };

    JUCE_DECLARE_NON_COPYABLE (CEngineAudioCallback)
};
