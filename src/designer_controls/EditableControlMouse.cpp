/*
 * Turns mouse and key events on a designer control into selecting, resizing, moving, duplicating
 * and menu actions, and draws the dashed selection frame. A press stores the start position, the
 * grabbed edge and a pressed flag; each later drag event reads that state to choose between edge
 * resize, alt-drag copy and plain move, and the release ends the gesture. The control changes
 * itself first and then passes the delta to its listeners, so that other selected controls can
 * follow. While passThrough is set, press, drag and release go to the listeners instead.
 * globalsServer supplies selection, bounds and undo services and may be null.
 */
#include "EditableControl.h"
#include "document/EditableModule.h"
#include "host_ui/DialogLayer.h"

// Both colours are opaque here; OnPaint replaces their alpha with the current selection opacity.
const juce::Colour CEditableControl::primarySelectionColor (0xFFFF6262);
const juce::Colour CEditableControl::secondarySelectionColor (0xFFC0C0C0);

namespace
{
/** The mouse's offset from the press, each axis rounded. */
juce::Point<int> RoundedOffsetFromPress (const juce::MouseEvent& e)
{
    auto offset = e.getOffsetFromDragStart();
    return { juce::roundToInt ((float) offset.x), juce::roundToInt ((float) offset.y) };
}

/** Below this selection-frame opacity the edges cannot be grabbed. */
constexpr double minimumEdgeOpacity = 0.1;
} // namespace

//==============================================================================
bool CEditableControl::OpenTransaction (const juce::String& undoKey)
{
    // A false result does not stop the callers from editing. MoveByDrag and OnKeyPressed ignore
    // it, while ResizeByEdge keeps it so that it can try again on the next drag step.
    if (globalsServer == nullptr || ! globalsServer->CanBeginUndoTransaction())
        return false;

    globalsServer->BeginUndoTransaction (GenerateUndoString (undoKey));
    return true;
}

void CEditableControl::SendToModule (const juce::String& keyword)
{
    // The UUID follows the keyword directly, with no separator, so the receiver has to match the
    // keyword as a prefix and take the rest as the control's ID.
    sendActionMessage (keyword + controlTree.getProperty (UUID).toString());
}

//==============================================================================
// Routing of the component's callbacks.

void CEditableControl::HandleMouseMove (const juce::MouseEvent& e)
{
    UpdateCursor (e);

    if (passThrough)
        CallListeners ([this, &e] (Listener& l) { l.OnMouseDisabledMouseEvent (this, e, Listener::kMouseMove); });
}

void CEditableControl::HandleMouseEnter (const juce::MouseEvent& e)
{
    if (passThrough)
        CallListeners ([this, &e] (Listener& l) { l.OnMouseDisabledMouseEvent (this, e, Listener::kMouseEnter); });
    else
        UpdateCursor (e);
}

void CEditableControl::HandleMouseExit (const juce::MouseEvent& e)
{
    OnMouseExit (e);

    if (passThrough)
        CallListeners ([this, &e] (Listener& l) { l.OnMouseDisabledMouseEvent (this, e, Listener::kMouseExit); });
}

void CEditableControl::HandleMouseWheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel turn during a press or drag is dropped, so the module cannot react to it in the
    // middle of a gesture.
    if (e.mods.isAnyMouseButtonDown())
        return;

    if (auto* module = globalsServer != nullptr ? globalsServer->GetModule() : nullptr)
        module->mouseWheelMove (e, wheel);
}

void CEditableControl::OnMouseExit (const juce::MouseEvent&)
{
    // The cursor belongs to the component, so a resize arrow set near an edge has to be put back
    // explicitly.
    if (component != nullptr)
        component->setMouseCursor (juce::MouseCursor::NormalCursor);
}

//==============================================================================
// Edges and cursors.

