#include "ModuleUndo.h"
#include "Cabinet.h"
#include "CabinetMgr.h"
#include "core/KorvaleObjects.h"
#include "modules/Module.h"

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

void ModulePosition::PrepareForMove (Cabinet* cabinet)
{
    moves.clear();

    for (int i = 0; i < cabinet->GetNumModules(); ++i)
        if (auto* module = cabinet->GetModuleAt (i); module != nullptr && module->CanBeMoved())
            moves.push_back ({ module->moduleID.toString(), Cabinet::EffectiveBounds (module).getX(), 0 });
}

int ModulePosition::MoveIsFinished()
{
    int moved = 0;

    for (auto& move : moves)
        if (auto* module = FindModuleByUniqueId (objects, move.moduleId))
        {
            move.after = Cabinet::EffectiveBounds (module).getX();
            moved += move.after != move.before ? 1 : 0;
        }

    return moved;
}

bool ModulePosition::MoveTo (bool after)
{
    juce::Array<Cabinet*> touched;

    for (auto& move : moves)
        if (auto* module = FindModuleByUniqueId (objects, move.moduleId))
        {
            Cabinet::AnimateTo (module, Cabinet::EffectiveBounds (module).withX (after ? move.after : move.before));
            touched.addIfNotAlreadyThere (module->cabinet);
        }

    if (objects != nullptr && objects->cabinetMgr != nullptr)
        objects->cabinetMgr->UpdateCabinetSizes (true);

    return true;
}

bool ModulePosition::perform()
{
    if (skipNextPerform)
    {
        skipNextPerform = false;
        return true;
    }

    return MoveTo (true);
}

bool ModulePosition::undo()
{
    return MoveTo (false);
}

//==============================================================================
ModuleRemoval::ModuleRemoval (KorvaleObjects* objectsToUse, Module* module)
    : objects (objectsToUse), moduleId (module->moduleID.toString()),
      cabinetId (module->cabinet != nullptr ? module->cabinet->serialID : 0u), x (module->getX())
{
}

ModuleRemoval::~ModuleRemoval() = default;

bool ModuleRemoval::perform()
{
    auto* module = FindModuleByUniqueId (objects, moduleId);

    if (module == nullptr || module->cabinet == nullptr)
        return false;

    x = Cabinet::EffectiveBounds (module).getX();
    cabinetId = module->cabinet->serialID;

    if (objects->cabinetMgr != nullptr)
        objects->cabinetMgr->SelectModule (module->serialID, false, false);

    module->cabinet->Remove (module, false, false);
    module->setVisible (false);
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

    auto* module = parked.release();
    cabinet->Add (module, { x, 0 }, true);
    return true;
}
