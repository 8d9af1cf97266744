/*
 * Covers the life of the controls in a module: adding, naming, linking, stacking, duplicating,
 * pasting and deleting them, with undo and redo. The module keeps its controls in stacking order,
 * and each control's property tree carries its names and its "Z-Order" number. Deletion moves a
 * control to a list of deleted ones, so undo restores the same object and the tests can go on
 * comparing pointers. Many tests compare undo names as well, since an operation on several
 * controls has to end up as a single step.
 */
#include "support/DesignerDocumentTest.h"

using ModuleControlsTest = DesignerDocumentTest;
using C = CEditableControl;

namespace
{
// Writes the three callbacks into one list, so a test can compare the order between different
// kinds of event as well as their content. It lives on the test's stack and must be removed from
// the module before the test returns.
struct ModuleEvents : public CEditableModule::Listener
{
    void OnNewControlAdded (CEditableControl* c) override
    {
        calls.add ("added " + c->controlTree["variable name"].toString());
    }
    void OnControlDeleted (const juce::String& id) override { calls.add ("deleted " + id); }
    void OnNewSelectedControl (CEditableControl* c) override
    {
        // The callback gets a null control when nothing is selected any more.
        calls.add ("selected " + (c != nullptr ? c->controlTree["variable name"].toString() : juce::String ("none")));
    }

    juce::StringArray calls;
};

juce::String NameOf (const CEditableControl* c)
{
    return c->controlTree["CEditableControl.name"].toString();
}
} // namespace

TEST_F (ModuleControlsTest, DroppedKnobIsNamedSelectedAndRecorded)
{
    ModuleEvents events;
    module->AddListener (&events);
    // Cleared here so that the true value checked later comes from this addition.
    hub.projectDirty = false;

    auto* knob = module->AddControl (kControlTypeKnob, { 10, 20 }, true, nullptr, true, true, true);
    ASSERT_NE (knob, nullptr);

    EXPECT_EQ (NameOf (knob), "knob1");
    // The knob took number 1, and the counter in the tree already holds the next one.
    EXPECT_EQ ((int) module->moduleTree["next knob ID"], 2);
    EXPECT_EQ (module->currentControl, knob);
    EXPECT_EQ (module->controlsTree.getChild (module->controlsTree.getNumChildren() - 1), knob->controlTree);
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("add control"));
    EXPECT_TRUE (hub.projectDirty);
    EXPECT_EQ (knob->component->getParentComponent(), module->foregroundLayer.get());
    EXPECT_EQ (knob->component->getBounds(), juce::Rectangle<int> (10, 20, 61, 61));
    // JUCE paints later children over earlier ones, so the selection layer must stay last to
    // remain visible above a newly added control.
    EXPECT_EQ (module->getChildren().getLast(), &module->selectionRectLayer);
    // Listeners hear of the selection before the addition, so a selection handler can meet a
    // control it has not been told about yet.
    EXPECT_EQ (events.calls, juce::StringArray ({ "selected knob1", "added knob1" }));
    module->RemoveListener (&events);
}

TEST_F (ModuleControlsTest, RefusedKindsAddNothing)
{
    auto* knob = Add (kControlTypeKnob);
    // Preview is switched on to show that even a refused request ends it: the flag is false after
    // the loop although nothing was added.
    knob->SetPreviewMode (true);

    for (int value : { 5, 11, 14, 15, 16, 17, 20, 34, 36, 100 })
        EXPECT_EQ (module->AddControl ((TControlTypes) value, {}, true, nullptr, true, true, true), nullptr) << value;

    EXPECT_EQ (module->controls.size(), 1);
    EXPECT_EQ (module->controlsTree.getNumChildren(), 1);
    EXPECT_FALSE (knob->previewMode);
}

