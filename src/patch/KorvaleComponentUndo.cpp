/*
 * Replays a control's old or new value by searching the cabinet manager's modules afresh on each
 * call, keeping no pointer to the control in between.
 */
#include "KorvaleComponentUndo.h"
#include "CabinetMgr.h"
#include "core/KorvaleObjects.h"
#include "modules/Module.h"

KorvaleComponentUndo::KorvaleComponentUndo (KorvaleObjects* objectsToUse, KorvaleComponent* component,
                                            double oldValueToUse, double newValueToUse, bool alreadyApplied)
    : objects (objectsToUse), oldValue (oldValueToUse), newValue (newValueToUse), skipNextPerform (alreadyApplied)
{
    if (component != nullptr)
    {
        componentName = component->name;

        if (auto* owner = component->module.get())
            moduleId = owner->moduleID.toString();
    }
}

bool KorvaleComponentUndo::perform()
{
    if (skipNextPerform)
    {
        // Cleared on the first call, so a redo after an undo does reach Apply.
        skipNextPerform = false;
        return true;
    }

    Apply (newValue);
    // True is returned even when Apply found no control, because UndoManager clears its history
    // when an undo or redo reports failure.
    return true;
}

bool KorvaleComponentUndo::undo()
{
    Apply (oldValue);
    return true;
}

void KorvaleComponentUndo::Apply (double value)
{
    if (objects == nullptr || objects->cabinetMgr == nullptr)
        return;

    for (auto* module : objects->cabinetMgr->modules)
    {
        if (module != nullptr && module->moduleID.toString() == moduleId)
        {
            if (auto* c = module->GetKorvaleComponentByName (componentName).get())
                c->SetComponentValue (value, true, true);

            return;
        }
    }
}
