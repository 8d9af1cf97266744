#pragma once

#include "mapping/KorvaleMapping.h"

#include <juce_data_structures/juce_data_structures.h>

struct KorvaleObjects;

/**
    One control-mapping edit: a mapping added, removed or changed, applied through the mapping
    manager of the record's cabinet manager. Holds its own copies of the mapping data, never
    pointers into the store. The manager makes these after the edit, so they skip their first perform.
*/
class ControllerMappingUndo : public juce::UndoableAction
{
public:
    enum Kind
    {
        add = 0,
        remove = 1,
        update = 2
    };

    /** `after` is used by updates only and may be null. */
    ControllerMappingUndo (KorvaleObjects* objects, const KorvaleMapping::MapData& before,
                           const KorvaleMapping::MapData* after, int kind, bool alreadyDone);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 112; }

private:
    KorvaleObjects* objects;
    KorvaleMapping::MapData before;
    std::unique_ptr<KorvaleMapping::MapData> after;
    int kind;
    bool skipNextPerform;
};

/**
    A new display name of a performance control: redo and undo rename it on the cabinet
    manager's performance panel, found again by the control's default name.
*/
class PerformancePanelUndo : public juce::UndoableAction
{
public:
    PerformancePanelUndo (KorvaleObjects* objects, juce::String oldName, juce::String newName,
                          juce::String controlName);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 112; }

private:
    void Apply (const juce::String& name);

    KorvaleObjects* objects;
    juce::String oldName, newName, controlName;
    bool skipNextPerform = true;
};
