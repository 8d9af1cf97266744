/*
 * Keeps the designer's selection and the stacking order of a module's controls. Two pieces of
 * state carry it: the selection array with one current control inside it, and the controls array,
 * whose index is the z-order with 0 at the bottom. Mouse, tab and property notices arrive at the
 * On... methods, which change the selection or pass the same move, resize or value on to the other
 * selected controls. A z-order change first reorders the controls array, then writes the indexes
 * into the value trees with zOrderUpdating set, then restacks the components and updates the
 * source. Background controls are expected as one block at the low end of the array, and the bring
 * and send methods keep a control inside its own block.
 */
#include "EditableModule.h"

bool CEditableModule::IsBackground (const CEditableControl* control) const
{
    return control != nullptr &&
           (bool) control->controlTree.getProperty (CEditableControl::idIsBackgroundObject, false);
}

//==============================================================================
// Selection.

int CEditableModule::GetSelectionStatus (const CEditableControl* control) const
{
    // Must come before the comparison below: with no current control, a null argument would equal
    // currentControl and be reported as 1.
    if (control == nullptr)
        return 0;

    if (control == currentControl)
        return 1;

    // The results are 0 for not selected, 1 for the current control and 2 for another member of
    // the selection. The cast is only there because the array holds non-const pointers.
    return selection.contains (const_cast<CEditableControl*> (control)) ? 2 : 0;
}

juce::Uuid CEditableModule::GetCurrentPropertyPanelControlID() const
{
    return currentControl != nullptr ? currentControl->GetUUID() : juce::Uuid::null();
}

// Makes control the current one, settles what happens to the rest of the selection, and tells the
// listeners. Null clears the selection and is still announced. In test mode nothing changes at
// all.
void CEditableModule::OnNewForegroundControl (CEditableControl* control, bool addToSelection)
{
    if (testMode)
        return;

    // A new choice of control outranks the focus still owed to a dropped one.
    droppedControlFocus.Cancel();

    // Read before currentControl is replaced. Afterwards the new control would report 1 whatever
    // it was, and a plain click on an unselected control would no longer empty the old selection.
    auto status = GetSelectionStatus (control);

    // The old current control may have left the module since it was chosen, so membership in
    // controls is checked before the pointer is followed. The same test guards the loop in the
    // lambda below.
    if (currentControl != nullptr && currentControl != control && controls.contains (currentControl) &&
        currentControl->component != nullptr)
        currentControl->component->repaint();

    currentControl = control;

    auto repaintAndEmptySelection = [this]
    {
        for (auto* selected : selection)
            if (controls.contains (selected) && selected->component != nullptr)
                selected->component->repaint();

        selection.clear();
    };

    if (control == nullptr)
    {
        repaintAndEmptySelection();
    }
    else
    {
        // Choosing a control that is already selected keeps the others, so a group can be picked
        // up by any of its members. Only an unselected control chosen without addToSelection
        // replaces the selection.
        if (status == 0 && ! addToSelection)
            repaintAndEmptySelection();

        selection.addIfNotAlreadyThere (control);
        SelectControlsLinkedToControl (control);

        if (auto* c = control->component)
        {
            c->setWantsKeyboardFocus (true);

            // The framework expects a component to be visible on screen before it takes keyboard
            // focus, so a hidden one only gets the wish for focus set.
            if (c->isShowing())
                c->grabKeyboardFocus();

            c->repaint();
        }
    }

    CallModuleListeners ([control] (Listener& l) { l.OnNewSelectedControl (control); });
}

// Adds the direct links of control only; links of the linked controls are not followed here.
// DeselectControl, in contrast, walks the whole chain.
void CEditableModule::SelectControlsLinkedToControl (const CEditableControl* control)
{
    if (control == nullptr || ! control->linkedControlsTree.isValid())
        return;

    auto count = control->linkedControlsTree.getNumProperties();

    for (int i = 0; i < count; ++i)
    {
        auto id = control->GetLinkedControl (i);

        if (id.isNull())
            continue;

        // A stored link may name a control that can't be found in this module; such a link is
        // passed over and the others still count.
        if (auto* linked = GetControlWithID (id))
        {
            selection.addIfNotAlreadyThere (linked);

            if (linked->component != nullptr)
                linked->component->repaint();
        }
    }
}

