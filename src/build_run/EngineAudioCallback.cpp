/*
 * Turns each device block into a block at the engine rate, has the test-signal module mix it in
 * place, and converts the result back. Prepare sets the rates, resets the resamplers and sizes the
 * buffers before Render runs. The module and the sound manager are atomic pointers that the
 * message thread swaps while blocks may be running; the renderingBlock flag tells it when the old
 * one is free. Sounds are added last, at the device rate.
 */
#include "EngineAudioCallback.h"
#include "prefs/LogLine.h"
#include "testSignalsModule.h"
#include "audio/SoundManager.h"

#include <thread>

namespace
{
// The MIDI a block may carry without the block buffer growing on the audio thread.
constexpr int reservedMidiBytes = 8192;
} // namespace

CEngineAudioCallback::CEngineAudioCallback (juce::MidiMessageCollector& collector) : midiCollector (collector)
{
    blockMidi.ensureSize (reservedMidiBytes);
}

CEngineAudioCallback::~CEngineAudioCallback() = default;

void CEngineAudioCallback::Prepare (int samplesPerBlockExpected, double newDeviceRate)
{
    blockSize = samplesPerBlockExpected;
    deviceRate = newDeviceRate;
    engineRatio = newDeviceRate > 0.0 ? engineRate / newDeviceRate : 1.0;

    WriteLogLine ("CMainInterface::prepareToPlay: spbe = " + juce::String (samplesPerBlockExpected) +
                      ", sampleRate = " + juce::String (newDeviceRate, 1),
                  TWithoutLogger::drop);

    // A step is half the input samples per output sample: at 44100 Hz the inputs get 0.459375 and
    // the outputs about 0.5442. The jmax keeps a device rate of 0 from dividing by zero.
    inputLeft.Reset ((newDeviceRate / engineRate) / 2.0);
    inputRight.Reset ((newDeviceRate / engineRate) / 2.0);
    outputLeft.Reset ((engineRate / juce::jmax (1.0, newDeviceRate)) / 2.0);
    outputRight.Reset ((engineRate / juce::jmax (1.0, newDeviceRate)) / 2.0);
    fractionAccumulator = 0.0;

    if (newDeviceRate > 0.0)
        midiCollector.reset (newDeviceRate);

    // Everything the blocks need is made here, so the audio thread never allocates.
    const int maxEngineSamples = (int) std::ceil (samplesPerBlockExpected * engineRatio) + 1;
    EnsureEngineCapacity (maxEngineSamples);
    inputLeft.Reserve (maxEngineSamples);
    inputRight.Reserve (maxEngineSamples);
    outputLeft.Reserve (samplesPerBlockExpected);
    outputRight.Reserve (samplesPerBlockExpected);
    blockMidi.ensureSize (reservedMidiBytes);

    if (auto* module = testSignalsModule.load())
    {
        module->transport.prepareToPlay (samplesPerBlockExpected, newDeviceRate);
        // MixSamples gets either the device's count or the engine's, so the module is prepared for
        // the larger. At 96000 Hz, 512 device samples need room for only 257 engine samples.
        module->PrepareToPlay (juce::jmax (maxEngineSamples, samplesPerBlockExpected));
    }

    if (auto* sounds = soundManager.load())
        sounds->prepareToPlay (samplesPerBlockExpected, newDeviceRate);
}

// Grows but never shrinks. The old samples are not copied, since both buffers are filled anew
// before each use.
void CEngineAudioCallback::EnsureEngineCapacity (int samples)
{
    if (samples <= engineCapacity)
        return;

    engineLeft.reset (new float[(size_t) samples]());
    engineRight.reset (new float[(size_t) samples]());
    engineCapacity = samples;
}

void CEngineAudioCallback::SetTestSignalsModule (CTestSignalsModule* module)
{
    // The module is prepared before it is published, so no block meets it unprepared. Before a
    // device rate is known, Prepare does this instead.
    if (module != nullptr && deviceRate > 0.0)
    {
        module->transport.prepareToPlay (blockSize, deviceRate);
        module->PrepareToPlay (juce::jmax (engineCapacity, blockSize));
    }

    testSignalsModule.store (module);

    // A block that began before the store may still use the old module: wait it out.
    while (renderingBlock.load())
        std::this_thread::yield();
}

