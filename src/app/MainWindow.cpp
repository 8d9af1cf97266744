#include "MainWindow.h"
#include "patch/CabinetMgr.h"

#include "prefs/SettingsFileCheck.h"

CMainWindow::CMainWindow (const juce::String& name, const juce::String& commandLine, const juce::StringArray& arguments)
    : juce::DocumentWindow (
          name,
          juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
          juce::DocumentWindow::allButtons, false)
{
    setUsingNativeTitleBar (true);
    tooltipWindow.setInterceptsMouseClicks (false, false);
    quitWhenPainted = juce::SystemStats::getEnvironmentVariable (quitWhenPaintedVariable, {}).isNotEmpty();
    mainInterface =
        arguments.isEmpty() ? new CMainInterface (commandLine) : new CMainInterface (commandLine, arguments);
    setContentOwned (mainInterface, true);

    // A proxy instance only started its command; the application ends without a window.
    if (mainInterface->WasStartedAsProxy())
        return;

    mainInterface->SetMainWindow (this);

    // The skin thumbnails are read and drawn once the window is on the screen.
    mainInterface->HoldSkinThumbnails (true);
    CreateMenuBar();
    setResizable (true, true);

    // The native window is made once, with its final title bar and border: each of the calls
    // above would otherwise have made it again.
    addToDesktop();
    centreWithSize (getWidth(), getHeight());

    juce::PropertiesFile::Options options;
    mainInterface->InitializePropertiesFileOptions (options);
    propertiesFile = std::make_unique<juce::PropertiesFile> (
        SettingsFileCheck::SetAsideIfUnsafe (CMainInterface::GetPropertiesFileFor (options)), options);

    auto windowState = propertiesFile->getValue (windowStateKey);

    if (windowState.isNotEmpty())
        restoreWindowStateFromString (windowState);

    mainInterface->LoadFromPropertiesFile (*propertiesFile);

    if (mainInterface->IsRunningAsChildProcess())
    {
        // A client instance logs in with the designer's stored login.
        options.applicationName = "Korvale Module Designer";
        options.doNotSave = true;
        juce::PropertiesFile designerFile (
            SettingsFileCheck::SetAsideIfUnsafe (CMainInterface::GetPropertiesFileFor (options)), options);
        CMainInterface::LoadKorvaleWebStuffFromPropertiesFile (designerFile);
    }

    // The main interface made the first new project; its source already follows the editor settings.
    mainInterface->UpdateMenus();

    // The catalog arrives on the web client's thread; the window never waits for it.
    mainInterface->StartStoreClient();

    // Shown first: a project that cannot be opened is refused in a box inside the window.
    setVisible (true);

    if (! mainInterface->IsRunningAsChildProcess())
    {
        auto project = CMainInterface::FindProjectOnCommandLine (commandLine, arguments);

        if (project != juce::File())
            mainInterface->OpenProject (project, true);
    }

    mainInterface->OnMainWindowBuilt();
}

void CMainWindow::CreateMenuBar()
{
    menuBarModel = std::make_unique<CMainMenuBarModel> (mainInterface);
    menuBarModel->UpdateMenus();
    menuBarModel->SetOwner (mainInterface);

    if (auto* undo = mainInterface->GetUndoManager (false))
        undo->addChangeListener (menuBarModel.get());

    // The patch edits of a test run show in the Edit menu as they happen.
    if (auto* rack = mainInterface->GetCabinetManager())
        rack->undoManager.addChangeListener (menuBarModel.get());

    // About and Preferences sit in the Help and Edit menus: this platform has no application menu.
    mainInterface->SetMenuBarModel (menuBarModel.get());
    setMenuBar (menuBarModel.get());

    // The command table gives the keys, a client instance's and the designer's.
    if (auto* commands = mainInterface->GetCommandManager())
        addKeyListener (commands->getKeyMappings());
}

CMainWindow::~CMainWindow()
{
    if (propertiesFile != nullptr)
    {
        propertiesFile->setValue (windowStateKey, getWindowStateAsString());
        mainInterface->SaveToPropertiesFile (*propertiesFile);
        CMainInterface::SavePropertiesFile (*propertiesFile);
        propertiesFile.reset();
    }

    if (menuBarModel != nullptr)
    {
        setMenuBar (nullptr);

        if (mainInterface != nullptr)
        {
            if (auto* undo = mainInterface->GetUndoManager (false))
                undo->removeChangeListener (menuBarModel.get());

            if (auto* rack = mainInterface->GetCabinetManager())
                rack->undoManager.removeChangeListener (menuBarModel.get());

            if (auto* commands = mainInterface->GetCommandManager())
                removeKeyListener (commands->getKeyMappings());

            mainInterface->SetMenuBarModel (nullptr);
        }

        menuBarModel.reset();
    }

    if (mainInterface != nullptr)
        mainInterface->SetMainWindow (nullptr);

    clearContentComponent();
}

void CMainWindow::activeWindowStatusChanged()
{
    juce::DocumentWindow::activeWindowStatusChanged();

    // Coming back from another editor: take over what it changed on disk.
    if (isActiveWindow() && mainInterface != nullptr && ! mainInterface->WasStartedAsProxy())
        mainInterface->CheckExternallyEditedSources();
}

void CMainWindow::paintOverChildren (juce::Graphics& g)
{
    juce::DocumentWindow::paintOverChildren (g);

    // The work the window need not wait for starts once it is on the screen.
    if (! std::exchange (painted, true) && mainInterface != nullptr)
        juce::MessageManager::callAsync (
            [safe = juce::Component::SafePointer<CMainInterface> (mainInterface)]
            {
                if (safe != nullptr)
                    safe->OnMainWindowFirstPainted();
            });

    if (std::exchange (quitWhenPainted, false))
    {
        // The moment the full window is first drawn, for the start-up timing.
        std::printf ("painted %lld\n", (long long) juce::Time::currentTimeMillis());
        std::fflush (stdout);
        juce::MessageManager::callAsync ([] { juce::JUCEApplicationBase::quit(); });
    }
}

void CMainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
