/*
 * Drives KorvaleInterface through its public calls: library tab lookup, the global cable colour,
 * message boxes, store pages and the download question. Tests that need no window build the
 * interface with null collaborators where they can, while the InWindowTest ones place it in a real
 * host window. RecordingWindow catches the button callback as text, so a test opens a box, pumps
 * the message loop until an answer arrives and then compares one string.
 */
#include "InWindowFixture.h"
#include "host_ui/KorvaleInterface.h"
#include "patch/CabinetMgr.h"
#include "prefs/KorvalePrefs.h"
#include "store/KorvaleWeb.h"
#include "support/ScriptedResponder.h"
#include "support/TestHome.h"

namespace
{
/** A main window that records the answers of its message box. */
struct RecordingWindow : KorvaleInterface
{
    using KorvaleInterface::KorvaleInterface;

    // Joins tag, result code and user value with spaces, so an empty user value leaves a trailing
    // space, as in "lib 3 ".
    bool OnSafeMsgButtonClicked (juce::String tag, int result) override
    {
        answers.add (tag + " " + juce::String (result) + " " + GetMsgBox().mUserValue.toString());
        return true;
    }

    juce::StringArray answers;
};

TCatItem MakeItem (const juce::String& id, const juce::String& name, const juce::String& type)
{
    TCatItem item;
    item.productID = id;
    item.name = name;
    item.productType = type;
    return item;
}

juce::StringArray NamesOf (const CookieCrumb& trail)
{
    juce::StringArray names;

    for (auto& crumb : trail.crumbs)
        names.add (crumb.name);

    return names;
}
} // namespace

TEST_F (KorvaleTest, AskingBeforeDownloadsNeedsNoWindow)
{
    // Both singletons must be absent at the start, or the checks below would not show that the
    // static call creates them.
    ASSERT_EQ (KorvalePrefs::mInstance, nullptr);
    ASSERT_EQ (KorvaleWeb::mInstance, nullptr);

    KorvaleInterface::SetShouldAskUserBeforeDownloadingModules (true);
    ASSERT_NE (KorvalePrefs::mInstance, nullptr);
    ASSERT_NE (KorvaleWeb::mInstance, nullptr);
    EXPECT_TRUE (KorvalePrefs::mInstance->settings.bAskToUpdateModules);
    EXPECT_TRUE (KorvaleWeb::mInstance->GetCatalog().GetAskBeforeDownloading());

    KorvaleInterface::SetShouldAskUserBeforeDownloadingModules (false);
    EXPECT_FALSE (KorvalePrefs::mInstance->settings.bAskToUpdateModules);
    EXPECT_FALSE (KorvaleWeb::mInstance->GetCatalog().GetAskBeforeDownloading());

    // The singletons outlive the test body, so they are removed here to give later tests the same
    // empty start.
    KorvalePrefs::DeleteInstance();
    KorvaleWeb::DeleteInstance();
}

TEST (KorvaleInterface, LibraryTabsByType)
{
    KorvLibrary library (nullptr);
    juce::OwnedArray<juce::Component> views;

    for (int i = 0; i < 5; ++i)
    {
        // The array owns the views; the false passed to addTab keeps the tabbed component from
        // deleting them as well.
        auto* view = views.add (new juce::Component ("view " + juce::String (i)));
        library.GetTabbedComponent().addTab ("Tab " + juce::String (i), juce::Colours::grey, view, false);
    }

    KorvaleInterface window (nullptr, nullptr, &library);
    // Type 0 is the fifth tab, while types 1 and 2 are the first and second; 3 and -1 give null.
    EXPECT_EQ (window.GetLibraryTab (0), views[4]);
    EXPECT_EQ (window.GetLibraryTab (1), views[0]);
    EXPECT_EQ (window.GetLibraryTab (2), views[1]);
    EXPECT_EQ (window.GetLibraryTab (3), nullptr);
    EXPECT_EQ (window.GetLibraryTab (-1), nullptr);

    views.remove (1);
    EXPECT_EQ (window.GetLibraryTab (2), nullptr); // the view is gone

    // The fifth view itself is still alive, so the null comes from the missing tab.
    library.GetTabbedComponent().removeTab (4);
    EXPECT_EQ (window.GetLibraryTab (0), nullptr); // no fifth tab

    KorvaleInterface noLibrary (nullptr, nullptr, nullptr);
    EXPECT_EQ (noLibrary.GetLibraryTab (1), nullptr);
}