CEditableControl::TEdgeType CEditableControl::GetEdgeTypeFromPosition (const juce::MouseEvent& e) const
{
    // A missing lock property counts as unlocked, here and wherever the lock properties are read.
    if (! CanBeResized() || (bool) controlTree.getProperty (lockSize, false))
        return kNoEdge;

    // Edges exist only on a selected control; without a hub there is no selection to ask about, so
    // there are no edges either.
    if (globalsServer == nullptr || globalsServer->GetSelectionStatus (this) == 0)
        return kNoEdge;

    auto w = component != nullptr ? component->getWidth() : 0;
    auto h = component != nullptr ? component->getHeight() : 0;
    auto x = e.x, y = e.y;
    // Resizing from the left or top also moves the control's origin, so a position lock rules out
    // those two edges but leaves right and bottom usable.
    auto positionLocked = (bool) controlTree.getProperty (lockPosition, false);

    // The grab zone is the last 3 pixels, ends included: for a width of 100, x from 97 to 100.
    // This test comes first, so on a control 5 wide, x = 2 and x = 3 fit both sides and count as
    // right. The vertical edges are also tested before top and bottom, so a corner resizes the
    // width unless the left edge is locked out.
    if ((float) (w - 3) <= (float) x && x <= w)
        return kRightEdge;

    if (0 <= x && x <= 3 && ! positionLocked)
        return kLeftEdge;

    if (0 <= y && y <= 3 && ! positionLocked)
        return kTopEdge;

    if ((float) (h - 3) <= (float) y && y <= h)
        return kBottomEdge;

    return kNoEdge;
}

juce::MouseCursor::StandardCursorType CEditableControl::GetCursorTypeForPosition (const juce::MouseEvent& e)
{
    // Uses the same threshold as OnMouseDown, so a resize cursor is not offered on a frame too
    // faint to be grabbed.
    if (globalsServer != nullptr && ! ((double) globalsServer->GetSelectionRectOpacity() > minimumEdgeOpacity))
        return juce::MouseCursor::NormalCursor;

    switch (GetEdgeTypeFromPosition (e))
    {
        case kLeftEdge:
        case kRightEdge:
            return juce::MouseCursor::LeftRightResizeCursor;
        case kTopEdge:
        case kBottomEdge:
            return juce::MouseCursor::UpDownResizeCursor;
        default:
            return juce::MouseCursor::NormalCursor;
    }
}

void CEditableControl::UpdateCursor (const juce::MouseEvent& e)
{
    if (component == nullptr)
        return;

    // The normal cursor is set in every other case, which also clears an arrow left over from
    // before the control was deselected or locked.
    auto selected = globalsServer != nullptr && globalsServer->GetSelectionStatus (this) != 0;

    if (CanBeResized() && ! (bool) controlTree.getProperty (lockSize, false) && selected)
        component->setMouseCursor (GetCursorTypeForPosition (e));
    else
        component->setMouseCursor (juce::MouseCursor::NormalCursor);
}

//==============================================================================
// Press, drag and release.

void CEditableControl::OnMouseDown (const juce::MouseEvent& e)
{
    // Comes before any state is stored, so a passed-through press leaves the fields of an earlier
    // gesture untouched.
    if (passThrough)
    {
        CallListeners ([this, &e] (Listener& l) { l.OnMouseDisabledMouseEvent (this, e, Listener::kMouseDown); });
        return;
    }

    // Tested before the left button because on macOS a ctrl-click counts as both a popup click and
    // a left press.
    if (e.mods.isPopupMenu())
    {
        RunContextPopupMenu();
        return;
    }

    if (! e.mods.isLeftButtonDown())
        return;

    // DragTarget adds the mouse's whole offset to this position, so it must hold the place the
    // control had at the press, in its parent's coordinates. lastDragPoint, in contrast, is
    // relative to the component.
    positionAtMouseDown = component != nullptr ? component->getPosition() : juce::Point<int>();
    lastDragPoint = { e.x, e.y };
    mouseDownFlag = true;
    grabbedEdge = kNoEdge;

    // Decided before the listeners hear of the press, so the edge depends on the selection as it
    // was beforehand: a press on an unselected control starts a move, even at its border. With no
    // hub these tests pass, but GetEdgeTypeFromPosition then returns kNoEdge.
    if (globalsServer == nullptr || globalsServer->GetSelectionStatus (this) != 0)
        if (globalsServer == nullptr || (double) globalsServer->GetSelectionRectOpacity() > minimumEdgeOpacity)
            grabbedEdge = GetEdgeTypeFromPosition (e);

    CallListeners ([this, &e] (Listener& l) { l.OnControlSelected (this, e); });
    CallListeners ([this] (Listener& l) { l.OnControlMouseDown (this); });
}

