// Build and run: the save before a build, the build-and-run request and its end, the test run in
// the design pane's test cabinet, the tempo window and the screenshots of the module under test.
#include "MainInterface.h"
#include "MenuStuff.h"
#include "assets/TempoEditorDlg.h"
#include "audio/MTK.h"
#include "build_run/TestModeModule.h"
#include "build_run/testSignalsModule.h"
#include "designer_ui/ModalDialogLauncher.h"
#include "host_ui/DialogLayer.h"
#include "patch/Cabinet.h"
#include "patch/CabinetMgr.h"
#include "patch/CableMgr.h"
#include "prefs/AtomicFile.h"
#include "prefs/LogLine.h"
#include "prefs/PlatformPaths.h"

TTestModeState* CMainInterface::GetTestModeSettings()
{
    return IsRunningAsProfilerClient() ? &profilerTestModeState : &testModeState;
}

//==============================================================================
void CMainInterface::DoPreCompileSave()
{
    bSavedBeforeBuild = false;

    if (currentProjectFile.existsAsFile())
    {
        auto file = currentProjectFile;
        SaveAs (file);
        bSavedBeforeBuild = true;
        return;
    }

    if (bPreCompileQuestionAsked)
        return;

    const auto yes =
        ShowYesNoMessageBox (juce::MessageBoxIconType::QuestionIcon, juce::translate ("compile save title"),
                             juce::translate ("compile save body"));
    bPreCompileQuestionAsked = true;

    if (! yes)
        return;

    if (currentProjectFile.existsAsFile())
    {
        auto file = currentProjectFile;
        bSavedBeforeBuild = SaveAs (file);
    }
    else
    {
        bSavedBeforeBuild = SaveAs();
    }
}

void CMainInterface::OnBuildAndRunRequested (bool bDebug)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (buildAndRunState == 0)
        return;

    // A run in a client instance ends as the Stop command ends it: the client is told to quit
    // before test mode ends, which would forget that it runs.
    if (IsChildTestProcessActive() && debuggerMaster != nullptr && ! IsRunningAsChildProcess())
    {
        StopClientRun();
        return;
    }

    if (buildAndRunState == 1 || IsChildTestProcessActive())
    {
        buildAndRunState = 2;
        SetTestMode (false);

        if (outputPane != nullptr)
            JavaEngine::moduleListeners.remove (this);

        if (debuggerMaster != nullptr && ! IsRunningAsChildProcess())
        {
            TerminateRemoteDebuggingProcess();

            if (sourcePane != nullptr)
                sourcePane->StopDebugging();

            UpdateMenus();
        }

        return;
    }

    if (buildAndRunState != 2)
        return;

    DoPreCompileSave();
    bCurrentBuildIsDebug = bDebug;
    buildAndRunState = 0;

    if (sourcePane == nullptr)
    {
        buildAndRunState = 2;
        UpdateMenus();
        return;
    }

    bPackageAfterBuild = true;
    UpdateMenus();
    sourcePane->Compile (bDebug, false);
}

void CMainInterface::OnBuildStarting()
{
    // A build the user asked for starts on an empty output; a background compile keeps the lines.
    if (! IsDoingBackgroundCompile() && outputPane != nullptr)
    {
        outputPane->GetOutputList().GetModel()->ClearItems();
        outputPane->GetOutputList().RequestUpdateContent();
    }

    UpdateMenus();
}

void CMainInterface::OnBuildOutputReceived (const juce::String& text)
{
    // The answers of the start-up version probes are the log's, not the user's.
    if (versionAnswerPending && sourcePane != nullptr && sourcePane->GetModuleBuilder().buildState == 0)
        return;

    PostOutputString (text);
}

juce::File CMainInterface::GetTestModulePackageFile() const
{
    auto className = moduleDocument != nullptr ? moduleDocument->GetModuleClassName() : juce::String();
    return PlatformPaths::GetDesignerTempFolder().getChildFile (PlatformPaths::MakeLegalFileName (className) +
                                                                ".module");
}

