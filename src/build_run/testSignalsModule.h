#pragma once

#include "components/KorvaleKeyboard.h"
#include "core/GlobalsClient.h"
#include "java/JavaModule.h"

#include <juce_audio_utils/juce_audio_utils.h>

/**
    The built-in module at the left of the test cabinet: the bridge between the audio device and
    the Java side of the test rack. Once per audio block the engine callback hands it the block's
    two channels and MIDI; it passes them to its Java object (the shipped TestSignals class), whose
    MixSamples runs the rack, and takes the result back. It also plays the audio file the panel
    chose and forwards the on-screen keyboard's notes.

    MixSamples runs on the audio thread and neither allocates (once PrepareToPlay sized the
    buffers for the device's blocks) nor takes a lock the message thread holds: the keyboard's
    notes cross in a lock-free queue. Everything else runs on the message thread.
*/
class CTestSignalsModule : public JavaModule,
                           public CGlobalsClient,
                           public juce::Button::Listener,
                           public juce::Timer,
                           public juce::Slider::Listener,
                           public KM_MidiMessageListener
{
public:
    CTestSignalsModule (KorvaleObjects* objects, CGlobalsServer* server);
    ~CTestSignalsModule() override;

    /** The Java class of the shipped package, in internal form. */
    static constexpr const char* javaClassName = "com/zorrelaudio/testsignals/TestSignals";
    static constexpr const char* moduleIdText = "10fd7ebc99b644028b4742b5764a33ea";
    static constexpr int panelWidth = 172, panelHeight = 360;

    /** The jar the build ships beside korvale.jar with the module's Java class. */
    static juce::File GetPackageJarFile();

    /** The module package built around the shipped jar, in the binary value-tree form; empty
        when the jar is missing. */
    juce::MemoryBlock MakePackage() const;

    /** The skins the program ships in its data folder, read from their files, for the package:
        their resource records (each skin and every picture it names) go into `resources` and
        each skin's id text names it in the name table `lookup` under its kind. The package
        carries them itself, so that the panel draws in a client instance too, which loads no
        skin library. */
    static void AddShippedSkins (juce::ValueTree& resources, juce::ValueTree& lookup);

    //==============================================================================
    /** Sizes the sample arrays and their Java views for blocks of up to `maxSamples`. Called while
        the device is stopped (from the engine's prepare), so MixSamples need not allocate. */
    void PrepareToPlay (int maxSamples);

    /** Runs one block through Java: `left` and `right` are processed in place. Audio thread. */
    void MixSamples (int numSamples, float* left, float* right, juce::MidiBuffer& midi);

    /** Loads an audio file as the file source; an unreadable one leaves the player without a source. */
    void LoadAudioFile (const juce::String& path);

    /** Whether a button name is one of the panel's four input-source toggles. */
    static bool IsInputSourceButtonName (const juce::String& name);

    /** The name of the first input-source toggle that is on; empty when none is. */
    juce::String GetSelectedInputSource() const;

    /** Switches the named input-source toggle on, so its click reaches the listeners even when it
        was on already, and the other input-source toggles off without notification. */
    void SelectInputSource (const juce::String& name);

    /** Hands the test rack its tempo through the Java object's SetTempo. */
    void SetTempo (double tempo);

    /** A note of the on-screen keyboard (message thread); it reaches Java with the next block. */
    void OnMidiMessage (juce::MidiMessage& message) override;

    /** The Java int array of the last block's events (four ints each); for the engine's own checks. */
    jintArray GetMidiEventsArray() const { return (jintArray) midiEvents; }
    int GetBufferCapacity() const { return bufferCapacity; }

    //==============================================================================
    void mouseUp (const juce::MouseEvent& e) override;
    bool CanBeDeletedByUser() override { return false; }
    int getMinWidth() override { return panelWidth; }
    bool CanBeMoved() override { return true; }
    void LoadFromPresetTree (const juce::ValueTree& tree) override;
    void timerCallback() override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;

    //==============================================================================
    // Read by the audio callback; single flags the message thread writes.
    std::atomic<bool> fileSourceSelected{ false };
    std::atomic<bool> filePlaying{ false };
    std::atomic<bool> loopFile{ false };

    /** The audio-file player; the engine prepares it and pulls its blocks. */
    juce::AudioTransportSource transport;
    juce::String audioFilePath;

private:
    void ConnectJavaSide();
    void ListenToPanel();
    void ReleaseJavaReferences();

    jmethodID mixSamplesMethod = nullptr;
    int bufferCapacity = 0;
    jobject midiEvents = nullptr;
    std::unique_ptr<double[]> leftSamples, rightSamples;
    jobject leftBuffer = nullptr, rightBuffer = nullptr;
    jclass byteBufferClass = nullptr;
    jmethodID orderMethod = nullptr;
    jobject littleEndian = nullptr;

    // The keyboard's notes on their way to the audio thread: a fixed ring of short messages.
    struct PendingMessage
    {
        juce::uint8 bytes[3];
        int size;
    };
    static constexpr int pendingCapacity = 256;
    PendingMessage pending[pendingCapacity];
    juce::AbstractFifo pendingFifo{ pendingCapacity };

    juce::AudioFormatManager formatManager;
    std::unique_ptr<juce::AudioFormatReaderSource> readerSource;
    double lastPosition = 0.0;
    double fileLengthSeconds = 0.0;
    juce::Slider* progressSlider = nullptr;
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE (CTestSignalsModule)
};
