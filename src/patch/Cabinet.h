#pragma once

#include "components/KorvaleComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

struct KorvaleObjects;
struct TCatItem;
class JavaModule;
class Module;
class Cabinet;
class DragModContainer;

/**
    The inner area of a cabinet on which its modules sit side by side. Presses on its free
    parts reach the cabinet.
*/
class CabinetBackground : public juce::Component
{
public:
    explicit CabinetBackground (Cabinet* owner);
    ~CabinetBackground() override;

    void paint (juce::Graphics& g) override;

    /** The two tiles, with the record's image renderer. */
    void RegisterTiles();
    void UnregisterTiles();

    juce::Image tile, selectedTile;
    Cabinet* cabinet = nullptr;

    /** Mirrors the cabinet's selected flag. */
    bool bSelected = false;

private:
    JUCE_DECLARE_NON_COPYABLE (CabinetBackground)
};

/**
    One row of the rack: a case with two side panels and thin top and bottom strips around the
    background that holds the modules. The cabinet owns its modules, keeps them sorted by x,
    and decides where a module goes: at the wanted x, in the nearest free gap, or after
    pushing past its neighbours, always with a short move animation.

    Message thread only. The module list is read under its own lock, one element at a time.
*/
class Cabinet : public juce::Component, public KorvaleComponent, private juce::ComponentListener
{
public:
    enum TMoveDir
    {
        left = 0,
        right = 1
    };

    /** Height of the module area of a normal cabinet. */
    static constexpr int moduleAreaHeight = 360;

    Cabinet (KorvaleObjects* objects, int width);

    /** An empty cabinet with the other's width and auto-align flag. */
    explicit Cabinet (Cabinet* source);
    ~Cabinet() override;

    void Destroy() override { UnloadSkinAndDelete(); }
    bool ShouldSaveToPresetTree() override { return bShouldSave; }

    /** A subclass may refuse some products when a patch is loaded. */
    virtual bool CanLoadModule (const TCatItem&) const { return true; }

    //==============================================================================
    // The cabinet tree: "auto-align" and one module entry per saved module.

    void SaveToPresetTree (juce::ValueTree& tree) override;

    /** Rebuilds the modules with their saved ids; later modules shift by the growth of earlier ones. */
    void LoadFromPresetTree (const juce::ValueTree& tree) override;

    /** Rebuilds the modules; with a table each gets a fresh id and the table maps saved to fresh
        ids. Undoable loads are recorded in the caller's transaction. */
    virtual void LoadFromPresetTree (const juce::ValueTree& tree, juce::StringPairArray* idTable, bool undoable);

    /** Appends the entry "module_<index>" of one module. */
    void SaveModuleToPresetTree (JavaModule* module, juce::ValueTree& parent, int index);

    /** Creates (or re-binds) the module of one entry at x; null when no real module was loaded,
        also when a stand-in was placed instead. */
    Module* LoadModuleFromPresetTree (juce::ValueTree& entry, juce::String type, juce::String id, int x, bool undoable);

    /** Places the module at the wanted x (y is always 0) and takes it into the list; unless
        forced at a non-negative x, it is moved to free space or pushes past its neighbours. */
    bool Add (Module* module, juce::Point<int> wanted, bool forced);

    /** Animates the module into the first gap that fits it, preferring the wanted x; the index
        of the module before the gap, or -1 when it went after the last one. */
    int PositionNewModule (Module* module, juce::Point<int> wanted);

    /** Free pixels beside module `index` in a direction (original positions with useOriginal). */
    int SpaceAvailableInDirection (int index, TMoveDir direction, bool useOriginal) const;

    /** Index of the first module overlapping the rectangle, or -1. */
    int IntersectsWithModule (juce::Rectangle<int> area, bool useOriginal) const;

    /** The modules overlapping the rectangle, by current x. */
    juce::Array<Module*> GetModulesInBounds (juce::Rectangle<int> area, bool useOriginal) const;

    /** Starts a 100 ms move to the target (x at least 0) and remembers it as the original position. */
    static void AnimateTo (Module* module, juce::Rectangle<int> target);

    /** Moves at once, cancelling a running animation. */
    static void MoveModuleToPosition (Module* module, int x);

