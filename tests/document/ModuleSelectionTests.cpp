/*
 * Drives a module's selection, tab order, drawing order, layers and gesture holds through its
 * public calls, without a real mouse or keyboard. Controls are added to the fixture's current
 * module, a handler is called with a made-up click or key, and the resulting selection, order or
 * layer is compared. The hub holds the undo history and the count of held source updates, so
 * several tests clear the history first to count just the steps that follow. Tests that replace
 * the module must add their controls afterwards, since Add works on the current one.
 */
#include "support/DesignerDocumentTest.h"

using ModuleSelectionTest = DesignerDocumentTest;
using C = CEditableControl;
using Controls = juce::Array<CEditableControl*>;

namespace
{
// Counts notifications and ignores which control they name. An instance is a local of the test, so
// it has to be removed from the module before it goes out of scope.
struct SelectedEvents : public CEditableModule::Listener
{
    void OnNewSelectedControl (CEditableControl*) override { ++calls; }
    int calls = 0;
};

// The component is passed both as the event's target and as its originator; position, time and
// pressure stay neutral, so just the component and the modifiers can influence the outcome.
juce::MouseEvent Click (juce::Component& c, juce::ModifierKeys mods)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return { source, {}, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time(), {}, juce::Time(), 1, false };
}

const auto plain = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
// The button flag has to be kept next to the command flag, otherwise the event would describe no
// pressed button.
const auto command = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier);
} // namespace

TEST_F (ModuleSelectionTest, ClicksSelectAsTheModifiersSay)
{
    auto* k1 = Add (kControlTypeKnob);
    auto* k2 = Add (kControlTypeKnob);
    auto* k3 = Add (kControlTypeKnob);
    auto* k4 = Add (kControlTypeKnob);

    module->SelectControl (k1, false);
    module->AddObjectToSelections (k2, false);
    module->AddObjectToSelections (k3, false);
    EXPECT_EQ (module->currentControl, k3);
    module->OnNewForegroundControl (k1, true);

    // A plain click on a control outside the selection drops what was selected and leaves k4 alone
    // in it.
    module->OnControlSelected (k4, Click (*k4->component, plain));
    EXPECT_EQ (module->selection, Controls ({ k4 }));
    EXPECT_EQ (module->currentControl, k4);

    // A command click appends to the end of the selection and makes the clicked control the
    // current one.
    module->OnControlSelected (k1, Click (*k1->component, command));
    EXPECT_EQ (module->selection, Controls ({ k4, k1 }));
    EXPECT_EQ (module->currentControl, k1);

    // A plain click on a member keeps the group together. The clicked k4 then reports status 1,
    // the other member k1 reports 2 and the unselected k2 reports 0.
    module->OnControlSelected (k4, Click (*k4->component, plain));
    EXPECT_EQ (module->selection, Controls ({ k4, k1 }));
    EXPECT_EQ (module->GetSelectionStatus (k4), 1);
    EXPECT_EQ (module->GetSelectionStatus (k1), 2);
    EXPECT_EQ (module->GetSelectionStatus (k2), 0);

    module->OnControlSelected (k2, Click (*k2->component, command));
    SelectedEvents events;
    // Added after k2 has joined, so that click is not counted. Taking k1 out leaves k2 current,
    // and with no change of current control there is no notification.
    module->AddListener (&events);
    module->OnControlSelected (k1, Click (*k1->component, command));
    EXPECT_EQ (module->selection, Controls ({ k4, k2 }));
    EXPECT_EQ (module->currentControl, k2);
    EXPECT_EQ (events.calls, 0);

    module->SelectControl (k3, false);
    // A command click on the sole selected control does not take it out, so the selection cannot
    // be emptied this way.
    module->OnControlSelected (k3, Click (*k3->component, command));
    EXPECT_EQ (module->selection, Controls ({ k3 }));
    EXPECT_EQ (module->currentControl, k3);

    module->ClearSelections();
    EXPECT_TRUE (module->selection.isEmpty());
    EXPECT_EQ (module->currentControl, nullptr);
    // The count was 0 before k3 was selected, so the four calls come from that selection, the
    // click on k3 and the clearing together.
    EXPECT_EQ (events.calls, 4);

    // In test mode a new foreground control neither becomes current nor notifies the listener.
    module->testMode = true;
    module->OnNewForegroundControl (k1, false);
    EXPECT_EQ (module->currentControl, nullptr);
    EXPECT_EQ (events.calls, 4);
    module->RemoveListener (&events);
}

