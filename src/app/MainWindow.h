#pragma once

#include "MainInterface.h"
#include "MenuStuff.h"
#include "WindowRepainter.h"
#include "WindowSystemEvents.h"

/**
    The application's one document window. It owns the main interface and the designer's
    preferences file, which it reads once when it is built and writes when it is destroyed.
*/
class CMainWindow : public juce::DocumentWindow
{
public:
    CMainWindow (const juce::String& name, const juce::String& commandLine, const juce::StringArray& arguments = {});
    ~CMainWindow() override;

    void closeButtonPressed() override;
    void activeWindowStatusChanged() override;
    void paintOverChildren (juce::Graphics& g) override;

    CMainInterface* GetMainInterface() const { return mainInterface; }
    juce::PropertiesFile* GetPropertiesFile() const { return propertiesFile.get(); }
    CMainMenuBarModel* GetMenuBarModel() const { return menuBarModel.get(); }

    static constexpr const char* windowStateKey = "main window state";

    /** Set in the environment only to time the start-up: the application prints the time of the
        window's first paint ("painted" and milliseconds since 1970) and quits. */
    static constexpr const char* quitWhenPaintedVariable = "KORVALE_QUIT_WHEN_PAINTED";

private:
    // First: the window's events are read at once and its menus survive the window manager's
    // answer to the click that opens them, from the moment the native window is made.
    CWindowSystemEvents windowSystemEvents;

    CMainInterface* mainInterface = nullptr; // owned as the window's content
    std::unique_ptr<juce::PropertiesFile> propertiesFile;
    std::unique_ptr<CMainMenuBarModel> menuBarModel;

    // Draws the areas that closed menus, drag images and boxes uncover on the windows at once.
    CWindowRepainter windowRepainter;

    // Shows the tooltips of the components under a resting mouse; a child of the window, so it
    // makes no window of its own and lets clicks through.
    static constexpr int tooltipDelayMs = 700;
    juce::TooltipWindow tooltipWindow{ this, tooltipDelayMs };

    bool quitWhenPainted = false;
    bool painted = false;

    void CreateMenuBar();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CMainWindow)
};
