/*
 * Undo records for module moves, removals, additions and deletions in cabinets. They hold ids
 * instead of pointers and look modules and cabinets up again at each run, since other undo steps
 * may have rebuilt them; ModuleRemoval also owns the removed module itself between perform and
 * undo. A move is recorded in two calls, PrepareForMove before and MoveIsFinished after, and then
 * copied into the undo manager. Additions and deletions rebuild a module from its class name and
 * saved state. The undo manager clears its history when an undo or redo answers false, so the
 * return values matter.
 */
#include "ModuleUndo.h"
#include "Cabinet.h"
#include "CabinetMgr.h"
#include "core/KorvaleObjects.h"
#include "java/JavaModule.h"
#include "modules/Module.h"
#include "prefs/LogLine.h"
#include "store/KorvaleWeb.h"

namespace
{
Module* FindModuleByUniqueId (KorvaleObjects* objects, const juce::String& id)
{
    if (objects == nullptr || objects->cabinetMgr == nullptr)
        return nullptr;

    return objects->cabinetMgr->FindModuleByUniqueID (id);
}
} // namespace

//==============================================================================
ModulePosition::ModulePosition (KorvaleObjects* objectsToUse) : objects (objectsToUse) {}

// skipNextPerform is set, not copied, so a copy of a record that has already run still skips once.
ModulePosition::ModulePosition (const ModulePosition& other)
    : juce::UndoableAction(), objects (other.objects), startList (other.startList), moves (other.moves),
      skipNextPerform (true)
{
}

void ModulePosition::PrepareForMove (Cabinet* cabinet)
{
    startList.clear();
    moves.clear();
    skipNextPerform = true;

    if (cabinet != nullptr)
    {
        AddStartsOf (cabinet);
        return;
    }

    if (auto* manager = objects != nullptr ? objects->cabinetMgr : nullptr)
        for (int c = 0; c < manager->GetNumCabinets(); ++c)
            if (auto* each = manager->GetCabinetAt (c))
                AddStartsOf (each);
}

void ModulePosition::AddStartsOf (Cabinet* cabinet)
{
    for (int i = 0; i < cabinet->GetNumModules(); ++i)
        if (auto* module = cabinet->GetModuleAt (i); module != nullptr && module->CanBeMoved())
        {
            module->SetOriginalPosition();
            startList.push_back ({ cabinet->serialID, module->moduleID.toString(), module->originalPosition.x });
        }
}

// Finds each module by id and keeps those that differ in cabinet or x: from cabinet 3, x 100 to
// cabinet 4, x 100 counts, an unchanged pair does not. The start list is emptied at the end, so a
// second call adds nothing and answers the same number.
int ModulePosition::MoveIsFinished()
{
    for (auto& start : startList)
    {
        auto* module = FindModuleByUniqueId (objects, start.moduleId);

        if (module == nullptr || ! module->CanBeMoved())
            continue;

        auto* cabinet = module->GetCabinet();
        const TCabModPos now{ cabinet != nullptr ? cabinet->serialID : 0u, start.moduleId,
                              Cabinet::EffectiveBounds (module).getX() };

        if (now.cabinetId != start.cabinetId || now.x != start.x)
            moves.push_back ({ start, now });
    }

    startList.clear();
    return (int) moves.size();
}

bool ModulePosition::MoveTo (bool toBefore)
{
    auto* manager = objects != nullptr ? objects->cabinetMgr : nullptr;

    // True even with nothing to do, here and for missing modules below, so that the undo history
    // is kept.
    if (manager == nullptr)
        return true;

    for (auto& move : moves)
    {
        auto& target = toBefore ? move.before : move.after;
        auto& source = toBefore ? move.after : move.before;
        auto* module = FindModuleByUniqueId (objects, target.moduleId);

        if (module == nullptr)
            continue;

        if (target.cabinetId != source.cabinetId)
        {
            // Looked up before the module leaves its present cabinet: if the target is gone, the
            // module stays where it is.
            auto* to = manager->GetCabinet (target.cabinetId);

            if (to == nullptr)
                continue;

            if (auto* from = manager->GetCabinet (source.cabinetId))
                from->Remove (module, false, false);

            to->Add (module, { target.x, 0 }, true);
            // Ends a running animation of the module at its final position, so its bounds are
            // settled before UpdateCabinetSizes.
            juce::Desktop::getInstance().getAnimator().cancelAnimation (module, true);
        }
        else
        {
            Cabinet::MoveModuleToPosition (module, target.x);
        }
    }

    manager->UpdateCabinetSizes (true);
    return true;
}

bool ModulePosition::perform()
{
    if (skipNextPerform)
    {
        skipNextPerform = false;
        return true;
    }

    return MoveTo (false);
}

bool ModulePosition::undo()
{
    return MoveTo (true);
}

//==============================================================================
ModuleRemoval::ModuleRemoval (KorvaleObjects* objectsToUse, Module* module)
    : objects (objectsToUse), moduleId (module->moduleID.toString()),
      cabinetId (module->cabinet != nullptr ? module->cabinet->serialID : 0u), x (module->getX())
{
}

// Defined here because unique_ptr needs the full Module type to delete a module still parked.
ModuleRemoval::~ModuleRemoval() = default;