TEST_F (ModuleSelectionTest, LinkedControlsJoinAndLeaveTogether)
{
    auto* k1 = Add (kControlTypeKnob);
    auto* k2 = Add (kControlTypeKnob);
    auto* k3 = Add (kControlTypeKnob);
    hub.undoManager.clearUndoHistory();

    // One control has no partner to link to, so nothing is recorded for undo.
    module->LinkControls ({ k1 }, false, true);
    EXPECT_EQ (hub.GetUndoNames().size(), 0);

    module->LinkControls ({ k1, k2, k3 }, false, true);
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("link.controls"));

    // Each tree holds one property per partner: three linked controls give two properties. The
    // partner's UUID text serves as both name and value.
    for (auto* c : { k1, k2, k3 })
        EXPECT_EQ (c->linkedControlsTree.getNumProperties(), 2);

    EXPECT_EQ (k1->linkedControlsTree[k2->GetUUID().toString()].toString(), k2->GetUUID().toString());

    // Selecting one linked control brings its partners in with it.
    module->SelectControl (k1, false);
    EXPECT_EQ (module->selection, Controls ({ k1, k2, k3 }));

    // Unlike a lone selected control, a linked one does leave on a command click and takes its
    // partners along, so nothing stays current.
    module->OnControlSelected (k1, Click (*k1->component, command));
    EXPECT_TRUE (module->selection.isEmpty());
    EXPECT_EQ (module->currentControl, nullptr);

    // A single undo removes the link, so the selection changes in between put no step of their own
    // on top of it.
    ASSERT_TRUE (hub.Undo());
    EXPECT_FALSE (k1->IsLinkedToControl (k2));
}

TEST_F (ModuleSelectionTest, DraggingMovesTheOtherSelectedControlsFromWhereTheyStarted)
{
    auto* k1 = Add (kControlTypeKnob, 10, 10);
    auto* k2 = Add (kControlTypeKnob, 10, 100);
    auto* k3 = Add (kControlTypeKnob, 10, 200);
    k3->controlTree.setProperty (C::lockPosition, true, nullptr);
    module->SelectControl (k1, false);
    module->SelectControl (k2, true);
    module->SelectControl (k3, true);
    module->SelectControl (k1, true);

    // Records where the selected controls stand; it has to come before the moves that are measured
    // from that point.
    module->OnDragToMoveStart (k1);
    module->MoveSelectedControlsFromDragStartPosition (k1, 5, 0);
    // Offsets count from the start of the drag and do not add up: k2 ends at 10 + 8 = 18, not at
    // 10 + 5 + 8 = 23. The component and the stored property must agree, and the locked k3 stays
    // at 10.
    module->MoveSelectedControlsFromDragStartPosition (k1, 8, 0);
    EXPECT_EQ (k2->component->getX(), 18);
    EXPECT_EQ ((int) k2->controlTree["left"], 18);
    EXPECT_EQ (k3->component->getX(), 10);

    // This variant adds to the present position: 18 + 2 = 20.
    module->MoveSelectedControlsFromCurrentPosition (k1, 2, 0);
    EXPECT_EQ (k2->component->getX(), 20);

    int dx = -100, dy = 0;
    // Both offsets are changed in place. k2 at 20 would allow a move of 20 to the left, so the
    // limit of 10 comes from a selected control still standing at x = 10.
    module->BoundsCheckMoveRequestForSelectedControls (dx, dy);
    EXPECT_EQ (dx, -10);
}