void CMainInterface::OnBuildFinished (bool succeeded, const juce::String& jarPath)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const bool packageAfterBuild = std::exchange (bPackageAfterBuild, false);

    const bool launchClient = std::exchange (launchClientAfterBuild, false);

    if (! succeeded)
    {
        bPublish = false;

        // A build this instance did not ask to run (a plain compile) leaves a test run alone.
        if (buildAndRunState == 0)
            SetTestMode (false);

        UpdateMenus();
        return;
    }

    if (! packageAfterBuild || buildAndRunState != 0 || moduleDocument == nullptr)
        return;

    // The package takes the background with the background-layer controls in it; the designer gets
    // its own back before the client instance starts.
    auto package = GetTestModulePackageFile();
    bool written = false;

    {
        const ScopedBackgroundObjectsRender render (*moduleDocument);
        written = moduleDocument->Save (package.getFullPathName(), true);
    }

    if (sourcePane != nullptr)
        sourcePane->ClearBuildProcessFolder();

    if (! written)
    {
        WriteLogLine ("OnBuildFinished: the module package could not be written: " + package.getFullPathName());
        SetTestMode (false);
        return;
    }

    testModuleFileName = package.getFullPathName();

    // The module runs in a client instance, never in the designer's own test cabinet; a build
    // that no run asked for only leaves its package.
    if (! launchClient)
    {
        buildAndRunState = 2;
        UpdateMenus();
        return;
    }

    LaunchClientInstance (package, runDebugClient, profileLaunchRequested);
    buildAndRunState = 1;
    UpdateMenus();
}

//==============================================================================
void CMainInterface::SetTestMode (bool)
{
    buildAndRunState = 2;
    childTestProcessActive = false;
    const bool wasRunning = designPane != nullptr && designPane->GetTestModeModule() != nullptr;

    if (cabinetManager != nullptr && cabinetManager->GetCableMgr() != nullptr)
    {
        // The record is refilled from the live rack only where the run happened.
        if (wasRunning)
        {
            CaptureTestModeSettings();
            GetTestModeSettings()->LogState();
        }

        if (! IsRunningAsChildProcess() && bSavedBeforeBuild && currentProjectFile.existsAsFile())
        {
            auto file = currentProjectFile;
            SaveAs (file);
        }

        bSavedBeforeBuild = false;
        cabinetManager->GetCableMgr()->DeleteAll();
    }

    // Held notes end before the run's modules go, and the keyboard panel goes with the run.
    if (cabinetManager != nullptr && cabinetManager->qwertyKeyboard != nullptr)
    {
        cabinetManager->qwertyKeyboard->SetSustain (false);
        cabinetManager->qwertyKeyboard->Hide();
    }

    if (designPane != nullptr)
        designPane->SetTestMode (false);

    if (tempoWindow != nullptr)
        tempoWindow->setVisible (false);

    // The run's patch edits name modules and jacks that went with it; the next run starts from
    // the record, with a history of its own.
    if (cabinetManager != nullptr)
        cabinetManager->undoManager.clearUndoHistory();

    UpdateMenus();
}

void CMainInterface::CaptureTestModeSettings()
{
    auto& record = *GetTestModeSettings();
    testModeState.Clear();
    profilerTestModeState.Clear();

    if (cabinetManager != nullptr && cabinetManager->GetCableMgr() != nullptr)
        cabinetManager->GetCableMgr()->SaveToPresetTree (record.cablesTree, nullptr, nullptr);

    if (designPane == nullptr)
        return;

    if (auto* signals = designPane->GetCurrentTestSignalsModule();
        signals != nullptr && designPane->IsTestSignalsModuleInCabinet())
    {
        signals->SaveToPresetTree (record.testSignalsState);
        const juce::File audioFile (signals->audioFilePath);

        if (signals->audioFilePath.isNotEmpty() && juce::File::isAbsolutePath (signals->audioFilePath) &&
            audioFile.existsAsFile())
            record.testSignalsExtraInfo.setProperty ("audio file", signals->audioFilePath, nullptr);

        auto source = signals->GetSelectedInputSource();

        if (source.isNotEmpty())
            record.testSignalsExtraInfo.setProperty ("input source", source, nullptr);

        record.testSignalsModuleXPosition = signals->getX();
    }

    if (auto* module = designPane->GetTestModeModule())
    {
        module->SaveToPresetTree (record.testModuleState);
        record.testModuleXPosition = module->getX();
    }

    // The modules the developer added, cabinet by cabinet; the test modules are the record's own.
    record.cabinetTrees.clearQuick();

    if (cabinetManager == nullptr)
        return;

    const int numCabinets = cabinetManager->GetNumCabinets();

    for (int i = 0; i < numCabinets; ++i)
    {
        auto* cabinet = cabinetManager->GetCabinetAt (i);

        if (cabinet == nullptr)
            continue;

        if (i == numCabinets - 1 && cabinet->GetNumModules() == 0)
            break;

        juce::ValueTree tree ("cabinet." + juce::String (i));

        for (int j = 0; j < cabinet->GetNumModules(); ++j)
        {
            auto* javaModule = dynamic_cast<JavaModule*> (cabinet->GetModuleAt (j));

            if (javaModule == nullptr || dynamic_cast<CTestSignalsModule*> (javaModule) != nullptr ||
                dynamic_cast<CTestModeModule*> (javaModule) != nullptr ||
                dynamic_cast<CEditableModule*> (javaModule) != nullptr)
                continue;

            cabinet->SaveModuleToPresetTree (javaModule, tree, j);
        }

        record.cabinetTrees.add (tree);
    }
}

