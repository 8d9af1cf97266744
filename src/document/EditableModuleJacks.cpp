/*
 * Replaces jacks by jacks of another kind, swapping direction or the mono and poly forms, as one
 * undo step. A table gives the new kind, and kinds it does not list for the conversion stay as
 * they are. For each jack a new control is built from the old one's tree and put at the old one's
 * index, then the old one is parked and its tree removed. Selection, foreground control and links
 * from other controls are moved over before listeners hear of the deletion. The z-order is brought
 * into line once, after the last jack.
 */
#include "EditableModule.h"
#include "components/KorvaleComponent.h"

namespace
{
/** The kind a jack of that kind becomes; 0 when the conversion does not fit it. */
TControlTypes ConvertedJackKind (TControlTypes kind, CEditableModule::TJackConversionType conversion)
{
    struct TJackConversion
    {
        CEditableModule::TJackConversionType conversion;
        TControlTypes from, to;
    };

    // One row per allowed pair. MIDI jacks have direction rows but no poly or mono row, so kToPoly
    // leaves a MIDI input unchanged.
    static const TJackConversion table[] = {
        { CEditableModule::kToOutput, kControlTypeInputAudioJack, kControlTypeOutputAudioJack },
        { CEditableModule::kToOutput, kControlTypeInputPolyJack, kControlTypeOutputPolyJack },
        { CEditableModule::kToOutput, kControlTypeMIDIInputJack, kControlTypeMIDIOutputJack },
        { CEditableModule::kToInput, kControlTypeOutputAudioJack, kControlTypeInputAudioJack },
        { CEditableModule::kToInput, kControlTypeOutputPolyJack, kControlTypeInputPolyJack },
        { CEditableModule::kToInput, kControlTypeMIDIOutputJack, kControlTypeMIDIInputJack },
        { CEditableModule::kToPoly, kControlTypeInputAudioJack, kControlTypeInputPolyJack },
        { CEditableModule::kToPoly, kControlTypeOutputAudioJack, kControlTypeOutputPolyJack },
        { CEditableModule::kToMono, kControlTypeInputPolyJack, kControlTypeInputAudioJack },
        { CEditableModule::kToMono, kControlTypeOutputPolyJack, kControlTypeOutputAudioJack },
    };

    for (auto& row : table)
        if (row.conversion == conversion && row.from == kind)
            return row.to;

    return (TControlTypes) 0;
}
} // namespace

void CEditableModule::ConvertJack (const juce::Uuid& id, TJackConversionType conversion)
{
    // A counter, so holds can nest; both ways out of the method have to lower it again.
    ++repaintHold;
    auto* chosen = GetControlWithID (id);

    if (chosen == nullptr)
    {
        --repaintHold;
        return;
    }

    // A copy, because the loop takes converted jacks out of the selection. The jack with the given
    // ID is converted even if it is not selected.
    auto work = selection;
    work.addIfNotAlreadyThere (chosen);

    auto* undo = GetUndoManager (false);

    if (globalsServer != nullptr && globalsServer->CanBeginUndoTransaction())
        globalsServer->BeginUndoTransaction (chosen->GenerateUndoString ("change jack type"));

    const ScopedTransactionGroup oneStep (globalsServer);

    for (int i = work.size(); --i >= 0;)
    {
        auto* old = work[i];

        if (old == nullptr || ! controls.contains (old))
            continue;

        auto oldBounds = old->component != nullptr ? old->component->getBounds() : juce::Rectangle<int>();
        auto newKind = ConvertedJackKind (old->controlKind, conversion);

        if ((int) newKind == 0)
            continue;

        auto savedTree = old->controlTree;
        auto* converted = AddControl (newKind, oldBounds.getPosition(), true, &savedTree, false, false, false);

        if (converted == nullptr)
            continue;

        // The tree taken over from the old jack still names the old kind.
        converted->controlTree.setProperty (CEditableControl::controlType, (int) newKind, nullptr);

        if (conversion == kToPoly || conversion == kToMono)
        {
            converted->DoSkinInitialization (31, 31, true);

            if (auto* c = converted->component)
            {
                c->setSize (converted->defaultWidth, converted->defaultHeight);

                // The new jack is centred on the old one: a width going from 40 to 30 moves it
                // right by (40 - 30) / 2 = 5.
                if (c->getWidth() != oldBounds.getWidth() || c->getHeight() != oldBounds.getHeight())
                    converted->SetTopLeftPos (c->getX() + (oldBounds.getWidth() - c->getWidth()) / 2,
                                              c->getY() + (oldBounds.getHeight() - c->getHeight()) / 2, undo);
            }
        }

        if (auto* c = old->component)
            if (auto* layer = c->getParentComponent())
                layer->removeChildComponent (c);

        // The new jack is moved to the old one's index to keep its place in the z-order. Passing
        // false removes without deleting, as both objects are still needed.
        if (auto index = controls.indexOf (old); index >= 0)
        {
            controls.remove (index, false);
            controls.removeObject (converted, false);
            controls.insert (index, converted);
            converted->GenerateUndoEvent (CEditableControl::zOrderPosition, {}, juce::Value (index), false);
        }

        ParkControl (old);

        // The flag is raised just for this removal and then put back to its earlier value, so an
        // outer deletion is not cut short.
        auto wasDeleting = deletingControls;
        deletingControls = true;
        controlsTree.removeChild (old->controlTree, undo);
        deletingControls = wasDeleting;

        if (old == currentControl)
            OnNewForegroundControl (converted, false);

        selection.removeAllInstancesOf (old);

        if (auto* korvale = dynamic_cast<KorvaleComponent*> (old))
            RemoveKorvaleComponent (korvale);

        // The new jack took the old one's links with its tree; the other side follows here.
        for (auto* other : controls)
            if (other != converted && other->IsLinkedToControl (old))
            {
                // The old link goes first, so that the other control is not linked to both jacks.
                other->RemoveLink (old->GetUUID(), false);
                other->LinkToControl (converted, false);
            }

        auto oldId = old->controlTree.getProperty (CEditableControl::UUID).toString();
        CallModuleListeners ([&oldId] (Listener& l) { l.OnControlDeleted (oldId); });
    }

    UpdateZOrderStuffToMatchControlsArray (undo);

    --repaintHold;
    repaint();
}