void CEditableModule::DeselectControl (CEditableControl* control)
{
    // The whole linked group leaves in one pass; the current role goes to a selected control outside it.
    if (control == nullptr || ! selection.contains (control))
        return;

    juce::Array<CEditableControl*> group{ control };

    // The size is read again each round, so controls appended during the walk are visited too.
    // With A linked to B and B to C, all selected, the group grows from A to A, B and then A, B,
    // C. Adding each member once is what ends the walk when links point back.
    for (int g = 0; g < group.size(); ++g)
        for (int i = 0; i < group[g]->linkedControlsTree.getNumProperties(); ++i)
            if (auto* linked = GetControlWithID (group[g]->GetLinkedControl (i));
                linked != nullptr && selection.contains (linked))
                group.addIfNotAlreadyThere (linked);

    auto currentLeaves = group.contains (currentControl);

    for (auto* member : group)
    {
        selection.removeFirstMatchingValue (member);

        if (controls.contains (member) && member->component != nullptr)
            member->component->repaint();
    }

    if (! currentLeaves)
        return;

    // Cleared before a successor is chosen, so that OnNewForegroundControl does not repaint the
    // control that has just left as the old current one.
    currentControl = nullptr;

    for (auto* remaining : selection)
        if (remaining != nullptr && controls.contains (remaining))
        {
            // Passing true keeps the remaining selection. The call can append linked controls to
            // the very array this loop walks, so the loop has to end directly after it.
            OnNewForegroundControl (remaining, true);
            break;
        }
}

// Links every ordered pair, so each control knows all the others: three controls give six calls.
// The array is taken by value, so changes to the selection during the calls can't disturb the
// loops. The unnamed flag has no effect.
void CEditableModule::LinkControls (juce::Array<CEditableControl*> toLink, bool, bool beginTransaction)
{
    if (toLink.size() < 2)
        return;

    if (beginTransaction && globalsServer != nullptr)
        globalsServer->BeginUndoTransaction (juce::translate ("link.controls"));

    for (int i = 0; i < toLink.size(); ++i)
        for (int j = 0; j < toLink.size(); ++j)
            if (i != j)
                toLink[i]->LinkToControl (toLink[j], false);
}

// Shifts the selected controls except movedControl by dx and dy, measured from the recorded drag
// start or from where they are now. Controls with a locked position, without a component or no
// longer in the module stay put.
void CEditableModule::MoveSelectedControls (CEditableControl* movedControl, int dx, int dy, bool fromDragStart)
{
    auto count = selection.size();

    // The bound is taken from the present size as well as the first one, so a selection that
    // shrinks or grows while controls move is neither overrun nor followed into new members.
    for (int i = 0; i < juce::jmin (count, selection.size()); ++i)
    {
        auto* s = selection[i];

        if (s == nullptr || s == movedControl || ! controls.contains (s) || s->component == nullptr ||
            (bool) s->controlTree.getProperty (CEditableControl::lockPosition, false))
            continue;

        // During a drag the offset counts from the start each time: a control that began at 40
        // goes to 45 for dx 5 and to 47 for dx 7. Adding those offsets to the present position
        // would give 52.
        auto x = (fromDragStart ? s->dragStartX : s->component->getX()) + dx;
        auto y = (fromDragStart ? s->dragStartY : s->component->getY()) + dy;
        // Takes both values by reference and may change them, so the position set next is the
        // validated one, not the requested one.
        s->ValidatePosition (x, y);
        s->SetTopLeftPos (x, y, GetUndoManager (false));
    }
}

// Steps through the controls array, so the tab order is the stacking order, and it wraps at both
// ends. An id that belongs to no control leaves the selection alone.
void CEditableModule::TabToNextControl (const juce::Uuid& id, bool backwards)
{
    auto n = controls.size();

    if (n < 2)
        return;

    auto i = controls.indexOf (GetControlWithID (id));

    if (i < 0)
        return;

    // With three controls, forwards from index 2 gives 3 >= 3 and so 0, and backwards from 0 gives
    // 2.
    auto target = backwards ? (i == 0 ? n - 1 : i - 1) : (i + 1 >= n ? 0 : i + 1);

    if (auto* next = controls[target])
        OnNewForegroundControl (next, false);
}