    /** The target of a running move animation, else the current bounds. */
    static juce::Rectangle<int> EffectiveBounds (const Module* module);

    /** Takes the module out (deleting it with `deleteIt`); undoable removals are recorded as
        one step named after the module. */
    void Remove (Module* module, bool deleteIt, bool undoable);

    /** Packs the modules against one side, recorded as "Align Module(s)" when any moved. */
    void AlignModules (TMoveDir direction, bool newTransaction);

    /** Animates modules [from, to] (to < 0: the last) back to their original positions. */
    void ResetModules (bool strict, int from, int to);

    void UpdateOriginalLocations();

    /** The width that shows every module: the sides plus the right-most module edge. */
    int GetMinWidth (bool skipDragged) const;

    void SetWidth (int width);

    Module* GetModule (unsigned int id) const;
    Module* GetModuleByUniqueID (const juce::String& uniqueId) const;
    Module* GetModuleAt (int index) const;
    int GetNumModules() const;
    int IndexOf (const Module* module) const;

    void SetCaseSkin (const juce::String& name);

    bool IsSelected() const { return bSelected; }

    /** Sets the flag (and the background's) and repaints when it changed. */
    void SetSelected (bool selected);

    CabinetBackground& GetBackground() { return background; }

    //==============================================================================
    // The drop target of a module drag.

    /** Makes room for a dragged rectangle (the mouse at p; both in the background's
        coordinates) by moving modules aside, and lays out where the dragged modules will land. */
    void OnModuleDrag4 (juce::Rectangle<int> r, juce::Point<int> p);

    /** Lays out the landing places from x on, past the modules in the way: one for each module
        of the layer, or one of the last dragged rectangle's size without a layer. */
    void SetModLocationsForDropDest (int x, DragModContainer* layer);

    /** Starts being the drop target of a drag (from the library when the layer is null). */
    void SetDropTarget (int x, DragModContainer* layer);

    /** Stops being the drop target and forgets the landing places. */
    void ClearDropTarget();

    DragModContainer* dragLayer = nullptr;
    int dropX = 0;

    /** Where the last layout of the landing places started. */
    int dropLocationX = 0;
    juce::Rectangle<int> lastDragRect;
    juce::Point<int> lastDragPoint;
    bool bReceivingDrop = false;

    /** Where the dragged modules will land, in the background's coordinates. */
    juce::Array<juce::Rectangle<int>> dropRects;

    /** The cabinet's menu at a point in its own coordinates: adding modules and cabinets,
        duplicating, removing and selecting; the chosen entry is carried out before it returns. */
    void ShowContextMenu (juce::Point<int> where);

    /** The entries of the cabinet menu. */
    enum TMenuItem
    {
        menuAddEmptyCabinet = 2,
        menuSaveCabinet = 3,
        menuDuplicateCabinet = 4,
        menuDuplicateWithExternalCables = 5,
        menuRemoveCabinet = 7,
        menuAlignModules = 9,
        menuSelectModulesInCabinet = 10,
        menuSelectAllModules = 11,
        menuFirstModule = 1000
    };

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    bool bModulesMovable = true;
    bool bModulesSelectable = true;
    bool bShouldSave = true;
    bool bRemovable = true;
    bool bAutoAlign = false;
    int leftWidth = 0, rightWidth = 0;
    int railHeight = 0;

    /** Whether the catalog has a package from which the module can be loaded again. */
    static bool CanReload (JavaModule* module);

private:
    /** Sorted insertion by effective x; a module equal to one it meets goes after it. */
    void InsertSorted (Module* module);
    juce::Rectangle<int> BoundsOf (const Module* module, bool useOriginal) const;
    void componentBeingDeleted (juce::Component& component) override;

    juce::Array<Module*> modules;
    juce::CriticalSection modulesLock;
    CabinetBackground background;
    bool bSelected = false;
    bool bCabinetDragStarted = false, bRubberBandPress = false, bRubberBandShown = false;
    juce::Image leftImage, rightImage, leftSelectedImage, rightSelectedImage;

    /** The four side images, from the record's image renderer. */
    void UnregisterSideImages();

    JUCE_DECLARE_WEAK_REFERENCEABLE (Cabinet)
    JUCE_DECLARE_NON_COPYABLE (Cabinet)
};
