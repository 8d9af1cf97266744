#pragma once

#include "MainInterface.h"
#include "MenuStuff.h"
#include "WindowRepainter.h"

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

    CMainInterface* GetMainInterface() const { return mainInterface; }
    juce::PropertiesFile* GetPropertiesFile() const { return propertiesFile.get(); }
    CMainMenuBarModel* GetMenuBarModel() const { return menuBarModel.get(); }

    static constexpr const char* windowStateKey = "main window state";

private:
    CMainInterface* mainInterface = nullptr; // owned as the window's content
    std::unique_ptr<juce::PropertiesFile> propertiesFile;
    std::unique_ptr<CMainMenuBarModel> menuBarModel;

    // Draws the areas that closed menus, drag images and boxes uncover on the windows at once.
    CWindowRepainter windowRepainter;

    void CreateMenuBar();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CMainWindow)
};