// With null and addToSelection false this is a plain clearing of the selection.
void CEditableModule::SelectControl (CEditableControl* control, bool addToSelection)
{
    if (! addToSelection)
        ClearSelections();

    if (control != nullptr)
        OnNewForegroundControl (control, addToSelection);

    InvalidateAllControls();
}

void CEditableModule::AddObjectToSelections (CEditableControl* control, bool makeCurrent)
{
    if (control == nullptr)
        return;

    // Once there is a current control, a newly added one takes that role over. Only with no
    // current control and makeCurrent false is the control added quietly, without focus and
    // without telling the listeners.
    if (makeCurrent || currentControl != nullptr)
    {
        OnNewForegroundControl (control, true);
        return;
    }

    selection.addIfNotAlreadyThere (control);
    SelectControlsLinkedToControl (control);
}

// Null asks for the size of the whole selection. Otherwise control itself, controls linked to it
// and entries no longer in the module are left out of the count.
int CEditableModule::GetNumSelectedControlsNotLinkedToControl (const CEditableControl* control) const
{
    if (control == nullptr)
        return selection.size();

    int count = 0;

    for (auto* s : selection)
        if (s != control && controls.contains (s) && ! const_cast<CEditableControl*> (control)->IsLinkedToControl (s))
            ++count;

    return count;
}

void CEditableModule::LinkSelectedControls (bool beginTransaction)
{
    // Runs from the end so that a removal does not shift entries still to be looked at.
    // LinkControls follows every pointer it gets, so entries that have left the module must go
    // first.
    for (int i = selection.size(); --i >= 0;)
        if (selection[i] == nullptr || ! controls.contains (selection[i]))
            selection.remove (i);

    if (selection.size() < 2)
        return;

    {
        // The hold is raised for the linking only. The inner scope puts the old value back before
        // InvalidateAllControls runs.
        const juce::ScopedValueSetter<int> noRepaints (repaintHold, repaintHold + 1);
        LinkControls (selection, false, beginTransaction);
    }

    InvalidateAllControls();
}

// Narrows dx and dy until the step suits the selected controls. Each control is checked with what
// the ones before it left over.
void CEditableModule::BoundsCheckMoveRequestForSelectedControls (int& dx, int& dy) const
{
    for (auto* s : selection)
    {
        if (s == nullptr || s->component == nullptr)
            continue;

        auto x = s->component->getX() + dx, y = s->component->getY() + dy;
        s->ValidatePosition (x, y);
        // Example: dx is -10 and a control stands at 4, which asks for -6. If ValidatePosition
        // turns that into 0, dx becomes 0 - 4 = -4, and the next control is tried with -4.
        dx = x - s->component->getX();
        dy = y - s->component->getY();

        if (dx == 0 && dy == 0)
            break;
    }
}

//==============================================================================
// Control notices.

void CEditableModule::OnControlSelected (CEditableControl* control, const juce::MouseEvent& event)
{
    auto m = event.mods;
    auto commandClick = m.isCommandDown() && m.isLeftButtonDown();

    // A command click on a selected control takes it out, but only while at least two are
    // selected; on a single one it selects the control again. A command click on an unselected
    // control adds it, and a plain click goes through the normal choice.
    if (commandClick && control != nullptr && GetSelectionStatus (control) != 0 && selection.size() >= 2)
        DeselectControl (control);
    else
        OnNewForegroundControl (control, commandClick);
}

void CEditableModule::OnControlMouseDown (CEditableControl*)
{
    // A press whose release never came (its control went away) gives its hold up here.
    gestureCodeHold.reset();
    // Created only after the reset above. The assignment alone would build the new hold before
    // destroying the old one, and both would exist for a moment. The ending is release only, so a
    // gesture that is cut short does not update the code.
    gestureCodeHold =
        std::make_unique<ScopedCodeUpdateHold> (*this, "OnControlMouseDown", ScopedCodeUpdateHold::releaseOnly);
}

