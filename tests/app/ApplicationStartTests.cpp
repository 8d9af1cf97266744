// Runs the real application binary under the test display in each of its roles and checks what
// it leaves behind.
#include "app/MainInterface.h"
#include "prefs/PlatformPaths.h"
#include "support/TestHome.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
juce::String RunTool (const juce::StringArray& arguments)
{
    juce::ChildProcess tool;

    if (! tool.start (arguments))
        return {};

    return tool.readAllProcessOutput();
}

/** True when a window of that title belongs to the process (the display may be shared) and is on screen. */
bool WindowIsMapped (const juce::String& title, pid_t pid)
{
    juce::StringArray lines;
    lines.addLines (RunTool ({ "xwininfo", "-root", "-tree" }));

    for (auto& line : lines)
    {
        if (! line.contains ("\"" + title + "\""))
            continue;

        auto id = line.trim().upToFirstOccurrenceOf (" ", false, false);

        if (RunTool ({ "xprop", "-id", id, "_NET_WM_PID" }).trim().endsWith ("= " + juce::String (pid)) &&
            RunTool ({ "xwininfo", "-id", id }).contains ("IsViewable"))
            return true;
    }

    return false;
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

pid_t Start (const juce::StringArray& arguments)
{
    auto app = PlatformPaths::GetExecutableFolder().getChildFile ("KorvaleModuleDesigner");
    std::vector<std::string> strings{ app.getFullPathName().toStdString() };

    for (auto& a : arguments)
        strings.push_back (a.toStdString());

    std::vector<char*> argv;

    for (auto& s : strings)
        argv.push_back (s.data());

    argv.push_back (nullptr);
    pid_t pid = 0;
    return posix_spawn (&pid, strings[0].c_str(), nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

unsigned int FileMode (const juce::File& file)
{
    struct stat status
    {
    };
    return stat (file.getFullPathName().toRawUTF8(), &status) == 0 ? (status.st_mode & 0777) : 0;
}

struct Role
{
    const char* name;
    const char* argument;
    bool client;
};

class ApplicationStartTest : public KorvaleTest, public ::testing::WithParamInterface<Role>
{
};
} // namespace

TEST_P (ApplicationStartTest, StartsOpensItsWindowLogsAndQuitsCleanly)
{
    ASSERT_NE (getenv ("DISPLAY"), nullptr) << "needs a display (run under xvfb-run)";
    const auto role = GetParam();

    auto pid = Start ({ role.argument });
    ASSERT_GT (pid, 0);

    auto log = CMainInterface::GetLogFolder().getChildFile (role.client ? "ModuleDesignerTestClient.log"
                                                                        : "ModuleDesigner.log");
    auto started = false;

    for (int waited = 0; waited < 60000 && ! started; waited += 100)
    {
        // The window may be on screen before construction has ended: the log says when it has.
        auto text = log.loadFileAsString();
        started = text.contains ("command line = <" + juce::String (role.argument) + ">") &&
                  text.contains ("Global Java engine initialization = ") &&
                  WindowIsMapped ("Korvale Module Designer", pid);
        juce::Thread::sleep (100);
    }

    int status = 0;

    if (! started)
    {
        kill (pid, SIGKILL);
        WaitForExit (pid, 5000, status);
        FAIL() << "the application did not start; log:\n" << log.loadFileAsString();
    }

    // The application takes the quit signal over from Java once its window is up.
    juce::Thread::sleep (500);
    ASSERT_EQ (kill (pid, SIGTERM), 0);
    ASSERT_TRUE (WaitForExit (pid, 30000, status)) << "the application did not quit";
    EXPECT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 0);

    auto text = log.loadFileAsString();
    EXPECT_TRUE (text.contains ("Module Designer version : 2.7.0"));
    EXPECT_TRUE (text.contains (", 64-bit"));
    EXPECT_TRUE (text.contains ("logical cores"));
    EXPECT_TRUE (text.contains ("Global Java engine initialization = 1, Error Code = 0")) << text;
    EXPECT_EQ (text.contains ("assigning debugger port"), juce::String (role.argument).startsWith ("DEBUG_CLIENT"));

    // The designer's own logger was in place first: the host runtime opened no log of its own,
    // and its settings were written when the application quit.
    EXPECT_FALSE (PlatformPaths::GetHostRuntimeFolder().getChildFile ("Logs").exists());
    EXPECT_TRUE (
        PlatformPaths::GetHostRuntimeFolder().getChildFile ("Settings/Korvale Modular.settings").existsAsFile());

    // Each kind of instance writes its own preferences file, readable by its owner only.
    auto preferences = PlatformPaths::GetUserApplicationDataFolder().getChildFile (
        role.client ? "Korvale Module Designer/Korvale Module Designer Client.settings"
                    : "Korvale Module Designer/Korvale Module Designer.settings");
    ASSERT_TRUE (preferences.existsAsFile());
    EXPECT_EQ (FileMode (preferences), 0600u);
    EXPECT_TRUE (preferences.loadFileAsString().contains ("main window state"));
}

INSTANTIATE_TEST_SUITE_P (Roles, ApplicationStartTest,
                          ::testing::Values (Role{ "Designer", "start-test-argument", false },
                                             Role{ "DebugClient", "DEBUG_CLIENT5", true },
                                             Role{ "PlainClient", "NON_DEBUG_CLIENT6", true },
                                             Role{ "ProfilingClient", "PROFILE_CLIENT7", true }),
                          [] (const auto& info) { return std::string (info.param.name); });

class ApplicationQuitTest : public KorvaleTest
{
};

// A quit request that comes while the designer is still being built waits for the window, and the
// designer then quits its own way; the Java VM does not end the process under it.
TEST_F (ApplicationQuitTest, AQuitRequestDuringStartUpQuitsCleanlyOnceTheWindowIsUp)
{
    ASSERT_NE (getenv ("DISPLAY"), nullptr) << "needs a display (run under xvfb-run)";
    auto pid = Start ({ "early-quit-argument" });
    ASSERT_GT (pid, 0);

    auto log = CMainInterface::GetLogFolder().getChildFile ("ModuleDesigner.log");
    auto vmRunning = false;

    for (int waited = 0; waited < 60000 && ! vmRunning; waited += 20)
    {
        vmRunning = log.loadFileAsString().contains ("JVM successfully created.");

        if (! vmRunning)
            juce::Thread::sleep (20);
    }

    int status = 0;

    if (! vmRunning)
    {
        kill (pid, SIGKILL);
        WaitForExit (pid, 5000, status);
        FAIL() << "the Java VM did not start; log:\n" << log.loadFileAsString();
    }

    ASSERT_EQ (kill (pid, SIGTERM), 0);
    ASSERT_TRUE (WaitForExit (pid, 60000, status)) << "the application did not quit";
    EXPECT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 0);
    EXPECT_TRUE (PlatformPaths::GetUserApplicationDataFolder()
                     .getChildFile ("Korvale Module Designer/Korvale Module Designer.settings")
                     .existsAsFile());
}

class ApplicationProxyTest : public KorvaleTest
{
};

TEST_F (ApplicationProxyTest, ProxyStartsItsCommandAndEndsWithoutALog)
{
    auto marker = home.GetFolder().getChildFile ("proxy ran");
    auto pid = Start ({ CMainInterface::proxyMarker, "touch", marker.getFullPathName() });
    ASSERT_GT (pid, 0);

    int status = 0;
    ASSERT_TRUE (WaitForExit (pid, 30000, status)) << "the proxy did not end by itself";
    EXPECT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 0);

    for (int waited = 0; waited < 5000 && ! marker.existsAsFile(); waited += 50)
        juce::Thread::sleep (50);

    EXPECT_TRUE (marker.existsAsFile());
    EXPECT_FALSE (CMainInterface::GetLogFolder().exists());
    EXPECT_FALSE (PlatformPaths::GetUserApplicationDataFolder().getChildFile ("Korvale Module Designer").exists());
}
