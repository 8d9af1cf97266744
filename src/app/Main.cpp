#include "MainWindow.h"
#include "prefs/KorvalePrefs.h"
#include "store/KorvaleWeb.h"

#include <csignal>

namespace
{
std::atomic<bool> terminationRequested{ false };

void OnTerminationSignal (int)
{
    terminationRequested = true;
}
} // namespace

/** The application object: builds the main window and takes the system's quit requests. */
class KorvaleDevEnvApplication : public juce::JUCEApplication, private juce::Timer
{
public:
    const juce::String getApplicationName() override { return "Korvale Module Designer"; }
    const juce::String getApplicationVersion() override { return KORVALE_APP_VERSION; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override
    {
        mainWindow = std::make_unique<CMainWindow> (getApplicationName(), commandLine, getCommandLineParameterArray());
        mainWindow->GetMainInterface()->SetApplication (this);

        // SIGTERM and SIGINT are the system's quit requests on this platform.
        std::signal (SIGTERM, OnTerminationSignal);
        std::signal (SIGINT, OnTerminationSignal);
        startTimer (200);
    }

    void shutdown() override
    {
        stopTimer();
        mainWindow.reset();
        KorvalePrefs::DeleteInstance();
        KorvaleWeb::DeleteInstance();
    }

    void systemRequestedQuit() override
    {
        if (mainWindow == nullptr || mainWindow->GetMainInterface() == nullptr ||
            mainWindow->GetMainInterface()->QueryQuit())
            quit();
    }

    void anotherInstanceStarted (const juce::String&) override {}

private:
    void timerCallback() override
    {
        if (terminationRequested.exchange (false))
            systemRequestedQuit();
    }

    std::unique_ptr<CMainWindow> mainWindow;
};

START_JUCE_APPLICATION (KorvaleDevEnvApplication)
