// Test Mode through the real designer's command table: save, javac, jar, the package run by a
// client instance in its test cabinet beside the test-signal module, and Stop back to idle.
#include "MainInterfaceTestTools.h"
#include "MenuTestTools.h"
#include "app/MainWindow.h"
#include "assets/TempoEditorDlg.h"
#include "audio/MTK.h"
#include "java/JavaEngine.h"
#include "patch/CabinetMgr.h"
#include "build_run/JdkToolRun.h"
#include "build_run/ModuleBuilder.h"
#include "build_run/TestModeModule.h"
#include "build_run/testSignalsModule.h"
#include "components/ResourceManager.h"
#include "designer_controls/ControlTypes.h"
#include "modules/MissingModule.h"
#include "store/KorvaleWeb.h"
#include "debugger/OutputPane.h"
#include "designer_controls/EditableJack.h"
#include "components/KorvaleKnob.h"
#include "designer_controls/EditableKnob.h"
#include "document/EditableModule.h"
#include "patch/Cabinet.h"
#include "patch/Cable.h"
#include "patch/CableMgr.h"
#include "patch/KorvaleJack.h"
#include "patch/KorvaleMultiJack.h"
#include "source/SourcePane.h"
#include "support/JavaTestTools.h"
#include "support/LogCapture.h"
#include "support/MessagePump.h"
#include "support/TestImages.h"
#include "support/ShippedSkins.h"
#include "support/UiDriver.h"

#include <X11/keysym.h>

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

    /** Whether the module is one of the test cabinet's modules in that instance. */
    static bool InTestCabinet (CMainInterface& in, Module* module)
    {
        auto* cabinet = in.GetDesignPane()->GetTestCabinet();
        return module != nullptr && cabinet != nullptr && cabinet->GetModule (module->serialID) == module;
    }

    /** Builds the module in the designer and runs it in a new client instance of this process,
        as each launch starts a new one; `started` runs once the client is up, before the launch. */
    bool Run (const std::function<void()>& started = {})
    {
        if (! BuildPackageForRun (*mi))
            return false;

        client.reset();
        client = std::make_unique<ClientInThisProcess>();

        if (started)
            started();

        return client->Launch (*mi);
    }

    /** Ends the client's run and hands its record back to the designer, as its closing message does. */
    void Stop()
    {
        client->End();
        juce::ValueTree settings ("test settings");
        client->mi->SaveTestModeSettingsToValueTree (settings, false);
        mi->LoadTestModeSettingsFromValueTree (settings, false);
    }

    /** The client's main interface, which runs the module. */
    CMainInterface& Client() { return *client->mi; }

    bool ClientLogged (const juce::String& line, int timeoutMs = 60000)
    {
        return PumpUntil ([&] { return Messages (ClientLog()).contains (line); }, timeoutMs);
    }

    bool DesignerLogged (const juce::String& line, int timeoutMs = 60000)
    {
        return PumpUntil ([&] { return Messages (DesignerLog()).contains (line); }, timeoutMs);
    }

    // The module under test made the rack's Java twin: the windows go while the engine is there.
    void TearDown() override
    {
        KillClientInstance (mi);
        client.reset();
        window.reset();
        MainInterfaceTest::TearDown();
    }

    std::unique_ptr<CMainWindow> window = std::make_unique<CMainWindow> ("Korvale Module Designer", "");
    CMainInterface* mi = window->GetMainInterface();
    std::unique_ptr<ClientInThisProcess> client;
};
} // namespace

TEST_F (TestModeTest, RunsTheBuiltModuleInAPlainClientInstanceAndStopEndsIt)
{
    ASSERT_TRUE (WaitForCompiler());
    auto* pane = mi->GetDesignPane();
    auto* document = mi->GetModule();
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (RunItem().text, juce::translate ("menu:test mode"));

    // A project without a file: the question comes once; "no" still builds.
    LogCapture log;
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

    // Without background shapes the package takes the designer's background as it is.
    EXPECT_TRUE (log.Contains ("FinishRenderToModule: need to update bg = 0"));
    EXPECT_FALSE (log.Contains ("FinishRenderToModule: about to restore background"));
    EXPECT_FALSE (log.Contains ("UpdateCustomBackgroundImage: bForce 1, bAddBG 1"));

    // A plain client runs the package; the designer stays in its design view.
    EXPECT_TRUE (mi->IsChildTestProcessActive());
    EXPECT_TRUE (mi->IsClientProcessRunning());
    ASSERT_TRUE (ClientLogged ("LaunchTestModeModule: fn = <" + mi->GetTestModulePackageFile().getFullPathName() + ">"))
        << Messages (ClientLog()).joinIntoString ("\n");
    EXPECT_TRUE (ClientLogged ("LaunchTestModeModule: no cable settings"));
    EXPECT_TRUE (Messages (ClientLog())
                     .contains ("CTestModeModule::Load returns 1, id = " + document->GetTestModeModuleID().toString()));
    EXPECT_EQ (pane->GetTestModeModule(), nullptr);
    EXPECT_TRUE (InTestCabinet (*mi, document));
    EXPECT_FALSE (document->IsInTestMode());

    // The designer's Build menu has no items of the running module: they are the client's.
    auto build = window->GetMenuBarModel()->getMenuForIndex (2, {});

    for (auto id :
         { CommandIDs::tempo, CommandIDs::screenshot, CommandIDs::screenshotHiRes, CommandIDs::qwertyKeyboard })
        EXPECT_EQ (FindEntry (build, id).id, 0) << id;

    // Stop: the client ends and hands back its run's positions; the designer is idle again.
    ASSERT_TRUE (Invoke (CommandIDs::stop));
    EXPECT_EQ (mi->GetBuildAndRunState(), 2);
    EXPECT_FALSE (mi->IsChildTestProcessActive());
    EXPECT_EQ (RunItem().text, juce::translate ("menu:test mode"));
    EXPECT_TRUE (RunItem().enabled);
    ASSERT_TRUE (PumpUntil ([&] { return log.Contains ("Received dmcWindowState from client"); }));
    ASSERT_TRUE (PumpUntil ([this] { return ! mi->IsClientProcessRunning(); }, 30000));
    EXPECT_EQ (mi->GetClientExitCode(), 0);
    EXPECT_EQ (mi->GetTestModeSettings()->testModuleXPosition, CTestSignalsModule::panelWidth + 1);
    EXPECT_EQ (mi->GetTestModeSettings()->testSignalsModuleXPosition, 0);

    // The question is not asked again; the next request builds and runs again, and the run
    // command stops it as well.
    ASSERT_TRUE (Invoke (CommandIDs::testMode));
    EXPECT_EQ (responder.GetNumRequests(), 1);
    ASSERT_TRUE (WaitWhileBuilding());
    EXPECT_EQ (mi->GetBuildAndRunState(), 1);
    EXPECT_TRUE (mi->IsChildTestProcessActive());
    ASSERT_TRUE (Invoke (CommandIDs::testMode));
    EXPECT_EQ (mi->GetBuildAndRunState(), 2);
    EXPECT_TRUE (PumpUntil ([this] { return ! mi->IsClientProcessRunning(); }, 30000));
}

TEST_F (TestModeTest, AClientRunsTheBuiltModuleBesideTheTestSignals)
{
    auto* document = mi->GetModule();
    responder.PushButton (juce::translate ("no"));
    ASSERT_TRUE (Run());
    auto* pane = Client().GetDesignPane();

    // The module under test placed at x 172, right of the test-signal module at 0, and moved a pixel
    // apart from it as every loaded rack is.
    auto* underTest = dynamic_cast<CTestModeModule*> (pane->GetTestModeModule());
    auto* signals = pane->GetCurrentTestSignalsModule();
    ASSERT_NE (underTest, nullptr);
    ASSERT_NE (signals, nullptr);
    EXPECT_TRUE (underTest->IsLoaded());
    EXPECT_EQ (underTest->moduleID, document->GetTestModeModuleID());
    EXPECT_TRUE (InTestCabinet (Client(), underTest));
    EXPECT_TRUE (InTestCabinet (Client(), signals));
    EXPECT_EQ (signals->getX(), 0);
    EXPECT_EQ (underTest->getX(), CTestSignalsModule::panelWidth + 1);

    // The test-signal panel wears the built-in skins: every part that takes a skin has one,
    // and each of its eleven jacks shows at a size.
    int skinned = 0, jacks = 0;

    for (auto& reference : signals->components)
    {
        auto* part = reference.get();

        if (part == nullptr || part == signals || part->WantsSkinType().isEmpty())
            continue;

        SCOPED_TRACE (part->WantsSkinType());
        EXPECT_FALSE (part->skin.skinID.isNull());
        ++skinned;

        if (auto* jack = dynamic_cast<KorvaleJack*> (part))
        {
            EXPECT_FALSE (jack->getBounds().isEmpty());
            ++jacks;
        }
    }

    EXPECT_EQ (jacks, 11);
    EXPECT_GT (skinned, jacks);

    // The run's end takes both test modules out and keeps their positions for the next run.
    Stop();
    EXPECT_EQ (pane->GetTestModeModule(), nullptr);
    EXPECT_FALSE (InTestCabinet (Client(), signals));
    EXPECT_EQ (mi->GetTestModeSettings()->testModuleXPosition, CTestSignalsModule::panelWidth + 1);
    EXPECT_EQ (mi->GetTestModeSettings()->testSignalsModuleXPosition, 0);
}

