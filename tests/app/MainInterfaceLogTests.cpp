/*
 * Checks what the main interface logs at its start, which file the log goes to, and how the
 * command line decides between designer and client. An interface installs its logger when it is
 * built and takes it away when destroyed, so each one lives in its own block or loop round and the
 * files are read afterwards. The fixture derives from the plainer KorvaleTest, so it deletes the
 * singletons the interfaces leave behind itself.
 */
#include "MainInterfaceTestTools.h"
#include "prefs/KorvalePrefs.h"
#include "store/KorvaleWeb.h"
#include "support/TestHome.h"

namespace
{
class MainInterfaceLogTest : public KorvaleTest
{
protected:
    void TearDown() override
    {
        JavaEngine::DeleteInstance();
        KorvalePrefs::DeleteInstance();
        KorvaleWeb::DeleteInstance();
        // JUCE does not own the current logger, so clearing the pointer keeps a later test from
        // writing through one that no longer exists.
        juce::Logger::setCurrentLogger (nullptr);
    }
};
} // namespace

TEST_F (MainInterfaceLogTest, BannerComesFirstAndEndsWithTheCommandLine)
{
    auto lines = CMainInterface::GetBannerLines ({});

    EXPECT_EQ (lines[0], "Module Designer version : 2.7.0");
    EXPECT_EQ (lines[1], juce::String::repeatedString ("*", 36));
    EXPECT_TRUE (lines[2].endsWith (", 64-bit"));
    // The wildcards stand for values that differ between machines; the false makes the match
    // case-sensitive.
    EXPECT_TRUE (lines[3].matchesWildcard (" *, * mhz, * logical cores, * physical cores, * mb RAM", false))
        << lines[3];
    EXPECT_TRUE (lines[5].matchesWildcard ("Display 0: * dpi, * x *", false)) << lines[5];
    // Counted from the end, so the check does not depend on how many lines the machine's displays
    // add in between.
    EXPECT_EQ (lines[lines.size() - 2], juce::String::repeatedString ("*", 36));
    EXPECT_EQ (lines[lines.size() - 1], "command line = <>");
}

TEST_F (MainInterfaceLogTest, DesignerAndClientWriteTheirOwnFiles)
{
    auto folder = CMainInterface::GetLogFolder();
    EXPECT_EQ (folder, home.GetFolder().getChildFile (".local/state/Korvale Module Designer/Logs"));

    {
        // The client word is only a folder name within the path here, not an argument of its own,
        // so this is still the designer.
        CMainInterface designer ("/projects/DEBUG_CLIENT5/My.kmod");
        EXPECT_FALSE (designer.IsRunningAsChildProcess());
        juce::Logger::writeToLog ("designer line");
    }

    auto designerLog = folder.getChildFile ("ModuleDesigner.log");
    // Kept as the reference: the log must still hold exactly this text after each client has run.
    auto designerText = designerLog.loadFileAsString();
    auto messages = MainInterfaceTest::Messages (designerLog);
    ASSERT_FALSE (messages.isEmpty());
    EXPECT_EQ (messages[0], "Module Designer version : 2.7.0");
    EXPECT_TRUE (messages.contains ("command line = </projects/DEBUG_CLIENT5/My.kmod>"));
    EXPECT_TRUE (messages.contains ("designer line"));

    {
        CMainInterface client ("NON_DEBUG_CLIENT12");
        EXPECT_TRUE (client.IsRunningAsChildProcess());
        EXPECT_EQ (client.GetClientPipeNumber(), 12);
        juce::Logger::writeToLog ("client line");
    }

    EXPECT_EQ (designerLog.loadFileAsString(), designerText);
    auto clientMessages = MainInterfaceTest::Messages (folder.getChildFile ("ModuleDesignerTestClient.log"));
    EXPECT_TRUE (clientMessages.contains ("client line"));

    // A client argument without its pipe number never takes the designer's log either.
    {
        CMainInterface client ("DEBUG_CLIENT");
        EXPECT_TRUE (client.IsRunningAsDebuggerClient());
        // -1 stands for a missing pipe number; the instance is a client all the same and writes to
        // the client log.
        EXPECT_EQ (client.GetClientPipeNumber(), -1);
        juce::Logger::writeToLog ("bare client line");
    }

    EXPECT_EQ (designerLog.loadFileAsString(), designerText);
    EXPECT_TRUE (MainInterfaceTest::Messages (folder.getChildFile ("ModuleDesignerTestClient.log"))
                     .contains ("bare client line"));
    // The last interface took its logger with it, so nothing is left pointing to a destroyed one.
    EXPECT_EQ (juce::Logger::getCurrentLogger(), nullptr);
}

