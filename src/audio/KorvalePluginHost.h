#pragma once

#include "components/KorvaleComponent.h"
#include "host_ui/SafeMsgDialog.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CabinetMgr;

/**
    Hosts one audio plug-in of another maker for a module's Java code, and is itself the floating
    window that shows the plug-in's editor. A service component: registered with its module, never
    on its panel.

    The plug-in always runs at the engine rate of 48000 Hz with `bufferSize` as its block size;
    blocks of up to four channels pass through `processBuffer` in place. The host is the plug-in's
    play head (the transport of the cabinet manager's input/output module) and hears its parameter
    changes.

    Threads: Load, the editor window and destruction run on the message thread; ProcessSamples,
    the MIDI data and the block size belong to the thread that processes the module's audio.
    `hostLock` (recursive) guards the plug-in instance: processing, loading and every call that
    reads or changes the plug-in's live values hold it.
*/
class KorvalePluginHost : public KorvaleComponent,
                          public juce::DocumentWindow,
                          public juce::AudioProcessorListener,
                          public juce::ActionListener,
                          public juce::Timer,
                          public juce::AudioPlayHead,
                          public SafeDialogListener
{
public:
    static constexpr double engineRate = 48000.0;

    explicit KorvalePluginHost (KorvaleObjects* objects);
    ~KorvalePluginHost() override;

    void Destroy() override { UnloadSkinAndDelete(); }

    /** Depth first over the paths (a folder that no format takes is searched by its children):
        fills `results` from the first path for which a format finds plug-ins. */
    static bool ScanPluginFiles (juce::AudioPluginFormatManager& formats, const juce::StringArray& paths,
                                 juce::OwnedArray<juce::PluginDescription>& results);

    /** Loads the plug-in at a path (an LV2 plug-in by its URI). With several plug-ins in the file,
        `index` picks one in scan order, or -1 asks the user. Message thread. */
    bool Load (const juce::String& path, int index);

    /** Picks one of a file's plug-ins: the only one, the one at `index` in scan order, or, with
        -1, the one the user chooses by name; sets `pluginIndex`. False when none was picked. */
    bool ChooseDescription (const juce::OwnedArray<juce::PluginDescription>& found, int index,
                            juce::PluginDescription& chosen);

    //==============================================================================
    // Processing thread.

    /** One block through the plug-in, in place: channels 0 to 3, a null channel left out;
        each non-null channel holds at least `bufferSize` floats. NaN output becomes 0. */
    void ProcessSamples (float* const* channels);

    /** Four ints per event: status, data 1, data 2 and sample position. */
    void SetMidiData (const int* packed, int length);
    juce::Array<int> GetMidiData() const;

    void SetBufferSize (int size);
    int GetBufferSize() const { return bufferSize; }

    //==============================================================================
    // The editor window. Message thread.

    void ShowEditor();
    void HideEditor();
    bool ShowingEditor() const;
    void SetEditorRect (juce::Rectangle<int> rect);
    juce::Rectangle<int> GetEditorRect();

    //==============================================================================
    // Parameters, programs and state; any thread, the live values under the host lock.

    juce::StringArray GetParameters() const;
    void SetParameterValue (int index, float value);
    float GetParameterValue (int index) const;
    juce::MemoryBlock GetState() const;
    void SetState (const void* data, int size);
    juce::StringArray GetPrograms() const;
    int GetProgram() const;
    int GetNumPrograms() const;
    void SetProgram (int index);
    juce::String GetPluginName() const;
    juce::String GetManufacturer() const;
    int GetNumChannels (bool input) const;

    /** The installed folder of format 0 (VST), 1 (VST3) or 2 (LV2), when the format is present. */
    static juce::String GetPluginPath (juce::AudioPluginFormatManager& formats, int format);

    juce::AudioPluginInstance* GetInstance() const { return pluginInstance.get(); }
    const juce::PluginDescription& GetDescription() const { return pluginDescription; }

    //==============================================================================
    void closeButtonPressed() override;
    int getDesktopWindowStyleFlags() const override;
    float getDesktopScaleFactor() const override;
    void actionListenerCallback (const juce::String& message) override;
    void timerCallback() override;
    void visibilityChanged() override;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    juce::Optional<PositionInfo> getPosition() const override;
    bool OnSafeMsgButtonClicked (juce::String tag, int button) override;
    bool OnDialogClose (juce::String tag) override;

    //==============================================================================
    int bufferSize = 128;
    int processChannels = 0;
    int pluginIndex = -1;
    int chosenRow = -1;
    bool loadCanceled = false;
    std::atomic<int> lastChangedParameter{ -1 };
    juce::Rectangle<int> editorRect;
    bool editorRectValid = false;
    bool hiddenForDialog = false;
    int dialogHideCount = 0;

    /** The value last sent to each parameter; all -1 after a load, so the first value always goes through. */
    juce::Array<float> parameterCache;

    mutable juce::CriticalSection hostLock;

private:
    CabinetMgr* GetCabinetMgr() const;
    void ReleaseInstance();
    void ListenToBroadcasters (bool listen);

    std::unique_ptr<juce::AudioPluginInstance> pluginInstance;

    // The loaded plug-in's description, kept from the scan: asking a live VST3 instance for its
    // description hands the plug-in's factory the instance's host context, which then outlives it.
    juce::PluginDescription pluginDescription;
    std::unique_ptr<juce::AudioBuffer<float>> processBuffer;
    juce::MidiBuffer midiBuffer;
    bool midiPending = false;
    juce::Component::SafePointer<juce::Component> topLevelWindow;
    SafeMsgDialog choiceDialog;
    bool choicePending = false;

    JUCE_DECLARE_NON_COPYABLE (KorvalePluginHost)
};