TEST_F (ModuleControlsTest, UnrecordedAddLeavesNoStepAndCountersOnlyGrow)
{
    module->AddControl (kControlTypeKnob, {}, false, nullptr, false, false, true);
    EXPECT_EQ (hub.GetUndoNames().size(), 0);
    EXPECT_FALSE (hub.projectDirty);

    // For a line, the call returns the current number and stores the following one: 0 comes back
    // and 1 is kept. The checkbox gets 1 twice, so asking does not advance its number.
    EXPECT_EQ (module->GetNextID (kControlTypeLine), 0);
    EXPECT_EQ ((int) module->moduleTree["next line ID"], 1);
    EXPECT_EQ (module->GetNextID (kControlTypeCheckbox), 1);
    EXPECT_EQ (module->GetNextID (kControlTypeCheckbox), 1);
    EXPECT_EQ (module->GetNextID ((TControlTypes) 5), 1);
}

TEST_F (ModuleControlsTest, NewNamesSkipNumbersInUse)
{
    auto* first = Add (kControlTypeKnob);
    // A display name alone is enough to block a number for new controls.
    first->controlTree.setProperty (C::idDisplayName, "knob2", nullptr);

    auto* second = Add (kControlTypeKnob);
    EXPECT_EQ (NameOf (second), "knob3");
    // The counter moves by one per addition, not to the number finally used. The second knob drew
    // 2, found knob2 taken and became knob3, leaving the counter at 3. The third draws 3, finds it
    // taken as well and becomes knob4.
    EXPECT_EQ ((int) module->moduleTree["next knob ID"], 3);

    auto* third = Add (kControlTypeKnob);
    EXPECT_EQ (NameOf (third), "knob4");

    // The value must match exactly: a different case or a trailing space finds nothing.
    EXPECT_EQ (module->GetControlWithProperty ("CEditableControl.name", "knob3"), second);
    EXPECT_EQ (module->GetControlWithProperty ("CEditableControl.name", "Knob3"), nullptr);
    EXPECT_EQ (module->GetControlWithProperty ("CEditableControl.name", "knob3 "), nullptr);
}

// New names look at what the controls are called now: a name taken while the module ignores
// changes is skipped, and one given up by a rename or a deletion is free again.
TEST_F (ModuleControlsTest, NewNamesFollowRenamesAndDeletions)
{
    auto* first = Add (kControlTypeKnob);
    auto* second = Add (kControlTypeKnob);

    // While this flag is set the module does not react to the rename, so a stored list of names
    // would miss knob3. It must be set back afterwards, or later edits would be ignored too.
    module->ignorePropertyChanges = true;
    first->controlTree.setProperty (C::idVariableName, "knob3", nullptr);
    module->ignorePropertyChanges = false;
    EXPECT_EQ (NameOf (Add (kControlTypeKnob)), "knob4");

    // The rename frees knob3 as a variable name. The search from knob2 meets the second knob's own
    // name and stops at knob3.
    first->controlTree.setProperty (C::idVariableName, "gain_1", nullptr);
    EXPECT_EQ (module->GenerateUniqueControlVariableName ("knob2"), "knob3");

    module->DeleteControlByID (second->GetUUID(), true);
    // A deleted control is still held for undo, but its name no longer counts as used.
    EXPECT_EQ (module->GenerateUniqueControlName ("knob1"), "knob2");
    EXPECT_TRUE (module->IsUnusedControlDisplayName ("knob2", nullptr, true));
}

