#pragma once

#include "components/KorvaleKeyboard.h"
#include "java/JavaModule.h"

/**
    The built-in input/output panel of a host's patch: the module through which the rack meets
    the audio device, MIDI and the transport. Its behaviour lives in the shipped Java class
    korvale/system/IOPanel; this side loads it from a package the program builds around the
    shipped jar, prepares the direct buffers of its per-block call, handles the three panel
    buttons (save a variation, choose one, choose the recording folder) and pauses the mixing
    while a patch is reset.

    Only a cabinet manager made with its built-in cabinets creates one; the designer never does.
    MixSamples runs on the audio thread and neither allocates (once PrepareToPlay sized the
    buffers) nor locks against the message thread; everything else is message-thread work.
*/
class IOModule : public JavaModule, public KM_MidiMessageListener, public juce::Button::Listener
{
public:
    explicit IOModule (KorvaleObjects* objects);
    ~IOModule() override;

    static constexpr const char* javaClassName = "korvale/system/IOPanel";
    static constexpr const char* moduleIdText = "18d51667907d40449df0ea8f414ce103";
    static constexpr int numChannels = 8;

    /** The jar the build ships beside korvale.jar with the panel's Java class. */
    static juce::File GetPackageJarFile();

    /** The module package around the shipped jar, in the binary value-tree form; empty when the
        jar is missing. */
    static juce::MemoryBlock MakePackage();

    //==============================================================================
    void paint (juce::Graphics& g) override;
    bool UsesEntireCabinet() override { return true; }
    bool CanBeDeletedByUser() override { return false; }
    int getMinWidth() override { return minimumWidth; }
    bool ControllerMappingsSavedWithAppPreferences (KorvaleComponent* component) override;
    bool CanBeMoved() override { return false; }
    void SetDefaultSetup() override;
    bool ShouldDoUndoRedoForControls() override { return false; }
    void DoHelp() override;
    bool IsBuiltInModule() override { return true; }
    bool IsAllowedToSaveLoadVariations() override { return false; }
    void handleAsyncUpdate() override;
    void OnMidiMessage (juce::MidiMessage& message) override;
    void buttonClicked (juce::Button* button) override;

    /** Pauses or resumes the Java mixing; with `post` the work is handed to the message thread,
        so any thread may ask (the last request before the update wins). Resuming first runs
        the Java garbage collector. */
    void PauseMixing (bool pause, bool post);

    //==============================================================================
    /** Sizes the eight channel buffers for blocks of up to `maxSamples`. Call while no block runs. */
    void PrepareToPlay (int maxSamples);

    /** One device block through the rack: channel c of `channels` is read as the device's input
        and overwritten with its output (channels past `numDeviceChannels` are silent inputs and
        their output is dropped). The incoming MIDI buffer is handed over and emptied; its feeder
        must not run meanwhile. Audio thread. */
    void MixSamples (int numSamples, float* const* channels, int numDeviceChannels);

    /** The current pause state Java was last given. */
    bool IsMixingPaused() const { return currentPause; }

    /** The address of the panel's page in the online user guide. */
    static juce::String GetHelpAddress();

    juce::Label serverLabel;

    /** The messages OnMidiMessage gathered for the next block. */
    juce::MidiBuffer incomingMidi;

    double tempo = 120.0;
    int timeSigNumerator = 4, timeSigDenominator = 4;

    /** The state the module had right after construction, restored by SetDefaultSetup. */
    juce::ValueTree blankState{ "blankState" };

private:
    void ResolveJavaSide();
    void HookPanelButtons();
    void ApplyPause (bool pause);
    void ShowVariationsMenu (juce::Button* button);
    void ChooseRecordingFolder();
    void AskForVariationName();
    static void PassRecordingFolder (const juce::String& folder);
    void ReleaseJavaReferences();

    jmethodID mixSamplesMethod = nullptr, pauseMixingMethod = nullptr, setPlayingMethod = nullptr,
              setTempoMethod = nullptr, setTimeSignatureMethod = nullptr, setPlayPositionMethod = nullptr,
              getNumMidiOutputMethod = nullptr, getMidiOutputMethod = nullptr;

    // The Java views of the eight channels' samples, and the samples themselves.
    jobject channelBuffers[numChannels] = {};
    double* channelSamples[numChannels] = {};
    juce::HeapBlock<double> sampleStore;
    int bufferCapacity = 0;

    static constexpr int midiCapacity = 100;
    static constexpr int bytesPerMidiMessage = 16;
    juce::HeapBlock<juce::uint8> midiOutputBytes, midiInputBytes;
    jobject midiOutputBuffer = nullptr, midiInputBuffer = nullptr;

    juce::Image panelPicture;
    bool serverLabelCheckPending = false;
    int minimumWidth = 0;

    std::atomic<bool> pauseRequestPending{ false };
    std::atomic<bool> requestedPause{ false };
    bool currentPause = false;

    jclass byteBufferClass = nullptr;
    jmethodID orderMethod = nullptr, asDoubleBufferMethod = nullptr, asIntBufferMethod = nullptr;
    jobject littleEndian = nullptr;

    juce::WeakReference<KorvaleComponent> saveVariationButton, variationSelectorButton, recordFolderButton;

    /** Makes a little-endian view of `bytes` through `viewMethod`; a global reference or null. */
    jobject MakeView (void* bytes, int size, jmethodID viewMethod);

    JUCE_DECLARE_WEAK_REFERENCEABLE (IOModule)
    JUCE_DECLARE_NON_COPYABLE (IOModule)
};