// Ends the gesture begun in OnControlMouseDown. The drag flags are cleared on every control, not
// just the one released, as a duplicate drag can involve others.
void CEditableModule::OnControlMouseUp (CEditableControl*)
{
    dragDuplicateControl = nullptr;
    heldGroupings.clear();

    for (auto* control : controls)
    {
        control->duplicateDragStarted = false;
        control->passThrough = false;
    }

    if (gestureCodeHold != nullptr)
    {
        // Now that the gesture came to its proper end, the hold is switched from plain release to
        // updating the code, which must happen before End.
        gestureCodeHold->SetEnding (ScopedCodeUpdateHold::updateCode);
        gestureCodeHold->End ("OnControlMouseUp");
        gestureCodeHold.reset();
    }
}

void CEditableModule::MoveSelectedControlsFromCurrentPosition (CEditableControl* control, int dx, int dy)
{
    MoveSelectedControls (control, dx, dy, false);
}

// The offsets are totals since OnDragToMoveStart, which has to have recorded the start positions
// first.
void CEditableModule::MoveSelectedControlsFromDragStartPosition (CEditableControl* control, int dx, int dy)
{
    MoveSelectedControls (control, dx, dy, true);
}

// Passes the events on to the control being dragged as a duplicate; the control that reported them
// is ignored. Without such a control, or when it is marked passThrough or has no component, the
// event is dropped.
void CEditableModule::OnMouseDisabledMouseEvent (CEditableControl*, const juce::MouseEvent& e,
                                                 CEditableControl::Listener::MouseMessageType type)
{
    auto* target = dragDuplicateControl;

    if (target == nullptr || ! controls.contains (target) || target->passThrough || target->component == nullptr)
        return;

    auto* c = target->component;
    // The coordinates in the event belong to another component and have to be converted before the
    // handlers of c can use them.
    auto relative = e.getEventRelativeTo (c);

    switch (type)
    {
        case CEditableControl::Listener::kMouseDown:
            c->mouseDown (relative);
            break;
        case CEditableControl::Listener::kMouseMove:
            c->mouseMove (relative);
            break;
        case CEditableControl::Listener::kMouseEnter:
            c->mouseEnter (relative);
            break;
        case CEditableControl::Listener::kMouseExit:
            c->mouseExit (relative);
            break;
        case CEditableControl::Listener::kMouseDrag:
            c->mouseDrag (relative);
            break;
        case CEditableControl::Listener::kMouseUp:
            c->mouseUp (relative);
            break;
        case CEditableControl::Listener::kMouseDoubleClick:
            c->mouseDoubleClick (relative);
            break;
        default:
            break;
    }
}

void CEditableModule::ResizeSelectedControls (CEditableControl* control, int dx, int dy,
                                              CEditableControl::TEdgeType edge)
{
    // Walks a copy, since a resize request runs code in the control that may change the selection.
    // The membership test then catches controls that went away meanwhile.
    for (auto* s : juce::Array<CEditableControl*> (selection))
        if (s != nullptr && s != control && controls.contains (s))
            s->ProcessResizeRequest (dx, dy, edge);
}

void CEditableModule::OnDragToMoveStart (CEditableControl* control)
{
    // The dragged control is left out here just as MoveSelectedControls leaves it out, so its own
    // start values are not touched.
    for (auto* s : selection)
        if (s != nullptr && s != control && s->component != nullptr)
        {
            s->dragStartX = s->component->getX();
            s->dragStartY = s->component->getY();
        }
}