void CMainInterface::LaunchTestModeModule (const juce::String& packagePath)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (designPane == nullptr)
    {
        buildAndRunState = 2;
        UpdateMenus();
        return;
    }

    WriteLogLine ("LaunchTestModeModule: fn = <" + packagePath + ">");
    const juce::File package (juce::File::isAbsolutePath (packagePath) ? juce::File (packagePath) : juce::File());

    if (packagePath.isEmpty() || ! package.existsAsFile())
    {
        WriteLogLine ("LaunchTestModeModule: fn = <" + packagePath + "> doesn't exist!");
        buildAndRunState = 2;
        UpdateMenus();
        return;
    }

    // A former module under test goes before the new one is made.
    if (designPane->GetTestModeModule() != nullptr)
        designPane->SetTestMode (false);

    auto id = moduleDocument != nullptr ? moduleDocument->GetTestModeModuleID() : testModuleID;
    designPane->SetTestModeModule (new CTestModeModule (this, korvaleObjects.get(), packagePath, id));
    designPane->SetTestMode (true);

    auto& record = *GetTestModeSettings();

    if (cabinetManager != nullptr && cabinetManager->GetCableMgr() != nullptr)
    {
        cabinetManager->setVisible (false);
        WriteLogLine ("Loading test-mode settings to cabinet mgr & modules");

        if (auto* signals = designPane->GetCurrentTestSignalsModule())
        {
            if (record.testSignalsState.getNumChildren() > 0 || record.testSignalsState.getNumProperties() > 0)
                signals->LoadFromPresetTree (record.testSignalsState);

            if (record.testSignalsExtraInfo.hasProperty ("audio file"))
                signals->LoadAudioFile (record.testSignalsExtraInfo["audio file"].toString());

            auto source = record.testSignalsExtraInfo["input source"].toString();

            if (source.isNotEmpty())
                signals->SelectInputSource (source);
        }

        if (auto* module = designPane->GetTestModeModule())
        {
            if (record.testModuleState.getNumChildren() > 0 || record.testModuleState.getNumProperties() > 0)
            {
                // A control added since the last run is not in the stored state: it keeps what the
                // new run gave it (a label its designed text) instead of reading an empty value.
                auto state = record.testModuleState.createCopy();
                juce::ValueTree fresh (state.getType());
                module->SaveToPresetTree (fresh);

                for (int i = 0; i < fresh.getNumProperties(); ++i)
                    if (auto key = fresh.getPropertyName (i); ! state.hasProperty (key))
                        state.setProperty (key, fresh[key], nullptr);

                module->LoadFromPresetTree (state);
            }
        }

        // The developer's store modules come back only for a logged-in user, who may load them.
        if (CanAddCatalogModulesToCabinet())
        {
            for (int i = 0; i < record.cabinetTrees.size(); ++i)
            {
                auto* cabinet = cabinetManager->GetCabinetAt (i);

                if (cabinet == nullptr)
                    cabinet = cabinetManager->Add (-1, false);

                if (cabinet != nullptr)
                    cabinet->LoadFromPresetTree (record.cabinetTrees.getReference (i), nullptr, false);
            }
        }

        if (record.cablesTree.getNumChildren() > 0)
        {
            cabinetManager->GetCableMgr()->LoadFromPresetTree (record.cablesTree, nullptr, false);
            WriteLogLine ("LaunchTestModeModule: cable settings set");
        }
        else
        {
            WriteLogLine ("LaunchTestModeModule: no cable settings");
        }
        cabinetManager->FixModulesAfterLoad();
        cabinetManager->setVisible (true);
    }

    SetClientMenusEnabled (true);
    UpdateMenus();

    // The launch goes on once the device is open, which happens off the message thread.
    if (bAudioStarted)
        FinishTestModeLaunch();
    else
        InitializeAudio ([this] { FinishTestModeLaunch(); });
}

