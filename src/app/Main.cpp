#include "MainWindow.h"
#include "host_ui/DialogLayer.h"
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

/** SIGTERM and SIGINT are the system's quit requests on this platform: they only raise a flag,
    which the application acts on from its message loop. */
bool CatchQuitSignals()
{
    for (auto signalNumber : { SIGTERM, SIGINT })
    {
        struct sigaction action
        {
        };
        action.sa_handler = OnTerminationSignal;
        sigemptyset (&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction (signalNumber, &action, nullptr);
    }

    return true;
}

// Caught from the process's first moments: a request that arrives while the window and the Java
// engine are still being built waits for the message loop instead of killing the process.
const bool quitSignalsCaught = CatchQuitSignals();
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
        // Nothing here draws text before the main interface takes these reads.
        CMainInterface::StartStartupReads();

        // Watched before the window is built: building it can wait in a box (a project on the
        // command line that cannot be opened), whose loop runs this timer too.
        startTimer (200);
        mainWindow = std::make_unique<CMainWindow> (getApplicationName(), commandLine, getCommandLineParameterArray());
        mainWindow->GetMainInterface()->SetApplication (this);

        // The framework took SIGINT over while it started.
        CatchQuitSignals();
    }

    void shutdown() override
    {
        stopTimer();

        // Dialogs still open (a quit may come while a chooser is up) go before the windows they
        // belong to.
        DialogLayer::CloseAll();
        mainWindow.reset();
        CMainInterface::FinishStartupReads();

        // A fade still running (a drag's image just dropped) keeps a window of its own, which
        // must go while the display is still open: the framework closes it before the animator.
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations (false);
        KorvalePrefs::DeleteInstance();
        KorvaleWeb::DeleteInstance();
    }

    void systemRequestedQuit() override
    {
        // Without the window (still being built) there is nothing to ask about.
        if (mainWindow == nullptr || mainWindow->GetMainInterface() == nullptr ||
            mainWindow->GetMainInterface()->QueryQuit())
            quit();
    }

    void anotherInstanceStarted (const juce::String&) override {}

private:
    void timerCallback() override
    {
        if (! terminationRequested)
            return;

        // A request that finds dialogs open closes them first, and is taken up on a later tick,
        // once the loops that waited for them have returned to the main loop.
        if (DialogLayer::CloseAll() > 0)
            return;

        terminationRequested = false;
        systemRequestedQuit();
    }

    std::unique_ptr<CMainWindow> mainWindow;
};

START_JUCE_APPLICATION (KorvaleDevEnvApplication)
