// The update check as a user meets it: the designer asks the store (a stand-in on this machine)
// for its catalog while the window is in use, and the question about a newer build comes up in
// the window when the answer arrives.
#include "MainWindowDesktopFixture.h"
#include "app/MainInterfaceShared.h"
#include "host_ui/WebBrowser.h"
#include "prefs/PlatformPaths.h"
#include "support/PrivateDesktop.h"
#include "support/ScreenTargets.h"
#include "support/StandInHttpServer.h"

#include <X11/keysym.h>

namespace
{
const char* const productsPath = "/api/products";
const char* const downloadPage = "https://downloads.example.test/module-designer-2.7.1";

/** The real main window of a designer logged in to a stand-in store that lists a newer build and
    keeps its answer until the test releases it. The browser opener records the addresses. */
class MainWindowUpdateDesktopTest : public MainWindowDesktopTest
{
protected:
    void SetUp() override
    {
        auto error = PrivateDesktop::Start();
        ASSERT_TRUE (error.isEmpty()) << error;

        server.Hold (productsPath);
        server.SetAnswer (productsPath,
                          { 200, juce::String (R"({ "meta": { "current_page": 1, "last_page": 1 }, "data": [
                                { "id": 159, "name": "Korvale Module Designer", "type": "software",
                                  "download_url": ")") +
                                     downloadPage + R"(", "settings": { "release_build": "2.7.1" } } ] })" });

        KorvaleWeb::DeleteInstance();
        KorvaleWeb::GetInstance()->storeBaseAddress = server.GetBaseAddress();
        WriteStoredLogin();

        WebBrowser::SetOpener (
            [this] (const juce::String& url)
            {
                opened.add (url);
                return true;
            });

        window = std::make_unique<CMainWindow> ("Korvale Module Designer", "");
        mi = window->GetMainInterface();
    }

    void TearDown() override
    {
        server.Release (productsPath);
        MainWindowDesktopTest::TearDown();
        WebBrowser::SetOpener (nullptr);
        KorvaleWeb::DeleteInstance();
    }

    /** The designer's settings file holds an access token, as after a login. */
    static void WriteStoredLogin()
    {
        auto file = PlatformPaths::GetUserApplicationDataFolder()
                        .getChildFile (mainInterface::applicationName)
                        .getChildFile (juce::String (mainInterface::applicationName) + ".settings");
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        juce::PropertiesFile::Options options;
        juce::PropertiesFile settings (file, options);
        settings.setValue ("accesstoken", "token-1");
        ASSERT_TRUE (settings.saveIfNeeded());
    }

    /** Whether the designer has asked the stand-in for page 1 of the catalog. Any thread. */
    bool CatalogAsked() const
    {
        auto requests = server.GetRequests();
        return ! requests.empty() && requests[0].target.endsWith ("&page=1") &&
               requests[0].headers["authorization"] == "Bearer token-1";
    }

    StandInHttpServer server;
    juce::StringArray opened; // message thread
};
} // namespace

TEST_F (MainWindowUpdateDesktopTest, YesInTheUpdateQuestionOpensTheDownloadPage)
{
    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });
            user.Require (server.WaitForRequests (productsPath, 1), "the designer never asked the store");
            user.Require (CatalogAsked(), "the catalog request lacks its page or the stored login");
            server.Release (productsPath);

            user.WaitFor ("the update question's Yes", [] { return ScreenTargets::DialogButton ("Yes"); });
            user.ClickDialogButton ("Yes");
            user.WaitUntil ("the download page opened", [&] { return opened == juce::StringArray (downloadPage); });
            user.Require (user.OnMessageThread ([&] { return mi->GetSoftwareUpdater()->mAllowAskDialog; }),
                          "the question stopped asking without its tick box");
        });
}

TEST_F (MainWindowUpdateDesktopTest, TheWindowAnswersWhileTheStoreKeepsItsAnswer)
{
    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });
            user.Require (server.WaitForRequests (productsPath, 1), "the designer never asked the store");

            // The store has not answered: the menus open and close as ever.
            user.OpenMenuBarMenu (*window, juce::translate ("File"));
            user.WaitFor ("the File menu", [] { return ScreenTargets::OpenPopupMenu(); });
            user.PressKey (XK_Escape);
            user.WaitUntil ("the File menu closed", [] { return ScreenTargets::OpenPopupMenu().isEmpty(); });
            user.Require (user.OnMessageThread ([] { return ScreenTargets::DialogButton ("Yes").isEmpty(); }),
                          "the question came before the store answered");

            server.Release (productsPath);

            // Ticked "Do not ask to update again", then No: no browser, and no question again.
            user.WaitFor ("the update question's Yes", [] { return ScreenTargets::DialogButton ("Yes"); });
            auto tick = user.WaitFor ("the tick box",
                                      [&]
                                      {
                                          auto& toggle = mi->GetSoftwareUpdater()->mMsgBox.mToggle;
                                          return toggle.isShowing() ? toggle.getScreenBounds() : juce::Rectangle<int>();
                                      });
            user.Click ({ tick.getX() + 10, tick.getCentreY() });
            user.WaitUntil ("the tick box ticked",
                            [&] { return mi->GetSoftwareUpdater()->mMsgBox.mToggle.getToggleState(); });
            user.ClickDialogButton ("No");
            user.WaitUntil ("asking switched off", [&] { return ! mi->GetSoftwareUpdater()->mAllowAskDialog; });
            user.Require (user.OnMessageThread ([&] { return opened.isEmpty(); }), "No opened the browser");
        });
}