TEST (KorvaleInterface, GlobalCableColourReachesTheCableManagerAndSwatch)
{
    CabinetMgr cabinets (nullptr, false);
    CustomToolbarColorPicker swatch;
    KorvaleInterface window (nullptr, &cabinets, nullptr);
    auto* cables = cabinets.GetCableMgr();

    window.SetGlobalCableColour (juce::Colour (0xFF123456), false);
    EXPECT_EQ (cables->globalCableColor.getARGB(), 0xFF123456u);
    EXPECT_FALSE (cables->bRandomColor);
    EXPECT_EQ (cables->CableColor().getARGB(), 0xFF123456u);
    // The settings pair is written only in a stand-alone application, so this has to hold before
    // the next two checks mean something.
    ASSERT_TRUE (juce::JUCEApplicationBase::isStandaloneApp());
    EXPECT_EQ (cables->settings.cableColor.getARGB(), 0xFF123456u);
    EXPECT_FALSE (cables->settings.bRandomCableColor);

    // Outside a stand-alone application the settings pair stays; the swatch follows.
    window.mCablePicker = &swatch;
    // JUCE takes a process without a createInstance function for a plug-in. The pointer is global,
    // so it is put back right after the call.
    auto createInstance = juce::JUCEApplicationBase::createInstance;
    juce::JUCEApplicationBase::createInstance = nullptr;
    window.SetGlobalCableColour (juce::Colour (0xFF00FF00), true);
    juce::JUCEApplicationBase::createInstance = createInstance;

    EXPECT_TRUE (cables->bRandomColor);
    EXPECT_EQ (cables->settings.cableColor.getARGB(), 0xFF123456u);
    EXPECT_EQ (swatch.colour.getARGB(), 0xFF00FF00u);
    EXPECT_TRUE (swatch.bRandom);
}

TEST (KorvaleInterface, MessageBoxCarriesTheUserValue)
{
    ScriptedResponder responder (true);
    RecordingWindow window (nullptr, nullptr, nullptr);

    // The answer is queued before the box opens, since the responder replies in place of a user.
    responder.PushButton ("OK");
    window.DoMsgBox ("modBox", "Module", "Hello.", SafeMsgDialog::InfoIcon, false, "42");
    EXPECT_EQ (responder.GetLastRequest().buttons, juce::StringArray ({ "OK" }));
    ASSERT_TRUE (PumpUntil ([&] { return window.answers.size() == 1; }));
    // OK reports 1 here, whereas Yes in the next box reports 3.
    EXPECT_EQ (window.answers[0], "modBox 1 42");
    EXPECT_TRUE (window.GetMsgBox().mUserValue.isString());

    responder.PushButton ("Yes");
    window.DoMsgBox ("lib", "Library", "Remove it?", SafeMsgDialog::QuestionIcon, true, "");
    EXPECT_EQ (responder.GetLastRequest().buttons, juce::StringArray ({ "Yes", "No" }));
    ASSERT_TRUE (PumpUntil ([&] { return window.answers.size() == 2; }));
    EXPECT_EQ (window.answers[1], "lib 3 ");
}

