// Runs the real application binary under the test display and checks what it leaves behind.
#include "app/MainInterface.h"
#include "prefs/PlatformPaths.h"
#include "support/TestHome.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
class ApplicationStartTest : public KorvaleTest
{
};

bool WindowIsMapped (const juce::String& title)
{
    juce::ChildProcess xwininfo;

    if (! xwininfo.start (juce::StringArray { "xwininfo", "-root", "-tree" }))
        return false;

    return xwininfo.readAllProcessOutput().contains ("\"" + title + "\"");
}

/** Waits for the child to end; true with its exit status when it ended in time. */
bool WaitForExit (pid_t pid, int timeoutMs, int& status)
{
    for (int waited = 0; waited < timeoutMs; waited += 50)
    {
        if (waitpid (pid, &status, WNOHANG) == pid)
            return true;

        juce::Thread::sleep (50);
    }

    return false;
}
} // namespace

TEST_F (ApplicationStartTest, StartsOpensItsWindowLogsAndQuitsCleanly)
{
    ASSERT_NE (getenv ("DISPLAY"), nullptr) << "needs a display (run under xvfb-run)";

    auto app = PlatformPaths::GetExecutableFolder().getChildFile ("KorvaleModuleDesigner");
    ASSERT_TRUE (app.existsAsFile());

    auto path = app.getFullPathName().toStdString();
    std::string argument = "start-test-argument";
    char* argv[] = { path.data(), argument.data(), nullptr };

    pid_t pid = 0;
    ASSERT_EQ (posix_spawn (&pid, path.c_str(), nullptr, nullptr, argv, environ), 0);

    auto log = CMainInterface::GetLogFolder().getChildFile ("ModuleDesigner.log");
    auto started = false;

    for (int waited = 0; waited < 30000 && ! started; waited += 100)
    {
        started = log.loadFileAsString().contains ("command line = <start-test-argument>")
                  && WindowIsMapped ("Korvale Module Designer");
        juce::Thread::sleep (100);
    }

    int status = 0;

    if (! started)
    {
        kill (pid, SIGKILL);
        WaitForExit (pid, 5000, status);
        FAIL() << "the designer did not start; log:\n" << log.loadFileAsString();
    }

    ASSERT_EQ (kill (pid, SIGTERM), 0);
    ASSERT_TRUE (WaitForExit (pid, 20000, status)) << "the designer did not quit";
    EXPECT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 0);

    auto text = log.loadFileAsString();
    EXPECT_TRUE (text.contains ("Module Designer version : 2.7.0"));
    EXPECT_TRUE (text.contains (", 64-bit"));
    EXPECT_TRUE (text.contains ("logical cores"));

    // The designer's own logger was in place first: the host runtime opened no log of its own,
    // and its settings were written when the designer quit.
    EXPECT_FALSE (PlatformPaths::GetHostRuntimeFolder().getChildFile ("Logs").exists());
    EXPECT_TRUE (PlatformPaths::GetHostRuntimeFolder().getChildFile ("Settings/Korvale Modular.settings").existsAsFile());
}