void CMainInterface::FinishTestModeLaunch()
{
    // The run may have ended while the device opened.
    if (designPane == nullptr)
        return;

    if (designPane->GetCurrentTestSignalsModule() != nullptr)
    {
        SetTempo (GetTempo());

        if (GetTestModeSettings()->tempoDlgVisible)
            LaunchTempoEditorDialog();
    }

    designPane->resized();
}

//==============================================================================
void CMainInterface::SetTempo (double newTempo)
{
    tempo = newTempo;
    GetTestModeSettings()->tempo = newTempo;

    if (designPane != nullptr)
        if (auto* signals = designPane->GetCurrentTestSignalsModule())
            signals->SetTempo (newTempo);
}

void CMainInterface::ShowQwertyKeyboard()
{
    JUCE_ASSERT_MESSAGE_THREAD

    // The keyboard plays the running module, which only a client instance runs.
    if (! IsRunningAsChildProcess() || cabinetManager == nullptr)
        return;

    auto& panel = cabinetManager->qwertyKeyboard;

    if (panel == nullptr)
        panel = std::make_unique<MTK> (korvaleObjects.get());

    panel->Show();
    panel->SetMidiReceiver (engineAudio.GetTestSignalsModule());
}

void CMainInterface::LaunchTempoEditorDialog()
{
    JUCE_ASSERT_MESSAGE_THREAD

    // The tempo reaches the running module, which only a client instance runs.
    if (! IsRunningAsChildProcess())
        return;

    if (tempoWindow != nullptr)
    {
        tempoWindow->setVisible (true);
        tempoWindow->toFront (false);
        tempoEditor->ShowTempo();
        return;
    }

    if (tempoEditor == nullptr)
        tempoEditor = std::make_unique<TempoEditorDlg> (this);

    tempoWindow = std::make_unique<TempoEditorWindow> (juce::translate ("tempoDlgTitle"), tempoEditor.get());
    auto& record = *GetTestModeSettings();

    if (record.tempoDlgPosition.isNotEmpty())
    {
        auto before = tempoWindow->getBounds();

        if (tempoWindow->restoreWindowStateFromString (record.tempoDlgPosition))
        {
            auto restored = tempoWindow->getBounds();
            bool onScreen = false;

            for (auto& display : juce::Desktop::getInstance().getDisplays().displays)
                onScreen = onScreen || display.userArea.contains (restored);

            if (! onScreen)
                tempoWindow->setBounds (before);
        }
    }

    tempoWindow->setSize (TempoEditorDlg::dialogWidth, tempoWindow->getHeight());
    tempoWindow->setVisible (true);
    tempoEditor->ShowTempo();
}

//==============================================================================
juce::File CMainInterface::WithPngExtension (const juce::File& chosen)
{
    if (chosen.hasFileExtension ("png"))
        return chosen;

    return chosen.withFileExtension ("png");
}

void CMainInterface::OnScreenshotRequested (bool bHighResolution)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* module = designPane != nullptr ? designPane->GetTestModeModule() : nullptr;

    if (module == nullptr)
        return;

    auto image = module->createComponentSnapshot (module->getLocalBounds(), true, bHighResolution ? 2.0f : 1.0f);

    if (! image.isValid())
        return;

    auto start = currentProjectFile.existsAsFile() ? currentProjectFile : GetProjectsFolder();
    auto answer = DialogLayer::ShowModal (
        DialogLayer::MakeFileChooser (juce::translate ("save screenshot"), start, "*.png", true));

    if (answer.files.isEmpty() || answer.files.getFirst() == juce::File())
        return;

    auto target = WithPngExtension (answer.files.getFirst());

    // As the user sees it: no message on failure, only the log line.
    auto written = AtomicFile::Write (target, [&image] (juce::OutputStream& out)
                                      { return juce::PNGImageFormat().writeImageToStream (image, out); });

    if (written.failed())
        WriteLogLine ("Screenshot not written: " + target.getFullPathName() + ": " + written.getErrorMessage());
}