TEST_F (ModuleControlsTest, NameRootsAndCopyNames)
{
    struct Case
    {
        const char *name, *root;
        int number;
    };

    // The digits at the end become the number and the rest is the root. A minus sign stays in the
    // root, so "knob-5" gives no negative number. A name made of digits alone is its own root as
    // well as its number.
    const Case roots[] = { { "knob12", "knob", 12 }, { "knob", "knob", 0 }, { "gain_3", "gain_", 3 },
                           { "knob-5", "knob-", 0 }, { "42", "42", 42 },    { "", "", 0 } };

    for (auto& c : roots)
    {
        // The start value is none of the expected results, so a call that left the number unset
        // would show.
        int n = -1;
        EXPECT_EQ (CEditableModule::GetPreDuplicateNameRoot (c.name, n), c.root) << c.name;
        EXPECT_EQ (n, c.number) << c.name;
    }

    auto* a = Add (kControlTypeKnob);
    a->controlTree.setProperty (C::idControlName, "knob10", nullptr);
    a->controlTree.setProperty (C::idVariableName, "gain_3", nullptr);

    // The search begins one above the given number even though knob9 itself is free: 10 is taken,
    // so 11 is the answer.
    EXPECT_EQ (module->GenerateUniqueControlName ("knob9"), "knob11");
    EXPECT_EQ (module->GenerateUniqueControlName ("Volume"), "Volume_1");
    EXPECT_EQ (module->GenerateUniqueControlVariableName ("gain_2"), "gain_4");
    // The root here is the whole name, as with "Volume", so the next number follows an underscore
    // instead of being joined to the root.
    EXPECT_EQ (module->GenerateUniqueControlName ("42"), "42_43");
    EXPECT_EQ (module->GenerateUniqueControlDisplayName (""), "");

    // The module's own names are never free; background controls count only when asked.
    EXPECT_FALSE (module->IsUnusedControlName ("defaultModuleName", nullptr, false));
    EXPECT_FALSE (module->IsUnusedControlVariableName ("MyModule", nullptr, false));
    // The control passed in is left out of the search, so it may keep its own name.
    EXPECT_TRUE (module->IsUnusedControlName ("knob10", a, false));

    auto* line = Add (kControlTypeLine);
    EXPECT_TRUE (module->IsUnusedControlVariableName (line->controlTree["variable name"], nullptr, false));
    EXPECT_FALSE (module->IsUnusedControlVariableName (line->controlTree["variable name"], nullptr, true));
}

TEST_F (ModuleControlsTest, DeleteThenUndoBringsBackTheSameControlWithItsLinks)
{
    auto* a = Add (kControlTypeKnob);
    auto* b = Add (kControlTypeKnob);
    module->LinkControls ({ a, b }, false, true);
    // Closes the linking step, so that the undo below takes back the deletion and leaves the links
    // in place.
    hub.CloseTransaction();
    ASSERT_EQ (module->selection, juce::Array<CEditableControl*> ({ b }));

    ModuleEvents events;
    module->AddListener (&events);
    auto idB = b->GetUUID();

    b->sendActionMessage ("Delete Control" + idB.toString());
    // The action message is asynchronous, so the deletion runs inside this loop.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    // The deletion is told first, then the selection that lost its control.
    EXPECT_EQ (events.calls, juce::StringArray ("deleted " + idB.toString(), "selected none"));
    EXPECT_EQ (module->GetControlOrder(), juce::Array<CEditableControl*> ({ a }));
    EXPECT_TRUE (module->deletedControls.contains (b));
    EXPECT_FALSE (a->IsLinkedToControl (b));
    EXPECT_EQ (module->controlsTree.getNumChildren(), 1);
    EXPECT_EQ (b->component->getParentComponent(), nullptr);
    EXPECT_EQ (hub.GetUndoNames()[0], "delete control.1");

    ASSERT_TRUE (hub.Undo());

    EXPECT_EQ (module->GetControlOrder(), juce::Array<CEditableControl*> ({ a, b }));
    EXPECT_EQ (module->currentControl, b);
    EXPECT_FALSE (module->deletedControls.contains (b));
    EXPECT_EQ (b->GetUUID(), idB);
    EXPECT_EQ (NameOf (b), "knob2");
    // Links are stored on both controls, so undo has to restore each side. The deletion had also
    // removed the one held by a.
    EXPECT_TRUE (a->IsLinkedToControl (b));
    EXPECT_TRUE (b->IsLinkedToControl (a));
    EXPECT_EQ (b->component->getParentComponent(), module->foregroundLayer.get());

    ASSERT_TRUE (hub.Redo());
    EXPECT_EQ (module->GetControlOrder(), juce::Array<CEditableControl*> ({ a }));
    module->RemoveListener (&events);
}