TEST_F (TestModeTest, ARunAskedForBeforeTheCompilersVersionIsKnownWaitsForIt)
{
    // The window has not been drawn yet: the version probes have not started.
    auto& builder = mi->GetSourceCodePane()->GetModuleBuilder();
    EXPECT_FALSE (builder.versionProbesStarted);
    EXPECT_TRUE (mi->javacVersion.isEmpty());

    responder.PushButton (juce::translate ("no"));
    ASSERT_TRUE (Invoke (CommandIDs::testMode));
    ASSERT_TRUE (WaitWhileBuilding());
    EXPECT_EQ (mi->GetBuildAndRunState(), 1) << mi->GetOutputPane()->GetOutputLines().joinIntoString ("\n");
    EXPECT_TRUE (mi->javacVersion.isNotEmpty());
    EXPECT_TRUE (mi->IsChildTestProcessActive());
    EXPECT_TRUE (mi->GetTestModulePackageFile().existsAsFile());
}

TEST_F (TestModeTest, ACompileErrorReturnsToIdleWithTheDocumentShown)
{
    ASSERT_TRUE (WaitForCompiler());
    AddToSourceBlock (*mi, "public void Initialize()", "      int broken = ;");
    responder.PushButton (juce::translate ("no"));

    ASSERT_TRUE (Invoke (CommandIDs::testMode));
    ASSERT_TRUE (WaitWhileBuilding());
    EXPECT_EQ (mi->GetBuildAndRunState(), 2);
    EXPECT_FALSE (mi->IsChildTestProcessActive());
    EXPECT_TRUE (InTestCabinet (*mi, mi->GetModule()));
    EXPECT_EQ (RunItem().text, juce::translate ("menu:test mode"));

    // The compiler ran in the designer's virtual machine; its error, naming the build copy at the
    // line, and the exit code reach the output pane.
    auto& builder = mi->GetSourceCodePane()->GetModuleBuilder();
    EXPECT_TRUE (builder.toolsRunInVirtualMachine);
    auto lines = mi->GetOutputPane()->GetOutputLines();
    auto copy = builder.GetModuleJavaFileNameWithPath();
    int errorLine = -1;

    for (int i = 0; errorLine < 0 && i < lines.size(); ++i)
        if (lines[i].startsWith (copy + ":") && lines[i].contains ("error:"))
            errorLine = i;

    ASSERT_GE (errorLine, 0) << lines.joinIntoString ("\n");
    EXPECT_GT (lines.indexOf (juce::translate ("compile.fail") + " 1"), errorLine) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines.contains ("1 error")) << lines.joinIntoString ("\n");

    // The next build starts on an empty output: only its own failure shows.
    ASSERT_TRUE (Invoke (CommandIDs::testMode));
    ASSERT_TRUE (WaitWhileBuilding());
    lines = mi->GetOutputPane()->GetOutputLines();
    int failures = 0;

    for (auto& line : lines)
        failures += line == juce::translate ("compile.fail") + " 1" ? 1 : 0;

    EXPECT_EQ (failures, 1) << lines.joinIntoString ("\n");
}

TEST_F (TestModeTest, AWindowClosedWhileItsModuleCompilesLeavesNothingBehindForTheNextRun)
{
    ASSERT_TRUE (WaitForCompiler());
    auto buildFolder = juce::File (mi->GetSourceCodePane()->GetModuleBuilder().GetBuildProcessFolder());
    responder.PushButton (juce::translate ("no"));
    ASSERT_TRUE (Invoke (CommandIDs::testMode));
    ASSERT_TRUE (PumpUntil (
        [this]
        {
            auto& builder = mi->GetSourceCodePane()->GetModuleBuilder();
            return builder.buildState == 1 && builder.toolsRunInVirtualMachine;
        },
        60000));

    // The designer goes mid-compile: the compile is abandoned, nothing of it is launched.
    window.reset();
    PumpFor (200);

    // A new designer's run of the same module waits for the abandoned compile and runs its own build.
    window.reset();
    window = std::make_unique<CMainWindow> ("Korvale Module Designer", "");
    mi = window->GetMainInterface();
    ASSERT_TRUE (WaitForCompiler());
    responder.PushButton (juce::translate ("no"));
    ASSERT_TRUE (Invoke (CommandIDs::testMode));
    ASSERT_TRUE (WaitWhileBuilding());
    ASSERT_EQ (mi->GetBuildAndRunState(), 1) << mi->GetOutputPane()->GetOutputLines().joinIntoString ("\n");
    EXPECT_TRUE (mi->IsChildTestProcessActive());
    EXPECT_FALSE (JdkToolRun::IsFolderBusy (buildFolder));
    ASSERT_TRUE (Invoke (CommandIDs::stop));
    EXPECT_EQ (mi->GetBuildAndRunState(), 2);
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
    ASSERT_TRUE (ClientLogged ("LaunchTestModeModule: no cable settings"));

    // Stopping saves the project again once the client's set-up has come back into it.
    ASSERT_TRUE (Invoke (CommandIDs::stop));
    ASSERT_TRUE (DesignerLogged ("Received dmcWindowState from client"));
    EXPECT_FALSE (mi->IsProjectDirty());
    EXPECT_TRUE (mi->ProjectHasTestModeSettings());
    EXPECT_TRUE (mi->GetModule()->moduleTree[CEditableModule::testModeWindowProperties].toString().isNotEmpty());
}

namespace
{
/** A fixture whose module already runs in a client instance of this process. */
class RunningTestModeTest : public TestModeTest
{
protected:
    void SetUp() override
    {
        TestModeTest::SetUp();
        responder.PushButton (juce::translate ("no"));
        ASSERT_TRUE (Run());
        responder.Clear();
    }

    bool InvokeInClient (int id)
    {
        return Client().invoke (juce::ApplicationCommandTarget::InvocationInfo (id), false);
    }
};
} // namespace

TEST_F (RunningTestModeTest, TheTempoWindowTakesOnlyTempiFromFortyToTwoHundredForty)
{
    ASSERT_TRUE (InvokeInClient (CommandIDs::tempo));
    auto& client = Client();
    auto* dialog = client.GetTempoEditor();
    ASSERT_NE (dialog, nullptr);
    ASSERT_NE (client.GetTempoWindow(), nullptr);
    EXPECT_TRUE (client.GetTempoWindow()->isVisible());
    EXPECT_EQ (client.GetTempoWindow()->getWidth(), TempoEditorDlg::dialogWidth);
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
        EXPECT_EQ (client.GetTempo(), c.tempo);
        EXPECT_EQ (client.GetTestModeSettings()->tempo, c.tempo);
        EXPECT_EQ (dialog->tempoField->getText(), juce::String (c.shown));
        EXPECT_EQ (dialog->tempoKnob->getValue(), c.tempo);
    }

    // The knob rewrites the field in the plain number form; its ends are the window's limits.
    dialog->tempoKnob->setValue (150.0, juce::sendNotificationSync);
    EXPECT_EQ (client.GetTempo(), 150.0);
    EXPECT_EQ (dialog->tempoField->getText(), "150");
    EXPECT_EQ (dialog->tempoKnob->getMinimum(), 40.0);
    EXPECT_EQ (dialog->tempoKnob->getMaximum(), 240.0);
    EXPECT_NEAR (dialog->tempoKnob->proportionOfLengthToValue (0.5), 120.0, 1.0e-6);

    // Closing hides the same window; reopening shows it again as it was left.
    auto* tempoWindow = client.GetTempoWindow();
    tempoWindow->closeButtonPressed();
    EXPECT_FALSE (tempoWindow->isVisible());
    ASSERT_TRUE (InvokeInClient (CommandIDs::tempo));
    EXPECT_EQ (client.GetTempoWindow(), tempoWindow);
    EXPECT_TRUE (tempoWindow->isVisible());
    EXPECT_EQ (dialog->tempoField->getText(), "150");

    // The run's end hides it and keeps the tempo; the designer, which runs nothing, greys the command.
    Stop();
    EXPECT_FALSE (tempoWindow->isVisible());
    EXPECT_EQ (mi->GetTestModeSettings()->tempo, 150.0);
    juce::ApplicationCommandInfo info (CommandIDs::tempo);
    mi->getCommandInfo (CommandIDs::tempo, info);
    EXPECT_NE (info.flags & juce::ApplicationCommandInfo::isDisabled, 0);
}

