#pragma once

#include "components/KorvaleComponent.h"
#include "components/StateImage.h"
#include "modules/ModuleNoteTape.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SnapshotManager;
class Cabinet;
class CableMgr;
class KorvaleJack;

/**
    The on-screen base of every module in a cabinet: a panel of fixed size that registers with
    the cabinet manager for its lifetime, keeps the registry of its components, holds the
    module's resource lookup and its own part of the patch state, and accepts files dragged
    onto it when their extension was registered.

    Message thread only.
*/
class Module : public juce::Component, public KorvaleComponent, public juce::FileDragAndDropTarget
{
public:
    Module (KorvaleObjects* objects, int width, int height);

    /** A duplicate: the source's size and resource lookup, a new module id. */
    explicit Module (Module* source);

    ~Module() override;

    //==============================================================================
    /** Copies extra state from the module this one duplicates. */
    virtual void CopyExtraStuff (Module* source, bool withUndo);

    juce::String WantsSkinType() override { return "module"; }

    void OnLoadSkin (SkinObj& skin) override;

    /** Gives every randomizable component a random value, as one undo transaction. */
    virtual void RandomizeModule();

    /** Returns every component that has a default to it, as one undo transaction. */
    virtual void ResetModule();

    virtual bool UsesEntireCabinet() { return false; }
    virtual bool CanBeDeletedByUser() { return true; }
    virtual int getMinWidth() { return getWidth(); }

    virtual bool CanBeBypassed() { return false; }
    virtual void Bypass (bool bypass, bool withUndo);
    virtual bool ControllerMappingsSavedWithAppPreferences (KorvaleComponent*) { return false; }
    virtual bool CanBeMoved() { return true; }
    virtual void SetDefaultSetup() {}

    bool ShouldSaveToPresetTree() override { return true; }
    void LoadFromPresetTree (const juce::ValueTree& tree) override;
    void SaveToPresetTree (juce::ValueTree& tree) override;

    virtual bool ShouldDoUndoRedoForControls() { return true; }

    /** The extensions accepted from the operating system, as juce::File::hasFileExtension takes them. */
    virtual void RegisterFileTypes (juce::String types);

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;

    /** The value text of one of the module's components. */
    virtual juce::String GetTooltipText (KorvaleComponent* component) = 0;
    using KorvaleComponent::GetTooltipText;

    virtual bool IsAllowedToSaveLoadVariations() { return true; }

    /** Opens the module's page of the user guide; most modules have none. */
    virtual void DoHelp() {}

    /** A module the host itself makes and keeps (the input/output panel). */
    virtual bool IsBuiltInModule() { return false; }

    //==============================================================================
    /** Registers a component with the module (once); null is ignored. */
    void AddKorvaleComponent (KorvaleComponent* component);
    void RemoveKorvaleComponent (KorvaleComponent* component);

    /** The first registered live component of that name (case-sensitive), or null. */
    juce::WeakReference<KorvaleComponent> GetKorvaleComponentByName (juce::String componentName);
    juce::WeakReference<KorvaleComponent> GetKorvaleComponentByDisplayName (juce::String componentDisplayName);

    /** Remembers where the module stands, or will stand when its move animation ends. */
    void SetOriginalPosition();

    /** Keeps the jack in the module's list and the cable manager's registry (once). */
    void RegisterJack (KorvaleJack* jack);
    void UnregisterJack (KorvaleJack* jack);

    /** Re-reads the plug points of the cables at the module's jacks. */
    void UpdateJackCables (bool animate, bool force);

    /** Deletes the cables at the module's jacks, in jack order. */
    void DeleteJackCables (bool undoable);

    /** Whether a cable is plugged into any of the module's jacks. */
    bool HasJackCables() const;

    /** The cable ends follow the module. */
    void moved() override;

    /** The cabinet the module counts as in: the one a running drag started from, else its own. */
    Cabinet* GetCabinet();

    /** Puts the background and side pieces back to no skin. */
    void ClearBackground();

    /** Destroys every registered component, the last registered first, and empties the registry. */
    void DeleteComponents();

    /** Keeps the cursor and shows it on the module and on every registered component. */
    void SetCursor (juce::MouseCursor& newCursor);

    //==============================================================================
    /** Creates a label inside the module at `position` (moved in when it would stick out) and
        keeps it. With `undoable` it takes the style last chosen for a label, is recorded as an
        "Add Label" step and, with `showEditor`, opens its text editor. */
    ModuleNoteTape* AddModuleNote (juce::String text, juce::Point<int> position, bool undoable, bool showEditor);

    /** Removes and deletes one of the module's labels; nothing for another label. */
    void RemoveModuleNote (ModuleNoteTape* label, bool undoable);

    /** Removes and deletes the first label with that number, without undo. */
    void RemoveModuleNote (juce::uint32 tapeID);

    /** Removes and deletes every label; with `undoable` as one "Remove Labels" step. */
    void RemoveAllModuleNotes (bool undoable);

    //==============================================================================
    /** Enters one resource of the lookup: `name` maps to `id` under `type`. */
    void SetRezName (juce::String id, juce::String name, juce::String type);