TEST_F (MainInterfaceLogTest, ClientModesAreWholeArguments)
{
    struct Case
    {
        const char* commandLine;
        bool debugClient, nonDebugClient, profiler;
        // Null means no client, so the pipe name must be empty. An empty string means a client
        // without a number, whose pipe name ends right after "pipe"; "44" gives "korvale module
        // designer debugger pipe44".
        const char* pipeNumber;
    };

    // A mode counts only when the whole argument is the word in capitals plus optional digits. In
    // "DEBUG_CLIENT 9" the space makes the 9 a separate argument, so the number stays empty, while
    // a quoted path is one argument and matches nothing.
    const Case cases[] = {
        { "DEBUG_CLIENT3", true, false, false, "3" },
        { "NON_DEBUG_CLIENT3", false, true, false, "3" },
        { "PROFILE_CLIENT44", false, true, true, "44" },
        { "\"/home/me/NON_DEBUG_CLIENT3 project.kmod\"", false, false, false, nullptr },
        // The mode word without its number: a client whose pipe does not open.
        { "DEBUG_CLIENT", true, false, false, "" },
        { "NON_DEBUG_CLIENT", false, true, false, "" },
        { "DEBUG_CLIENT 9", true, false, false, "" },
        { "DEBUG_CLIENTx3", false, false, false, nullptr },
        { "XDEBUG_CLIENT3", false, false, false, nullptr },
        { "debug_client3", false, false, false, nullptr },
        { "", false, false, false, nullptr },
        // A plain client wins over a profiling one, and either over a debug client.
        { "PROFILE_CLIENT3 NON_DEBUG_CLIENT4", false, true, false, "4" },
        { "DEBUG_CLIENT9 PROFILE_CLIENT2", false, true, true, "2" },
        // The proxy marker counts only as an argument of its own.
        { "\"/home/me/MD CHILD LAUNCHER PROXY INSTANCE touch x\"", false, false, false, nullptr },
    };

    for (auto& c : cases)
    {
        CMainInterface mi (c.commandLine);
        EXPECT_EQ (mi.IsRunningAsDebuggerClient(), c.debugClient) << c.commandLine;
        EXPECT_EQ (mi.IsRunningAsNonDebuggerClient(), c.nonDebugClient) << c.commandLine;
        EXPECT_EQ (mi.IsRunningAsProfilerClient(), c.profiler) << c.commandLine;
        EXPECT_FALSE (mi.WasStartedAsProxy()) << c.commandLine;
        EXPECT_EQ (mi.GetDesignerPipeName(),
                   c.pipeNumber != nullptr ? "korvale module designer debugger pipe" + juce::String (c.pipeNumber) : "")
            << c.commandLine;
    }
}

TEST_F (MainInterfaceLogTest, HostSettingsOpenNoLogOfTheirOwn)
{
    {
        CMainInterface designer ("");
        // Shows that the settings were really created, so the missing folder below is not just due
        // to their never having been used.
        EXPECT_NE (KorvalePrefs::mInstance, nullptr);
    }

    EXPECT_FALSE (KorvalePrefs::GetLogFolder().exists());
}