void CEditableControl::OnMouseDrag (const juce::MouseEvent& e)
{
    if (component == nullptr)
        return;

    if (passThrough)
    {
        CallListeners ([this, &e] (Listener& l) { l.OnMouseDisabledMouseEvent (this, e, Listener::kMouseDrag); });
        return;
    }

    // Set by a left press or handed over by CopyByAltDrag; without it, a drag that began with
    // another button would move the control.
    if (! mouseDownFlag)
        return;

    // An edge grab takes precedence over alt-copy and move. If the control does not use the
    // conventional resize interface, the drag falls through to those instead.
    if (grabbedEdge != kNoEdge && UsesConventionalResizeInterface())
    {
        auto dx = e.x - lastDragPoint.x, dy = e.y - lastDragPoint.y;
        // Must be stored before ResizeByEdge, which shifts it again when the component's origin
        // moves.
        lastDragPoint = { e.x, e.y };

        if ((grabbedEdge == kLeftEdge || grabbedEdge == kRightEdge) && dx != 0)
            ResizeByEdge (grabbedEdge, dx);
        else if ((grabbedEdge == kTopEdge || grabbedEdge == kBottomEdge) && dy != 0)
            ResizeByEdge (grabbedEdge, dy);

        return;
    }

    // duplicateDragStarted is also set on the new copy, so holding alt while dragging it moves it
    // instead of making another copy at each event.
    if (e.mods.isAltDown() && ! duplicateDragStarted)
    {
        CopyByAltDrag (e);
        return;
    }

    MoveByDrag (e);
}

void CEditableControl::ResizeByEdge (TEdgeType edge, int delta)
{
    auto* undo = GetUndoManager (false);

    // One transaction covers the whole drag. The flag stays false if none could be opened, so the
    // next step tries again; OnMouseUp clears it for the next gesture.
    if (! resizedDuringThisDrag)
        resizedDuringThisDrag = OpenTransaction ("resize control");

    // Taken before the size changes, since keepFarSide works out the fixed right and bottom sides
    // from it.
    auto oldBounds = component->getBounds();

    // The event position is relative to the component: when it moves, the last point moves
    // by the opposite amount.
    auto keepFarSide = [this, &oldBounds, undo]
    {
        // Anchors the bottom right corner. With x = 50 and the width growing from 100 to 105, the
        // new x is 50 + 100 - 105 = 45, so the right side stays at 150. Both axes are corrected
        // because a kept aspect ratio can change the height along with the width.
        SetTopLeftPos (oldBounds.getX() + oldBounds.getWidth() - component->getWidth(),
                       oldBounds.getY() + oldBounds.getHeight() - component->getHeight(), undo);
        // In that example the component moved left by 5, so a mouse at x = -5 is now at x = 0
        // relative to it. Adding 5 to the stored -5 gives that 0; otherwise the next event would
        // report a false movement of 5.
        lastDragPoint += oldBounds.getPosition() - component->getPosition();
    };

    switch (edge)
    {
        case kLeftEdge:
            // Moving the left edge left is a negative delta but makes the control wider, hence the
            // sign change. The listeners get the same growth value, which is the form
            // ProcessResizeRequest takes.
            IncrementDimensions (-delta, 0, undo);
            keepFarSide();
            CallListeners ([this, delta] (Listener& l) { l.ResizeSelectedControls (this, -delta, 0, kLeftEdge); });
            break;
        case kRightEdge:
            IncrementDimensions (delta, 0, undo);
            CallListeners ([this, delta] (Listener& l) { l.ResizeSelectedControls (this, delta, 0, kRightEdge); });
            break;
        case kTopEdge:
            SetHeightKeepingRules (component->getHeight() - delta, undo);
            keepFarSide();
            CallListeners ([this, delta] (Listener& l) { l.ResizeSelectedControls (this, 0, -delta, kTopEdge); });
            break;
        case kBottomEdge:
            SetHeightKeepingRules (component->getHeight() + delta, undo);
            CallListeners ([this, delta] (Listener& l) { l.ResizeSelectedControls (this, 0, delta, kBottomEdge); });
            break;
        default:
            break;
    }
}

