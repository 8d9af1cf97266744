// Test Mode through the real designer's command table: save, javac, jar, the package in the test
// cabinet beside the test-signal module, and Stop back to the design view.
#include "MainInterfaceTestTools.h"
#include "MenuTestTools.h"
#include "app/MainWindow.h"
#include "assets/TempoEditorDlg.h"
#include "build_run/TestModeModule.h"
#include "build_run/testSignalsModule.h"
#include "debugger/OutputPane.h"
#include "document/EditableModule.h"
#include "patch/Cabinet.h"
#include "support/LogCapture.h"
#include "support/MessagePump.h"

namespace
{
class TestModeTest : public MainInterfaceTest
{
protected:
    bool Invoke (int id) { return mi->invoke (juce::ApplicationCommandTarget::InvocationInfo (id), false); }

    /** The Build menu's run item: the test-mode item, or the stop item while a run is under way. */
    MenuEntry RunItem()
    {
        auto build = window->GetMenuBarModel()->getMenuForIndex (2, {});
        auto entry = FindEntry (build, CommandIDs::testMode);
        return entry.id != 0 ? entry : FindEntry (build, CommandIDs::stop);
    }

    bool WaitForCompiler()
    {
        return PumpUntil ([this] { return mi->javacVersion.isNotEmpty(); }, 60000);
    }

    bool WaitWhileBuilding()
    {
        return PumpUntil ([this] { return mi->GetBuildAndRunState() != 0; }, 120000);
    }

    /** Whether the module is one of the test cabinet's modules. */
    bool InTestCabinet (Module* module)
    {
        auto* cabinet = mi->GetDesignPane()->GetTestCabinet();
        return module != nullptr && cabinet != nullptr && cabinet->GetModule (module->serialID) == module;
    }

    // The module under test made the rack's Java twin: the window goes while the engine is there.
    void TearDown() override
    {
        window.reset();
        MainInterfaceTest::TearDown();
    }

    std::unique_ptr<CMainWindow> window = std::make_unique<CMainWindow> ("Korvale Module Designer", "");
    CMainInterface* mi = window->GetMainInterface();
};
} // namespace

