#pragma once

#include "core/GlobalsClient.h"

class CMainInterface;

/** One module of the user's own manufacturers in a profiling client's Modules menu. */
struct TProfilerValidModule
{
    juce::String name;

    /** The module's index inside its module group. */
    int catalogIndex = 0;

    /** Another module of the same group has the same name, ignoring case. */
    bool bRepeatedName = false;
};

/** One store category of a profiling client's Modules menu. */
struct TProfilerModuleCategory
{
    juce::String title;
    juce::Array<TProfilerValidModule> modules;
};

/**
    The main window's menu bar: the designer's File, Edit, Build, Debug, View and Help menus, or a
    client instance's Edit, View, Modules and Polyphony menus. The menus are rebuilt whole from
    the hub's state whenever what they show changes; a picked item goes to the main interface's
    command handler.

    Message thread only.
*/
class CMainMenuBarModel : public juce::MenuBarModel, public juce::ChangeListener, public CGlobalsClient
{
public:
    explicit CMainMenuBarModel (CGlobalsServer* server);
    ~CMainMenuBarModel() override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;
    void menuBarActivated (bool isActive) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Rebuilds every menu; a client instance's rebuild in a client instance. */
    void UpdateMenus();

    /** A client instance's rebuild of all four menus. */
    void UpdateDebuggerModeMenus();

    /** A client instance's Edit menu alone; the menu list and the framework are not told. */
    void UpdateDebuggerModeEditMenu();

    /** The main interface that hears picked items; null drops them. */
    void SetOwner (CMainInterface* newOwner) { owner = newOwner; }

    /** The extra items of a system application menu (where the platform has one); while the model
        holds them, the designer's Edit menu carries no Preferences item of its own. */
    void SetApplicationMenuExtras (std::unique_ptr<juce::PopupMenu> extras)
    {
        applicationMenuExtras = std::move (extras);
    }
    juce::PopupMenu* GetApplicationMenuExtras() const { return applicationMenuExtras.get(); }

    /** The top-level menus in bar order. */
    const juce::Array<juce::PopupMenu*>& GetMenuList() const { return menuList; }

    const juce::Array<TProfilerModuleCategory>& GetProfilerModuleList() const { return profilerModules; }

    /** The unzoom label: the translated key with "$PCT$" replaced by the zoom percentage. */
    static juce::String FormatUnzoomLabel (float zoomLevel);

private:
    /** An item as the command table has it for the hub's state. */
    juce::PopupMenu::Item ItemFor (int id) const;

    /** A command item, which carries the command manager and so shows the command's key; with a
        label, that text in place of the command's. Where the menu allows less than the command,
        the item is greyed. */
    void AddCommand (juce::PopupMenu& menu, int id, const juce::String& label = {}, bool menuAllows = true);

    /** An item that shows no key press; with a label, that text in place of the command's. */
    void AddPlain (juce::PopupMenu& menu, int id, const juce::String& label = {});

    void FillFileMenu();
    void FillEditMenu();
    void FillBuildMenu();
    void FillDebugMenu();
    void FillViewMenu();
    void FillHelpMenu();
    void FillModulesMenu();
    void AddCatalogListing (const juce::Array<TCatalogModuleCollection>& groups);
    void AddProfilerListing();
    void BuildProfilerModuleList (const juce::Array<TCatalogModuleCollection>& groups);

    juce::StringArray barTitles;
    juce::Array<juce::PopupMenu*> menuList;

    std::unique_ptr<juce::PopupMenu> fileMenu, editMenu, modulesMenu, buildMenu, debugMenu, viewMenu, helpMenu,
        polyphonyMenu, recentMenu, gridMenu, applicationMenuExtras;

    // A client instance's submenus of the Modules menu, one per store category.
    juce::OwnedArray<juce::PopupMenu> categoryMenus;

    CMainInterface* owner = nullptr;

    bool bProfilerListBuilt = false;
    juce::Array<TProfilerModuleCategory> profilerModules;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CMainMenuBarModel)
};
