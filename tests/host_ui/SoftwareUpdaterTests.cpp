/*
 * Checks when SoftwareUpdater finds an update, when it asks the user, and what an answer does.
 * HasUpdate() compares the updater's version with the release build listed in the KorvaleWeb
 * catalog; AskUserIfTheyWantToUpdate() adds a time limit and the user's choice not to be asked,
 * then shows a yes/no box, which a ScriptedResponder answers through the message loop. Yes leads
 * to the download page, caught by a recording opener instead of a browser. The catalog and the
 * opener are static state, so the fixture resets them around each test.
 */
#include "host_ui/SoftwareUpdater.h"
#include "host_ui/WebBrowser.h"
#include "prefs/ServiceSettings.h"
#include "store/KorvaleWeb.h"
#include "support/LogCapture.h"
#include "support/MessagePump.h"
#include "support/ScriptedResponder.h"

#include <gtest/gtest.h>

namespace
{
// The product is worked out in int, where 86,400,000 still fits, and then widened.
constexpr juce::int64 dayMs = 86400 * 1000;
const char* const designerID = "159";

/** An updater whose answers are recorded as they arrive. */
struct RecordingUpdater : SoftwareUpdater
{
    explicit RecordingUpdater (const juce::String& version)
        : SoftwareUpdater (nullptr, nullptr, PRODUCT_MODULE_DESIGNER, version)
    {
    }

    bool OnSafeMsgButtonClicked (juce::String tag, int result) override
    {
        answers.add (result);
        return SoftwareUpdater::OnSafeMsgButtonClicked (tag, result);
    }

    bool OnDialogClose (juce::String tag) override
    {
        closes.add (tag);
        return SoftwareUpdater::OnDialogClose (tag);
    }

    juce::Array<int> answers;
    juce::StringArray closes;
};

/** A catalog holding the designer's product, a recording opener and a scripted responder. */
class SoftwareUpdaterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KorvaleWeb::DeleteInstance();
        // The opener captures the fixture, so TearDown() has to put it back to null before the
        // fixture goes.
        WebBrowser::SetOpener (
            [this] (const juce::String& url)
            {
                opened.add (url);
                return true;
            });
    }

    void TearDown() override
    {
        WebBrowser::SetOpener (nullptr);
        KorvaleWeb::DeleteInstance();
    }

    // Listing the product again under the same ID makes the newer entry count; the download page
    // test relies on this.
    static void ListDesigner (const juce::String& releaseBuild, const juce::String& downloadURL = {})
    {
        TCatItem item;
        item.productID = designerID;
        item.name = "Korvale Module Designer";
        item.release_build = releaseBuild;
        item.downloadURL = downloadURL;
        KorvaleWeb::GetInstance()->GetCatalog().AddItem (item);
    }

    static juce::String FallbackPage()
    {
        return ServiceSettings::Get (ServiceSettings::makerWebSiteAddressKey) +
               "/products/korvale-module-designer/download";
    }

    ScriptedResponder responder{ true };
    juce::StringArray opened;
};
} // namespace

TEST_F (SoftwareUpdaterTest, ComparesThreeNumbersAndRefusesOtherShapes)
{
    struct Case
    {
        const char* current;
        const char* server;
        bool update;
        bool compared; // both texts had three parts, so a verdict was logged
    };

    // The parts are compared as numbers: 2.10.0 is newer than 2.9.9 because 10 > 9, though as text
    // it would sort lower. Trailing letters are dropped, so "1b" counts as 1, and a part without
    // digits counts as 0, so x.8.0 is older than 2.7.0. A text with two or four parts is refused.
    const Case cases[] = {
        { "2.7.0", "2.7.1", true, true },    { "2.10.0", "2.9.9", false, true }, { "2.7", "2.8.0", false, false },
        { "2.7.0", "3.0", false, false },    { "2.7.0", "2.7.0", false, true },  { "2.7.9", "2.8.0", true, true },
        { "2.7.0", "2.7.1b", true, true },   { "2.7.0", "x.8.0", false, true },  { "2.7.0", "2.7.0.1", false, false },
        { "1.99.99", "10.0.0", true, true },
    };

    for (auto& c : cases)
    {
        // A new catalog for each row keeps the previous row's release build out of the comparison.
        KorvaleWeb::DeleteInstance();
        ListDesigner (c.server);
        RecordingUpdater updater (c.current);
        LogCapture log;

        EXPECT_EQ (updater.HasUpdate(), c.update) << c.current << " vs " << c.server;
        EXPECT_TRUE (log.Contains (juce::String ("Check for update:  current version = ") + c.current +
                                   " Server version = " + c.server));

        const bool saidAvailable = log.Contains ("An update to Korvale Modular is available!");
        const bool saidUpToDate = log.Contains ("Korvale Modular is up to date.");
        // A refused shape logs neither verdict, only the line with both versions.
        EXPECT_EQ (saidAvailable, c.compared && c.update) << c.current << " vs " << c.server;
        EXPECT_EQ (saidUpToDate, c.compared && ! c.update) << c.current << " vs " << c.server;
    }
}