TEST_F (TestModeTest, RunsTheBuiltModuleBesideTheTestSignalsAndStopReturnsToDesign)
{
    ASSERT_TRUE (WaitForCompiler());
    auto* pane = mi->GetDesignPane();
    auto* document = mi->GetModule();
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (RunItem().text, juce::translate ("menu:test mode"));

    // A project without a file: the question comes once; "no" still builds.
    responder.PushButton (juce::translate ("no"));
    ASSERT_TRUE (Invoke (CommandIDs::testMode));
    EXPECT_EQ (responder.GetNumRequests(), 1);
    EXPECT_EQ (responder.GetLastRequest().title, juce::translate ("compile save title"));
    EXPECT_EQ (mi->GetBuildAndRunState(), 0);
    EXPECT_EQ (RunItem().text, juce::translate ("menu:building"));
    EXPECT_FALSE (RunItem().enabled);

    // A second request while building is ignored.
    Invoke (CommandIDs::testMode);
    EXPECT_EQ (mi->GetBuildAndRunState(), 0);

    ASSERT_TRUE (WaitWhileBuilding());
    ASSERT_EQ (mi->GetBuildAndRunState(), 1) << mi->GetOutputPane()->GetOutputLines().joinIntoString ("\n");
    EXPECT_EQ (RunItem().id, (int) CommandIDs::stop);
    EXPECT_EQ (RunItem().text, juce::translate ("menu:stop running"));
    EXPECT_TRUE (mi->GetTestModulePackageFile().existsAsFile());

    // The module under test at x 172, right of the test-signal module at 0; the document is out.
    auto* underTest = dynamic_cast<CTestModeModule*> (pane->GetTestModeModule());
    auto* signals = pane->GetCurrentTestSignalsModule();
    ASSERT_NE (underTest, nullptr);
    ASSERT_NE (signals, nullptr);
    EXPECT_TRUE (underTest->IsLoaded());
    EXPECT_EQ (underTest->moduleID, document->GetTestModeModuleID());
    EXPECT_TRUE (InTestCabinet (underTest));
    EXPECT_TRUE (InTestCabinet (signals));
    EXPECT_FALSE (InTestCabinet (document));
    EXPECT_EQ (signals->getX(), 0);
    EXPECT_EQ (underTest->getX(), CTestSignalsModule::panelWidth);
    EXPECT_TRUE (document->IsInTestMode());

    // Stop: back to the document, whose controls are editable again.
    ASSERT_TRUE (Invoke (CommandIDs::stop));
    EXPECT_EQ (mi->GetBuildAndRunState(), 2);
    EXPECT_EQ (pane->GetTestModeModule(), nullptr);
    EXPECT_TRUE (InTestCabinet (document));
    EXPECT_FALSE (InTestCabinet (signals));
    EXPECT_FALSE (document->IsInTestMode());
    EXPECT_EQ (RunItem().text, juce::translate ("menu:test mode"));
    EXPECT_TRUE (RunItem().enabled);

    // The run's positions are kept for the next one.
    EXPECT_EQ (mi->GetTestModeSettings()->testModuleXPosition, CTestSignalsModule::panelWidth);
    EXPECT_EQ (mi->GetTestModeSettings()->testSignalsModuleXPosition, 0);

    // The question is not asked again; the next request builds and runs again.
    ASSERT_TRUE (Invoke (CommandIDs::testMode));
    EXPECT_EQ (responder.GetNumRequests(), 1);
    ASSERT_TRUE (WaitWhileBuilding());
    EXPECT_EQ (mi->GetBuildAndRunState(), 1);
    ASSERT_TRUE (Invoke (CommandIDs::testMode));
    EXPECT_EQ (mi->GetBuildAndRunState(), 2);
}

TEST_F (TestModeTest, ACompileErrorReturnsToIdleWithTheDocumentShown)
{
    ASSERT_TRUE (WaitForCompiler());
    AddToSourceBlock (*mi, "public void Initialize()", "      int broken = ;");
    responder.PushButton (juce::translate ("no"));

    ASSERT_TRUE (Invoke (CommandIDs::testMode));
    ASSERT_TRUE (WaitWhileBuilding());
    EXPECT_EQ (mi->GetBuildAndRunState(), 2);
    EXPECT_EQ (mi->GetDesignPane()->GetTestModeModule(), nullptr);
    EXPECT_TRUE (InTestCabinet (mi->GetModule()));
    EXPECT_EQ (RunItem().text, juce::translate ("menu:test mode"));
}

TEST_F (TestModeTest, AProjectWithAFileIsSavedWithoutAQuestionAtEveryRequest)
{
    ASSERT_TRUE (WaitForCompiler());
    auto project = home.GetFolder().getChildFile ("projects/Run.kmod");
    project.getParentDirectory().createDirectory();
    responder.PushFiles ({ project });
    ASSERT_TRUE (Invoke (CommandIDs::saveAs));
    ASSERT_TRUE (project.existsAsFile());
    const auto requests = responder.GetNumRequests();

    // Written again, unchanged as the project is.
    const auto old = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    ASSERT_TRUE (project.setLastModificationTime (old));
    ASSERT_TRUE (Invoke (CommandIDs::testMode));
    EXPECT_EQ (responder.GetNumRequests(), requests);
    EXPECT_GT (project.getLastModificationTime(), old);
    ASSERT_TRUE (WaitWhileBuilding());
    ASSERT_EQ (mi->GetBuildAndRunState(), 1);

    // Stopping saves the project again with the run's set-up in it.
    ASSERT_TRUE (Invoke (CommandIDs::stop));
    EXPECT_FALSE (mi->IsProjectDirty());
    EXPECT_TRUE (mi->ProjectHasTestModeSettings());
}