// Hands a property changed on control to the other selected controls. Setting it there can report
// the change back to this method, so a key already on its way is dropped until the first call is
// done.
void CEditableModule::ChangePropertyForSelectedControls (CEditableControl* control, const juce::Identifier& key,
                                                         const juce::var& value)
{
    auto name = key.toString();

    if (propertiesBeingPropagated.contains (name, true))
        return;

    propertiesBeingPropagated.add (name);

    // These keys go to selected controls of any kind. Every other key reaches only controls whose
    // controlKind equals that of the source.
    static const juce::StringArray commonKeys{ "Control Type", "left",
                                               "top",          "width",
                                               "height",       "canBeAutomated",
                                               "value",        "tooltip",
                                               "notes",        "lockPosition",
                                               "lockSize",     "lock aspect ratio",
                                               "Z-Order",      "CEditableControl.WantsMouseNotifications" };
    auto common = commonKeys.contains (name);

    {
        // The source is brought up to date at the end only when a control took the value.
        ScopedCodeUpdateHold held (*this, "ChangePropertyForSelectedControls", ScopedCodeUpdateHold::releaseOnly);
        // Declared after the hold and therefore destroyed before it: the undo group is closed by
        // the time the hold ends and may update the code.
        const ScopedTransactionGroup oneStep (globalsServer);
        auto targets = selection;

        for (auto* s : targets)
        {
            if (s == control || ! controls.contains (s) || ! s->CanEditProperty (key))
                continue;

            if (common || s->controlKind == control->controlKind)
            {
                s->HandleSecondarySelectionPropertyChange (control, key, value);
                held.SetEnding (ScopedCodeUpdateHold::updateCode);
            }
        }
    }

    // Comes after the inner scope, so the guard still stands while the hold ends.
    propertiesBeingPropagated.removeString (name, true);
}

//==============================================================================
// Z-order.

bool CEditableModule::IsTopmostControl (const CEditableControl* control) const
{
    return control != nullptr && ! controls.isEmpty() && controls.getLast() == control;
}

bool CEditableModule::IsBottommostControl (const CEditableControl* control) const
{
    return control != nullptr && ! controls.isEmpty() && controls.getFirst() == control;
}

// True for the background control at the upper edge of the background block: either nothing
// follows it or a foreground control does. In the order background, background, foreground, index
// 1 qualifies and index 0 does not.
bool CEditableModule::IsTopmostBackgroundControl (const CEditableControl* control) const
{
    auto i = controls.indexOf (const_cast<CEditableControl*> (control));

    if (control == nullptr || i < 0 || ! IsBackground (control))
        return false;

    return i == controls.size() - 1 || (controls[i + 1] != nullptr && ! IsBackground (controls[i + 1]));
}

bool CEditableModule::IsBottommostForegroundControl (const CEditableControl* control) const
{
    if (control == nullptr || IsBackground (control))
        return false;

    // Walks from the bottom, so the first control that is not background decides the answer.
    for (auto* c : controls)
        if (c != nullptr && ! IsBackground (c))
            return c == control;

    return false;
}

int CEditableModule::GetZOrderPosition (CEditableControl* control) const
{
    return control != nullptr ? controls.indexOf (control) : -1;
}

// Each control is limited by its own block: the topmost background control can't rise further even
// though foreground controls stand above it. CanSendToBack mirrors this at the lower end.
bool CEditableModule::CanBringToFront (const CEditableControl* control) const
{
    return control != nullptr && ! IsTopmostControl (control) && ! IsTopmostBackgroundControl (control);
}

bool CEditableModule::CanSendToBack (const CEditableControl* control) const
{
    return control != nullptr && ! IsBottommostControl (control) && ! IsBottommostForegroundControl (control);
}

// The four Request methods only hand the wish to the control, with null ignored; the reordering in
// this module is done by BringToFront, SendToBack and the methods for selected controls.
void CEditableModule::RequestBringToFront (CEditableControl* control)
{
    if (control != nullptr)
        control->RequestBringToFront();
}

void CEditableModule::RequestBringForward (CEditableControl* control)
{
    if (control != nullptr)
        control->RequestBringForward();
}

void CEditableModule::RequestSendToBack (CEditableControl* control)
{
    if (control != nullptr)
        control->RequestSendToBack();
}

void CEditableModule::RequestSendBackwards (CEditableControl* control)
{
    if (control != nullptr)
        control->RequestSendBackwards();
}

// The order of calls is the result. Sending the screws back first and the background second leaves
// the background lowest with the screws just above it. The selection rectangle is raised last so
// that it lies over the foreground. The false arguments keep keyboard focus where it is.
void CEditableModule::RestackLayers()
{
    if (screwsLayer != nullptr)
        screwsLayer->toBack();

    if (backgroundLayer != nullptr)
        backgroundLayer->toBack();

    if (foregroundLayer != nullptr)
        foregroundLayer->toFront (false);

    selectionRectLayer.toFront (false);
}

