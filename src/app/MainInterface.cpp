#include "MainInterface.h"
#include "prefs/KorvalePrefs.h"
#include "prefs/PlatformPaths.h"
#include "prefs/SystemFacts.h"

namespace
{
const char* const applicationName = "Korvale Module Designer";
const char* const asterisks = "************************************";

// A client mode is a whole argument: the mode word directly followed by the pipe number's digits.
bool MatchClientArgument (const juce::String& argument, const char* modeWord, int& pipeNumber)
{
    if (! argument.startsWith (modeWord))
        return false;

    auto digits = argument.substring ((int) strlen (modeWord));

    if (digits.isEmpty() || ! digits.containsOnly ("0123456789") || digits.length() > 9)
        return false;

    pipeNumber = digits.getIntValue();
    return true;
}
} // namespace

CMainInterface::CMainInterface (const juce::String& commandLine)
{
    ParseCommandLine (commandLine);
    OpenLogFile (commandLine);

    // The designer's logger is installed first, so the host settings open no log of their own.
    KorvalePrefs::GetInstance();

    messageBoxPresenter = std::make_unique<SafeMsgPresenter> (this);
    setSize (1200, 800);
}

CMainInterface::~CMainInterface()
{
    messageBoxPresenter.reset();
    shutdownAudio();
    juce::Logger::setCurrentLogger (nullptr);
    logger.reset();
}

void CMainInterface::ParseCommandLine (const juce::String& commandLine)
{
    auto arguments = juce::StringArray::fromTokens (commandLine, true);

    for (auto argument : arguments)
    {
        argument = argument.unquoted();
        int pipe = -1;

        if (MatchClientArgument (argument, "DEBUG_CLIENT", pipe))
        {
            bDebuggerClient = true;
            clientPipeNumber = pipe;
        }
        else if (MatchClientArgument (argument, "NON_DEBUG_CLIENT", pipe))
        {
            bNonDebuggerClient = true;
            clientPipeNumber = pipe;
        }
        else if (MatchClientArgument (argument, "PROFILE_CLIENT", pipe))
        {
            bNonDebuggerClient = true;
            bProfilerClient = true;
            clientPipeNumber = pipe;
        }
    }
}

juce::File CMainInterface::GetLogFolder()
{
    return PlatformPaths::GetUserLogsFolder (applicationName);
}

juce::StringArray CMainInterface::GetBannerLines (const juce::String& commandLine)
{
    juce::StringArray lines;
    lines.add ("Module Designer version : " + juce::String (KORVALE_APP_VERSION));
    lines.add (asterisks);
    lines.add (SystemFacts::GetOperatingSystemText() + ", 64-bit");
    lines.add (" " + juce::SystemStats::getCpuModel() + ", " + juce::String (SystemFacts::GetCpuSpeedMHz()) + " mhz, "
               + juce::String (juce::SystemStats::getNumCpus()) + " logical cores, "
               + juce::String (juce::SystemStats::getNumPhysicalCpus()) + " physical cores, "
               + juce::String (SystemFacts::GetMemorySizeMB()) + " mb RAM");
    lines.add (SystemFacts::GetHardwareModel());

    const auto& displays = juce::Desktop::getInstance().getDisplays().displays;

    for (int i = 0; i < displays.size(); ++i)
    {
        const auto& d = displays.getReference (i);
        lines.add ("Display " + juce::String (i) + ": " + juce::String (d.dpi) + " dpi, "
                   + juce::String (d.totalArea.getWidth()) + " x " + juce::String (d.totalArea.getHeight()));
    }

    lines.add (asterisks);
    lines.add ("command line = <" + commandLine + ">");
    return lines;
}

void CMainInterface::OpenLogFile (const juce::String& commandLine)
{
    auto file = GetLogFolder().getChildFile (IsRunningAsChildProcess() ? "ModuleDesignerTestClient.log"
                                                                       : "ModuleDesigner.log");
    logger = std::make_unique<TimeStampLogger> (file, juce::String(), 0);
    juce::Logger::setCurrentLogger (logger.get());

    addActionListener (this);

    for (auto& line : GetBannerLines (commandLine))
        logger->logMessage (line);
}

void CMainInterface::prepareToPlay (int, double)
{
}

void CMainInterface::getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill)
{
    bufferToFill.clearActiveBufferRegion();
}

void CMainInterface::releaseResources()
{
}

void CMainInterface::actionListenerCallback (const juce::String&)
{
}

void CMainInterface::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}