TEST_F (RunningTestModeTest, TheQwertyKeyboardPlaysTheRunningModuleFromTheComputerKeys)
{
    ASSERT_TRUE (InvokeInClient (CommandIDs::qwertyKeyboard));
    auto* panel = Client().GetCabinetManager()->qwertyKeyboard.get();
    ASSERT_NE (panel, nullptr);
    ASSERT_TRUE (panel->dialog != nullptr && panel->dialog->isShowing());
    auto* testSignals = Client().GetEngineAudio().GetTestSignalsModule();
    ASSERT_NE (testSignals, nullptr);
    EXPECT_EQ (panel->GetMidiReceiver(), testSignals);

    // The dialog hands the focus to the keyboard, where the computer keys play; the window's own
    // focus events settle first, as before a user's first key.
    ASSERT_TRUE (PumpUntil ([panel] { return panel->keyboard->keyboard->hasKeyboardFocus (false); }, 2000));
    PumpFor (300);
    ASSERT_TRUE (UiDriver::FocusForSynthesizedKeys (*panel->keyboard->keyboard));

    auto* env = JavaEngine::GetInstance()->GetJNIEnv();
    auto java = [env, testSignals] (const char* field, const char* type)
    {
        auto javaClass = env->GetObjectClass (testSignals->javaObject);
        auto id = env->GetFieldID (javaClass, field, type);
        env->DeleteLocalRef (javaClass);
        return juce::String (type) == "I"   ? (double) env->GetIntField (testSignals->javaObject, id)
               : juce::String (type) == "Z" ? (double) env->GetBooleanField (testSignals->javaObject, id)
                                            : env->GetDoubleField (testSignals->javaObject, id);
    };
    auto& engine = Client().GetEngineAudio();
    engine.Prepare (256, 48000.0);
    auto render = [&engine]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        engine.Render (juce::AudioSourceChannelInfo (&buffer, 0, 256));
    };

    // Each key reaches Java with the first block after the window has taken it.
    auto renderUntil = [&render] (std::function<bool()> condition)
    {
        return PumpUntil (
            [&]
            {
                render();
                return condition();
            },
            3000);
    };

    ASSERT_TRUE (UiDriver::XKey (*panel, XK_a, true));
    EXPECT_TRUE (renderUntil ([&] { return java ("currentNote", "I") == 60.0; }));
    EXPECT_DOUBLE_EQ (java ("velocity", "D"), 90.0 / 127.0 * 5.0);
    EXPECT_EQ (java ("gate", "Z"), 1.0);
    ASSERT_TRUE (UiDriver::XKey (*panel, XK_a, false));
    EXPECT_TRUE (renderUntil ([&] { return java ("gate", "Z") == 0.0; }));

    // "5" turns the modulation wheel to 69; "v" then "q" plays the C sharp above.
    ASSERT_TRUE (UiDriver::XKey (*panel, XK_5, true));
    ASSERT_TRUE (UiDriver::XKey (*panel, XK_5, false));
    ASSERT_TRUE (UiDriver::XKey (*panel, XK_v, true));
    ASSERT_TRUE (UiDriver::XKey (*panel, XK_v, false));
    ASSERT_TRUE (UiDriver::XKey (*panel, XK_q, true));
    EXPECT_TRUE (renderUntil ([&] { return java ("currentNote", "I") == 61.0; }));
    EXPECT_DOUBLE_EQ (java ("modWheelValue", "D"), 69.0 / 127.0 * 5.0);
    ASSERT_TRUE (UiDriver::XKey (*panel, XK_q, false));

    // The panel goes with the run.
    Stop();
    EXPECT_FALSE (panel->dialog->isShowing());
}

TEST_F (RunningTestModeTest, ScreenshotsArePngFilesOfTheModuleAtOneAndTwiceItsSize)
{
    auto* module = Client().GetDesignPane()->GetTestModeModule();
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
        ASSERT_TRUE (InvokeInClient (c.highResolution ? CommandIDs::screenshotHiRes : CommandIDs::screenshot));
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
    ASSERT_TRUE (InvokeInClient (CommandIDs::screenshot));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), files);

    Stop();
    const auto requests = responder.GetNumRequests();
    Client().OnScreenshotRequested (true);
    mi->OnScreenshotRequested (true);
    EXPECT_EQ (responder.GetNumRequests(), requests);
}

TEST_F (RunningTestModeTest, TheRunsSetUpIsCapturedWhenItEndsAndAppliedAtTheNextRun)
{
    auto* pane = Client().GetDesignPane();
    Cabinet::MoveModuleToPosition (pane->GetTestModeModule(), 300);
    pane->GetCurrentTestSignalsModule()->SelectInputSource ("squareWaveButton");
    ASSERT_EQ (pane->GetCurrentTestSignalsModule()->GetSelectedInputSource(), "squareWaveButton");

    LogCapture log;
    Stop();
    auto& record = *mi->GetTestModeSettings();
    EXPECT_EQ (record.testModuleXPosition, 300);
    EXPECT_EQ (record.testSignalsExtraInfo["input source"].toString(), "squareWaveButton");
    EXPECT_GT (record.testModuleState.getNumProperties() + record.testModuleState.getNumChildren(), 0);
    EXPECT_GE (log.IndexOf ("****************** Log Test Mode Settings ****************"), 0);
    EXPECT_GE (log.IndexOf ("testModuleXPosition = 300"), 0);

    ASSERT_TRUE (Run());
    pane = Client().GetDesignPane();
    EXPECT_EQ (pane->GetTestModeModule()->getX(), 300);
    EXPECT_EQ (pane->GetCurrentTestSignalsModule()->GetSelectedInputSource(), "squareWaveButton");
    EXPECT_GE (log.IndexOf ("LaunchTestModeModule: no cable settings"), 0);
}

TEST_F (TestModeTest, ACableOfTheRunComesBackBetweenTheSameJacksAtTheNextRun)
{
    AddToSourceBlock (*mi, "public class ", "   public MultiJack out, in;");
    AddToSourceBlock (*mi, "public void Initialize()",
                      "      out = new MultiJack(\"out\", this, Jack.JackType.JackType_AudioOutput, 6);"
                      " out.SetPosition(10, 10); out.SetSize(30, 30);"
                      " in = new MultiJack(\"in\", this, Jack.JackType.JackType_AudioInput, 6);"
                      " in.SetPosition(60, 10); in.SetSize(30, 30);");
    responder.PushButton (juce::translate ("no"));
    ASSERT_TRUE (Run());

    auto strip = [this] (const char* name)
    {
        auto* module = Client().GetDesignPane()->GetTestModeModule();
        KorvaleComponent* found = module != nullptr ? module->GetKorvaleComponentByName (name).get() : nullptr;
        return found != nullptr ? dynamic_cast<KorvaleMultiJack*> (found->component) : nullptr;
    };

    auto* cables = Client().GetCabinetManager()->GetCableMgr();
    ASSERT_TRUE (strip ("out") != nullptr && strip ("in") != nullptr);
    ASSERT_NE (cables->AddAndConnectCable (strip ("out")->GetJack (1)->serialID, strip ("in")->GetJack (2)->serialID,
                                           true, nullptr),
               nullptr);

    LogCapture log;
    Stop();
    EXPECT_EQ (cables->GetNumCables(), 0);
    EXPECT_EQ (mi->GetTestModeSettings()->cablesTree.getNumChildren(), 1);

    // The next run's module is a new one: the cable joins the same jacks of its strips.
    ASSERT_TRUE (Run());
    cables = Client().GetCabinetManager()->GetCableMgr();
    ASSERT_TRUE (strip ("out") != nullptr && strip ("in") != nullptr);
    ASSERT_EQ (cables->GetNumCables(), 1);
    EXPECT_EQ (cables->GetCable (0)->getJack1 (true), strip ("out")->GetJack (1));
    EXPECT_EQ (cables->GetCable (0)->getJack2 (true), strip ("in")->GetJack (2));
    EXPECT_LT (log.IndexOf ("LaunchTestModeModule: no cable settings"), 0);
    EXPECT_GE (log.IndexOf ("LaunchTestModeModule: cable settings set"), 0);
    Stop();
}

