#pragma once

#include "ModuleNoteTape.h"

struct KorvaleObjects;

/**
    The undo record of a module label added, removed or changed. It finds the module by its id
    text and the label by its number each time, so it keeps working after the label object has
    been replaced or the patch reloaded. The change is made before the record is performed, so
    its first perform does nothing.
*/
class ModuleTapeUndo : public juce::UndoableAction
{
public:
    enum UndoType
    {
        labelAdded = 0,
        labelRemoved = 1,
        labelChanged = 2
    };

    ModuleTapeUndo (KorvaleObjects* objects, int undoType, juce::String moduleID, juce::uint32 tapeID,
                    const TapeStuff& before, const TapeStuff& after);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 80; }

private:
    /** Removes the label from the module and, unless `state` is null, puts one back in that state. */
    void Replace (const TapeStuff* state);

    KorvaleObjects* objects;
    bool skipFirstPerform = true;
    int undoType;
    juce::String moduleID;
    juce::uint32 tapeID;
    TapeStuff before;
    TapeStuff after;
};
