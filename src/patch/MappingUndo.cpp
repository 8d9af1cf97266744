/*
 * Replays control-mapping edits and renames of performance controls for undo and redo. Both
 * records look up their target through KorvaleObjects on each call instead of keeping a pointer to
 * it. When the manager or panel is absent, the call changes nothing and still reports success.
 */
#include "MappingUndo.h"
#include "core/KorvaleObjects.h"
#include "mapping/ControlMappingManager.h"
#include "modules/PerformPanelModule.h"
#include "patch/CabinetMgr.h"

namespace
{
// Null when any link of the chain is missing; callers test the result before using it.
ControlMappingManager* MappingManagerOf (KorvaleObjects* objects)
{
    return objects != nullptr && objects->cabinetMgr != nullptr ? objects->cabinetMgr->mappingManager.get() : nullptr;
}
} // namespace

ControllerMappingUndo::ControllerMappingUndo (KorvaleObjects* objectsToUse, const KorvaleMapping::MapData& beforeData,
                                              const KorvaleMapping::MapData* afterData, int kindOfEdit,
                                              bool alreadyDone)
    : objects (objectsToUse), before (beforeData), kind (kindOfEdit), skipNextPerform (alreadyDone)
{
    // Copied, so the caller's data may go away afterwards. It stays null when no new state is
    // given.
    if (afterData != nullptr)
        after = std::make_unique<KorvaleMapping::MapData> (*afterData);
}

bool ControllerMappingUndo::perform()
{
    // Only the first call is skipped, as the edit is already in place; a later redo applies it.
    if (skipNextPerform)
    {
        skipNextPerform = false;
        return true;
    }

    if (auto* manager = MappingManagerOf (objects))
    {
        // For an add, before holds the added mapping itself, so the same copy serves to add it on
        // redo and remove it on undo.
        if (kind == update)
            manager->UpdateMapping (after.get());
        else if (kind == add)
            manager->AddMapping (&before);
        else if (kind == remove)
            manager->RemoveMapping (&before);

        manager->triggerAsyncUpdate();
    }

    // A false here would make the undo manager clear its history during a redo.
    return true;
}

// Mirrors perform: an update restores before, a removed mapping is added again and an added one is
// removed.
bool ControllerMappingUndo::undo()
{
    if (auto* manager = MappingManagerOf (objects))
    {
        if (kind == update)
            manager->UpdateMapping (&before);
        else if (kind == remove)
            manager->AddMapping (&before);
        else if (kind == add)
            manager->RemoveMapping (&before);

        manager->triggerAsyncUpdate();
    }

    return true;
}

//==============================================================================
PerformancePanelUndo::PerformancePanelUndo (KorvaleObjects* objectsToUse, juce::String oldDisplayName,
                                            juce::String newDisplayName, juce::String performanceControlName)
    : objects (objectsToUse), oldName (oldDisplayName), newName (newDisplayName), controlName (performanceControlName)
{
}

void PerformancePanelUndo::Apply (const juce::String& name)
{
    if (objects != nullptr && objects->cabinetMgr != nullptr)
        if (auto* panel = objects->cabinetMgr->performPanel.get())
            panel->UpdatePerformControlName (controlName, name, false, true);
}

bool PerformancePanelUndo::perform()
{
    // The first perform only clears the flag; each redo after an undo then applies newName.
    if (skipNextPerform)
        skipNextPerform = false;
    else
        Apply (newName);

    return true;
}

bool PerformancePanelUndo::undo()
{
    Apply (oldName);
    return true;
}