namespace
{
/** Lines for the designed module's source, written with the variables of its six jacks: each
    sample it counts, sends the count, three voices and, at samples 2 and 4, a note on and a note
    off, and writes down what its inputs read: "sample:audio voices[values] status/data1/data2;". */
juce::String JackRecorderFields()
{
    return "   public int sample; public final StringBuilder heard = new StringBuilder();"
           " public String Heard() { String text = heard.toString(); heard.setLength(0); return text; }"
           " public void Restart() { sample = 0; heard.setLength(0); %AO%.SetValue(0); %PO%.SetNumVoices(0); }";
}

juce::String JackRecorderSample()
{
    return "      ++sample; %AO%.SetValue(sample); %PO%.SetNumVoices(3);"
           " for (int v = 0; v < 3; ++v) %PO%.SetVoiceValue(v, 10 * sample + v);"
           " if (sample == 2) %MO%.SendMessage(0x90, 60, 100); if (sample == 4) %MO%.SendMessage(0x80, 60, 0);"
           " heard.append(sample).append(':').append((int) %AI%.GetValue()).append(' ')"
           ".append(%PI%.GetNumVoices()).append('[');"
           " for (int v = 0; v < %PI%.GetNumVoices(); ++v) heard.append(v == 0 ? \"\" : \",\")"
           ".append((int) %PI%.GetVoiceValue(v));"
           " heard.append(\"] \");"
           " for (int m = 0; m < %MI%.GetNumMessages(); ++m) heard.append(%MI%.GetMessageStatus(m)).append('/')"
           ".append(%MI%.GetMessageData1(m)).append('/').append(%MI%.GetMessageData2(m));"
           " heard.append(';');";
}
} // namespace

// The six jacks placed in the designer become the running module's sockets, and two instances of
// it patched together carry audio, poly voices and MIDI one sample late, whatever their order.
TEST_F (TestModeTest, DesignedJacksAreSocketsThatCarryAudioPolyAndMidiBetweenTwoRunningModules)
{
    auto* document = mi->GetModule();
    ASSERT_NE (document, nullptr);
    struct
    {
        TControlTypes kind;
        const char* key;
        const char* displayName;
    } const kinds[] = {
        { kControlTypeInputAudioJack, "%AI%", "Audio In" }, { kControlTypeOutputAudioJack, "%AO%", "Audio Out" },
        { kControlTypeInputPolyJack, "%PI%", "Voices In" }, { kControlTypeOutputPolyJack, "%PO%", "Voices Out" },
        { kControlTypeMIDIInputJack, "%MI%", "Notes In" },  { kControlTypeMIDIOutputJack, "%MO%", "Notes Out" }
    };
    juce::Array<CEditableJack*> designed;
    auto fields = JackRecorderFields(), sample = JackRecorderSample();

    for (int i = 0; i < (int) std::size (kinds); ++i)
    {
        auto* jack = dynamic_cast<CEditableJack*> (document->AddControl (
            kinds[i].kind, { 20 + 70 * (i % 2), 30 + 70 * (i / 2) }, true, nullptr, true, true, true));
        ASSERT_NE (jack, nullptr) << kinds[i].key;
        jack->propertyPanelTree.setProperty (CEditableControl::idDisplayName, kinds[i].displayName, nullptr);
        PumpFor (5);
        designed.add (jack);
        const auto variable = jack->controlTree[CEditableControl::idVariableName].toString();
        fields = fields.replace (kinds[i].key, variable);
        sample = sample.replace (kinds[i].key, variable);
    }

    AddToSourceBlock (*mi, "public class ", fields);
    AddToSourceBlock (*mi, "public void ProcessSample()", sample);
    responder.PushButton (juce::translate ("no"));
    ASSERT_TRUE (Run());
    auto* first = dynamic_cast<JavaModule*> (Client().GetDesignPane()->GetTestModeModule());
    ASSERT_NE (first, nullptr);

    // One socket per designed jack, of its kind, at its place, in its skin, taking the mouse;
    // its tooltip is its display name.
    auto* cables = Client().GetCabinetManager()->GetCableMgr();
    auto socket = [] (Module& module, const CEditableJack* jack)
    {
        auto found = module.GetKorvaleComponentByName (jack->controlTree[CEditableControl::idControlName]);
        return found != nullptr ? dynamic_cast<KorvaleJack*> (found->component) : nullptr;
    };

    EXPECT_EQ (first->jacks.size(), designed.size());

    for (auto* jack : designed)
    {
        SCOPED_TRACE (jack->GetControlTypeName());
        auto* host = socket (*first, jack);
        ASSERT_NE (host, nullptr);
        EXPECT_EQ (host->jackType, jack->GetRuntimeJackKind());
        EXPECT_EQ (cables->FindJack (host->serialID), host);
        ASSERT_TRUE (PumpUntil ([host, jack] { return host->getBounds() == jack->getBounds(); }))
            << host->getBounds().toString() << " designed at " << jack->getBounds().toString();
        EXPECT_FALSE (host->skin.skinID.isNull());
        EXPECT_EQ (host->skin.skinID, juce::Uuid (jack->controlTree[CEditableControl::skin].toString()));
        bool takesClicks = false, childrenTakeClicks = false;
        host->getInterceptsMouseClicks (takesClicks, childrenTakeClicks);
        EXPECT_TRUE (takesClicks);
        EXPECT_EQ (host->getTooltip(), jack->controlTree[CEditableControl::idDisplayName].toString());
    }

    // A second instance of the built package beside it, the first one's outputs into its inputs.
    JavaModule second (Client().GetKorvaleObjectStuff());
    ASSERT_TRUE (second.Load (mi->GetTestModulePackageFile().getFullPathName()));

    for (int i = 0; i < designed.size(); i += 2)
        ASSERT_NE (cables->AddAndConnectCable (socket (*first, designed[i + 1])->serialID,
                                               socket (second, designed[i])->serialID, false, nullptr),
                   nullptr);

    auto* env = JavaEngine::GetInstance()->GetJNIEnv();
    auto call = [env] (JavaModule& module, const char* name) -> juce::String
    {
        auto moduleClass = env->GetObjectClass (module.javaObject);
        const bool text = juce::String (name) == "Heard";
        auto method = env->GetMethodID (moduleClass, name, text ? "()Ljava/lang/String;" : "()V");
        env->DeleteLocalRef (moduleClass);
        juce::String result;

        if (text)
        {
            auto heard = (jstring) env->CallObjectMethod (module.javaObject, method);
            result = JavaEngine::GetJavaString (env, heard);
            env->DeleteLocalRef (heard);
        }
        else
        {
            env->CallVoidMethod (module.javaObject, method);
        }

        EXPECT_FALSE (env->ExceptionCheck()) << name;
        env->ExceptionClear();
        return result;
    };
    auto run = [&] (JavaModule& runsFirst, JavaModule& runsSecond, int samples)
    {
        call (*first, "Restart");
        call (second, "Restart");
        auto rack = JavaEngine::FindClass (env, "korvale/core/KorvaleCables");
        auto moduleClass = JavaEngine::FindClass (env, "korvale/core/KorvaleModule");
        auto order = env->NewObjectArray (2, moduleClass, nullptr);
        env->SetObjectArrayElement (order, 0, runsFirst.javaObject);
        env->SetObjectArrayElement (order, 1, runsSecond.javaObject);
        env->CallStaticVoidMethod (rack,
                                   env->GetStaticMethodID (rack, "ProcessSamples", "([Lkorvale/core/KorvaleModule;I)V"),
                                   order, (jint) samples);
        EXPECT_FALSE (env->ExceptionCheck());
        env->ExceptionClear();

        for (auto local : { (jobject) rack, (jobject) moduleClass, (jobject) order })
            env->DeleteLocalRef (local);
    };

    // Whatever the order, each sample carries what the other end wrote in the previous one; the
    // note on and the note off each arrive once. The first module's own inputs are free: silent.
    const juce::String patched =
        "1:0 0[] ;2:1 3[10,11,12] ;3:2 3[20,21,22] 144/60/100;4:3 3[30,31,32] ;5:4 3[40,41,42] 128/60/0;6:5 "
        "3[50,51,52] ;";
    const juce::String silent = "1:0 0[] ;2:0 0[] ;3:0 0[] ;4:0 0[] ;5:0 0[] ;6:0 0[] ;";

    for (bool firstRunsFirst : { true, false })
    {
        SCOPED_TRACE (firstRunsFirst);
        run (firstRunsFirst ? *first : second, firstRunsFirst ? second : *first, 6);
        EXPECT_EQ (call (second, "Heard"), patched);
        EXPECT_EQ (call (*first, "Heard"), silent);
    }

    // Unplugged, the inputs read nothing again.
    cables->DeleteAll();
    run (*first, second, 6);
    EXPECT_EQ (call (second, "Heard"), silent);
    Stop();
}

namespace
{
/** The jack of that name on a module, or null. */
KorvaleJack* JackNamed (Module* module, const juce::String& name)
{
    KorvaleComponent* found = module != nullptr ? module->GetKorvaleComponentByName (name).get() : nullptr;
    return found != nullptr ? dynamic_cast<KorvaleJack*> (found->component) : nullptr;
}
} // namespace

