/*
 * Swaps a module's saved state on undo and redo, looking the module up by id text each time, so
 * the record stays usable when the module object has been replaced meanwhile.
 */
#include "ModuleStateUndo.h"
#include "CabinetMgr.h"
#include "core/KorvaleObjects.h"
#include "host_ui/KorvaleToolTipManager.h"
#include "modules/Module.h"

ModuleStateUndo::ModuleStateUndo (KorvaleObjects* objectsToUse, juce::String id, juce::ValueTree before,
                                  juce::ValueTree after)
    : objects (objectsToUse), stateBefore (before), stateAfter (after), moduleId (id)
{
}

bool ModuleStateUndo::perform()
{
    if (skipNextPerform)
    {
        skipNextPerform = false;
        return true;
    }

    return Apply (stateAfter);
}

bool ModuleStateUndo::undo()
{
    return Apply (stateBefore);
}

bool ModuleStateUndo::Apply (const juce::ValueTree& state)
{
    if (objects == nullptr || objects->cabinetMgr == nullptr)
        return false;

    for (auto* module : objects->cabinetMgr->modules)
    {
        if (module != nullptr && module->moduleID.toString() == moduleId)
        {
            KorvaleToolTipManager::ScopedSuspension quiet (objects->cabinetMgr->toolTipManager.get());
            module->LoadFromPresetTree (state);
            return true;
        }
    }

    // No module has the id any more. A false answer from undo makes JUCE's undo manager clear its
    // history.
    return false;
}