void CEditableControl::SetHeightKeepingRules (int newHeight, juce::UndoManager* undo)
{
    // A ratio of zero or less blocks every height change here, even when the ratio is not being
    // preserved.
    if (component == nullptr || aspectRatio <= 0.0)
        return;

    auto width = component->getWidth();

    if (PreserveAspectRatio())
    {
        // The height leads and the width follows, cut to a whole pixel: a ratio of 1.5 and a
        // height of 41 give 61.
        width = (int) (aspectRatio * (double) newHeight);

        // A size below either minimum is refused outright, not clamped, so the control keeps its
        // last size.
        if (width < MinWidth() || newHeight < MinHeight())
            return;
    }

    SetDimensions (width, newHeight, undo, true);
}

void CEditableControl::IncrementDimensions (int dWidth, int dHeight, juce::UndoManager* undo)
{
    // The ratio is a divisor below, so zero must be kept out.
    if ((dWidth == 0 && dHeight == 0) || component == nullptr || aspectRatio <= 0.0)
        return;

    auto width = component->getWidth() + dWidth;
    auto height = component->getHeight() + dHeight;

    if (PreserveAspectRatio())
    {
        // When both deltas are given, the width leads and dHeight is overwritten. With a ratio of
        // 2, a 100 x 50 control and deltas of 10 and 30, the result is 110 x 55.
        if (dWidth == 0)
            width = (int) (aspectRatio * (double) height);
        else
            height = (int) ((double) width / aspectRatio);
    }

    if (width < MinWidth() || height < MinHeight())
        return;

    SetDimensions (width, height, undo, false);
}

void CEditableControl::ProcessResizeRequest (int dx, int dy, TEdgeType edge)
{
    // Each control applies its own locks and limits here, whatever the control that started the
    // resize was allowed to do.
    if ((bool) controlTree.getProperty (lockSize, false) || ! CanBeResized() || component == nullptr)
        return;

    // No transaction is opened here, so one that should cover the change has to be open before the
    // call.
    auto* undo = GetUndoManager (false);
    auto oldBounds = component->getBounds();

    // Like the helper in ResizeByEdge, but lastDragPoint stays as it is, because this resize does
    // not come from a mouse drag on this control.
    auto keepFarSide = [this, &oldBounds, undo]
    {
        SetTopLeftPos (oldBounds.getX() + oldBounds.getWidth() - component->getWidth(),
                       oldBounds.getY() + oldBounds.getHeight() - component->getHeight(), undo);
    };

    if (edge == kLeftEdge && dx != 0)
    {
        // dx is already growth, positive for wider, so it is not negated for the left edge.
        IncrementDimensions (dx, 0, undo);
        keepFarSide();
    }
    else if (edge == kRightEdge && dx != 0)
    {
        IncrementDimensions (dx, 0, undo);
    }
    else if (edge == kTopEdge && dy != 0)
    {
        SetHeightKeepingRules (component->getHeight() + dy, undo);
        keepFarSide();
    }
    else if (edge == kBottomEdge && dy != 0)
    {
        SetHeightKeepingRules (component->getHeight() + dy, undo);
    }
    else if (edge == kNoEdge)
    {
        // With no edge named, both deltas apply at once and the top left corner is not corrected
        // afterwards.
        IncrementDimensions (dx, dy, undo);
    }
}