bool ModuleRemoval::perform()
{
    auto* module = FindModuleByUniqueId (objects, moduleId);

    if (module == nullptr || module->cabinet == nullptr)
        return false;

    // Read afresh on each perform, since the module may stand elsewhere than when the record was
    // made.
    x = Cabinet::EffectiveBounds (module).getX();
    cabinetId = module->cabinet->serialID;

    if (objects->cabinetMgr != nullptr)
        objects->cabinetMgr->SelectModule (module->serialID, false, false);

    module->cabinet->Remove (module, false, false);
    module->setVisible (false);
    // From here the record owns the module, which Remove has taken out of the cabinet without
    // deleting it. On a redo parked is empty, as undo released it.
    parked.reset (module);
    return true;
}

bool ModuleRemoval::undo()
{
    if (parked == nullptr || objects == nullptr || objects->cabinetMgr == nullptr)
        return false;

    auto* cabinet = objects->cabinetMgr->GetCabinet (cabinetId);

    if (cabinet == nullptr)
        return false;

    // Ownership passes to the cabinet last, after the checks: a failed undo leaves the module
    // parked.
    auto* module = parked.release();
    cabinet->Add (module, { x, 0 }, true);
    return true;
}

//==============================================================================
ModuleAddDelUndo::ModuleAddDelUndo (KorvaleObjects* objectsToUse, JavaModule* module, MadType madType, int atX,
                                    unsigned int cabinetIdToUse)
    : objects (objectsToUse), type (madType), className (module->ModuleClassName (false)), state ("modState")
{
    module->SaveToPresetTree (state);

    // The module's own cabinet wins; the passed id serves a module that is in none.
    if (auto* from = module->GetCabinet())
        cabinetId = from->serialID;
    else
        cabinetId = cabinetIdToUse;

    x = atX < 0 ? module->getX() : atX;
    wasSelected = module->selected;
    moduleId = module->moduleID.toString();
    skipNextPerform = type != remove;
}

ModuleAddDelUndo::ModuleAddDelUndo (KorvaleObjects* objectsToUse, const juce::String& name, unsigned int cabinet,
                                    int atX)
    : objects (objectsToUse), type (add), className (name), cabinetId (cabinet), x (atX), firstCreation (true)
{
}

void ModuleAddDelUndo::Delete()
{
    auto* manager = objects != nullptr ? objects->cabinetMgr : nullptr;
    auto* cabinet = manager != nullptr ? manager->GetCabinet (cabinetId) : nullptr;
    auto* module = cabinet != nullptr ? cabinet->GetModuleByUniqueID (moduleId) : nullptr;

    if (module == nullptr)
        return;

    if (wasSelected)
        manager->SelectModule (module->serialID, false, false);

    // True here, where ModuleRemoval passes false: this record keeps no module, just its id and
    // state.
    cabinet->Remove (module, true, false);
}

bool ModuleAddDelUndo::Create()
{
    auto* manager = objects != nullptr ? objects->cabinetMgr : nullptr;
    auto* cabinet = manager != nullptr ? manager->GetCabinet (cabinetId) : nullptr;

    if (cabinet == nullptr)
        return false;

    TCatItem item;

    if (KorvaleWeb::GetInstance()->GetCatalog().GetItemByFullyQualifiedPackageName (className, item) < 0 ||
        item.filePath.isEmpty())
        return false;

    // Held by unique_ptr so that a failed Load frees it.
    auto module = std::make_unique<JavaModule> (objects);

    if (! module->Load (item.filePath))
        return false;

    // The first run adopts the id and state of the new module; later runs give that id back to a
    // rebuilt module, so that other records naming it still find it.
    if (firstCreation)
    {
        if (module->ModuleClassName (false) != item.fullyQualifiedPackage)
            WriteLogLine ("QA Check -> Alert Zorrel Audio that module " + module->name +
                          " catalog package class name => '" + item.fullyQualifiedPackage +
                          "' does not equal embedded package class name => '" + module->ModuleClassName (false) + "'");

        firstCreation = false;
        moduleId = module->moduleID.toString();
        state = juce::ValueTree ("modState");
        module->SaveToPresetTree (state);
    }
    else
    {
        module->moduleID = juce::Uuid (moduleId);
    }

    if (state.isValid())
        module->LoadFromPresetTree (state);

    auto* placed = module.release();
    cabinet->Add (placed, { x, 0 }, true);

    if (wasSelected)
        manager->SelectModule (placed->serialID, true, false);

    return true;
}

bool ModuleAddDelUndo::perform()
{
    if (skipNextPerform)
    {
        skipNextPerform = false;
        return true;
    }

    if (type == remove)
    {
        auto* manager = objects != nullptr ? objects->cabinetMgr : nullptr;
        auto* cabinet = manager != nullptr ? manager->GetCabinet (cabinetId) : nullptr;

        // Checked here because Delete says nothing when it finds no module.
        if (cabinet == nullptr || cabinet->GetModuleByUniqueID (moduleId) == nullptr)
            return false;

        Delete();
        return true;
    }

    return Create();
}

bool ModuleAddDelUndo::undo()
{
    auto* manager = objects != nullptr ? objects->cabinetMgr : nullptr;
    auto* cabinet = manager != nullptr ? manager->GetCabinet (cabinetId) : nullptr;

    // A missing cabinet counts as done, which keeps the history.
    if (cabinet == nullptr)
        return true;

    if (type == remove)
        cabinet->LoadModuleFromPresetTree (state, className, moduleId, x, false);
    else
        Delete();

    return true;
}