TEST_F (ModuleSelectionTest, TabWalksTheDrawingOrder)
{
    auto* k1 = Add (kControlTypeKnob);
    // With a single control the walk wraps round to the control it started from.
    module->TabToNextControl (k1->GetUUID(), false);
    EXPECT_EQ (module->currentControl, k1);

    auto* k2 = Add (kControlTypeKnob);
    auto* k3 = Add (kControlTypeKnob);
    module->ClearSelections();

    // With nothing selected the key starts at the first control, and the true result says the key
    // was used.
    EXPECT_TRUE (module->keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
    EXPECT_EQ (module->currentControl, k1);

    k3->sendActionMessage ("control: tab key clicked" + k3->GetUUID().toString());
    // Action messages are delivered through the message queue, so the loop has to run before the
    // effect can be checked. Forward from k3, the last, wraps to k1.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (module->currentControl, k1);

    // The true flag walks backwards, so k1 wraps to k3.
    module->TabToNextControl (k1->GetUUID(), true);
    EXPECT_EQ (module->currentControl, k3);
    module->TabToNextControl (k2->GetUUID(), false);
    EXPECT_EQ (module->currentControl, k3);
    // A default-constructed Uuid is a new random one that matches no control, and the current
    // control then stays as it is.
    module->TabToNextControl (juce::Uuid(), false);
    EXPECT_EQ (module->currentControl, k3);
}

TEST_F (ModuleSelectionTest, ZOrderQueriesKeepTheGroupsApart)
{
    auto* g1 = Add (kControlTypeRectangle);
    auto* g2 = Add (kControlTypeRectangle);
    auto* k1 = Add (kControlTypeKnob);
    auto* k2 = Add (kControlTypeKnob);
    // Rectangles start in the background group and come before the knobs; within a group the order
    // is that of adding.
    ASSERT_EQ (module->GetControlOrder(), Controls ({ g1, g2, k1, k2 }));

    struct Case
    {
        CEditableControl* control;
        bool toFront, toBack;
    };

    // The limits are those of the control's own group. g2 cannot go further forward although two
    // knobs are drawn above it, and k1 cannot go further back although two rectangles lie below
    // it. A null control can move nowhere.
    const Case cases[] = {
        { g1, true, false }, { g2, false, true }, { k1, true, false }, { k2, false, true }, { nullptr, false, false }
    };

    for (auto& c : cases)
    {
        EXPECT_EQ (module->CanBringToFront (c.control), c.toFront);
        EXPECT_EQ (module->CanBringForward (c.control), c.toFront);
        EXPECT_EQ (module->CanSendToBack (c.control), c.toBack);
        EXPECT_EQ (module->CanSendBackwards (c.control), c.toBack);
    }

    module->ClearSelections();
    // Without an argument the queries use the selection, so an empty one gives false and the
    // request changes nothing.
    EXPECT_FALSE (module->CanBringToFront());
    EXPECT_FALSE (module->CanSendBackwards());
    module->RequestBringToFront();
    EXPECT_EQ (module->GetControlOrder(), Controls ({ g1, g2, k1, k2 }));
}

TEST_F (ModuleSelectionTest, ZOrderRequestsMoveTheSelectionAsOneStep)
{
    auto* g1 = Add (kControlTypeRectangle);
    auto* k1 = Add (kControlTypeKnob);
    auto* k2 = Add (kControlTypeKnob);
    auto* k3 = Add (kControlTypeKnob);
    module->SelectControl (k1, false);
    hub.undoManager.clearUndoHistory();

    k1->RequestBringToFront();
    EXPECT_EQ (module->GetControlOrder(), Controls ({ g1, k2, k3, k1 }));
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("edit.z-order"));

    // The stored numbers are rewritten without gaps after a move, so each equals the control's
    // index.
    for (int i = 0; i < module->controls.size(); ++i)
        EXPECT_EQ ((int) module->controls[i]->controlTree["Z-Order"], i);

    // A later child is drawn on top, so the layer's children have to follow the new order too.
    EXPECT_EQ (module->foregroundLayer->getChildren().getLast(), k1->component);

    module->SelectControl (k3, false);
    module->SelectControl (k1, true);
    // The selected pair passes k2 as a block and keeps its inner order: g1, k2, k3, k1 becomes g1,
    // k3, k1, k2.
    k1->RequestSendBackwards();
    EXPECT_EQ (module->GetControlOrder(), Controls ({ g1, k3, k1, k2 }));

    k1->RequestSendToBack();
    EXPECT_EQ (module->controls.getFirst(), g1);

    // Even at the front of its group a background control stays before the foreground ones.
    g1->RequestBringToFront();
    EXPECT_EQ (module->controls.getFirst(), g1);

    // The three requests since the first one each took an undo step, so three undos lead back to
    // the order in which k1 had just gone to the front.
    ASSERT_TRUE (hub.Undo());
    ASSERT_TRUE (hub.Undo());
    ASSERT_TRUE (hub.Undo());
    EXPECT_EQ (module->GetControlOrder(), Controls ({ g1, k2, k3, k1 }));
}

TEST_F (ModuleSelectionTest, SortingFollowsTheStoredNumbers)
{
    struct Case
    {
        int z[3];
        int order[3];
    };

    // The order column holds indices into the controls as made. Equal numbers do not simply keep
    // the order of adding: 2, 2, 1 gives 2, 1, 0, with the tied pair swapped, while 3, 1, 1 gives
    // 1, 2, 0, with the tied pair kept. A change of sorting method has to reproduce both.
    const Case cases[] = { { { 2, 2, 1 }, { 2, 1, 0 } }, { { 3, 1, 1 }, { 1, 2, 0 } }, { { 4, 4, 4 }, { 0, 1, 2 } } };

    for (auto& c : cases)
    {
        module = &hub.MakeModule();
        // A braced list is evaluated from left to right, so made[i] is the control added as number
        // i.
        Controls made{ Add (kControlTypeKnob), Add (kControlTypeKnob), Add (kControlTypeKnob) };

        // As the loader writes them: the module does not follow the numbers meanwhile.
        module->zOrderUpdating = true;

        for (int i = 0; i < 3; ++i)
            made[i]->controlTree.setProperty (C::zOrderPosition, c.z[i], nullptr);

        module->zOrderUpdating = false;
        module->SortByZOrderProperty();

        for (int i = 0; i < 3; ++i)
        {
            // Sorting also renumbers: stored numbers 3, 1, 1 end as 0, 1, 2 in the new order.
            EXPECT_EQ (module->controls[i], made[c.order[i]]);
            EXPECT_EQ ((int) module->controls[i]->controlTree["Z-Order"], i);
        }
    }
}