TEST_F (TestModeTest, CablesOfTheTestSignalsJacksComeBackAtTheNextRunAndInTheReopenedProject)
{
    // An input and an output jack dropped on the module as the palette drops them.
    ASSERT_TRUE (PumpUntil ([this] { return window->isShowing(); }));
    auto nameOf = [] (CEditableControl* control)
    { return control ? control->controlTree[CEditableControl::idControlName].toString() : juce::String(); };
    const auto inName =
        nameOf (mi->GetModule()->AddControl (kControlTypeInputAudioJack, { 10, 10 }, true, nullptr, true, true, true));
    const auto outName =
        nameOf (mi->GetModule()->AddControl (kControlTypeOutputAudioJack, { 60, 10 }, true, nullptr, true, true, true));
    ASSERT_TRUE (inName.isNotEmpty() && outName.isNotEmpty());
    ASSERT_TRUE (WaitForCompiler());
    auto project = home.GetFolder().getChildFile ("projects/Patched.kmod");
    project.getParentDirectory().createDirectory();
    responder.PushFiles ({ project });
    ASSERT_TRUE (Invoke (CommandIDs::saveAs));

    auto run = [this] { return Run(); };
    auto signalsJack = [this] (const char* name)
    { return JackNamed (Client().GetDesignPane()->GetCurrentTestSignalsModule(), name); };
    auto testedJack = [this] (const juce::String& name)
    { return JackNamed (Client().GetDesignPane()->GetTestModeModule(), name); };

    // The two cables the user plugs between the test signals and the module under test, as
    // "from>to" of each cable's first and second jack.
    auto patch = [&]
    {
        juce::StringArray lines;
        auto* cables = Client().GetCabinetManager()->GetCableMgr();

        for (int i = 0; i < cables->GetNumCables(); ++i)
        {
            auto* cable = cables->GetCable (i);
            auto* a = cable->getJack1 (true);
            auto* b = cable->getJack2 (true);
            auto side = [&] (KorvaleJack* jack)
            {
                if (jack == nullptr)
                    return juce::String ("?");

                return juce::String (jack == signalsJack (jack->name.toRawUTF8()) ? "signals " : "tested ") +
                       jack->name;
            };
            lines.add (side (a) + ">" + side (b));
        }

        return lines.joinIntoString (", ");
    };

    ASSERT_TRUE (run());
    ASSERT_TRUE (signalsJack ("Left Out") != nullptr && testedJack (inName) != nullptr);
    auto* cables = Client().GetCabinetManager()->GetCableMgr();
    ASSERT_NE (
        cables->AddAndConnectCable (signalsJack ("Left Out")->serialID, testedJack (inName)->serialID, true, nullptr),
        nullptr);
    ASSERT_NE (cables->AddAndConnectCable (testedJack (outName)->serialID, signalsJack ("Left To Host")->serialID, true,
                                           nullptr),
               nullptr);
    const auto plugged = patch();
    ASSERT_EQ (plugged, "signals Left Out>tested " + inName + ", tested " + outName + ">signals Left To Host");

    Stop();
    EXPECT_EQ (cables->GetNumCables(), 0);
    EXPECT_EQ (mi->GetTestModeSettings()->cablesTree.getNumChildren(), 2);

    // Both modules are new objects at the next run; the cables find the same jacks.
    ASSERT_TRUE (run());
    EXPECT_EQ (patch(), plugged);
    Stop();
    auto file = project;
    ASSERT_TRUE (mi->SaveAs (file));

    // A designer that opens the project afresh runs with them too.
    client.reset();
    window.reset();
    window = std::make_unique<CMainWindow> ("Korvale Module Designer", "");
    mi = window->GetMainInterface();
    ASSERT_TRUE (WaitForCompiler());
    mi->OpenProject (project, false);
    ASSERT_EQ (mi->GetTestModeSettings()->cablesTree.getNumChildren(), 2);
    ASSERT_TRUE (run());
    EXPECT_EQ (patch(), plugged);
    Stop();
}

TEST_F (RunningTestModeTest, EditUndoAndItsKeysServeTheRacksEditsWhileItRunsAndTheDocumentAfter)
{
    auto* signals = Client().GetDesignPane()->GetCurrentTestSignalsModule();
    auto* rack = Client().GetCabinetManager();
    auto* cables = rack->GetCableMgr();
    auto editItem = [this] (int id)
    { return FindEntry (client->window->GetMenuBarModel()->getMenuForIndex (0, {}), id); };
    ASSERT_FALSE (editItem (CommandIDs::undo).enabled);

    rack->undoManager.beginNewTransaction (juce::translate ("Connect Cable"));
    ASSERT_NE (cables->AddAndConnectCable (JackNamed (signals, "Left Out")->serialID,
                                           JackNamed (signals, "Left To Host")->serialID, true, nullptr),
               nullptr);
    ASSERT_TRUE (PumpUntil ([&] { return editItem (CommandIDs::undo).enabled; }));
    EXPECT_EQ (editItem (CommandIDs::undo).text,
               juce::translate ("menu:undo") + " " + juce::translate ("Connect Cable"));

    ASSERT_TRUE (InvokeInClient (CommandIDs::undo));
    EXPECT_EQ (cables->GetNumCables(), 0);
    EXPECT_TRUE (editItem (CommandIDs::redo).enabled);
    ASSERT_TRUE (InvokeInClient (CommandIDs::redo));
    EXPECT_EQ (cables->GetNumCables(), 1);

    // Command-Z and Command-Shift-Z from the keyboard, as the menu shows them.
    ASSERT_TRUE (PumpUntil ([this] { return client->window->isShowing(); }));
    ASSERT_TRUE (UiDriver::Focus (*signals));
    UiDriver::PressKey (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0));
    EXPECT_TRUE (PumpUntil ([cables] { return cables->GetNumCables() == 0; }));
    UiDriver::PressKey (
        juce::KeyPress ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0));
    EXPECT_TRUE (PumpUntil ([cables] { return cables->GetNumCables() == 1; }));

    // The rack's steps go with the run; the designer's Edit menu serves the document throughout.
    EXPECT_EQ (FindEntry (window->GetMenuBarModel()->getMenuForIndex (1, {}), CommandIDs::undo).enabled,
               mi->GetUndoManager (false)->canUndo());
    Stop();
    EXPECT_FALSE (rack->undoManager.canUndo());
}

namespace
{
/** A point of the module's own surface, where no control of it lies. */
juce::Point<int> BarePointOf (Module& module)
{
    for (int y = module.getHeight() - 5; y > 5; y -= 7)
        for (int x = 5; x < module.getWidth() - 5; x += 7)
            if (module.getComponentAt (x, y) == &module)
                return { x, y };

    ADD_FAILURE() << "no bare point on " << module.getName();
    return {};
}
} // namespace

