#include "ControlTest.h"
#include "support/MessagePump.h"
#include "support/UiDriver.h"

using C = CEditableControl;
using Controls = juce::Array<CEditableControl*>;

namespace
{
const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto leftShift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
const auto leftAlt = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);

/** The module on screen, driven by real mouse and key events. */
class ControlMouseTest : public ControlTest
{
protected:
    ControlMouseTest() { window = std::make_unique<UiDriver::TestWindow> (*module, 144, 360); }

    ~ControlMouseTest() override { window.reset(); }

    /** A drag of the control from a point of its own by an offset, in steps. */
    void Drag (CEditableControl* control, juce::Point<int> from, juce::Point<int> by, juce::ModifierKeys buttons = left,
               int steps = 4)
    {
        auto& c = *control->component;
        auto start = c.getPosition() + from;
        UiDriver::MouseDown (*module, start, buttons);

        for (int step = 1; step <= steps; ++step)
            UiDriver::MouseDrag (*module, start + by * step / steps, buttons);

        UiDriver::MouseUp (*module, start + by);
        PumpFor (10);
    }

    juce::Rectangle<int> Bounds (CEditableControl* control) const { return control->component->getBounds(); }

    std::unique_ptr<UiDriver::TestWindow> window;
};
} // namespace

TEST_F (ControlMouseTest, EdgesResizeSelectedControlsOnlyAndKeepTheAspectRatio)
{
    auto* knob = Add (kControlTypeKnob, 40, 40);
    knob->SetDefaultSize (50, 20, nullptr, false);
    knob->SetDimensions (50, 20, nullptr, false);
    module->ClearSelections();

    // A press on an edge of a control not yet selected selects it and moves it.
    Drag (knob, { 1, 10 }, { -10, 0 });
    EXPECT_EQ (Bounds (knob), juce::Rectangle<int> (30, 40, 50, 20));
    EXPECT_EQ (module->currentControl, knob);
    hub.CloseTransaction();

    // Now the left edge resizes with the aspect ratio locked, the right side fixed.
    Drag (knob, { 1, 10 }, { -10, 0 });
    EXPECT_EQ (Bounds (knob), juce::Rectangle<int> (20, 36, 60, 24));
    EXPECT_EQ ((int) knob->controlTree[C::idWidth], 60);
    EXPECT_EQ (hub.GetUndoNames()[0], "Resize " + knob->controlTree[C::idControlName].toString());
    ASSERT_TRUE (hub.Undo());
    EXPECT_EQ (Bounds (knob), juce::Rectangle<int> (30, 40, 50, 20));

    // A resize below the minimum width changes nothing.
    Drag (knob, { 49, 10 }, { -47, 0 }, left, 1);
    EXPECT_EQ (Bounds (knob).getWidth(), 50);

    // With the position locked the left edge is no edge (it moves nothing); the right one resizes.
    knob->controlTree.setProperty (C::lockPosition, true, nullptr);
    knob->controlTree.setProperty (C::lockAspectRatio, false, nullptr);
    Drag (knob, { 1, 10 }, { -10, 0 });
    EXPECT_EQ (Bounds (knob), juce::Rectangle<int> (30, 40, 50, 20));
    Drag (knob, { 49, 10 }, { 10, 0 });
    EXPECT_EQ (Bounds (knob), juce::Rectangle<int> (30, 40, 60, 20));

    // With the selection frames faded out no edge can be grabbed and the cursor stays normal.
    hub.SetSelectionRectOpacity (0.05f);
    knob->controlTree.setProperty (C::lockPosition, false, nullptr);
    Drag (knob, { 59, 10 }, { 10, 0 });
    EXPECT_EQ (Bounds (knob), juce::Rectangle<int> (40, 40, 60, 20));
    UiDriver::MoveMouse (*module, { 97, 52 });
    EXPECT_EQ (knob->component->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    hub.SetSelectionRectOpacity (0.5f);
    UiDriver::MoveMouse (*module, { 98, 50 });
    EXPECT_EQ (knob->component->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
}

TEST_F (ControlMouseTest, DraggingMovesTheSelectionAsOneStepWithShiftLockingAnAxis)
{
    auto* a = Add (kControlTypeKnob, 10, 10);
    auto* b = Add (kControlTypeKnob, 60, 100);
    a->SetDimensions (30, 30, nullptr, false);
    b->SetDimensions (30, 30, nullptr, false);
    module->SelectControl (a, false);
    module->SelectControl (b, true);
    hub.undoManager.clearUndoHistory();

    Drag (b, { 15, 15 }, { 20, 7 });
    EXPECT_EQ (Bounds (b).getPosition(), juce::Point<int> (80, 107));
    EXPECT_EQ (Bounds (a).getPosition(), juce::Point<int> (30, 17));
    EXPECT_EQ (hub.GetUndoNames().size(), 1);
    ASSERT_TRUE (hub.Undo());
    EXPECT_EQ (Bounds (a).getPosition(), juce::Point<int> (10, 10));
    EXPECT_EQ (Bounds (b).getPosition(), juce::Point<int> (60, 100));

    // Shift locks the axis the first step leans to: equal offsets move horizontally.
    Drag (b, { 15, 15 }, { 8, 8 }, leftShift);
    EXPECT_EQ (Bounds (b).getPosition(), juce::Point<int> (68, 100));
    Drag (b, { 15, 15 }, { 8, 12 }, leftShift);
    EXPECT_EQ (Bounds (b).getPosition(), juce::Point<int> (68, 112));
    EXPECT_EQ (Bounds (a).getPosition(), juce::Point<int> (18, 22));

    // The step shrinks so that no selected control leaves the module.
    Drag (b, { 15, 15 }, { -40, 0 });
    EXPECT_EQ (Bounds (a).getX(), 0);
    EXPECT_EQ (Bounds (b).getX(), 50);
}

TEST_F (ControlMouseTest, PositionsSnapToTheGridEdgeByEdge)
{
    auto* knob = Add (kControlTypeKnob, 0, 0);
    knob->SetDimensions (30, 30, nullptr, false);
    hub.SetGridSize (10.0f);
    hub.SetSnapToGridProperties (1);

    struct Case
    {
        int parentWidth, x, snapped;
    };

    const Case cases[] = { { 144, 14, 10 }, { 144, 15, 10 }, { 144, 16, 20 }, { 97, 67, 60 } };
    juce::Component parent;

    for (auto& c : cases)
    {
        parent.setSize (c.parentWidth, 360);
        parent.addChildComponent (knob->component);
        int x = c.x, y = 3;
        knob->ValidatePosition (x, y);
        EXPECT_EQ (x, c.snapped) << c.x;
        EXPECT_EQ (y, 3);
    }

    // The right edge snaps the other way round; left wins when both are set.
    parent.setSize (144, 360);
    hub.SetSnapToGridProperties (2);
    int x = 14, y = 0;
    knob->ValidatePosition (x, y);
    EXPECT_EQ (x, 10);
    hub.SetSnapToGridProperties (3);
    x = 16;
    knob->ValidatePosition (x, y);
    EXPECT_EQ (x, 20);
    module->foregroundLayer->addAndMakeVisible (knob->component);
}

TEST_F (ControlMouseTest, ArrowKeysMoveOrResizeTheControlShownInTheGrid)
{
    auto* a = Add (kControlTypeKnob, 20, 20);
    auto* b = Add (kControlTypeKnob, 20, 100);
    module->SelectControl (a, false);
    module->SelectControl (b, true);
    hub.undoManager.clearUndoHistory();
    ASSERT_TRUE (UiDriver::Focus (*b->component));

    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::rightKey));
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ (Bounds (b).getPosition(), juce::Point<int> (21, 110));
    EXPECT_EQ (Bounds (a).getPosition(), juce::Point<int> (21, 30));
    EXPECT_EQ (hub.GetUndoNames().size(), 2);

    // With horizontal snapping a step is the grid size, and the controls land on the grid.
    hub.SetGridSize (10.0f);
    hub.SetSnapToGridProperties (1);
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ (Bounds (b).getX(), 30);
    EXPECT_EQ (Bounds (a).getX(), 30);
    hub.SetSnapToGridProperties (0);

    // Control with an arrow resizes, the others following; a locked size takes the key unchanged.
    auto size = Bounds (b).getWidth();
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_EQ (Bounds (b).getWidth(), size + 1);
    EXPECT_EQ (Bounds (a).getWidth(), size + 1);
    b->controlTree.setProperty (C::lockSize, true, nullptr);
    EXPECT_TRUE (b->OnKeyPressed (juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (Bounds (b).getWidth(), size + 1);

    // A control the grid does not show takes no keys.
    EXPECT_FALSE (a->OnKeyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (Bounds (a).getX(), 30);
}

TEST_F (ControlMouseTest, AltDragCopiesTheSelectionAsOneStep)
{
    auto* a = Add (kControlTypeKnob, 10, 10);
    auto* b = Add (kControlTypeKnob, 60, 10);
    a->controlTree.setProperty (C::lockPosition, true, nullptr);
    module->SelectControl (a, false);
    hub.undoManager.clearUndoHistory();

    // One control: its copy takes the rest of the drag, one pixel up and left of the pointer.
    Drag (a, { 5, 5 }, { 0, 60 }, leftAlt);
    ASSERT_EQ (module->controls.size(), 3);
    auto* copy = module->controls.getLast();
    EXPECT_EQ (Bounds (a).getPosition(), juce::Point<int> (10, 10));
    EXPECT_EQ (Bounds (copy).getPosition(), juce::Point<int> (10, 70));
    EXPECT_FALSE ((bool) copy->controlTree[C::lockPosition]);
    EXPECT_NE (copy->controlTree[C::idVariableName], a->controlTree[C::idVariableName]);
    EXPECT_EQ (module->currentControl, copy);
    EXPECT_FALSE (a->passThrough);
    EXPECT_FALSE (hub.AreTransactionsGrouped());
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("dupe.controls"));

    ASSERT_TRUE (hub.Undo());
    EXPECT_EQ (module->GetControlOrder(), Controls ({ a, b }));

    // Several selected controls are copied together and the copies become the selection.
    module->SelectControl (a, false);
    module->SelectControl (b, true);
    hub.undoManager.clearUndoHistory();
    Drag (b, { 5, 5 }, { 0, 100 }, leftAlt);
    ASSERT_EQ (module->controls.size(), 4);
    EXPECT_EQ (module->selection.size(), 2);
    EXPECT_FALSE (module->selection.contains (a) || module->selection.contains (b));
    EXPECT_EQ (hub.GetUndoNames().size(), 1);
}

TEST_F (ControlMouseTest, ContextMenuOffersWhatAppliesAndCarriesItOut)
{
    auto* a = Add (kControlTypeKnob, 10, 10);
    auto* b = Add (kControlTypeKnob, 60, 10);
    module->SelectControl (a, false);
    module->SelectControl (b, true);

    auto menuOf = [this] (CEditableControl* control)
    {
        UiDriver::Click (*module, control->component->getBounds().getCentre(), false,
                         juce::ModifierKeys::rightButtonModifier);
        PumpFor (20);
        return responder.GetRequests().empty() ? juce::PopupMenu() : responder.GetLastRequest().menu;
    };

    auto menu = menuOf (b);
    EXPECT_NE (ScriptedResponder::FindMenuItemId (menu, "menu_popup:link"), 0);
    EXPECT_EQ (ScriptedResponder::FindMenuItemId (menu, "menu_popup:unlink"), 0);
    EXPECT_NE (ScriptedResponder::FindMenuItemId (menu, "menu_popup:save_set"), 0);

    responder.PushMenuItem ("menu_popup:link");
    menuOf (b);
    EXPECT_TRUE (a->IsLinkedToControl (b) && b->IsLinkedToControl (a));

    menu = menuOf (b);
    EXPECT_EQ (ScriptedResponder::FindMenuItemId (menu, "menu_popup:link"), 0);
    EXPECT_NE (ScriptedResponder::FindMenuItemId (menu, "menu_popup:unlink"), 0);

    responder.PushMenuItem ("menu_popup:unlink");
    menuOf (b);
    EXPECT_FALSE (a->IsLinkedToControl (b) || b->IsLinkedToControl (a));
    EXPECT_EQ (module->selection, Controls ({ b }));

    // The z-order command ids act as the menu entries do.
    module->SelectControl (a, false);
    EXPECT_TRUE (a->ProcessContextPopupMenuChoice (10013));
    EXPECT_EQ (module->controls.getLast(), a);
    EXPECT_TRUE (a->ProcessContextPopupMenuChoice (10012));
    EXPECT_EQ (module->controls.getFirst(), a);
    EXPECT_FALSE (a->ProcessContextPopupMenuChoice (99));

    // A duplicate of one locked control is placed by the module and unlocked.
    b->controlTree.setProperty (C::lockPosition, true, nullptr);
    module->SelectControl (b, false);
    responder.PushMenuItem ("menu_popup:dupe_control");
    menuOf (b);
    ASSERT_EQ (module->controls.size(), 3);
    auto* copy = module->controls.getLast();
    EXPECT_FALSE ((bool) copy->controlTree[C::lockPosition]);
    // Half a control down and to the right would stick out: it goes half a control left instead.
    EXPECT_EQ (Bounds (copy).getPosition(), juce::Point<int> (30, 40));
}
