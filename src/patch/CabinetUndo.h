#pragma once

#include <juce_data_structures/juce_data_structures.h>

struct KorvaleObjects;

/**
    A cabinet added to or removed from the rack. A cabinet made again gets its recorded
    component id back, so the module and cable records of the same transaction find it.
*/
class CabinetAddRemoveUndo : public juce::UndoableAction
{
public:
    enum TKind
    {
        add = 0,
        remove = 1
    };

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 24; }

    KorvaleObjects* objects = nullptr;
    TKind kind = add;
    unsigned int cabinetId = 0;
    int index = -1;
    bool wasSelected = false;
    bool skipNextPerform = true;

private:
    void Recreate();
    void Delete();
};

/** Cabinets reordered: each cabinet's id with its index before and after. */
class CabinetPosition : public juce::UndoableAction
{
public:
    explicit CabinetPosition (KorvaleObjects* objects);

    /** A copy to hand to the undo manager; it skips its first perform. */
    CabinetPosition (CabinetPosition& other);

    /** Records every cabinet's index. */
    void PrepareForMove();

    /** Records the cabinets whose index changed; answers how many did. */
    int MoveIsFinished();

    void MoveTo (bool toBefore);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 24; }

    struct CabPosBeforeAfter
    {
        unsigned int beforeId = 0;
        int beforeIndex = -1;
        unsigned int afterId = 0;
        int afterIndex = -1;
    };

    KorvaleObjects* objects = nullptr;
    juce::Array<std::pair<unsigned int, int>> startList;
    juce::Array<CabPosBeforeAfter> moves;
    bool skipNextPerform = false;
};