void CEditableControl::CopyByAltDrag (const juce::MouseEvent& e)
{
    auto offset = RoundedOffsetFromPress (e);

    // Alt pressed without any movement makes no copy; the drag waits for the first real offset.
    if (offset.isOrigin() || globalsServer == nullptr)
        return;

    ScopedCodeUpdateHold held (globalsServer, {}, ScopedCodeUpdateHold::updateCode);
    CallListeners ([this] (Listener& l) { l.OnDuplicateControlStarting (this); });

    juce::Array<CEditableControl*> selected;
    globalsServer->GetSelectedControls (selected);
    auto count = globalsServer->GetNumSelectedControls();
    // Read before duplicating, so the single-copy position below is based on where the original
    // stood.
    auto corner = component->getPosition();
    CEditableControl* copy = nullptr;

    if (count > 1)
    {
        copy = globalsServer->DuplicateSelectedControls (this, e.x - 1, e.y - 1, true);
        // The selection is read again after the group copy, because this is the list that is
        // selected again at the end.
        globalsServer->GetSelectedControls (selected);
    }

    // Reached for a single selection, and also as the fallback when the group copy returns null.
    // Here the mouse point is offset by the component's corner, while the group call takes it
    // relative to the component.
    if (copy == nullptr)
        copy = globalsServer->DuplicateControl (this, corner.x + e.x - 1, corner.y + e.y - 1, true);

    if (copy != nullptr)
    {
        // The gesture changes hands: the original stops reacting and forwards its further mouse
        // events to the listeners, while the copy is set up as if it had been pressed itself. It
        // takes over the original's press position, so the offset from the press still leads to
        // the right target.
        duplicateDragStarted = true;
        passThrough = true;
        mouseDownFlag = false;
        copy->duplicateDragStarted = true;
        copy->mouseDownFlag = true;
        copy->positionAtMouseDown = positionAtMouseDown;

        if (e.mods.isShiftDown())
            copy->dragAxis = std::abs (offset.x) >= std::abs (offset.y) ? 1 : 0;

        if (count > 1)
        {
            // The selection is rebuilt from scratch, with the dragged copy added last and with a
            // different flag from the rest.
            globalsServer->ClearSelections();

            for (auto* c : selected)
                globalsServer->AddObjectToSelections (c, false);

            globalsServer->AddObjectToSelections (copy, true);
        }
    }
}

juce::Point<int> CEditableControl::DragTarget (const juce::MouseEvent& e) const
{
    // The target is worked out from the press each time, not from the last step, so earlier
    // adjustments by bounds or validation do not add up. From (100, 50) with an offset of (12, 7)
    // and axis 1, it is (112, 50) before ValidatePosition.
    auto d = RoundedOffsetFromPress (e);

    if (dragAxis == 0)
        d.x = 0;
    else if (dragAxis == 1)
        d.y = 0;

    auto target = positionAtMouseDown + d;
    ValidatePosition (target.x, target.y);
    return target;
}

void CEditableControl::MoveByDrag (const juce::MouseEvent& e)
{
    auto positionLocked = (bool) controlTree.getProperty (lockPosition, false);

    // Repeated at each event until the control really moves. From then on the axis is fixed, so
    // pressing or releasing shift midway has no effect.
    if (! moveStarted && ! positionLocked)
    {
        dragStartX = component->getX();
        dragStartY = component->getY();
        // 2 means free movement: DragTarget then keeps both parts of the offset.
        dragAxis = 2;

        if (e.mods.isShiftDown())
        {
            auto offset = RoundedOffsetFromPress (e);

            // With shift held but no offset yet there is no direction to lock to, so the choice
            // waits for the next event.
            if (offset.isOrigin())
                return;

            dragAxis = std::abs (offset.y) > std::abs (offset.x) ? 0 : 1;
        }
    }

    auto step = DragTarget (e) - component->getPosition();

    // The step is checked for the whole selection and may be changed here, so the target has to be
    // computed again from it below.
    if (globalsServer != nullptr)
        globalsServer->BoundsCheckMoveRequestForSelectedControls (step.x, step.y);

    if (step.isOrigin())
        return;

    auto target = component->getPosition() + step;

    // Runs once per drag, and only when there is a real step, so a click without movement opens no
    // undo transaction. It comes before SetTopLeftPos so that the first change falls inside the
    // transaction.
    if (! moveStarted)
    {
        moveStarted = true;
        OpenTransaction ("Move Control");
        CallListeners ([this] (Listener& l) { l.OnDragToMoveStart (this); });
    }

    if (! positionLocked)
        SetTopLeftPos (target.x, target.y, GetUndoManager (false));

    // The listeners get the total distance from the drag start, not the last step: from (100, 50)
    // to (112, 50) is (12, 0) however many events it took. It is measured after the move, so it
    // reflects where the control actually landed.
    auto displacement = component->getPosition() - juce::Point<int> (dragStartX, dragStartY);
    CallListeners ([this, displacement] (Listener& l)
                   { l.MoveSelectedControlsFromDragStartPosition (this, displacement.x, displacement.y); });
}