TEST_F (RunningTestModeTest, ModulesOfTheTestCabinetAreSelectedByClickCommandClickAndTheRubberBand)
{
    ASSERT_TRUE (PumpUntil ([this] { return client->window->isShowing(); }));
    auto* pane = Client().GetDesignPane();
    auto* rack = Client().GetCabinetManager();
    auto* cabinet = pane->GetTestCabinet();
    Module* signals = pane->GetCurrentTestSignalsModule();
    Module* underTest = pane->GetTestModeModule();
    ASSERT_TRUE (signals != nullptr && underTest != nullptr && cabinet != nullptr);
    ASSERT_TRUE (PumpUntil ([&] { return underTest->isShowing() && signals->isShowing(); }));
    using Ids = juce::Array<unsigned int>;

    // Command (Ctrl) stays held through the release, as a user's finger does.
    auto commandClick = [] (Module& module)
    {
        const auto at = BarePointOf (module);
        UiDriver::MouseDown (module, at, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
        UiDriver::MouseUp (module, at, juce::ModifierKeys::ctrlModifier);
    };

    // A click selects one module alone; Command-click adds another and takes it away again.
    UiDriver::Click (*underTest, BarePointOf (*underTest));
    EXPECT_EQ (rack->selectedModuleIDs, Ids ({ underTest->serialID }));
    commandClick (*signals);
    EXPECT_EQ (rack->selectedModuleIDs, Ids ({ underTest->serialID, signals->serialID }));
    EXPECT_TRUE (underTest->selected && signals->selected);
    commandClick (*underTest);
    EXPECT_EQ (rack->selectedModuleIDs, Ids ({ signals->serialID }));
    UiDriver::Click (*underTest, BarePointOf (*underTest));
    EXPECT_EQ (rack->selectedModuleIDs, Ids ({ underTest->serialID }));

    // A band drawn from the cabinet's side across the first module only selects that one; drawn
    // on into the second, both; it is gone after the release.
    const juce::Point<int> press (juce::jmax (1, cabinet->leftWidth / 2), underTest->getBottom() - 10);
    const auto inSignals = cabinet->getLocalPoint (signals, juce::Point<int> (10, 0)).withY (press.y);
    const auto inUnderTest = cabinet->getLocalPoint (underTest, juce::Point<int> (10, 0)).withY (press.y);
    ASSERT_LT (inSignals.x, inUnderTest.x);
    UiDriver::MouseDown (*cabinet, press);
    UiDriver::MouseDrag (*cabinet, press.translated (3, 0));
    UiDriver::MouseDrag (*cabinet, inSignals);
    EXPECT_EQ (rack->selectedModuleIDs, Ids ({ signals->serialID }));
    ASSERT_NE (rack->GetRubberBand(), nullptr);
    UiDriver::MouseDrag (*cabinet, inUnderTest);
    EXPECT_TRUE (rack->selectedModuleIDs.contains (signals->serialID));
    EXPECT_TRUE (rack->selectedModuleIDs.contains (underTest->serialID));
    UiDriver::MouseUp (*cabinet, inUnderTest);
    PumpFor (50);
    EXPECT_EQ (rack->GetRubberBand(), nullptr);
    EXPECT_EQ (rack->selectedModuleIDs.size(), 2);
}

TEST_F (RunningTestModeTest, TheDesignPaneScrollsToEveryCabinetTheRackGrowsBy)
{
    ASSERT_TRUE (PumpUntil ([this] { return client->window->isShowing(); }));
    auto* pane = Client().GetDesignPane();
    auto* rack = Client().GetCabinetManager();
    auto& bar = pane->GetVerticalScrollBar();

    // Cabinets added during the run make the rack taller than the pane.
    Cabinet* last = nullptr;

    while (rack->getHeight() <= pane->GetBody().getHeight() + 100)
        last = rack->Add (-1, true);

    PumpFor (50);
    ASSERT_NE (last, nullptr);
    ASSERT_TRUE (bar.isVisible());
    EXPECT_EQ ((int) bar.getMaximumRangeLimit(), rack->getHeight());

    // Scrolled to the end, the last cabinet's bottom is inside the body.
    bar.setCurrentRangeStart (bar.getMaximumRangeLimit());
    PumpFor (50);
    const auto lastInBody = pane->GetBody().getLocalArea (last, last->getLocalBounds());
    EXPECT_LE (lastInBody.getBottom(), pane->GetBody().getHeight());
    EXPECT_GE (lastInBody.getY(), 0);

    // Taking them away again shrinks the scrolling back to what is left.
    while (rack->GetNumCabinets() > 1)
        rack->Remove (rack->GetCabinetAt (rack->GetNumCabinets() - 1), true, false);

    PumpFor (50);
    EXPECT_FALSE (bar.isVisible() && (int) bar.getMaximumRangeLimit() > pane->GetBody().getHeight() + 100);
}

TEST_F (TestModeTest, ASavedModuleWhosePackageIsGoneStandsInItsCabinetAndTheRunGoesOn)
{
    // A logged-in user's earlier run kept a store module in a second cabinet; its package is gone.
    auto* web = KorvaleWeb::GetInstance();
    web->SetUserName ("tester");
    TCatItem item;
    item.productID = "7001";
    item.name = "Lost Filter";
    item.fullyQualifiedPackage = "com/maker/LostFilter";
    item.filePath = home.GetFolder().getChildFile ("gone.module").getFullPathName();
    web->GetCatalog().AddItem (item);

    juce::ValueTree entry ("module.0");
    entry.setProperty ("module-type", item.fullyQualifiedPackage, nullptr);
    entry.setProperty ("module-id", juce::Uuid().toString(), nullptr);
    entry.setProperty ("module-locationX", 40, nullptr);
    juce::ValueTree info ("missingInfo");
    info.setProperty ("packageName", item.fullyQualifiedPackage, nullptr);
    info.setProperty ("width", 150, nullptr);
    info.setProperty ("height", 360, nullptr);
    juce::ValueTree jack ("Jack0");
    jack.setProperty ("x", 10, nullptr);
    jack.setProperty ("y", 20, nullptr);
    jack.setProperty ("type", 0, nullptr);
    info.appendChild (jack, nullptr);
    entry.appendChild (info, nullptr);
    juce::ValueTree second ("cabinet.1");
    second.appendChild (entry, nullptr);
    auto& record = *mi->GetTestModeSettings();
    record.testModuleXPosition = CTestSignalsModule::panelWidth + 1;
    record.testSignalsModuleXPosition = 0;
    record.cabinetTrees.add (juce::ValueTree ("cabinet.0"));
    record.cabinetTrees.add (second);

    responder.PushButton (juce::translate ("no"));
    ASSERT_TRUE (Run());

    auto* rack = Client().GetCabinetManager();
    ASSERT_EQ (rack->GetNumCabinets(), 2);
    ASSERT_EQ (rack->GetCabinetAt (1)->GetNumModules(), 1);
    auto* standIn = dynamic_cast<MissingModule*> (rack->GetCabinetAt (1)->GetModuleAt (0));
    ASSERT_NE (standIn, nullptr);
    EXPECT_EQ (standIn->getX(), 40);
    EXPECT_EQ (standIn->getWidth(), 150);
    EXPECT_EQ (standIn->getHeight(), 360);
    // Its product is known and its files are being fetched: it shows the download.
    EXPECT_TRUE (standIn->GetProgressBar().isShowing());

    // The module under test still runs beside the test signals.
    EXPECT_NE (Client().GetDesignPane()->GetTestModeModule(), nullptr);
    EXPECT_TRUE (Client().GetDesignPane()->IsTestModeModuleInCabinet());
    Stop();
    EXPECT_EQ (rack->GetNumCabinets(), 1);
}

TEST_F (TestModeTest, ModulesOfAnAutoAlignedRowAreSelectedAndRemovedAndTheRestCloseUpAsOneStep)
{
    // The designed module, built and entered in the user's library before the run.
    auto jar = BuildModuleJar (*mi);
    ASSERT_FALSE (jar.isEmpty());
    auto package = home.GetFolder().getChildFile ("Tester.module");
    WriteTree (MakePackage (TopLevelClassOf (jar), jar, 360), package);
    TCatItem item;
    item.productID = "301";
    item.name = "Tester";
    item.productType = "modules";
    item.bOwnedByUser = true;
    item.fullyQualifiedPackage = TopLevelClassOf (jar);
    item.filePath = package.getFullPathName();
    item.revisionNumber = 1;
    KorvaleWeb::GetInstance()->GetCatalog().AddItem (item);

    responder.PushButton (juce::translate ("no"));
    ASSERT_TRUE (Run());
    responder.Clear();
    ASSERT_TRUE (PumpUntil ([this] { return client->window->isShowing(); }));

    // A row below the test cabinet that packs its modules to the left, as a loaded patch can set.
    auto* rack = Client().GetCabinetManager();
    auto* row = rack->Add (-1, false);
    row->bAutoAlign = true;

    for (int i = 0; i < 3; ++i)
        rack->AddModule ("301");

    ASSERT_EQ (row->GetNumModules(), 3);
    Module* a = row->GetModuleAt (0);
    Module* b = row->GetModuleAt (1);
    Module* c = row->GetModuleAt (2);
    const int w = a->getWidth();
    ASSERT_TRUE (PumpUntil ([] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));
    EXPECT_EQ (b->getX(), w + 1);
    EXPECT_EQ (c->getX(), 2 * w + 2);

    // The row is brought into the design pane's body, where the mouse can reach it.
    ASSERT_TRUE (ShowInDesignPane (Client(), *row));

    auto& undo = rack->undoManager;
    undo.clearUndoHistory();
    using Ids = juce::Array<unsigned int>;
    const auto ctrl = juce::ModifierKeys::ctrlModifier;

    // Click a, Command-click b: both selected, in that order, with the row as the one cabinet.
    UiDriver::Click (*a, BarePointOf (*a));
    UiDriver::MouseDown (*b, BarePointOf (*b), juce::ModifierKeys::leftButtonModifier | ctrl);
    UiDriver::MouseUp (*b, BarePointOf (*b), ctrl);
    EXPECT_EQ (rack->selectedModuleIDs, Ids ({ a->serialID, b->serialID }));
    EXPECT_EQ (rack->selectedCabinetIDs, Ids ({ row->serialID }));

    // "Remove" from b's own menu takes both; c closes up to the left edge in the same step.
    responder.PushMenuItem ("Remove");
    UiDriver::Click (*b, BarePointOf (*b), false, juce::ModifierKeys::rightButtonModifier);
    PumpFor (100);
    ASSERT_EQ (row->GetNumModules(), 1);
    EXPECT_EQ (row->GetModuleAt (0), c);
    EXPECT_EQ (Cabinet::EffectiveBounds (c).getX(), 0);
    EXPECT_TRUE (rack->selectedModuleIDs.isEmpty());
    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray ("Remove Modules"));

    // One undo brings both back where they were and c back after them.
    ASSERT_TRUE (undo.undo());
    ASSERT_EQ (row->GetNumModules(), 3);
    ASSERT_TRUE (PumpUntil ([] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));
    EXPECT_EQ (row->GetModuleAt (0)->getX(), 0);
    EXPECT_EQ (row->GetModuleAt (1)->getX(), w + 1);
    EXPECT_EQ (row->GetModuleAt (2), c);
    EXPECT_EQ (c->getX(), 2 * w + 2);
    a = row->GetModuleAt (0);
    b = row->GetModuleAt (1);

    // A click on a, then a band with Command held drawn from the right side into c only adds c.
    UiDriver::Click (*a, BarePointOf (*a));
    const juce::Point<int> press (row->getWidth() - juce::jmax (1, row->rightWidth / 2), row->getHeight() / 2);
    const auto inC = row->getLocalPoint (c, juce::Point<int> (c->getWidth() - 10, 0)).withY (press.y);
    ASSERT_GT (press.x, inC.x);
    UiDriver::MouseDown (*row, press, juce::ModifierKeys::leftButtonModifier | ctrl);
    UiDriver::MouseDrag (*row, press.translated (-3, 0), juce::ModifierKeys::leftButtonModifier | ctrl);
    UiDriver::MouseDrag (*row, inC, juce::ModifierKeys::leftButtonModifier | ctrl);
    ASSERT_NE (rack->GetRubberBand(), nullptr);
    EXPECT_EQ (rack->selectedModuleIDs, Ids ({ a->serialID, c->serialID }));
    UiDriver::MouseUp (*row, inC, ctrl);
    PumpFor (50);
    EXPECT_EQ (rack->GetRubberBand(), nullptr);

    // Removing the selection, as the module's menu does: b, the one left, moves to the left edge.
    rack->RemoveSelectedModules();
    ASSERT_EQ (row->GetNumModules(), 1);
    EXPECT_EQ (row->GetModuleAt (0), b);
    EXPECT_EQ (Cabinet::EffectiveBounds (b).getX(), 0);
    EXPECT_EQ (undo.getUndoDescriptions()[0], "Remove Modules");
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (row->GetNumModules(), 3);
    EXPECT_EQ (Cabinet::EffectiveBounds (b).getX(), w + 1);

    undo.clearUndoHistory();
    Stop();
}