TEST_F (SoftwareUpdaterTest, NoUpdateWithoutAListedReleaseBuild)
{
    RecordingUpdater updater ("2.7.0");
    LogCapture log;
    EXPECT_FALSE (updater.HasUpdate()) << "catalog not loaded";

    ListDesigner ("");
    EXPECT_FALSE (updater.HasUpdate()) << "empty release build";
    // Nothing is logged in either case, not even the line with the versions, because there is no
    // server version to compare.
    EXPECT_TRUE (log.GetLines().isEmpty());

    updater.AskUserIfTheyWantToUpdate();
    EXPECT_EQ (responder.GetNumRequests(), 0);
}

TEST_F (SoftwareUpdaterTest, AsksOnlyAfterMoreThanSixDays)
{
    ListDesigner ("2.7.1");
    RecordingUpdater updater ("2.7.0");
    const juce::int64 asked = 1'800'000'000'000;
    // Exactly 6 * 86,400,000 = 518,400,000 ms since the last question. The limit has to be
    // exceeded, so nothing is asked now, but one millisecond later it is.
    juce::int64 now = asked + 6 * dayMs;
    // now is captured by reference, so the additions below move the updater's clock.
    updater.mClock = [&now] { return now; };
    updater.mLastUpdateAsk = asked;

    updater.AskUserIfTheyWantToUpdate();
    EXPECT_EQ (responder.GetNumRequests(), 0) << "six days exactly";
    EXPECT_EQ (updater.mLastUpdateAsk, asked);

    now += 1;
    updater.AskUserIfTheyWantToUpdate();
    ASSERT_EQ (responder.GetNumRequests(), 1) << "six days and a millisecond";
    // The time is stored when the question goes up, not when it is answered: no answer has been
    // waited for yet.
    EXPECT_EQ (updater.mLastUpdateAsk, now);

    const auto& request = responder.GetLastRequest();
    EXPECT_EQ (request.tag, "update");
    EXPECT_EQ (request.title, "An Update Is Available!");
    EXPECT_EQ (request.message,
               "A new update of Korvale Module Designer is available. Would you like to download the update?");
    EXPECT_EQ (request.buttons, juce::StringArray ({ "Yes", "No" }));
    EXPECT_EQ (request.icon, DialogLayer::Icon::question);
    EXPECT_TRUE (updater.mMsgBox.mToggle.isVisible());
    EXPECT_EQ (updater.mMsgBox.mToggle.getButtonText(), "Do not ask to update again");
    EXPECT_EQ (updater.mMsgBox.mDefaultComponent, updater.mMsgBox.mButtons[0]) << "focus on Yes";

    // Just asked: not again until six more days have passed.
    now += dayMs;
    updater.AskUserIfTheyWantToUpdate();
    EXPECT_EQ (responder.GetNumRequests(), 1);

    updater.mAllowAskDialog = false;
    // Eight days since the last question, 1 + 7, so the time limit has passed and only the switch
    // holds the question back.
    now += 7 * dayMs;
    updater.AskUserIfTheyWantToUpdate();
    EXPECT_EQ (responder.GetNumRequests(), 1) << "asking switched off";
}

