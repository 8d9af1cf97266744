#pragma once

#include "KorvaleMapping.h"

class Module;
class PerformPanelModule;

/**
    The store of the patch's control mappings and the paths that drive them. This build carries
    the performance-control mappings: a control mapped onto a knob or button of the performance
    panel follows it, through the mapping's range and curve.

    The manager is its own recursive lock over the store. Undo records change the store through
    AddMapping, UpdateMapping and RemoveMapping; the manager's own edits are recorded as records
    that skip their first perform. Message thread.
*/
class ControlMappingManager : public juce::AsyncUpdater, public juce::CriticalSection
{
public:
    explicit ControlMappingManager (KorvaleObjects* objects);
    ~ControlMappingManager() override;

    //==============================================================================
    // Undo and redo.

    /** Appends a new mapping with a copy of the data. */
    void AddMapping (const KorvaleMapping::MapData* data);

    /** Gives the data to the last mapping of the same target control id; nothing when none has it. */
    void UpdateMapping (const KorvaleMapping::MapData* data);

    /** Removes the last mapping of the data's type with the same input (the target is not compared). */
    void RemoveMapping (const KorvaleMapping::MapData* data);

    //==============================================================================
    // Performance controls.

    /** A performance control moved to a level of 0 to 1. Outside learn mode every performance
        mapping of that name drives its control; in learn mode the control being learned is
        mapped onto it. True when a mapping of that name was found or made. */
    bool OnSoftwarePerformanceControl (const juce::String& performanceControlName, double normalizedValue);

    /** Maps the control onto the named performance control (replacing its first mapping of
        another kind); a performance control that drives nothing yet takes the control's value,
        and one with its default name the control's display name. */
    void MapToPerformanceControl (KorvaleComponent* control, juce::String performanceControlName);

    /** The panel's index of the performance control the control is mapped to, or -1. */
    int MappedToPerformanceControlIndex (KorvaleComponent* control);

    bool IsPerformanceControlControllingAnything (const juce::String& performanceControlName);

    /** The first performance mapping of that name, or null; use it at once. */
    KorvaleMapping* GetMappingForPerformanceControl (juce::String performanceControlName);

    /** Removes the control's first mapping when it is a performance one; the performance control
        returns to its default when nothing else uses it. */
    void UnlearnPerformanceMappings (KorvaleComponent* control);

    /** Removes every mapping of the performance control and returns it to its default. */
    void ClearPerformanceAssignments (KorvaleComponent* performanceControl, bool undoable);

    /** Removes every mapping of the control; a performance mapping's control returns to its default. */
    void UnlearnControl (KorvaleComponent* control, bool undoable);

    /** Removes every mapping whose control belongs to the module; nothing for the performance panel. */
    void UnlearnControlsForModule (Module* module, bool undoable);

    /** Removes the host-automation mappings of the module with that serial id. */
    void ClearAutomationParamsForModule (unsigned int moduleSerialId, bool withUndo);

    //==============================================================================
    // Learning.

    /** Switches learn mode; controls of the excluded module (serial id, 0 for none) cannot be learned. */
    void SetLearnMode (bool on, unsigned int excludedModule);

    /** Makes the control the one being learned; false, changing nothing, for a control of the
        excluded module. */
    bool SetLearnControl (KorvaleComponent* control, bool);

    bool learnMode = false;
    bool oneShotLearn = false;
    _controlID learnTarget;
    juce::uint32 excludedModuleID = 0;

    //==============================================================================
    int GetNumMappings() const { return mappings.size(); }
    KorvaleMapping* GetMapping (int index) const { return mappings[index]; }

    void handleAsyncUpdate() override;

    /** The target description of a control: its module, names and ids, the full range, no curve. */
    static _controlID DescribeControl (KorvaleComponent* control);

    KorvaleObjects* objects = nullptr;

private:
    PerformPanelModule* GetPerformPanel() const;
    juce::UndoManager* GetUndoManager() const;

    /** Records an edit already made: 0 add, 1 remove. */
    void RecordDone (int kind, const KorvaleMapping::MapData& data);

    /** The index of the control's first mapping in store order, or -1. */
    int FirstMappingOf (juce::uint32 moduleSerialId, const juce::String& controlName);
    int FirstMappingOf (KorvaleComponent* control);

    /** Removes and deletes the mapping at the index, recording it when asked. */
    void RemoveAt (int index, bool undoable);

    /** Sets a target control from an input level through the mapping's range. */
    static void Drive (KorvaleMapping& mapping, KorvaleComponent& control, double level);

    juce::OwnedArray<KorvaleMapping> mappings;

    JUCE_DECLARE_NON_COPYABLE (ControlMappingManager)
};