namespace
{
/** The normal and double-resolution pictures that the background skin of a module package names;
    a null image where the package has none. */
std::array<juce::Image, 2> PackageBackground (const juce::File& package, const juce::Uuid& skinID)
{
    juce::MemoryBlock bytes;
    package.loadFileAsData (bytes);
    auto resources = juce::ValueTree::readFromData (bytes.getData(), bytes.getSize()).getChildWithName ("resources");

    auto dataOf = [&resources] (const juce::String& id) -> juce::MemoryBlock
    {
        for (auto resource : resources)
            if (auto* data = resource["data"].getBinaryData();
                data != nullptr && juce::Uuid (resource["id"]) == juce::Uuid (id))
                return *data;

        return {};
    };

    auto skinBytes = dataOf (skinID.toString());
    auto background = juce::ValueTree::readFromData (skinBytes.getData(), skinBytes.getSize())
                          .getChildWithName ("Sections")
                          .getChildWithName ("background");
    std::array<juce::Image, 2> pictures;

    for (int k = 0; k < 2; ++k)
    {
        auto data = dataOf (background.getChildWithName (k == 0 ? "back" : "back hi-res")["ID"].toString());
        pictures[(size_t) k] = juce::ImageFileFormat::loadFrom (data.getData(), data.getSize());
    }

    return pictures;
}

/** The picture of a resource the designer holds; null when there is none. */
juce::Image ResourcePicture (const juce::Uuid& id)
{
    auto* resource = ResourceManager::GetInstance()->FindResource (id, false);
    return resource != nullptr ? juce::ImageFileFormat::loadFrom (resource->data.getData(), resource->data.getSize())
                               : juce::Image();
}

bool Near (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2 &&
           std::abs (a.getBlue() - b.getBlue()) <= 2 && std::abs (a.getAlpha() - b.getAlpha()) <= 2;
}

/** The designer's background shapes, one of each kind, where a palette drop puts them. */
class BackgroundObjectsTest : public TestModeTest
{
protected:
    void SetUp() override
    {
        TestModeTest::SetUp();
        auto& document = *mi->GetModule();

        for (auto [kind, y] : { std::pair (kControlTypeRectangle, 30), std::pair (kControlTypeLine, 110),
                                std::pair (kControlTypeEllipse, 140), std::pair (kControlTypeCurve, 220) })
        {
            auto* control = document.AddControl (kind, { 20, y }, true, nullptr, true, true, true);
            ASSERT_NE (control, nullptr);

            // A curve goes on the background layer by its row in the property grid.
            if (kind == kControlTypeCurve)
                control->propertyPanelTree.setProperty (CEditableControl::idIsBackgroundObject, true, nullptr);

            ASSERT_TRUE ((bool) control->controlTree[CEditableControl::idIsBackgroundObject]);
            shapes.add (control);
        }

        for (int i = 0; i < shapes.size(); ++i)
            for (int j = i + 1; j < shapes.size(); ++j)
                ASSERT_FALSE (shapes[i]->component->getBounds().intersects (shapes[j]->component->getBounds()));

        // A project with a file: the run saves it first, so any change the build makes would show.
        project.getParentDirectory().createDirectory();
        responder.PushFiles ({ project });
        ASSERT_TRUE (Invoke (CommandIDs::saveAs));
        ASSERT_TRUE (WaitForCompiler());
    }

    /** Builds the module for a run; the document is unchanged by the build, and the designer's
        own background comes back, as it was before the build, once the package is written. */
    void Build()
    {
        auto& document = *mi->GetModule();

        // The test's own edits have marked the project changed before the run saves it.
        mi->GetUndoManager (false)->dispatchPendingMessages();
        const auto undoSteps = mi->GetUndoManager (false)->getUndoDescriptions();
        canvas = document.createComponentSnapshot (document.getLocalBounds());
        log.Clear();

        // The build saves the project at once, which stamps the source file's time; the package
        // is written at the build's end.
        auto tree = document.moduleTree.createCopy();
        ASSERT_TRUE (BuildPackageForRun (*mi));
        tree.setProperty (CEditableModule::idModuleSourceFileWriteDate,
                          document.moduleTree[CEditableModule::idModuleSourceFileWriteDate], nullptr);

        EXPECT_GE (log.IndexOf ("UpdateCustomBackgroundImage: bForce 1, bAddBG 1",
                                log.IndexOf ("FinishRenderToModule: need to update bg = 1")),
                   0);
        EXPECT_GE (log.IndexOf ("UpdateCustomBackgroundImage: bForce 1, bAddBG 0",
                                log.IndexOf ("FinishRenderToModule: about to restore background")),
                   0);

        EXPECT_FALSE (mi->IsProjectDirty());
        EXPECT_EQ (mi->GetUndoManager (false)->getUndoDescriptions(), undoSteps);
        EXPECT_TRUE (document.moduleTree.isEquivalentTo (tree));

        for (auto* shape : shapes)
            EXPECT_FALSE (shape->previewMode);

        EXPECT_TRUE (
            CEditableModule::HaveSamePixels (document.createComponentSnapshot (document.getLocalBounds()), canvas));

        // What the next package takes: the designer's background skin with both pictures.
        for (auto& id :
             { document.backgroundSkinID, document.normalResBackgroundResourceID, document.hiResBackgroundResourceID })
            EXPECT_NE (ResourceManager::GetInstance()->FindResource (id, false), nullptr) << id.toString();
    }