namespace
{
/** A fixture whose designer is already running its module in test mode. */
class RunningTestModeTest : public TestModeTest
{
protected:
    void SetUp() override
    {
        TestModeTest::SetUp();
        ASSERT_TRUE (WaitForCompiler());
        responder.PushButton (juce::translate ("no"));
        ASSERT_TRUE (Invoke (CommandIDs::testMode));
        ASSERT_TRUE (WaitWhileBuilding());
        ASSERT_EQ (mi->GetBuildAndRunState(), 1);
        ASSERT_NE (mi->GetDesignPane()->GetTestModeModule(), nullptr);
        responder.Clear();
    }
};
} // namespace

TEST_F (RunningTestModeTest, TheTempoWindowTakesOnlyTempiFromFortyToTwoHundredForty)
{
    // The Build menu offers the window while the module runs.
    EXPECT_TRUE (FindEntry (window->GetMenuBarModel()->getMenuForIndex (2, {}), CommandIDs::tempo).enabled);
    ASSERT_TRUE (Invoke (CommandIDs::tempo));
    auto* dialog = mi->GetTempoEditor();
    ASSERT_NE (dialog, nullptr);
    ASSERT_NE (mi->GetTempoWindow(), nullptr);
    EXPECT_TRUE (mi->GetTempoWindow()->isVisible());
    EXPECT_EQ (mi->GetTempoWindow()->getWidth(), TempoEditorDlg::dialogWidth);
    EXPECT_EQ (dialog->tempoField->getText(), "120");

    // What Return does with each typed text: the tempo after it and the field's text.
    struct Case
    {
        const char* typed;
        double tempo;
        const char* shown;
    };
    const Case cases[] = {
        { "240", 240.0, "240" }, { "240.5", 240.0, "240" },  { "40", 40.0, "40" },
        { "39.9", 40.0, "40" },  { "abc", 40.0, "40" },      { "-60", 40.0, "40" },
        { "1e2", 100.0, "1e2" }, { "95.50", 95.5, "95.50" }, { "", 95.5, "95.5" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        dialog->tempoField->setText (c.typed, false);
        dialog->textEditorReturnKeyPressed (*dialog->tempoField);
        EXPECT_EQ (mi->GetTempo(), c.tempo);
        EXPECT_EQ (mi->GetTestModeSettings()->tempo, c.tempo);
        EXPECT_EQ (dialog->tempoField->getText(), juce::String (c.shown));
        EXPECT_EQ (dialog->tempoKnob->getValue(), c.tempo);
    }

    // The knob rewrites the field in the plain number form; its ends are the window's limits.
    dialog->tempoKnob->setValue (150.0, juce::sendNotificationSync);
    EXPECT_EQ (mi->GetTempo(), 150.0);
    EXPECT_EQ (dialog->tempoField->getText(), "150");
    EXPECT_EQ (dialog->tempoKnob->getMinimum(), 40.0);
    EXPECT_EQ (dialog->tempoKnob->getMaximum(), 240.0);
    EXPECT_NEAR (dialog->tempoKnob->proportionOfLengthToValue (0.5), 120.0, 1.0e-6);

    // Closing hides the same window; reopening shows it again as it was left.
    auto* tempoWindow = mi->GetTempoWindow();
    tempoWindow->closeButtonPressed();
    EXPECT_FALSE (tempoWindow->isVisible());
    ASSERT_TRUE (Invoke (CommandIDs::tempo));
    EXPECT_EQ (mi->GetTempoWindow(), tempoWindow);
    EXPECT_TRUE (tempoWindow->isVisible());
    EXPECT_EQ (dialog->tempoField->getText(), "150");

    // Stopping the run hides it; without a run the command is greyed.
    ASSERT_TRUE (Invoke (CommandIDs::stop));
    EXPECT_FALSE (tempoWindow->isVisible());
    juce::ApplicationCommandInfo info (CommandIDs::tempo);
    mi->getCommandInfo (CommandIDs::tempo, info);
    EXPECT_NE (info.flags & juce::ApplicationCommandInfo::isDisabled, 0);
}

TEST_F (RunningTestModeTest, ScreenshotsArePngFilesOfTheModuleAtOneAndTwiceItsSize)
{
    auto* module = mi->GetDesignPane()->GetTestModeModule();
    const int width = module->getWidth(), height = module->getHeight();
    ASSERT_GT (width, 0);
    auto folder = home.GetFolder().getChildFile ("shots");
    ASSERT_TRUE (folder.createDirectory());

    struct Case
    {
        const char* chosen;
        bool highResolution;
        const char* written;
    };
    const Case cases[] = {
        { "plain", false, "plain.png" },
        { "photo.jpg", true, "photo.png" },
        { "Upper.PNG", false, "Upper.PNG" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        responder.PushFiles ({ folder.getChildFile (c.chosen) });
        ASSERT_TRUE (Invoke (c.highResolution ? CommandIDs::screenshotHiRes : CommandIDs::screenshot));
        EXPECT_EQ (responder.GetLastRequest().title, juce::translate ("save screenshot"));
        EXPECT_EQ (responder.GetLastRequest().filePatterns, "*.png");
        EXPECT_TRUE (responder.GetLastRequest().saving);

        auto file = folder.getChildFile (c.written);
        ASSERT_TRUE (file.existsAsFile());
        juce::FileInputStream in (file);
        EXPECT_TRUE (juce::PNGImageFormat().canUnderstand (in));
        auto image = juce::ImageFileFormat::loadFrom (file);
        const int scale = c.highResolution ? 2 : 1;
        EXPECT_EQ (image.getWidth(), width * scale);
        EXPECT_EQ (image.getHeight(), height * scale);
    }

    EXPECT_FALSE (folder.getChildFile ("photo.jpg").exists());
    EXPECT_FALSE (folder.getChildFile ("plain").exists());

    // A cancelled chooser writes nothing; without a run nothing is asked.
    const auto files = folder.getNumberOfChildFiles (juce::File::findFiles);
    responder.Push ({});
    ASSERT_TRUE (Invoke (CommandIDs::screenshot));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), files);

    ASSERT_TRUE (Invoke (CommandIDs::stop));
    const auto requests = responder.GetNumRequests();
    mi->OnScreenshotRequested (true);
    EXPECT_EQ (responder.GetNumRequests(), requests);
}

