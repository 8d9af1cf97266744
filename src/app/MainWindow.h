#pragma once

#include "MainInterface.h"

/** The application's one document window; it owns the main interface. */
class CMainWindow : public juce::DocumentWindow
{
public:
    CMainWindow (const juce::String& name, const juce::String& commandLine);
    ~CMainWindow() override;

    void closeButtonPressed() override;

    CMainInterface* GetMainInterface() const { return mainInterface; }

private:
    CMainInterface* mainInterface = nullptr; // owned as the window's content

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CMainWindow)
};
