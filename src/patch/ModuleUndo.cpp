#include "ModuleUndo.h"
#include "Cabinet.h"
#include "CabinetMgr.h"
#include "core/KorvaleObjects.h"
#include "java/JavaModule.h"
#include "modules/Module.h"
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

//==============================================================================
ModuleAddDelUndo::ModuleAddDelUndo (KorvaleObjects* objectsToUse, JavaModule* module, MadType madType, int atX,
                                    unsigned int cabinetIdToUse)
    : objects (objectsToUse), type (madType), className (module->ModuleClassName (false)), state ("modState")
{
    module->SaveToPresetTree (state);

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

    auto module = std::make_unique<JavaModule> (objects);

    if (! module->Load (item.filePath))
        return false;

    if (firstCreation)
    {
        if (module->ModuleClassName (false) != item.fullyQualifiedPackage)
            juce::Logger::writeToLog ("QA Check -> Alert Zorrel Audio that module " + module->name +
                                      " catalog package class name => '" + item.fullyQualifiedPackage +
                                      "' does not equal embedded package class name => '" +
                                      module->ModuleClassName (false) + "'");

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

    if (cabinet == nullptr)
        return true;

    if (type == remove)
        cabinet->LoadModuleFromPresetTree (state, className, moduleId, x, false);
    else
        Delete();

    return true;
}