void CEditableModule::BringToFront (CEditableControl* control, bool undoable, bool newTransaction)
{
    if (control == nullptr || ! controls.contains (control))
        return;

    // The false keeps the control alive; it is only taken out to be put in again at its new index.
    controls.removeObject (control, false);

    if (IsBackground (control) && ! controls.isEmpty())
    {
        // Stands for the case where the other controls are all background, so the control goes to
        // the end. Otherwise the loop finds the first foreground index: moving the first of
        // background, background, foreground leaves two entries, finds 1, and inserts there.
        auto index = controls.size();

        for (int i = 0; i < controls.size(); ++i)
            if (! IsBackground (controls[i]))
            {
                index = i;
                break;
            }

        controls.insert (index, control);
    }
    else
    {
        controls.add (control);
    }

    if (control->component != nullptr)
        control->component->toFront (false);

    FinishZOrderChange (control, undoable, newTransaction, "control.toFront", "BringToFront");
}

void CEditableModule::SendToBack (CEditableControl* control, bool undoable, bool newTransaction)
{
    if (control == nullptr || ! controls.contains (control))
        return;

    controls.removeObject (control, false);

    if (IsBackground (control) || controls.isEmpty())
    {
        controls.insert (0, control);

        if (control->component != nullptr)
            control->component->toBack();
    }
    else
    {
        // A foreground control may sink only to the top of the background block, so it takes the
        // place of the lowest foreground control and pushes that one up.
        int firstForeground = -1;

        for (int i = 0; i < controls.size() && firstForeground < 0; ++i)
            if (! IsBackground (controls[i]))
                firstForeground = i;

        if (firstForeground >= 0)
        {
            auto* above = controls[firstForeground];
            controls.insert (firstForeground, control);

            // The framework can place a component behind another only when both have the same
            // parent. Otherwise it goes to the back of its own parent.
            if (control->component != nullptr && above->component != nullptr &&
                control->component->getParentComponent() == above->component->getParentComponent())
                control->component->toBehind (above->component);
            else if (control->component != nullptr)
                control->component->toBack();
        }
        else
        {
            // The remaining controls are all background, so the end of the array is the lowest
            // place a foreground control can have.
            controls.add (control);

            if (control->component != nullptr)
                control->component->toFront (false);
        }
    }

    FinishZOrderChange (control, undoable, newTransaction, "control.toBack", "SendToBack");
}

// Shared last part of BringToFront and SendToBack; the controls array must already be in its new
// order, since the undo event and the stored positions are both taken from it.
void CEditableModule::FinishZOrderChange (CEditableControl* control, bool undoable, bool newTransaction,
                                          const char* undoKey, const char* holdName)
{
    if (undoable)
        control->GenerateUndoEvent (CEditableControl::zOrderPosition, control->GenerateUndoString (undoKey),
                                    juce::Value (controls.indexOf (control)), newTransaction);

    // Lets OnZOrderPropertyChanged return at once for the writes below. Without it a stored
    // position written halfway through could reorder the array again.
    zOrderUpdating = true;

    {
        const ScopedCodeUpdateHold held (globalsServer, holdName, ScopedCodeUpdateHold::releaseOnly);
        SetZOrderValueTreePropertiesToArrayOrder (undoable ? GetUndoManager (false) : nullptr);
    }

    zOrderUpdating = false;
    RestackLayers();
    UpdateZOrderCode (globalsServer != nullptr ? globalsServer->GetModuleCodeEditor() : nullptr);
}

void CEditableModule::BeginZOrderBracket()
{
    if (globalsServer == nullptr || globalsServer->IsUndoSuspended())
        return;

    globalsServer->BeginUndoTransaction (juce::translate ("edit.z-order"));
    // Setting a property to the value it already has records no undo action. Emptying it outside
    // the undo history first makes the next write a real change each time. EndZOrderBracket does
    // the same with its own marker.
    moduleTree.setProperty (zOrderStart, juce::String(), nullptr);
    moduleTree.setProperty (zOrderStart, "z-order undo start", GetUndoManager (true));
    globalsServer->SetProjectDirty (true);
}

