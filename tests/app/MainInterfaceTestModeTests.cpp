// Test Mode through the real designer's command table: save, javac, jar, the package in the test
// cabinet beside the test-signal module, and Stop back to the design view.
#include "MainInterfaceTestTools.h"
#include "MenuTestTools.h"
#include "app/MainWindow.h"
#include "build_run/TestModeModule.h"
#include "build_run/testSignalsModule.h"
#include "debugger/OutputPane.h"
#include "document/EditableModule.h"
#include "patch/Cabinet.h"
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