    /** Each shape shows in the picture as it draws itself as it runs, over the background, at its
        place and size, and left of it the background shows as the given panel does. */
    void ExpectShapesIn (const juce::Image& picture, const juce::Image& panel, int scale, const juce::String& what)
    {
        SCOPED_TRACE (what.toStdString());
        ASSERT_FALSE (picture.isNull());
        ASSERT_EQ (picture.getBounds(), panel.getBounds());

        for (auto* shape : shapes)
        {
            auto* component = shape->component;
            SCOPED_TRACE (component->getBounds().toString().toStdString());
            const bool wasPreview = shape->previewMode;
            shape->SetPreviewMode (true);
            auto own = component->createComponentSnapshot (component->getLocalBounds(), false, (float) scale);
            shape->SetPreviewMode (wasPreview);

            auto origin = component->getPosition() * scale;
            auto centre = own.getBounds().getCentre();
            EXPECT_FALSE (Near (panel.getPixelAt (origin.x + centre.x, origin.y + centre.y)
                                    .overlaidWith (own.getPixelAt (centre.x, centre.y)),
                                panel.getPixelAt (origin.x + centre.x, origin.y + centre.y)))
                << "the shape draws at its centre";

            // Where the shape's own drawing is opaque the picture shows it, where it is clear the
            // panel; blended pixels are left out, and so are the outermost ones, which a stroke
            // reaching over the bounds blends into.
            int wrong = 0;
            juce::String first;

            for (int y = 1; y < own.getHeight() - 1; ++y)
            {
                for (int x = -3; x < own.getWidth() - 1; x = x < 0 ? 1 : x + 1)
                {
                    auto p = origin + juce::Point<int> (x, y);
                    auto drawn = x < 0 ? juce::Colour() : own.getPixelAt (x, y);

                    if (! drawn.isTransparent() && ! drawn.isOpaque())
                        continue;

                    auto expected = drawn.isOpaque() ? drawn : panel.getPixelAt (p.x, p.y);

                    if (! Near (picture.getPixelAt (p.x, p.y), expected) && wrong++ == 0)
                        first = p.toString() + ": " + picture.getPixelAt (p.x, p.y).toString() + " for " +
                                expected.toString();
                }
            }

            EXPECT_EQ (wrong, 0) << first;
        }
    }

    juce::File project{ home.GetFolder().getChildFile ("projects/Shapes.kmod") };
    juce::Array<CEditableControl*> shapes;
    juce::Image canvas;
    LogCapture log;
};
} // namespace

TEST_F (BackgroundObjectsTest, ShapesOfTheBackgroundLayerArePaintedIntoTheBuiltModulesColourBackground)
{
    auto& document = *mi->GetModule();
    Build();

    // The package: the shapes on the colour panel at both resolutions.
    const auto colour = CEditableModule::ReadBackgroundColour (document.moduleTree[CEditableModule::backgroundColor]);
    auto package = PackageBackground (mi->GetTestModulePackageFile(), document.backgroundSkinID);
    ExpectShapesIn (package[0], document.GenerateModuleBackgroundFromColor (colour, false), 1, "package");
    ExpectShapesIn (package[1], document.GenerateModuleBackgroundFromColor (colour, true), 2, "package hi-res");

    // The designer's own background holds none: the shapes draw themselves on the canvas.
    const auto bare = document.GenerateModuleBackgroundFromColor (colour, false);
    EXPECT_TRUE (CEditableModule::HaveSamePixels (ResourcePicture (document.normalResBackgroundResourceID), bare));
}

TEST_F (BackgroundObjectsTest, ShapesArePaintedIntoBothPicturesOfAnImageBackgroundUnderItsScrews)
{
    auto& document = *mi->GetModule();
    const auto teal = juce::Colour (0xff208080), purple = juce::Colour (0xff602080);
    auto folder = home.GetFolder().getChildFile ("pictures");
    auto normal = WriteTestPng (folder, "panel.png", 144, 360, teal);
    auto hiRes = WriteTestPng (folder, "panel@2x.png", 288, 720, purple);
    document.moduleTree.setProperty (CEditableModule::idSkin, "custom", mi->GetUndoManager (true));
    document.moduleTree.setProperty (CEditableModule::showScrewsOnBackground, true, mi->GetUndoManager (true));
    document.OnNewBackgroundFileChosen (normal.getFullPathName(), false);
    document.OnNewBackgroundFileChosen (hiRes.getFullPathName(), true);
    Build();

    juce::Image panels[2] = { juce::Image (juce::Image::ARGB, 144, 360, true),
                              juce::Image (juce::Image::ARGB, 288, 720, true) };
    panels[0].clear (panels[0].getBounds(), teal);
    panels[1].clear (panels[1].getBounds(), purple);

    auto package = PackageBackground (mi->GetTestModulePackageFile(), document.backgroundSkinID);
    ExpectShapesIn (package[0], panels[0], 1, "package");
    ExpectShapesIn (package[1], panels[1], 2, "package hi-res");

    // A screw head in the top left corner, above the picture.
    for (int k = 0; k < 2; ++k)
    {
        const int scale = k + 1;
        bool screw = false;

        for (int y = 2 * scale; y < 15 * scale; ++y)
            for (int x = 2 * scale; x < 15 * scale; ++x)
                screw = screw || package[(size_t) k].getPixelAt (x, y) != panels[k].getPixelAt (x, y);

        EXPECT_TRUE (screw) << "scale " << scale;
    }

    // The designer keeps both of its pictures, without the shapes.
    EXPECT_EQ (document.hiResSourceFile, hiRes.getFullPathName());
    const auto centre = shapes[0]->component->getBounds().getCentre();
    EXPECT_EQ (ResourcePicture (document.normalResBackgroundResourceID).getPixelAt (centre.x, centre.y), teal);
    EXPECT_EQ (ResourcePicture (document.hiResBackgroundResourceID).getPixelAt (2 * centre.x, 2 * centre.y), purple);
}

TEST_F (TestModeTest, AKnobWithAShippedRingRunsWithItsRingAndTurnsUnderTheMouse)
{
    ASSERT_TRUE (WaitForCompiler());
    SkinObj* ring = nullptr;

    for (int i = 0; i < mi->NumBuiltInSkins(); ++i)
        if (auto* skin = mi->GetBuiltInSkin (i); skin->skinName == "Blue Ring" && skin->skinType == "dial-ring")
            ring = skin;

    ASSERT_NE (ring, nullptr);
    auto* document = mi->GetModule();
    auto* knob = dynamic_cast<CEditableKnob*> (
        document->AddControl (kControlTypeKnob, { 40, 60 }, true, nullptr, true, true, true));
    ASSERT_NE (knob, nullptr);
    knob->propertyPanelTree.setProperty (CEditableKnob::hasKnobRing, true, nullptr);
    knob->propertyPanelTree.setProperty (CEditableKnob::knobRingSkinUUID, ring->skinID.toString(), nullptr);
    const auto name = knob->controlTree[CEditableControl::idControlName].toString();
    const auto variable = knob->controlTree[CEditableControl::idVariableName].toString();
    EXPECT_TRUE (document->GetModuleSourceCode().contains (variable + ".SetRingSkin( \"Blue Ring\" );"));

    responder.PushButton (juce::translate ("no"));
    ASSERT_TRUE (Run());

    // The package carries the ring skin with its pictures and names it for the module's code.
    juce::FileInputStream stream (mi->GetTestModulePackageFile());
    auto package = JavaModule::ReadPackageTree (stream);
    juce::StringArray carried;

    for (auto record : package.getChildWithName ("resources"))
        carried.add (KorvResource::IdFromText (record["id"].toString()).toString());

    juce::StringArray ringIds (ring->skinID.toString());

    for (auto* section : { "dialOff", "dialOn" })
        ringIds.add (ring->GetItemRezID (section, "normal").toString());

    for (auto& id : ringIds)
        EXPECT_TRUE (carried.contains (id)) << id;

    EXPECT_EQ (package.getChildWithName ("resourceLookup").getChildWithName ("dial-ring")["Blue Ring"].toString(),
               ring->skinID.toString());

    // The running knob wears the ring; a drag up turns it and lights more of the ring.
    auto* running = Client().GetDesignPane()->GetTestModeModule();
    ASSERT_NE (running, nullptr);
    auto part = running->GetKorvaleComponentByName (name);
    auto* turned = part != nullptr ? dynamic_cast<KorvaleKnob*> (part->component) : nullptr;
    ASSERT_NE (turned, nullptr);
    EXPECT_EQ (turned->ringSkin.skinID, ring->skinID);
    ASSERT_TRUE (ShowInDesignPane (Client(), *turned));
    auto before = SnapshotOf (*turned);
    const auto value = turned->getValue();
    const auto middle = turned->getLocalBounds().getCentre();

    // The client's pane may have been zoomed out to show the knob: the drag goes far enough at any zoom.
    UiDriver::MouseDown (*turned, middle);

    for (int dy = 5; dy <= 80; dy += 5)
        UiDriver::MouseDrag (*turned, middle.translated (0, -dy));

    UiDriver::MouseUp (*turned, middle.translated (0, -80));
    EXPECT_GT (turned->getValue(), value + 0.1);
    auto after = SnapshotOf (*turned);
    EXPECT_GT (CountDifferentPixels (before, after), 20);
    EXPECT_GT (CountRingBluePixels (after), CountRingBluePixels (before));
    Stop();
}
