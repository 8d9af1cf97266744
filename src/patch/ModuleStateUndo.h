#pragma once

#include <juce_data_structures/juce_data_structures.h>

struct KorvaleObjects;

/**
    A module's whole state replaced: undo loads the state before, redo the state after, into
    the module whose id text matches (found among the cabinet manager's modules).
    The change is made by the caller before the record is performed, so its first perform does
    nothing.
*/
class ModuleStateUndo : public juce::UndoableAction
{
public:
    ModuleStateUndo (KorvaleObjects* objects, juce::String moduleId, juce::ValueTree before, juce::ValueTree after);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 56; }

private:
    bool Apply (const juce::ValueTree& state);

    KorvaleObjects* objects;
    juce::ValueTree stateBefore;
    juce::ValueTree stateAfter;
    juce::String moduleId;
    bool skipNextPerform = true;
};
