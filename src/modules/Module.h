#pragma once

#include "components/KorvaleComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SnapshotManager;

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

    /** Randomizes and resets the module's own controls; the base module has none that take part. */
    virtual void RandomizeModule() {}
    virtual void ResetModule() {}

    virtual bool CanBeBypassed() { return false; }
    virtual void Bypass (bool bypass, bool withUndo);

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

    //==============================================================================
    /** Registers a component with the module (once); null is ignored. */
    void AddKorvaleComponent (KorvaleComponent* component);
    void RemoveKorvaleComponent (KorvaleComponent* component);

    /** Destroys every registered component, the last registered first, and empties the registry. */
    void DeleteComponents();

    /** Keeps the cursor and shows it on the module and on every registered component. */
    void SetCursor (juce::MouseCursor& newCursor);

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

    //==============================================================================
    /** The registered components, in registration order. */
    juce::Array<juce::WeakReference<KorvaleComponent>> components;

    /** Resource type -> (name -> id text), and its inverse. */
    juce::HashMap<juce::String, juce::StringPairArray> resourceIdsByName{101};
    juce::HashMap<juce::String, juce::StringPairArray> resourceNamesById{101};

    juce::String droppableFileTypes;
    bool bVariationsAffectThisModule = true;
    bool bypassed = false;

    /** The package's API level, and whether one was read. */
    bool apiLevelRead = false;
    int apiLevel = -1;

    /** The module's Java object wants the key presses. */
    bool javaHandlesKeys = false;

    /** The module's identity in patches, undo records and variations. */
    juce::Uuid moduleID;

    bool fileDragOver = false;
    juce::MouseCursor cursor;

protected:
    /** The variations manager of the module's cabinet manager, if there is one. */
    SnapshotManager* GetSnapshotManager() const;

    /** The resources of the module itself and of its registered components. */
    juce::Array<KorvResource*> CollectResourcesInUse();

private:
    /** Guards the component registry against the reverse lookup of Java threads. */
    const juce::CriticalSection& RegistryLock() const;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Module)
    JUCE_DECLARE_NON_COPYABLE (Module)
};
