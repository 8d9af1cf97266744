/*
 * Undoes and redoes two kinds of rack change: a cabinet added or removed, and cabinets reordered.
 * The change is already on the rack when an action is handed over, so the first perform is skipped
 * and later ones do the work. Cabinets are looked up by id on every run, so no cabinet pointer is
 * kept between calls. Without a rack nothing happens, and perform and undo still answer true.
 */
#include "CabinetUndo.h"
#include "Cabinet.h"
#include "CabinetMgr.h"
#include "core/KorvaleObjects.h"

namespace
{
CabinetMgr* RackOfRecord (KorvaleObjects* objects)
{
    return objects != nullptr ? objects->cabinetMgr : nullptr;
}
} // namespace

//==============================================================================
void CabinetAddRemoveUndo::Recreate()
{
    auto* rack = RackOfRecord (objects);

    if (rack == nullptr)
        return;

    if (auto* cabinet = rack->Add (index, false))
    {
        // The new cabinet first has an id of its own. It is deselected under that id before SetID
        // replaces it, then selected under the recorded one, so the selection is not left with the
        // replaced id.
        const bool selectedNow = cabinet->IsSelected();
        rack->SelectCabinet (cabinet->serialID, false, false, false);
        cabinet->SetID (cabinetId, true);

        if (wasSelected || selectedNow)
            rack->SelectCabinet (cabinetId, true, false, false);
    }
}

void CabinetAddRemoveUndo::Delete()
{
    if (auto* rack = RackOfRecord (objects))
        if (auto* cabinet = rack->GetCabinet (cabinetId))
            rack->Remove (cabinet, true, false);
}

bool CabinetAddRemoveUndo::perform()
{
    if (skipNextPerform)
    {
        skipNextPerform = false;
        return true;
    }

    if (kind == add)
        Recreate();
    else
        Delete();

    return true;
}

bool CabinetAddRemoveUndo::undo()
{
    if (kind == add)
        Delete();
    else
        Recreate();

    return true;
}

//==============================================================================
CabinetPosition::CabinetPosition (KorvaleObjects* objectsToUse) : objects (objectsToUse) {}

CabinetPosition::CabinetPosition (CabinetPosition& other)
    : objects (other.objects), startList (other.startList), moves (other.moves), skipNextPerform (true)
{
}

void CabinetPosition::PrepareForMove()
{
    startList.clear();
    moves.clear();

    if (auto* rack = RackOfRecord (objects))
        for (int i = 0; i < rack->GetNumCabinets(); ++i)
            if (auto* cabinet = rack->GetCabinetAt (i))
                startList.add ({ cabinet->serialID, i });
}

int CabinetPosition::MoveIsFinished()
{
    // A cabinet that is gone by now is passed over. One that was only pushed along by another's
    // move is recorded too.
    if (auto* rack = RackOfRecord (objects))
        for (auto& start : startList)
            if (auto* cabinet = rack->GetCabinet (start.first))
                if (const int now = rack->IndexOfCabinet (cabinet); now != start.second)
                    moves.add ({ start.first, start.second, start.first, now });

    startList.clear();
    return moves.size();
}

void CabinetPosition::MoveTo (bool toBefore)
{
    auto* rack = RackOfRecord (objects);

    if (rack == nullptr)
        return;

    // If C of A, B, C went to the front, the records are A 0 to 1, B 1 to 2 and C 2 to 0. Undo
    // adds A at 0, B at 1, C at 2; redo adds C, A, B.
    auto order = moves;
    std::sort (order.begin(), order.end(),
               [toBefore] (const CabPosBeforeAfter& a, const CabPosBeforeAfter& b)
               { return toBefore ? a.beforeIndex < b.beforeIndex : a.afterIndex < b.afterIndex; });

    juce::Array<Cabinet*> taken;

    for (auto& move : order)
    {
        auto* cabinet = rack->GetCabinet (toBefore ? move.beforeId : move.afterId);
        // A cabinet that is not found still takes a slot, so taken[i] keeps matching order[i]
        // below.
        taken.add (cabinet);

        if (cabinet != nullptr)
            rack->Remove (cabinet, false, false);
    }

    // Ascending target indices put every cabinet at exactly its index.
    for (int i = 0; i < order.size(); ++i)
        if (auto* cabinet = taken[i])
            rack->Add (cabinet, toBefore ? order[i].beforeIndex : order[i].afterIndex, false);
}

bool CabinetPosition::perform()
{
    if (skipNextPerform)
    {
        skipNextPerform = false;
        return true;
    }

    MoveTo (false);
    return true;
}

bool CabinetPosition::undo()
{
    MoveTo (true);
    return true;
}