TEST_F (SoftwareUpdaterTest, TickBoxStopsFutureQuestionsWhicheverAnswer)
{
    struct Case
    {
        bool ticked;
        const char* button;
        bool allowAfter;
        bool opensBrowser;
    };

    const Case cases[] = {
        { true, "No", false, false },
        { true, "Yes", false, true },
        { false, "No", true, false },
        { false, "Yes", true, true },
    };

    ListDesigner ("2.7.1", "https://downloads.example.test/designer-2.7.1");

    for (auto& c : cases)
    {
        opened.clear();
        // A new updater for each case, so neither the time of asking nor the switch carries over.
        RecordingUpdater updater ("2.7.0");
        responder.PushButton (c.button);
        updater.AskUserIfTheyWantToUpdate();

        // The user ticks the box while the question is up.
        updater.mMsgBox.mToggle.setToggleState (c.ticked, juce::dontSendNotification);
        // The answer, though scripted earlier, is delivered only once the message loop runs here,
        // so a tick made after the question went up still counts.
        ASSERT_TRUE (PumpUntil ([&] { return ! updater.answers.isEmpty(); })) << c.button;

        // The tick alone decides about later questions, the button alone about the browser.
        EXPECT_EQ (updater.mAllowAskDialog, c.allowAfter) << c.button << " ticked " << c.ticked;
        EXPECT_EQ (opened, c.opensBrowser ? juce::StringArray ("https://downloads.example.test/designer-2.7.1")
                                          : juce::StringArray())
            << c.button;
    }
}

TEST_F (SoftwareUpdaterTest, ClosingTheQuestionChangesNothing)
{
    ListDesigner ("2.7.1");
    RecordingUpdater updater ("2.7.0");
    responder.PushClose();
    updater.AskUserIfTheyWantToUpdate();
    // The tick takes effect only together with a button's answer, so after a close asking stays
    // allowed.
    updater.mMsgBox.mToggle.setToggleState (true, juce::dontSendNotification);

    ASSERT_TRUE (PumpUntil ([&] { return ! updater.closes.isEmpty(); }));

    EXPECT_TRUE (updater.answers.isEmpty());
    EXPECT_TRUE (updater.mAllowAskDialog);
    EXPECT_TRUE (opened.isEmpty());
}

TEST_F (SoftwareUpdaterTest, DownloadPageFallsBackToTheMakersProductPage)
{
    // Four calls, four pages: no catalog entry, an empty address and a file: address lead to the
    // fallback, and only the https address is opened as listed.
    RecordingUpdater updater ("2.7.0");
    updater.DownloadInstallerInWebBrowser();
    ListDesigner ("2.7.1", "");
    updater.DownloadInstallerInWebBrowser();
    ListDesigner ("2.7.1", "https://downloads.example.test/d");
    updater.DownloadInstallerInWebBrowser();
    ListDesigner ("2.7.1", "file:///etc/passwd");
    updater.DownloadInstallerInWebBrowser();

    ASSERT_TRUE (FallbackPage().startsWith ("https://"));
    EXPECT_EQ (opened,
               juce::StringArray (FallbackPage(), FallbackPage(), "https://downloads.example.test/d", FallbackPage()));
}

TEST_F (SoftwareUpdaterTest, SettingsRoundTripThroughThePropertiesFile)
{
    juce::TemporaryFile file (".settings");
    juce::PropertiesFile::Options options;
    // Keeps the properties in memory, so nothing is written to the file.
    options.doNotSave = true;
    juce::PropertiesFile props (file.getFile(), options);

    RecordingUpdater fresh ("2.7.0");
    // Both start unlike their defaults, so the checks show that loading sets them even when the
    // keys are missing.
    fresh.mLastUpdateAsk = 99;
    fresh.mAllowAskDialog = false;
    fresh.LoadAppProps (&props);
    EXPECT_EQ (fresh.mLastUpdateAsk, 0) << "missing: the first check may ask at once";
    EXPECT_TRUE (fresh.mAllowAskDialog);

    props.setValue (SoftwareUpdater::lastUpdateAskKey, "not a time");
    fresh.LoadAppProps (&props);
    EXPECT_EQ (fresh.mLastUpdateAsk, 0);

    RecordingUpdater saver ("2.7.0");
    saver.mLastUpdateAsk = 1'800'000'123'456;
    saver.mAllowAskDialog = false;
    saver.SaveAppProps (&props);

    const auto written = props.getValue (SoftwareUpdater::lastUpdateAskKey);
    EXPECT_FALSE (written.containsAnyOf ("-:")) << written;

    RecordingUpdater loader ("2.7.0");
    loader.LoadAppProps (&props);
    // The last digits, 456, are milliseconds and must survive the trip too.
    EXPECT_EQ (loader.mLastUpdateAsk, saver.mLastUpdateAsk);
    EXPECT_FALSE (loader.mAllowAskDialog);
}