    /** The id of a named resource (under any type when `type` is empty); the null id when unknown. */
    juce::Uuid GetRezID (juce::String name, juce::String type);

    /** Writes the lookup of the resources in use: one child per type, one property per name. */
    void SaveResourceLookup (juce::ValueTree& node);

    /** Replaces the lookup with the node's content; true when at least one name was read. */
    bool LoadResourceLookup (juce::ValueTree& node);

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** Drags the selection by the module's drag strip (or anywhere, as the preferences say);
        with Alt held the selection is copied first and the copy dragged. */
    void mouseDrag (const juce::MouseEvent& e) override;

    /** Follows the pointer in and out of the drag strip. */
    void UpdateModuleForMouseLocation (const juce::MouseEvent& e);

    /** Shows the dragging hand over the drag zone, else the module's own cursor. */
    void SetMouseBasedOnLocation();

    /** The module's pop-up menu at a point in its own coordinates; runs the chosen command
        before it returns. */
    void ShowContextMenu (juce::Point<int> position);

    /** "Disconnect Cables": the cables of every selected module and of this one, as one undo step. */
    void DisconnectCablesOfSelection();

    /** The module menu for a sorted list of module presets; empty when it would hold no item. */
    juce::PopupMenu BuildContextMenu (const juce::StringArray& presetNames);

    /** Ids of the module menu's items. */
    enum ContextMenuIds
    {
        menuDuplicate = 4,
        menuRandomize = 6,
        menuReset = 7,
        menuBypass = 9,
        menuEnableVariations = 10,
        menuDisconnectCables = 11,
        menuRemove = 12,
        menuSavePreset = 1000,
        menuManagePresets = 1001,
        menuFirstPreset = 1003
    };

    //==============================================================================
    /** The background and side pieces read from the module skin. */
    struct ModArtStuff
    {
        /** 2 plain colour, 1 image, 0 tiled image. */
        int backgroundMode = 2;
        StateImage background;
        juce::Colour backgroundColour = juce::Colours::dimgrey;

        StateImage sides[2];

        /** 3 no skin yet, 2 colour, 1 image, 0 tiled image. */
        int sideMode[2] = { 3, 3 };
        juce::Colour sideColour[2] = { juce::Colours::darkgrey, juce::Colours::darkgrey };
        float sideOpacity[2] = { 1.0f, 1.0f };
        int sideWidth[2] = { 0, 0 };
        bool sideOverlaps[2] = { false, false };
    };

    /** Height of the strip along the top edge by which the module is grabbed. */
    int dragStripHeight = 25;
    ModArtStuff art;

    //==============================================================================
    /** The registered components, in registration order. */
    juce::Array<juce::WeakReference<KorvaleComponent>> components;

    /** Resource type -> (name -> id text), and its inverse. */
    juce::HashMap<juce::String, juce::StringPairArray> resourceIdsByName{ 101 };
    juce::HashMap<juce::String, juce::StringPairArray> resourceNamesById{ 101 };

    juce::String droppableFileTypes;

    /** The labels stuck on the module, in the order they were added. */
    juce::OwnedArray<ModuleNoteTape> labels;

    bool bVariationsAffectThisModule = true;
    bool bypassed = false;

    /** The package's API level, and whether one was read. */
    bool apiLevelRead = false;
    int apiLevel = -1;

    /** The module's Java object wants the key presses. */
    bool javaHandlesKeys = false;

    /** The module's identity in patches, undo records and variations. */
    juce::Uuid moduleID;

    Cabinet* cabinet = nullptr;

    /** Where the module stands in its cabinet when no move runs (see SetOriginalPosition). */
    juce::Point<int> originalPosition;

    /** Set until a cabinet first places the module. */
    bool firstPlacement = true;

    /** The module's jacks, in registration order. */
    juce::Array<KorvaleJack*> jacks;
    bool selected = false;
    bool dragging = false;
    bool showsContextMenu = true;
    Cabinet* dragStartCabinet = nullptr;
    juce::Point<int> moveStartPosition;

    /** 1 while the pointer is over the drag zone. */
    int mouseZone = 0;

    bool fileDragOver = false;

    /** True while a module preset is applied to the module. */
    bool loadingModulePreset = false;

    juce::MouseCursor cursor;

protected:
    CableMgr* CableManager() const;

    /** Writes the module's note labels into a state tree as its "Module_Notes" child (none without labels). */
    void SaveLabelsToPresetTree (juce::ValueTree& tree);

    /** The variations manager of the module's cabinet manager, if there is one. */
    SnapshotManager* GetSnapshotManager() const;

    /** The resources of the module itself and of its registered components. */
    juce::Array<KorvResource*> CollectResourcesInUse();

private:
    /** Applies a module preset and records the module's state before and after as one step. */
    void LoadModulePresetWithUndo (const juce::String& presetName);

    void LoadBackgroundItem (SkinObj& skin, const juce::String& itemName, bool alwaysMainSet);
    void LoadSideItem (SkinObj& skin, int side);
    void RepaintDragStrip();
    bool IsSelected() const;

    /** Guards the component registry against the reverse lookup of Java threads. */
    const juce::CriticalSection& RegistryLock() const;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Module)
    JUCE_DECLARE_NON_COPYABLE (Module)
};