TEST_F (InWindowTest, StorePagesOpenNowOrLater)
{
    KorvaleInterface window (nullptr, nullptr, nullptr);
    host->addAndMakeVisible (window);
    window.setBounds (host->getLocalBounds());

    auto delay = MakeItem ("12", "Delay", "modules");
    auto pads = MakeItem ("40", "Pads", "presets");
    auto bundle = MakeItem ("7", "Bundle", "bundles");

    window.ShowActionWindow (delay, nullptr, false);
    ASSERT_NE (window.GetModulePage(), nullptr);
    EXPECT_EQ (window.GetPresetPage(), nullptr);
    // Without a trail the page starts one from the item itself.
    EXPECT_EQ (NamesOf (*window.GetModulePage()->GetCrumbTrail()), juce::StringArray ({ "Delay" }));
    ASSERT_NE (window.GetModulePage()->GetDialog(), nullptr);
    EXPECT_EQ (window.GetModulePage()->GetDialog()->GetTag(), "actionDlg");
    EXPECT_EQ (window.GetModulePage()->GetDialog()->GetHost(), &window);
    EXPECT_TRUE (window.GetModulePage()->isShowing());

    CookieCrumb trail (bundle);
    trail.crumbs.add (pads);
    window.ShowActionWindow (pads, &trail, false);
    // Opening the preset page closes the module page.
    EXPECT_EQ (window.GetModulePage(), nullptr);
    ASSERT_NE (window.GetPresetPage(), nullptr);
    EXPECT_EQ (NamesOf (*window.GetPresetPage()->GetCrumbTrail()), juce::StringArray ({ "Bundle", "Pads" }));
    // The page works on its own copy, so emptying the caller's trail leaves its two crumbs.
    trail.crumbs.clear();
    EXPECT_EQ (window.GetPresetPage()->GetCrumbTrail()->crumbs.size(), 2);

    // Deferred: the trail is kept, a call without one leaves it, the page opens later.
    CookieCrumb deferredTrail (bundle);
    window.ShowActionWindow (pads, &deferredTrail, true);
    // The second call replaces the pending item, so Pads is not opened; the page on show stays
    // until the message loop runs.
    window.ShowActionWindow (delay, nullptr, true);
    EXPECT_TRUE (window.IsActionPending());
    EXPECT_EQ (window.GetPendingItem().name, "Delay");
    EXPECT_EQ (NamesOf (*window.GetCrumbs()), juce::StringArray ({ "Bundle" }));
    EXPECT_NE (window.GetPresetPage(), nullptr);

    ASSERT_TRUE (WaitFor ([&] { return ! window.IsActionPending(); }));
    ASSERT_NE (window.GetModulePage(), nullptr);
    EXPECT_EQ (window.GetModulePage()->GetItem().name, "Delay");
    // The kept trail wins over the item: the crumbs read Bundle, not Delay as in the immediate
    // case.
    EXPECT_EQ (NamesOf (*window.GetModulePage()->GetCrumbTrail()), juce::StringArray ({ "Bundle" }));
}

TEST_F (InWindowTest, DownloadQuestionIsAskedOnce)
{
    RecordingWindow window (nullptr, nullptr, nullptr);
    host->addAndMakeVisible (window);
    window.setBounds (host->getLocalBounds());
    auto& box = window.GetMsgBox();

    window.DoAskToDownloadModulesDialog (1);
    ASSERT_NE (box.GetDialog(), nullptr);
    EXPECT_EQ (box.GetDialog()->GetTitle(), "Download Update?");
    EXPECT_EQ (box.mMessage.getText(), "There is an update to a module.  Would you like to download it?");
    EXPECT_EQ (box.GetDialog()->GetTag(), "askToDownloadModule");

    // While it is up a second question is dropped.
    auto* frame = box.GetDialog();
    window.DoAskToDownloadModulesDialog (3);
    // The same frame and the singular text show that the count of 3 changed nothing.
    EXPECT_EQ (box.GetDialog(), frame);
    EXPECT_EQ (box.mMessage.getText(), "There is an update to a module.  Would you like to download it?");

    // The key goes to the host window, and Y answers the box with result 3; N below gives 2.
    PressKey ('y');
    ASSERT_TRUE (WaitFor ([&] { return window.answers.size() == 1; }));
    EXPECT_EQ (window.answers[0], "askToDownloadModule 3 ");

    // Once answered, the question can come up again, and a count of 2 selects the plural title and
    // text.
    window.DoAskToDownloadModulesDialog (2);
    EXPECT_EQ (box.GetDialog()->GetTitle(), "Download Updates?");
    EXPECT_EQ (box.mMessage.getText(), "There are updates to your modules.  Would you like to download them?");
    PressKey ('n');
    ASSERT_TRUE (WaitFor ([&] { return window.answers.size() == 2; }));
    EXPECT_EQ (window.answers[1], "askToDownloadModule 2 ");
}