void CEditableModule::EndZOrderBracket()
{
    moduleTree.setProperty (zOrderFinish, juce::String(), nullptr);
    moduleTree.setProperty (zOrderFinish, "z-order undo end", GetUndoManager (true));
}

void CEditableModule::BringSelectedControlsToFrontOrBack (CEditableControl* control, bool toFront)
{
    BeginZOrderBracket();
    ScopedCodeUpdateHold held (*this, "BringSelectedControlsToFrontOrBack", ScopedCodeUpdateHold::updateCode);
    // A copy, because the moves run code that may change the selection.
    auto targets = selection;

    if (controls.contains (control))
        targets.add (control);

    for (auto* c : targets)
        if (controls.contains (c))
            toFront ? BringToFront (c, true, false) : SendToBack (c, true, false);

    // Counted before the hold ends, since ending it may clear the pending marks.
    // EnableCodeUpdatesAndUpdateCode may leave the constructor alone for fewer than two pending
    // controls, so in that case it is rewritten here to follow the new order.
    auto pending = GetNumControlsWithPendingCodeUpdates();
    held.End();

    if (pending < 2)
        RegenerateModuleConstructorCode (true);

    EndZOrderBracket();
    RestackLayers();
}

// Moves each selected control one place, keeping selected neighbours in their order. The control
// passed in is not used; only the selection counts.
void CEditableModule::BringSelectedControlsForwardsOrBackwards (CEditableControl*, bool forwards)
{
    BeginZOrderBracket();
    ScopedCodeUpdateHold held (*this, "BringSelectedControlsForwardsOrBackwards", ScopedCodeUpdateHold::updateCode);
    auto n = controls.size();
    auto blocked = -1;

    if (forwards)
    {
        // From the top down, so a moved control is not met again. With four controls and 1 and 2
        // selected, 2 swaps to 3 and then 1 swaps to 2. With 2 and 3 selected, 3 can't move and
        // blocks 2, so the pair does not change places.
        for (int i = n; --i >= 0;)
        {
            auto* c = controls[i];

            if (! selection.contains (c))
                continue;

            if (i + 1 == blocked || i == n - 1 || IsTopmostControl (c) || IsTopmostBackgroundControl (c))
            {
                blocked = i;
            }
            else
            {
                controls.swap (i, i + 1);
                blocked = i + 1;
            }
        }
    }
    else
    {
        // The mirror image, from the bottom up: with 1 and 2 selected, 1 goes to 0 and then 2 goes
        // to 1. A control directly above a blocked one stays where it is.
        for (int i = 0; i < n; ++i)
        {
            auto* c = controls[i];

            if (! selection.contains (c))
                continue;

            if (i == 0 || i - 1 == blocked || IsBottommostControl (c) || IsBottommostForegroundControl (c))
            {
                blocked = i;
            }
            else
            {
                controls.swap (i, i - 1);
                blocked = i - 1;
            }
        }
    }

    zOrderUpdating = true;
    SetZOrderValueTreePropertiesToArrayOrder (GetUndoManager (false));

    // Raising the components one after another from the bottom to the top leaves each parent's
    // children in the order of the array.
    for (auto* c : controls)
        if (c->component != nullptr)
            c->component->toFront (false);

    zOrderUpdating = false;

    auto pending = GetNumControlsWithPendingCodeUpdates();
    held.End();

    if (pending < 2)
        RegenerateModuleConstructorCode (true);

    EndZOrderBracket();
    RestackLayers();
}

// Follows a position that was set from elsewhere by moving the control to that index. Null means
// the array is right and the stored positions have to follow it.
void CEditableModule::OnZOrderPropertyChanged (CEditableControl* control)
{
    if (zOrderUpdating)
        return;

    if (control == nullptr)
    {
        UpdateZOrderStuffToMatchControlsArray (nullptr);
        return;
    }

    auto z = (int) control->controlTree.getProperty (CEditableControl::zOrderPosition, 0);

    if (z < 0 || ! controls.contains (control))
        return;

    zOrderUpdating = true;
    controls.removeObject (control, false);
    // The size is read after the removal, so a position past the end becomes the end: with four
    // controls and position 5, three remain and the control goes in at 3.
    controls.insert (z >= controls.size() ? controls.size() : z, control);
    // No undo manager is passed, so following a change adds nothing to the undo history. This call
    // also sets zOrderUpdating back to false.
    UpdateZOrderStuffToMatchControlsArray (nullptr);
}

