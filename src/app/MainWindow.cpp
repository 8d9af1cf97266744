#include "MainWindow.h"

CMainWindow::CMainWindow (const juce::String& name, const juce::String& commandLine, const juce::StringArray& arguments)
    : juce::DocumentWindow (
          name,
          juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
          juce::DocumentWindow::allButtons)
{
    setUsingNativeTitleBar (true);
    mainInterface =
        arguments.isEmpty() ? new CMainInterface (commandLine) : new CMainInterface (commandLine, arguments);
    setContentOwned (mainInterface, true);

    // A proxy instance only started its command; the application ends without a window.
    if (mainInterface->WasStartedAsProxy())
        return;

    mainInterface->SetMainWindow (this);
    setResizable (true, true);
    centreWithSize (getWidth(), getHeight());

    juce::PropertiesFile::Options options;
    mainInterface->InitializePropertiesFileOptions (options);
    propertiesFile = std::make_unique<juce::PropertiesFile> (CMainInterface::GetPropertiesFileFor (options), options);

    auto windowState = propertiesFile->getValue (windowStateKey);

    if (windowState.isNotEmpty())
        restoreWindowStateFromString (windowState);

    mainInterface->LoadFromPropertiesFile (*propertiesFile);

    if (mainInterface->IsRunningAsChildProcess())
    {
        // A client instance logs in with the designer's stored login.
        options.applicationName = "Korvale Module Designer";
        options.doNotSave = true;
        juce::PropertiesFile designerFile (CMainInterface::GetPropertiesFileFor (options), options);
        CMainInterface::LoadKorvaleWebStuffFromPropertiesFile (designerFile);
    }

    setVisible (true);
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

    if (mainInterface != nullptr)
        mainInterface->SetMainWindow (nullptr);

    clearContentComponent();
}

void CMainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