TEST_F (ModuleSelectionTest, ControlsChangeLayerWithTheirBackgroundFlag)
{
    auto* k1 = Add (kControlTypeKnob);
    auto* rect = Add (kControlTypeRectangle);
    auto* k2 = Add (kControlTypeKnob);
    ASSERT_EQ (module->GetControlOrder(), Controls ({ rect, k1, k2 }));

    // k2 is in the foreground already, so this edit must not disturb the order. The rectangle does
    // change layer and still comes first.
    Edit (k2, C::idIsBackgroundObject, false);
    Edit (rect, C::idIsBackgroundObject, false);
    EXPECT_EQ (rect->component->getParentComponent(), module->foregroundLayer.get());
    EXPECT_EQ (module->controls.getFirst(), rect);

    // Gives the next edit an undo step of its own; if it joined the earlier edits, the undo below
    // would take the rectangle back past the foreground.
    hub.CloseTransaction();
    Edit (rect, C::idIsBackgroundObject, true);
    EXPECT_EQ (rect->component->getParentComponent(), module->backgroundLayer.get());
    // Moving a control between layers must leave the layers themselves in place, with the
    // selection rectangle on top.
    EXPECT_EQ (module->getChildren().indexOf (module->screwsLayer.get()), 1);
    EXPECT_EQ (module->getChildren().getLast(), &module->selectionRectLayer);

    ASSERT_TRUE (hub.Undo());
    EXPECT_EQ (rect->component->getParentComponent(), module->foregroundLayer.get());
}

TEST_F (ModuleSelectionTest, ForegroundAgainGetsFreshNamesWhenTheyClash)
{
    auto* rect = Add (kControlTypeRectangle);
    auto* other = Add (kControlTypeRectangle);
    Edit (other, C::idIsBackgroundObject, false);
    hub.undoManager.clearUndoHistory();

    // A background control's names do not count against the foreground ones.
    rect->controlTree.setProperty (C::idVariableName, other->controlTree["variable name"], nullptr);
    Edit (rect, C::idIsBackgroundObject, false);

    EXPECT_NE (rect->controlTree["variable name"].toString(), other->controlTree["variable name"].toString());
    // The renaming belongs to the same undo step as the change of layer, so one undo covers both.
    EXPECT_EQ (hub.GetUndoNames().size(), 1);
}

TEST_F (ModuleSelectionTest, GestureHoldsEndWithTheReleaseOrWithTheModule)
{
    auto* knob = Add (kControlTypeKnob);
    auto value = [] (const juce::var& v) { return juce::Value (v); };

    // A press and an Alt-drag hold source updates and group the undo steps until the release.
    module->OnControlMouseDown (knob);
    module->OnDuplicateControlStarting (knob);
    // The press and the duplicate start share one hold, so a single release brings the count back
    // to zero.
    EXPECT_EQ (hub.GetCodeUpdateReferenceCount(), 1);
    EXPECT_FALSE (hub.CanBeginUndoTransaction());
    module->OnControlMouseUp (knob);
    EXPECT_EQ (hub.GetCodeUpdateReferenceCount(), 0);
    EXPECT_TRUE (hub.CanBeginUndoTransaction());

    // A press whose release never came (its control went) gives its hold up at the next press.
    module->OnControlMouseDown (knob);
    module->OnControlMouseDown (knob);
    module->OnControlMouseUp (knob);
    EXPECT_EQ (hub.GetCodeUpdateReferenceCount(), 0);

    // A module that goes in the middle of a gesture leaves neither hold behind.
    module->OnControlMouseDown (knob);
    module->OnDuplicateControlStarting (knob);
    module = &hub.MakeModule();
    EXPECT_EQ (hub.GetCodeUpdateReferenceCount(), 0);
    EXPECT_TRUE (hub.CanBeginUndoTransaction());

    hub.undoManager.clearUndoHistory();
    module->GenerateUndoEvent (CEditableModule::notes, "first", value ("a"));
    module->GenerateUndoEvent (CEditableModule::copyrightMessage, "second", value ("b"));
    // Names come newest first, and the two events form separate steps.
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("second", "first"));
}