void CEditableControl::OnMouseUp (const juce::MouseEvent& e)
{
    // Cleared before the passThrough exit, so a later resize opens its own transaction whichever
    // way this release is handled.
    resizedDuringThisDrag = false;

    if (passThrough)
    {
        CallListeners ([this, &e] (Listener& l) { l.OnMouseDisabledMouseEvent (this, e, Listener::kMouseUp); });
        return;
    }

    if (moveStarted)
    {
        moveStarted = false;

        if (component != nullptr && ! (bool) controlTree.getProperty (lockPosition, false))
        {
            // Applies the release point in case it differs from the last drag event. DragTarget
            // still needs dragAxis, which is why the axis is reset further down.
            auto step = DragTarget (e) - component->getPosition();

            if (globalsServer != nullptr)
                globalsServer->BoundsCheckMoveRequestForSelectedControls (step.x, step.y);

            if (! step.isOrigin())
                SetTopLeftPos (component->getX() + step.x, component->getY() + step.y, GetUndoManager (false));
        }
    }

    dragAxis = 2;
    mouseDownFlag = false;
    duplicateDragStarted = false;

    // In a JUCE mouse-up event the modifiers still include the button being released, so this
    // holds for the end of a left press.
    if (e.mods.isLeftButtonDown())
        CallListeners ([this] (Listener& l) { l.OnControlMouseUp (this); });
}

//==============================================================================
// Keys.

bool CEditableControl::OnKeyPressed (const juce::KeyPress& key)
{
    // The control whose ID is current in the property panel handles the key; the others return
    // false, so one key press acts once even with several controls selected.
    if (globalsServer == nullptr || globalsServer->GetCurrentPropertyPanelControlID() != GetUUID())
        return false;

    auto mods = key.getModifiers();
    auto code = key.getKeyCode();

    if (code == juce::KeyPress::tabKey)
    {
        SendToModule (mods.isShiftDown() ? "control: shift+tab key clicked" : "control: tab key clicked");
        return true;
    }

    if (code == juce::KeyPress::deleteKey)
    {
        SendToModule ("Delete Control");
        return true;
    }

    auto isArrow = code == juce::KeyPress::upKey || code == juce::KeyPress::downKey ||
                   code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey;
    auto* undo = GetUndoManager (false);

    if (mods.isCtrlDown())
    {
        if (! isArrow)
            return false;

        // The key counts as handled even though nothing is resized, so ctrl+arrow on a locked
        // control is not passed on.
        if (! CanBeResized() || (bool) controlTree.getProperty (lockSize, false) || component == nullptr)
            return true;

        auto step = mods.isShiftDown() ? 10 : 1;
        OpenTransaction ("resize control");

        if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
        {
            // Up shrinks and down grows the height. The listeners are told kBottomEdge, and
            // kRightEdge for the width, since these resizes leave the top left corner in place.
            auto dy = code == juce::KeyPress::upKey ? -step : step;
            SetHeightKeepingRules (component->getHeight() + dy, undo);
            CallListeners ([this, dy] (Listener& l) { l.ResizeSelectedControls (this, 0, dy, kBottomEdge); });
        }
        else
        {
            auto dx = code == juce::KeyPress::leftKey ? -step : step;
            IncrementDimensions (dx, 0, undo);
            CallListeners ([this, dx] (Listener& l) { l.ResizeSelectedControls (this, dx, 0, kRightEdge); });
        }

        return true;
    }

    if (! isArrow || (bool) controlTree.getProperty (lockPosition, false) || component == nullptr)
        return false;

    auto step = mods.isShiftDown() ? 10 : 1;
    // An active grid replaces the step on its axis, shift included: with a grid of 8, left moves
    // by 8 either way. Without a grid it is 1, or 10 with shift.
    auto horizontal = globalsServer->IsHorizontalSnapToGridActive() ? (int) globalsServer->GetGridSize() : step;
    auto vertical = globalsServer->IsVerticalSnapToGridActive() ? (int) globalsServer->GetGridSize() : step;
    juce::Point<int> d;

    if (code == juce::KeyPress::upKey)
        d = { 0, -vertical };
    else if (code == juce::KeyPress::downKey)
        d = { 0, vertical };
    else if (code == juce::KeyPress::leftKey)
        d = { -horizontal, 0 };
    else
        d = { horizontal, 0 };

    // The plain steps are never zero, so this catches a grid size that was cut to 0; the key is
    // then left unhandled.
    if (d.isOrigin())
        return false;

    globalsServer->BoundsCheckMoveRequestForSelectedControls (d.x, d.y);

    // The bounds check used up the whole move. The key is still handled, but no empty undo
    // transaction is opened.
    if (d.isOrigin())
        return true;

    OpenTransaction ("move control");
    // Lives until the function returns, so it spans this control's move and those the listeners
    // make.
    const ScopedTransactionGroup oneStep (globalsServer);
    SetTopLeftPos (component->getX() + d.x, component->getY() + d.y, undo);
    CallListeners ([this, d] (Listener& l) { l.MoveSelectedControlsFromCurrentPosition (this, d.x, d.y); });
    return true;
}

