#include "MainWindow.h"
#include "prefs/KorvalePrefs.h"
#include "store/KorvaleWeb.h"

#include <csignal>
#include <pthread.h>

namespace
{
std::atomic<bool> terminationRequested{ false };

void OnTerminationSignal (int)
{
    terminationRequested = true;
}

// SIGTERM and SIGINT are the system's quit requests on this platform.
sigset_t QuitSignals()
{
    sigset_t signals;
    sigemptyset (&signals);
    sigaddset (&signals, SIGTERM);
    sigaddset (&signals, SIGINT);
    return signals;
}

// A program started from here begins with the quit signals as the system sets them.
void ReleaseQuitSignalsInChild()
{
    std::signal (SIGTERM, SIG_DFL);
    std::signal (SIGINT, SIG_DFL);
    auto signals = QuitSignals();
    sigprocmask (SIG_UNBLOCK, &signals, nullptr);
}

// Until the window is up a quit request waits. Ignored, the signals are left alone by the Java VM,
// which would otherwise end the process from its own thread while the designer is being built;
// blocked (threads started meanwhile inherit the mask), a request that comes stays pending.
void HoldQuitRequests()
{
    pthread_atfork (nullptr, nullptr, ReleaseQuitSignalsInChild);
    auto signals = QuitSignals();
    pthread_sigmask (SIG_BLOCK, &signals, nullptr);
    std::signal (SIGTERM, SIG_IGN);
    std::signal (SIGINT, SIG_IGN);
}

void TakeQuitRequests()
{
    std::signal (SIGTERM, OnTerminationSignal);
    std::signal (SIGINT, OnTerminationSignal);
    auto signals = QuitSignals();
    pthread_sigmask (SIG_UNBLOCK, &signals, nullptr);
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
        HoldQuitRequests();
        mainWindow = std::make_unique<CMainWindow> (getApplicationName(), commandLine, getCommandLineParameterArray());
        mainWindow->GetMainInterface()->SetApplication (this);
        TakeQuitRequests();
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
