/*
 * Undo records for connecting, disconnecting and recolouring a cable. A record keeps no pointer to
 * a jack or cable: it stores each end as module id, name and strip index, and looks the jacks up
 * again on every perform and undo, so it still works after the cable has been deleted and built
 * anew under another id. Changes made here go to the cable manager as not undoable, so replaying a
 * record creates no further records.
 */
#include "CableUndo.h"
#include "Cable.h"
#include "CableMgr.h"
#include "CabinetMgr.h"
#include "KorvaleJack.h"
#include "KorvaleMultiJack.h"
#include "core/KorvaleObjects.h"
#include "modules/Module.h"

namespace
{
CableMgr* CablesOf (KorvaleObjects* objects)
{
    return objects != nullptr && objects->cabinetMgr != nullptr ? objects->cabinetMgr->GetCableMgr() : nullptr;
}
} // namespace

CableUndo::TEnd CableUndo::EndOf (KorvaleJack* jack)
{
    TEnd end;

    if (jack == nullptr)
        return end;

    if (auto* module = jack->module.get())
        end.moduleId = module->moduleID.toString();

    end.name = jack->name;

    // A jack outside any strip keeps the default index, which Resolve does not read for it.
    if (auto* strip = dynamic_cast<KorvaleMultiJack*> (jack->getParentComponent()))
        end.index = strip->IndexOfJack (jack);

    return end;
}

CableUndo::CableUndo (KorvaleObjects* objectsToUse, TCableUndoType undoType, unsigned int firstJackId,
                      unsigned int secondJackId, juce::Colour c)
    : objects (objectsToUse), type (undoType), oldColour (c), newColour (c)
{
    if (auto* cables = CablesOf (objects))
    {
        first = EndOf (cables->FindJack (firstJackId));
        second = EndOf (cables->FindJack (secondJackId));
    }
}

// Needs a non-null cable that is still plugged in, since the ends are read from its jacks and its
// present colour is kept for undo. For connect and disconnect the first perform does nothing, so
// the caller makes that change itself; a colour record applies its change in perform.
CableUndo::CableUndo (KorvaleObjects* objectsToUse, TCableUndoType undoType, Cable* cable, juce::Colour c)
    : objects (objectsToUse), type (undoType), oldColour (cable->colour), newColour (c),
      skipNextPerform (undoType != colour)
{
    first = EndOf (cable->getJack1 (false));
    second = EndOf (cable->getJack2 (false));
}

KorvaleJack* CableUndo::Resolve (const TEnd& end) const
{
    if (objects == nullptr || objects->cabinetMgr == nullptr)
        return nullptr;

    auto* module = objects->cabinetMgr->FindModuleByUniqueID (end.moduleId);

    if (module == nullptr)
        return nullptr;

    // A jack in a strip is found by its place in the strip, a jack of its own by its name.
    auto* component = module->GetKorvaleComponentByName (end.name).get();

    if (auto* strip = dynamic_cast<KorvaleMultiJack*> (component))
        return strip->GetJack (end.index);

    return dynamic_cast<KorvaleJack*> (component);
}

bool CableUndo::Connect (KorvaleJack* a, KorvaleJack* b)
{
    auto* cables = CablesOf (objects);

    // A jack holds one cable: a jack plugged since the record was made keeps its own.
    if (a == nullptr || b == nullptr || cables == nullptr || a->GetCable() != nullptr || b->GetCable() != nullptr)
        return false;

    // All checks come before this point, so a refused connection leaves no unconnected cable
    // behind. The kind of cable follows from the first jack alone.
    auto* cable = cables->AddCable ((TCableType) JackTypes::CableTypeFor (a->jackType));
    cable->setJacks (a->serialID, b->serialID, false);
    cable->SetColor (oldColour);
    return true;
}

// The first jack's cable takes precedence; the second is asked only when the first is missing or
// free.
Cable* CableUndo::CableAt (KorvaleJack* a, KorvaleJack* b) const
{
    if (a != nullptr)
        if (auto* cable = a->GetCable())
            return cable;

    return b != nullptr ? b->GetCable() : nullptr;
}

bool CableUndo::perform()
{
    if (skipNextPerform)
    {
        // Cleared after one use: perform skips, undo reverts, and the next perform, a redo, does
        // the real work.
        skipNextPerform = false;
        return true;
    }

    auto* cables = CablesOf (objects);

    if (cables == nullptr || objects->cabinetMgr->FindModuleByUniqueID (first.moduleId) == nullptr ||
        objects->cabinetMgr->FindModuleByUniqueID (second.moduleId) == nullptr)
        return false;

    auto* a = Resolve (first);
    auto* b = Resolve (second);

    if (type == connect)
        return Connect (a, b);

    auto* cable = CableAt (a, b);

    if (cable == nullptr)
        return false;

    if (type == disconnect)
        return cables->DeleteCable (cable->serialID, false);

    cable->SetColor (newColour);
    return true;
}

bool CableUndo::undo()
{
    auto* cables = CablesOf (objects);
    auto* a = Resolve (first);
    auto* b = Resolve (second);

    // A jack that can no longer be found turns the undo into a step without effect that still
    // reports success.
    if (cables == nullptr || a == nullptr || b == nullptr)
        return true;

    if (type == disconnect)
    {
        // The rebuilt cable gets oldColour, the colour it had when the record was made; the result
        // is ignored, so a jack plugged in the meantime just keeps its cable.
        Connect (a, b);
    }
    else if (auto* cable = CableAt (a, b))
    {
        if (type == connect)
            cables->DeleteCable (cable->serialID, false);
        else
            cable->SetColor (oldColour);
    }

    return true;
}