TEST_F (ModuleControlsTest, UndoAndRedoOfAnAddParkAndRestoreTheControl)
{
    auto* knob = Add (kControlTypeKnob);
    ASSERT_TRUE (hub.Undo());
    EXPECT_TRUE (module->controls.isEmpty());
    // Undoing an addition sets the knob aside in the same way as a deletion, which lets redo
    // return the very same object.
    EXPECT_TRUE (module->deletedControls.contains (knob));

    ASSERT_TRUE (hub.Redo());
    EXPECT_EQ (module->GetControlOrder(), juce::Array<CEditableControl*> ({ knob }));
}

TEST_F (ModuleControlsTest, BackgroundControlsGoBelowTheForeground)
{
    auto* rect = Add (kControlTypeRectangle);
    auto* line = Add (kControlTypeLine);
    EXPECT_EQ (module->GetControlOrder(), juce::Array<CEditableControl*> ({ rect, line }));

    auto* knob = Add (kControlTypeKnob);
    // The ellipse is added last but goes in at index 2, above the other background shapes and
    // below the knob. The knob's number must therefore change from 2 to 3.
    auto* ellipse = Add (kControlTypeEllipse);
    EXPECT_EQ (module->GetControlOrder(), juce::Array<CEditableControl*> ({ rect, line, ellipse, knob }));
    EXPECT_EQ (ellipse->component->getParentComponent(), module->backgroundLayer.get());

    for (int i = 0; i < module->controls.size(); ++i)
        EXPECT_EQ ((int) module->controls[i]->controlTree["Z-Order"], i);
}

// A copy takes its source's layer, whichever way the source was set, and the stacking numbers stay in order.
TEST_F (ModuleControlsTest, ADuplicateSitsInItsSourcesLayer)
{
    auto* front = Add (kControlTypeRectangle);
    // A rectangle starts in the background, so this edit makes its layer differ from the default
    // of its kind. A copy placed by kind alone would land in the wrong layer.
    Edit (front, C::idIsBackgroundObject, false);
    auto* back = Add (kControlTypeEllipse);
    // A further foreground control gives the background copy something it must be placed beneath.
    Add (kControlTypeKnob);

    for (auto* source : { front, back })
    {
        auto* copy = module->DuplicateControl (source, -1, -1, false);
        ASSERT_NE (copy, nullptr);
        EXPECT_EQ ((bool) copy->controlTree[C::idIsBackgroundObject], source == back);
        EXPECT_EQ (copy->component->getParentComponent(), source->component->getParentComponent());
    }

    EXPECT_EQ (front->component->getParentComponent(), module->foregroundLayer.get());

    for (int i = 0; i < module->controls.size(); ++i)
        EXPECT_EQ ((int) module->controls[i]->controlTree["Z-Order"], i);
}

TEST_F (ModuleControlsTest, DuplicatingTheSelectionIsOneStep)
{
    auto* a = Add (kControlTypeKnob, 10, 10);
    auto* b = Add (kControlTypeKnob, 40, 100);
    auto* c = Add (kControlTypeSlider, 20, 200);
    // The lock lets the loop below show that a copy does not inherit it.
    c->controlTree.setProperty (C::lockPosition, true, nullptr);
    module->LinkControls ({ a, b }, false, false);
    module->SelectControl (a, false);
    module->SelectControl (c, true);
    // Selected last, b is the current control, and its copy must become the current one in turn.
    module->SelectControl (b, true);
    hub.undoManager.clearUndoHistory();

    // As the context menu does it.
    hub.BeginUndoTransaction (juce::translate ("dupe.controls"));
    // The group ends when the lambda returns, so the step is complete before the checks and the
    // undo that follow.
    auto* copyOfB = [&]
    {
        const ScopedTransactionGroup oneStep (&hub);
        return module->DuplicateControlAndSelections (b, false);
    }();

    ASSERT_NE (copyOfB, nullptr);
    EXPECT_EQ (module->controls.size(), 6);
    EXPECT_EQ (module->selection.size(), 3);
    EXPECT_EQ (module->currentControl, copyOfB);
    // Copies of a selection move by 16 pixels each way: (40, 100) becomes (56, 116).
    EXPECT_EQ (copyOfB->component->getPosition(), juce::Point<int> (56, 116));
    // The originals are knob1 and knob2, so the two knob copies take 3 and 4, with b's copy named
    // second.
    EXPECT_EQ (NameOf (copyOfB), "knob4");

    for (auto* copy : module->selection)
    {
        EXPECT_FALSE (copy == a || copy == b || copy == c);
        EXPECT_FALSE ((bool) copy->controlTree["lockPosition"]);
        EXPECT_EQ (copy->linkedControlsTree.getNumProperties(), 0);
    }

    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("dupe.controls"));
    EXPECT_EQ (hub.codeUpdateDisableCount, 0);

    ASSERT_TRUE (hub.Undo());
    EXPECT_EQ (module->GetControlOrder(), juce::Array<CEditableControl*> ({ a, b, c }));
}