void CEditableModule::SortByZOrderProperty()
{
    zOrderUpdating = true;
    auto n = controls.size();
    auto zOf = [this] (int i)
    { return (int) controls[i]->controlTree.getProperty (CEditableControl::zOrderPosition, 0); };

    // The index moves on only when no later control has a smaller position. Positions 2, 0, 1
    // become 0, 2, 1 after the first swap and 0, 1, 2 after the second.
    for (int i = 0; i < n;)
    {
        auto z = zOf (i);
        auto swapped = false;

        for (int j = i + 1; j < n; ++j)
            if (zOf (j) < z)
            {
                controls.swap (i, j);
                swapped = true;
                break;
            }

        if (! swapped)
            ++i;
    }

    // Renumbers from 0, which closes gaps and parts duplicates: 0, 3, 3 becomes 0, 1, 2.
    SetZOrderValueTreePropertiesToArrayOrder (nullptr);

    for (auto* c : controls)
        if (c->component != nullptr)
            c->component->toFront (false);

    zOrderUpdating = false;
    selectionRectLayer.toFront (false);
}

void CEditableModule::SortByZOrderProperty (juce::Array<CEditableControl*>& list)
{
    if (list.size() < 2)
        return;

    // Sorts only the list passed in and leaves the stored positions alone. Controls with equal
    // positions keep their order in the list.
    std::stable_sort (list.begin(), list.end(),
                      [] (CEditableControl* a, CEditableControl* b)
                      {
                          return (int) a->controlTree.getProperty (CEditableControl::zOrderPosition, 0) <
                                 (int) b->controlTree.getProperty (CEditableControl::zOrderPosition, 0);
                      });
}

void CEditableModule::SetZOrderValueTreePropertiesToArrayOrder (juce::UndoManager* undo)
{
    // While a project is being opened the stored positions are left as they are, so they can't be
    // overwritten by the order in which controls happen to be in the array.
    if (globalsServer != nullptr && globalsServer->isOpeningProject)
        return;

    auto count = controls.size();

    for (int i = 0; i < juce::jmin (count, controls.size()); ++i)
    {
        auto& tree = controls[i]->controlTree;

        // A missing property reads as 0 and would look right for the control at index 0, hence the
        // separate test for its presence. Positions that already match are not written.
        if (! tree.hasProperty (CEditableControl::zOrderPosition) ||
            (int) tree.getProperty (CEditableControl::zOrderPosition) != i)
            tree.setProperty (CEditableControl::zOrderPosition, i, undo);
    }
}

void CEditableModule::UpdateZOrderStuffToMatchControlsArray (juce::UndoManager* undo)
{
    zOrderUpdating = true;

    {
        const ScopedCodeUpdateHold held (globalsServer, "UpdateZOrderStuffToMatchControlsArray",
                                         ScopedCodeUpdateHold::releaseOnly);
        SetZOrderValueTreePropertiesToArrayOrder (undo);

        for (auto* c : controls)
            if (c->component != nullptr)
                c->component->toFront (false);
    }

    zOrderUpdating = false;
    selectionRectLayer.toFront (false);
    UpdateZOrderCode (globalsServer != nullptr ? globalsServer->GetModuleCodeEditor() : nullptr);
}

// Moves the component to the layer that fits the control's present background property, which must
// be set before this call. The place in the controls array is not changed here.
void CEditableModule::OnBackgroundStatusChange (CEditableControl* control)
{
    if (control == nullptr || backgroundLayer == nullptr)
        return;

    auto background = IsBackground (control);
    auto* source = background ? foregroundLayer.get() : backgroundLayer.get();
    auto* target = background ? backgroundLayer.get() : foregroundLayer.get();

    if (auto* c = control->component)
    {
        source->removeChildComponent (c);
        c->setVisible (true);
        target->addAndMakeVisible (c);
    }

    RestackLayers();
}
