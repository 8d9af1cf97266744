/*
 * Starts the main interface in environments where the Java engine cannot come up, and checks how
 * the failure reaches the user and the log. The answer to the coming dialog box is queued in the
 * responder first, then the environment is changed and a CMainInterface built, whose constructor
 * raises the box. The box, the web addresses caught by the fixture and the log lines are then
 * compared with what the error code calls for. The engine is a singleton that outlives the
 * interface, so the table-driven test deletes it between cases.
 */
#include "MainInterfaceTestTools.h"
#include "host_ui/WebBrowser.h"
#include "store/KorvaleWeb.h"

namespace
{
class JavaReportTest : public MainInterfaceTest
{
protected:
    void SetUp() override
    {
        // Stands in for the real browser, so that a test can see which page would have opened.
        WebBrowser::SetOpener (
            [this] (const juce::String& url)
            {
                openedUrls.add (url);
                return true;
            });
    }

    void TearDown() override
    {
        // The opener holds a pointer to this fixture, so it has to go before the fixture and its
        // list are destroyed.
        WebBrowser::SetOpener ({});
        MainInterfaceTest::TearDown();
    }

    juce::StringArray openedUrls;
};

const juce::String restart =
    "  Please restart Module Designer.  If this error persists, please reinstall Module Designer.";
} // namespace

// None of these starts a virtual machine, so they can share one process.
TEST_F (JavaReportTest, FailedStartsAreLoggedAndReportedByErrorCode)
{
    auto emptyData = home.GetFolder().getChildFile ("empty-data");
    emptyData.createDirectory();
    auto wrongVersion = juce::File (KORVALE_TEST_DATA_DIR).getChildFile ("wrong-version");
    // Without this library in the test data, the version cases would fail for the wrong reason, as
    // a library that does not open (code 5) instead of one of the wrong version (code 6).
    ASSERT_TRUE (wrongVersion.getChildFile ("libKorvaleCommon.so").existsAsFile());

    struct Case
    {
        const char* variable;
        juce::String value;
        int code;
        const char* name;
        const char* title;
        juce::String message;
        int answer;
        bool opensLibraryPage;
    };

    // The last two rows differ only in the answer: 2 leaves the website closed, 1 opens the
    // library page.
    const Case cases[] = {
        { "JAVA_HOME", home.GetFolder().getFullPathName(), 1, "JVM_OPEN_FAILED", "Module Host Failed To Open",
          "The Module Host failed to open." + restart, 1, false },
        { "KORVALE_DATA_DIR", emptyData.getFullPathName(), 5, "COMMON_LIBRARY_OPEN_FAILED",
          "Common Interface Failed To Open", "The Common Interface failed to open." + restart, 1, false },
        { "KORVALE_DATA_DIR", wrongVersion.getFullPathName(), 6, "COMMON_LIBRARY_VERSION_WRONG",
          "Common Interface Version Incorrect",
          "The Common Interface version is not correct.  Please reinstall Module Designer.  "
          "Would you like to go to the website to download the latest version?",
          2, false },
        { "KORVALE_DATA_DIR", wrongVersion.getFullPathName(), 6, "COMMON_LIBRARY_VERSION_WRONG",
          "Common Interface Version Incorrect",
          "The Common Interface version is not correct.  Please reinstall Module Designer.  "
          "Would you like to go to the website to download the latest version?",
          1, true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name + juce::String (" answered ") + juce::String (c.answer));
        responder.Clear();
        openedUrls.clear();
        // Queued before the interface is built, because the box is requested and answered inside
        // the constructor.
        responder.PushResult (c.answer);

        {
            // Declared before the designer, so the changed variable stays in force until the
            // designer has been destroyed.
            ScopedEnvironment environment (c.variable, c.value);
            CMainInterface designer ("");

            ASSERT_EQ (responder.GetNumRequests(), 1);
            auto& box = responder.GetLastRequest();
            EXPECT_EQ (box.title, c.title);
            EXPECT_EQ (box.message, c.message);
            EXPECT_EQ (box.icon, DialogLayer::Icon::warning);
            EXPECT_EQ (box.buttons.size(), c.code == 6 ? 2 : 1);

            // The box comes after every other part was built.
            EXPECT_NE (designer.GetKorvaleObjectStuff(), nullptr);
            EXPECT_NE (designer.GetCommandManager(), nullptr);

            if (c.opensLibraryPage)
                EXPECT_EQ (openedUrls, juce::StringArray (KorvaleWeb::GetInstance()->GetBaseAddress() + "/my/library"));
            else
                EXPECT_TRUE (openedUrls.isEmpty());
        }

        auto messages = Messages (DesignerLog());
        auto engineLine =
            messages.indexOf ("Global Java engine initialization = 0, Error Code = " + juce::String (c.code));
        auto reportLine = messages.indexOf ("Java Engine initialization failed, " + juce::String (c.name));
        // indexOf gives -1 for a missing line, so without this check a report line alone would
        // satisfy the order check below.
        EXPECT_GE (engineLine, 0);
        EXPECT_GT (reportLine, engineLine);

        JavaEngine::DeleteInstance();
        KorvaleWeb::DeleteInstance();
    }
}

TEST_F (JavaReportTest, VirtualMachineThatCannotBeCreatedIsReportedWithCode2)
{
    // The virtual machine reads this variable while it is being created and refuses an unknown -XX
    // flag, so its library opens but creation fails.
    ScopedEnvironment toolOptions ("JAVA_TOOL_OPTIONS", "-XX:+NoSuchVirtualMachineFlag");

    {
        CMainInterface designer ("");
        ASSERT_EQ (responder.GetNumRequests(), 1);
        EXPECT_EQ (responder.GetLastRequest().title, "Module Host Failed To Initialize");
        EXPECT_EQ (responder.GetLastRequest().message, "The Module Host failed to initialize." + restart);
    }

    auto messages = Messages (DesignerLog());
    EXPECT_TRUE (messages.contains ("Java Engine initialization failed, JVM_INIT_FAILED"));
    EXPECT_TRUE (openedUrls.isEmpty());
}
