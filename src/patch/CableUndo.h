#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

struct KorvaleObjects;
class Cable;
class KorvaleJack;

/**
    An undoable cable edit: connected, pulled out or recoloured. Each end is named by its
    module's unique id, its strip's name and its index in the strip, so the record still finds
    it after strips and modules were rebuilt. A record made after its edit skips its first perform.
*/
class CableUndo : public juce::UndoableAction
{
public:
    enum TCableUndoType
    {
        connect = 0,
        disconnect = 1,
        colour = 2
    };

    CableUndo (KorvaleObjects* objects, TCableUndoType type, unsigned int firstJackId, unsigned int secondJackId,
               juce::Colour colour);

    /** From a cable's two jacks; a colour record applies the new colour on its first perform. */
    CableUndo (KorvaleObjects* objects, TCableUndoType type, Cable* cable, juce::Colour newColour);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 64; }

private:
    struct TEnd
    {
        juce::String moduleId, name;
        int index = -1;
    };

    static TEnd EndOf (KorvaleJack* jack);
    KorvaleJack* Resolve (const TEnd& end) const;
    bool Connect (KorvaleJack* first, KorvaleJack* second);
    Cable* CableAt (KorvaleJack* first, KorvaleJack* second) const;

    KorvaleObjects* objects = nullptr;
    TEnd first, second;
    TCableUndoType type;
    juce::Colour oldColour, newColour;
    bool skipNextPerform = true;
};