TEST_F (RunningTestModeTest, TheRunsSetUpIsCapturedWhenItEndsAndAppliedAtTheNextRun)
{
    auto* pane = mi->GetDesignPane();
    Cabinet::MoveModuleToPosition (pane->GetTestModeModule(), 300);
    pane->GetCurrentTestSignalsModule()->SelectInputSource ("squareWaveButton");
    ASSERT_EQ (pane->GetCurrentTestSignalsModule()->GetSelectedInputSource(), "squareWaveButton");

    LogCapture log;
    ASSERT_TRUE (Invoke (CommandIDs::stop));
    auto& record = *mi->GetTestModeSettings();
    EXPECT_EQ (record.testModuleXPosition, 300);
    EXPECT_EQ (record.testSignalsExtraInfo["input source"].toString(), "squareWaveButton");
    EXPECT_GT (record.testModuleState.getNumProperties() + record.testModuleState.getNumChildren(), 0);
    EXPECT_GE (log.IndexOf ("****************** Log Test Mode Settings ****************"), 0);
    EXPECT_GE (log.IndexOf ("testModuleXPosition = 300"), 0);

    ASSERT_TRUE (Invoke (CommandIDs::testMode));
    ASSERT_TRUE (WaitWhileBuilding());
    ASSERT_EQ (mi->GetBuildAndRunState(), 1);
    EXPECT_EQ (pane->GetTestModeModule()->getX(), 300);
    EXPECT_EQ (pane->GetCurrentTestSignalsModule()->GetSelectedInputSource(), "squareWaveButton");
    EXPECT_GE (log.IndexOf ("LaunchTestModeModule: no cable settings"), 0);
}