TEST_F (ModuleControlsTest, SingleDuplicatePlacementStaysOnThePanel)
{
    module->setSize (144, 400);
    struct Case
    {
        int x, y, expectX, expectY;
    };

    // The copy moves by (20, 10) and turns back on an axis where it would leave the 144 by 400
    // panel. From x = 90 the right edge would be 110 + 40 = 150, so it goes to 70. From x = 84 the
    // edge is exactly 144, which still fits. From y = 390 it goes up to 380.
    const Case cases[] = { { 60, 50, 80, 60 }, { 90, 50, 70, 60 }, { 60, 390, 80, 380 }, { 84, 50, 104, 60 } };

    for (auto& c : cases)
    {
        auto* source = Add (kControlTypeTextLabel);
        source->component->setBounds (c.x, c.y, 40, 20);
        auto* copy = module->DuplicateControl (source, -1, -1, false);
        ASSERT_NE (copy, nullptr);
        EXPECT_EQ (copy->component->getPosition(), juce::Point<int> (c.expectX, c.expectY)) << c.x << ", " << c.y;
        EXPECT_EQ (module->currentControl, copy);
    }
}

TEST_F (ModuleControlsTest, PastedControlsAreOneStepFreeOfLinksAndOnlyCopiedControlsPaste)
{
    auto* a = Add (kControlTypeKnob, 10, 10);
    auto* b = Add (kControlTypeSlider, 40, 100);
    module->LinkControls ({ a, b }, false, false);
    module->SelectControl (a, false);
    module->SelectControl (b, true);
    ASSERT_TRUE (module->CopySelectedControls());
    hub.undoManager.clearUndoHistory();

    ASSERT_TRUE (module->PasteControls());
    ASSERT_EQ (module->controls.size(), 4);
    // Pasted controls go on the end in their copied order, knob then slider, and become the new
    // selection.
    EXPECT_EQ (module->selection, juce::Array<CEditableControl*> ({ module->controls[2], module->controls[3] }));
    EXPECT_EQ (module->controls[2]->component->getPosition(), juce::Point<int> (26, 26));
    EXPECT_EQ (module->controls[3]->controlKind, kControlTypeSlider);

    // The originals are linked to each other, but the copies start without links, neither to the
    // originals nor between themselves.
    for (auto* copy : module->selection)
        EXPECT_EQ (copy->linkedControlsTree.getNumProperties(), 0);

    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("Paste"));
    ASSERT_TRUE (hub.Undo());
    EXPECT_EQ (module->GetControlOrder(), juce::Array<CEditableControl*> ({ a, b }));

    // Text that is not the designer's copied controls pastes nothing.
    juce::MemoryOutputStream otherTree;
    juce::ValueTree ("project").writeToStream (otherTree);

    // The texts fail at different stages: one lacks the prefix, one has the prefix with unreadable
    // data, and the last decodes to a valid tree of another type. The prefix alone is therefore
    // not enough for a paste.
    for (auto text : { juce::String(), juce::String ("knob1"), juce::String ("KorvaleDesignerControls:%%%"),
                       "KorvaleDesignerControls:" + otherTree.getMemoryBlock().toBase64Encoding() })
    {
        juce::SystemClipboard::copyTextToClipboard (text);
        EXPECT_FALSE (module->PasteControls()) << text;
        EXPECT_EQ (module->controls.size(), 2) << text;
    }
}
