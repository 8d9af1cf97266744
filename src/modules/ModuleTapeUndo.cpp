/*
 * Moves a module label between two recorded states by deleting it and building it again. Both
 * perform and undo end in Replace, which receives the state wanted, or null where the label should
 * be absent. Nothing is done when the cabinet manager or the module can't be found.
 */
#include "ModuleTapeUndo.h"
#include "Module.h"
#include "core/KorvaleObjects.h"
#include "patch/CabinetMgr.h"

ModuleTapeUndo::ModuleTapeUndo (KorvaleObjects* objectsToUse, int type, juce::String id, juce::uint32 number,
                                const TapeStuff& stateBefore, const TapeStuff& stateAfter)
    : objects (objectsToUse), undoType (type), moduleID (id), tapeID (number), before (stateBefore), after (stateAfter)
{
}

bool ModuleTapeUndo::perform()
{
    if (skipFirstPerform)
    {
        skipFirstPerform = false;
        return true;
    }

    Replace (undoType == labelRemoved ? nullptr : &after);
    return true;
}

bool ModuleTapeUndo::undo()
{
    Replace (undoType == labelAdded ? nullptr : &before);
    // True even when Replace found no module, because JUCE's undo manager clears its history when
    // an action reports failure.
    return true;
}

void ModuleTapeUndo::Replace (const TapeStuff* state)
{
    if (objects == nullptr || objects->cabinetMgr == nullptr)
        return;

    Module* module = nullptr;

    for (auto* m : objects->cabinetMgr->modules)
    {
        if (m != nullptr && m->moduleID.toString() == moduleID)
        {
            module = m;
            break;
        }
    }

    if (module == nullptr)
        return;

    module->RemoveModuleNote (tapeID);

    if (state == nullptr)
        return;

    if (auto* label = module->AddModuleNote (state->text, state->bounds.getPosition(), false, true))
    {
        label->SetStyle (state->style, false);
        label->setBounds (state->bounds);

        // An empty text is kept as it was, not replaced by the text of a new label.
        label->label.setText (state->text, juce::dontSendNotification);
        label->committedText = state->text;
        // The rebuilt label takes over the old number, as the next undo or redo looks it up by
        // that.
        label->tapeID = tapeID;
    }
}
