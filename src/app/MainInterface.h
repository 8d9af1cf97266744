#pragma once

#include "TimeStampLogger.h"
#include "host_ui/SafeMsgPresenter.h"

#include <juce_audio_utils/juce_audio_utils.h>

/**
    The designer's main component: it builds every other part of the application in one
    fixed order, owns them, and is the hub through which they reach each other.
*/
class CMainInterface : public juce::AudioAppComponent,
                       public juce::ActionListener,
                       public juce::ActionBroadcaster
{
public:
    explicit CMainInterface (const juce::String& commandLine);
    ~CMainInterface() override;

    bool IsRunningAsDebuggerClient() const { return bDebuggerClient; }
    bool IsRunningAsNonDebuggerClient() const { return bNonDebuggerClient; }
    bool IsRunningAsProfilerClient() const { return bProfilerClient; }
    bool IsRunningAsChildProcess() const { return IsRunningAsDebuggerClient() || IsRunningAsNonDebuggerClient(); }

    /** The pipe number a client instance was started with; -1 in the designer. */
    int GetClientPipeNumber() const { return clientPipeNumber; }

    /** The folder of the designer's log files. */
    static juce::File GetLogFolder();

    /** The lines of the designer log's start-up banner. */
    static juce::StringArray GetBannerLines (const juce::String& commandLine);

    // juce::AudioAppComponent
    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill) override;
    void releaseResources() override;

    // juce::ActionListener
    void actionListenerCallback (const juce::String& message) override;

    void paint (juce::Graphics& g) override;

private:
    void ParseCommandLine (const juce::String& commandLine);
    void OpenLogFile (const juce::String& commandLine);

    bool bDebuggerClient = false;
    bool bNonDebuggerClient = false;
    bool bProfilerClient = false;
    int clientPipeNumber = -1;

    std::unique_ptr<TimeStampLogger> logger;

    // Shows the dialog layer's message boxes inside this window.
    std::unique_ptr<SafeMsgPresenter> messageBoxPresenter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CMainInterface)
};