//==============================================================================
// Context menu.

void CEditableControl::RunContextPopupMenu()
{
    juce::PopupMenu menu;
    PopulateContextPopupMenu (menu);

    // The choice arrives after the menu closed; the control may have gone meanwhile.
    auto target = juce::Component::SafePointer<juce::Component> (component);
    DialogLayer::Show (DialogLayer::MakePopupMenu (menu, component),
                       [this, target] (const DialogLayer::Answer& answer)
                       {
                           // A SafePointer becomes null when its component is deleted, and this
                           // test must come before any use of the captured control. If there was
                           // no component to begin with, the choice is dropped too.
                           if (target != nullptr)
                               ProcessContextPopupMenuChoice (answer.result);
                       });
}

void CEditableControl::PopulateContextPopupMenu (juce::PopupMenu& menu)
{
    auto* hub = globalsServer;
    // Takes one of the hub's query methods and asks it about this control. Without a hub the
    // answer is false, so the ordering items stay visible but disabled.
    auto can = [hub, this] (bool (CGlobalsServer::*query) (const CEditableControl*))
    { return hub != nullptr && (hub->*query) (this); };

    // The item IDs are the case labels in ProcessContextPopupMenuChoice, so the two must change
    // together. They do not follow the display order: 3 is listed before 2.
    menu.addItem (1, juce::translate ("menu_popup:bring to front"), can (&CGlobalsServer::CanBringToFront));
    menu.addItem (3, juce::translate ("menu_popup:bring forward"), can (&CGlobalsServer::CanBringForward));
    menu.addItem (2, juce::translate ("menu_popup:send to back"), can (&CGlobalsServer::CanSendToBack));
    menu.addItem (4, juce::translate ("menu_popup:send backwards"), can (&CGlobalsServer::CanSendBackwards));
    menu.addSeparator();

    if (SizeCanBeEdited())
        menu.addItem (5, juce::translate ("props.lockSize"), true, (bool) controlTree.getProperty (lockSize, false));

    menu.addItem (6, juce::translate ("props.lockPosition"), true,
                  (bool) controlTree.getProperty (lockPosition, false));
    menu.addSeparator();

    juce::PopupMenu::Item duplicate (juce::translate ("menu_popup:dupe_control"));
    duplicate.itemID = 7;
    duplicate.shortcutKeyDescription = juce::translate ("menu_popup_mac:dupe_control");
    menu.addItem (duplicate);

    juce::PopupMenu::Item remove (juce::translate ("menu_popup:delete_control"));
    remove.itemID = 8;
    remove.shortcutKeyDescription = "del";
    menu.addItem (remove);

    // Offered when the selection holds at least one control not yet linked to this one.
    if (hub != nullptr && hub->GetNumSelectedControlsNotLinkedToControl (this) >= 1)
        menu.addItem (9, juce::translate ("menu_popup:link"));

    // Each property of this tree is one link, so an empty tree has nothing to unlink.
    if (linkedControlsTree.getNumProperties() > 0)
        menu.addItem (10, juce::translate ("menu_popup:unlink"));

    menu.addItem (11, juce::translate ("menu_popup:save_set"));
}