void CEngineAudioCallback::SetSoundManager (KorvSoundManager* manager)
{
    if (manager != nullptr && deviceRate > 0.0)
        manager->prepareToPlay (blockSize, deviceRate);

    soundManager.store (manager);

    while (renderingBlock.load())
        std::this_thread::yield();
}

// Rounds up and carries the surplus, taking one sample off once a whole one has built up. Blocks
// of 512 at 44100 Hz need 557.28 and get 558, 557, 557, 558. The running total stays less than one
// sample ahead of the exact one, which keeps the resamplers' read positions in pace.
int CEngineAudioCallback::NextEngineSampleCount (int n)
{
    const double x = n * engineRatio;
    auto m = (int) std::ceil (x);

    if ((double) m != x)
        fractionAccumulator += (double) m - x;

    if (fractionAccumulator >= 1.0)
    {
        --m;
        fractionAccumulator -= 1.0;
    }

    lastEngineSampleCount = m;
    return m;
}

void CEngineAudioCallback::Render (const juce::AudioSourceChannelInfo& block)
{
    const juce::ScopedNoDenormals noDenormals;

    // Lowers the flag on every way out, early returns included. It must be raised before the
    // module pointer is loaded: a block that got the old pointer is then seen by the waiting
    // setter.
    struct BlockScope
    {
        std::atomic<bool>& flag;
        explicit BlockScope (std::atomic<bool>& f) : flag (f) { flag.store (true); }
        ~BlockScope() { flag.store (false); }
    } scope (renderingBlock);

    const int n = block.numSamples;
    auto* buffer = block.buffer;
    auto* module = testSignalsModule.load();

    // Fewer than two channels: the rack and the resamplers need both, so the block stays silent.
    if (module == nullptr || buffer == nullptr || buffer->getNumChannels() < 2)
    {
        block.clearActiveBufferRegion();
        return;
    }

    float* left = buffer->getWritePointer (0, block.startSample);
    float* right = buffer->getWritePointer (1, block.startSample);

    if (module->fileSourceSelected.load())
        RenderFileSource (block, *module);

    // At 48000 Hz the ratio is 1 and m equals n.
    const int m = NextEngineSampleCount (n);
    blockMidi.clear();
    midiCollector.removeNextBlockOfMessages (blockMidi, m);

    if (deviceRate == engineRate)
    {
        module->MixSamples (n, left, right, blockMidi);
    }
    else
    {
        // A block beyond the announced size: the only case that allocates here.
        EnsureEngineCapacity (m);
        // Each channel and direction has its own resampler, because queue, position and filter
        // state run on from block to block.
        inputLeft.Resample (left, n, engineLeft.get(), m);
        inputRight.Resample (right, n, engineRight.get(), m);
        module->MixSamples (m, engineLeft.get(), engineRight.get(), blockMidi);
        outputLeft.Resample (engineLeft.get(), m, left, n);
        outputRight.Resample (engineRight.get(), m, right, n);
        ++numResampledBlocks;
    }

    transport.Advance (m);
    AddSounds (n, left, right);
}

void CEngineAudioCallback::RenderFileSource (const juce::AudioSourceChannelInfo& block, CTestSignalsModule& module)
{
    // Cleared first, so a paused file gives silence and not the device's input.
    block.clearActiveBufferRegion();

    if (! module.filePlaying.load())
        return;

    // This local name hides the callback's own transport, which counts engine samples.
    auto& transport = module.transport;

    if (transport.getNextReadPosition() > transport.getTotalLength() + 1 && ! transport.isLooping())
    {
        if (module.loopFile.load())
        {
            transport.setPosition (0.0);
            module.filePlaying = true;
            transport.start();
        }
        else
        {
            module.filePlaying = false;
        }
    }

    transport.getNextAudioBlock (block);
}

void CEngineAudioCallback::AddSounds (int n, float* left, float* right)
{
    auto* sounds = soundManager.load();

    if (sounds == nullptr || ! sounds->HasAdditionalSoundsToMix())
        return;

    auto* mix = sounds->RenderNextBlock();

    if (mix == nullptr)
        return;

    const int k = mix->getNumSamples();

    // A mix longer than the block would run past the output; a shorter one is added to its start.
    if (k < 1 || k > n || mix->getNumChannels() < 2)
        return;

    juce::FloatVectorOperations::add (left, mix->getReadPointer (0), k);
    juce::FloatVectorOperations::add (right, mix->getReadPointer (1), k);
}
