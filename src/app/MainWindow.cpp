#include "MainWindow.h"

CMainWindow::CMainWindow (const juce::String& name, const juce::String& commandLine)
    : juce::DocumentWindow (name,
                            juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (
                                juce::ResizableWindow::backgroundColourId),
                            juce::DocumentWindow::allButtons)
{
    setUsingNativeTitleBar (true);
    mainInterface = new CMainInterface (commandLine);
    setContentOwned (mainInterface, true);
    setResizable (true, true);
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
}

CMainWindow::~CMainWindow()
{
    clearContentComponent();
}

void CMainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