bool CEditableControl::ProcessContextPopupMenuChoice (int id)
{
    // True means the ID was recognised, even if no hub was there to carry it out. IDs 10011 to
    // 10014 are second names for 1 to 4.
    switch (id)
    {
        case 1:
        case 10011:
            RequestBringToFront();
            return true;
        case 2:
        case 10012:
            RequestSendToBack();
            return true;
        case 3:
        case 10013:
            RequestBringForward();
            return true;
        case 4:
        case 10014:
            RequestSendBackwards();
            return true;
        case 5:
            // Toggles the current value; a control without the property counts as unlocked, so the
            // first choice locks it.
            LockSize (! (bool) controlTree.getProperty (lockSize, false));
            return true;
        case 6:
            LockPosition (! (bool) controlTree.getProperty (lockPosition, false));
            return true;
        case 7:
        {
            if (globalsServer == nullptr)
                return true;

            if (globalsServer->CanBeginUndoTransaction())
                globalsServer->BeginUndoTransaction (juce::translate ("dupe.controls"));

            // Declared after the transaction has begun and kept until the case ends, so it spans
            // both the copy and the unlocking of it.
            const ScopedTransactionGroup oneStep (globalsServer);
            juce::Array<CEditableControl*> selected;
            globalsServer->GetSelectedControls (selected);

            if (selected.size() < 2)
            {
                // A copy that comes out position-locked is unlocked, so that it can be moved away;
                // the original's lock is not touched.
                if (auto* copy = globalsServer->DuplicateControl (this, -1, -1, false))
                    if ((bool) copy->controlTree.getProperty (lockPosition, false))
                        copy->controlTree.setProperty (lockPosition, false, GetUndoManager (false));
            }
            else
            {
                globalsServer->DuplicateControlAndSelections (this, false);
            }

            return true;
        }
        case 8:
            SendToModule ("Delete Control");
            return true;
        case 9:
            if (globalsServer != nullptr)
                globalsServer->LinkSelectedControls (true);

            return true;
        case 10:
            RemoveLinkedControls (true, true, true);
            return true;
        case 11:
            if (globalsServer != nullptr)
                globalsServer->SaveSelectedControlsAsSet (this);

            return true;
        default:
            return false;
    }
}

//==============================================================================
// Painting and the rubber band.

void CEditableControl::OnPaint (juce::Graphics& g)
{
    if (component == nullptr || globalsServer == nullptr || ! globalsServer->AreSelectionRectsEnabled())
        return;

    auto status = globalsServer->GetSelectionStatus (this);

    // 1 is drawn in the primary colour and 2 in the secondary; any other status gets no frame.
    if (status != 1 && status != 2)
        return;

    g.setColour (status == 1 ? primarySelectionColor : secondarySelectionColor);
    // Must follow setColour, which would otherwise bring back the colour's own full alpha.
    g.setOpacity (globalsServer->GetSelectionRectOpacity());

    auto w = (float) component->getWidth(), h = (float) component->getHeight();
    // Lengths of dash and gap in turn: 8 pixels drawn, 4 left out.
    const float dashes[] = { 8.0f, 4.0f };

    for (auto line : { juce::Line<float> (0, 0, w, 0), juce::Line<float> (0, h, w, h), juce::Line<float> (0, 0, 0, h),
                       juce::Line<float> (w, 0, w, h) })
        g.drawDashedLine (line, dashes, 2, 3.0f);
}

bool CEditableControl::OverlapsSelectionRect (juce::Rectangle<int> band) const
{
    // getBounds is relative to the parent, so the band must be given in the parent's coordinates.
    // Rectangles that merely touch do not intersect.
    return component != nullptr && component->getBounds().intersects (band);
}

//==============================================================================
void CEditableControl::RemoveLinkedControls (bool removeReverseLinks, bool ownTransaction, bool reselect)
{
    // Without its own transaction, the removals belong to whatever undo step the caller has open.
    if (ownTransaction && globalsServer != nullptr && globalsServer->CanBeginUndoTransaction())
        globalsServer->BeginUndoTransaction (juce::translate ("unlink.controls"));

    // The other controls are found through this control's own list, so their links back must go
    // before the list is emptied. A link to itself is skipped, and so is an ID that no longer
    // finds a control.
    if (removeReverseLinks && globalsServer != nullptr)
        for (int i = 0; i < linkedControlsTree.getNumProperties(); ++i)
            if (auto* other = globalsServer->GetControlWithID (GetLinkedControl (i)); other != nullptr && other != this)
                other->RemoveLink (GetUUID(), false);

    // Removing a property shifts the rest down, so taking index 0 until none are left reaches each
    // one; a counting index would skip every second link.
    while (linkedControlsTree.getNumProperties() > 0)
        linkedControlsTree.removeProperty (linkedControlsTree.getPropertyName (0), GetUndoManager (true));

    if (reselect && globalsServer != nullptr)
        globalsServer->SelectControl (this, false);
}
