#include "PrivateDesktop.h"
#include "DesktopConnection.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
/** The full path of a program on PATH; empty when there is none. */
std::string FindProgram (const std::string& name)
{
    auto path = juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin"), ":", {});

    for (auto& folder : path)
    {
        auto candidate = juce::File (folder).getChildFile (name);

        if (access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
            return candidate.getFullPathName().toStdString();
    }

    return {};
}

/**
    Starts a program with an argument list and an environment, its output thrown away; with
    `numberPipe` set, the program's descriptor 3 is the write end of that pipe. The program gets
    SIGTERM when the thread that started it ends, so it never outlives a test process that dies.
*/
pid_t Launch (const std::string& program, const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment, int numberPipe = -1)
{
    // Everything the child needs is built before the fork: after it only system calls run.
    std::vector<char*> argv{ const_cast<char*> (program.c_str()) };
    std::vector<char*> envp;

    for (auto& a : arguments)
        argv.push_back (const_cast<char*> (a.c_str()));

    for (auto& e : environment)
        envp.push_back (const_cast<char*> (e.c_str()));

    argv.push_back (nullptr);
    envp.push_back (nullptr);
    const auto parent = getpid();
    auto pid = fork();

    if (pid != 0)
        return pid;

    prctl (PR_SET_PDEATHSIG, SIGTERM);

    if (getppid() != parent)
        _exit (1);

    auto nothing = open ("/dev/null", O_RDWR);
    dup2 (nothing, 0);
    dup2 (nothing, 1);
    dup2 (nothing, 2);

    if (numberPipe >= 0)
        dup2 (numberPipe, 3);

    execve (program.c_str(), argv.data(), envp.data());
    _exit (127);
}

void Stop (pid_t& pid)
{
    if (pid <= 0)
        return;

    kill (pid, SIGTERM);
    waitpid (pid, nullptr, 0);
    pid = -1;
}

bool IsRunning (pid_t pid)
{
    return pid > 0 && waitpid (pid, nullptr, WNOHANG) == 0;
}

/** The variables of this process; with a display, DISPLAY and HOME replaced and no XDG folders. */
std::vector<std::string> Environment (const juce::String& display = {}, const juce::String& home = {})
{
    std::vector<std::string> result;

    if (display.isNotEmpty())
        result = { "DISPLAY=" + display.toStdString(), "HOME=" + home.toStdString() };

    for (auto** variable = environ; *variable != nullptr; ++variable)
    {
        const std::string entry (*variable);
        const bool replaced =
            entry.rfind ("DISPLAY=", 0) == 0 || entry.rfind ("HOME=", 0) == 0 || entry.rfind ("XDG_", 0) == 0;

        if (display.isEmpty() || ! replaced)
            result.push_back (entry);
    }

    return result;
}

struct Desktop
{
    pid_t server = -1, windowManager = -1;
    juce::String displayName, error;
    juce::File home;

    explicit Desktop (bool withWindowManager) { error = StartAll (withWindowManager); }

    ~Desktop()
    {
        Stop (windowManager);
        Stop (server);
        home.deleteRecursively();
    }

    juce::String StartAll (bool withWindowManager)
    {
        if (DesktopConnection::FrameworkDisplayIsOpen())
            return "the framework's X connection was open before the private desktop started: "
                   "run the test in a process of its own (as the test command does)";

        auto xvfb = FindProgram ("Xvfb"), openbox = FindProgram ("openbox");

        if (xvfb.empty() || openbox.empty())
            return "Xvfb or openbox is not installed (scripts/setup.sh installs them)";

        // -displayfd makes the server pick a free display and write its number to descriptor 3.
        int fds[2];

        if (pipe (fds) != 0)
            return "no pipe for the display number";

        const auto size =
            std::to_string (PrivateDesktop::screenWidth) + "x" + std::to_string (PrivateDesktop::screenHeight) + "x24";
        server =
            Launch (xvfb, { "-displayfd", "3", "-screen", "0", size, "-nolisten", "tcp", "-noreset", "-dpi", "96" },
                    Environment(), fds[1]);
        close (fds[1]);

        std::string number;
        pollfd readable{ fds[0], POLLIN, 0 };
        char c = 0;

        while (server > 0 && poll (&readable, 1, 20000) > 0 && read (fds[0], &c, 1) == 1 && c != '\n')
            number += c;

        close (fds[0]);

        if (number.empty())
            return "Xvfb did not report a display number";

        displayName = ":" + juce::String (number);
        DesktopConnection connection (displayName);

        if (! connection.IsOpen() || ! connection.HasInputExtension())
            return "no connection to Xvfb on " + displayName + ", or it lacks the XTEST extension";

        connection.TurnAutoRepeatOff();

        if (! withWindowManager)
        {
            setenv ("DISPLAY", displayName.toRawUTF8(), 1);
            return {};
        }

        // The window manager gets a home of its own: nothing of the test's home is read or written.
        // Homes left by test processes that were killed go first.
        const juce::File temporary ("/tmp");

        for (auto& left : temporary.findChildFiles (juce::File::findDirectories, false, "korvale-desktop-*"))
            if (auto owner = left.getFileName().fromLastOccurrenceOf ("-", false, false).getIntValue();
                owner > 0 && kill (owner, 0) != 0 && errno == ESRCH)
                left.deleteRecursively();

        home = temporary.getChildFile ("korvale-desktop-" + juce::String ((int) getpid()));
        home.createDirectory();
        windowManager = Launch (openbox, { "--sm-disable" }, Environment (displayName, home.getFullPathName()));

        if (! connection.WaitForWindowManager ([this] { return IsRunning (windowManager); }, 20000))
            return "openbox did not take over the screen of " + displayName;

        setenv ("DISPLAY", displayName.toRawUTF8(), 1);
        return {};
    }
};

juce::String startedDisplay;
} // namespace

namespace PrivateDesktop
{
juce::String Start (bool withWindowManager)
{
    static Desktop desktop (withWindowManager);

    if (desktop.error.isEmpty())
        startedDisplay = desktop.displayName;

    return desktop.error;
}

juce::String GetDisplayName()
{
    return startedDisplay;
}
} // namespace PrivateDesktop
