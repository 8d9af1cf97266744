/*
 * Drives a module as a user would, with mouse gestures, its context menu, action messages and
 * drops from a palette list, then checks the selection, the control order, the property trees and
 * the undo names. The fixture shows the module in a test window, queues menu and file chooser
 * answers in the responder before the gesture that needs them, and pumps messages where the work
 * arrives asynchronously. Tests clear the undo history after their setup when they go on to
 * compare the whole list of step names.
 */
#include "support/DesignerDocumentTest.h"
#include "designer_ui/OruListbox.h"
#include "support/MessagePump.h"
#include "support/UiDriver.h"

using C = CEditableControl;
using Controls = juce::Array<CEditableControl*>;

namespace
{
const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto leftCommand =
    juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier);

class ModuleCanvasTest : public DesignerDocumentTest
{
protected:
    // The window holds a reference to the module, which the base fixture owns, so it has to be
    // gone before the base destructor runs.
    ModuleCanvasTest() { window = std::make_unique<UiDriver::TestWindow> (*module, 144, 360); }
    ~ModuleCanvasTest() override { window.reset(); }

    /** A rubber band over the module from one point to another. */
    void Band (juce::Point<int> from, juce::Point<int> to, juce::ModifierKeys buttons = left)
    {
        UiDriver::MouseDown (*module, from, buttons);
        // A stop at the midpoint makes the band grow in two moves, so it is resized after it has
        // begun. From (5, 5) to (80, 120) the stop is (42, 62).
        UiDriver::MouseDrag (*module, (from + to) / 2, buttons);
        UiDriver::MouseDrag (*module, to, buttons);
        UiDriver::MouseUp (*module, to);
    }

    /** The module's context menu, answered by picking the item (none: dismissed). */
    juce::PopupMenu ModuleMenu (const juce::String& pick = {})
    {
        // The answer has to be queued before the click, because the responder uses it when the
        // menu opens.
        if (pick.isNotEmpty())
            responder.PushMenuItem (pick);

        // The request count tells whether this click opened a menu. Without it, a click that
        // opened none would return the menu of an earlier request.
        auto before = responder.GetNumRequests();
        UiDriver::Click (*module, { 140, 350 }, false, juce::ModifierKeys::rightButtonModifier);
        PumpFor (10);
        return responder.GetNumRequests() > before ? responder.GetLastRequest().menu : juce::PopupMenu();
    }

    // A missing item gives false just like a disabled one, so a false result does not prove the
    // item is there. The iterator does not enter submenus, so the text must be at the top level.
    static bool IsEnabled (const juce::PopupMenu& menu, const juce::String& text)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == text)
                return it.getItem().isEnabled;

        return false;
    }

    // As with IsEnabled, false means either an unticked item or no such item.
    static bool IsTicked (const juce::PopupMenu& menu, const juce::String& text)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == text)
                return it.getItem().isTicked;

        return false;
    }

    std::unique_ptr<UiDriver::TestWindow> window;
};
} // namespace

TEST_F (ModuleCanvasTest, RubberBandSelectsWhatItMeetsInEitherDirection)
{
    auto* a = Add (kControlTypeKnob, 10, 10);
    // Knobs are 61 pixels square, so this one starts at (70, 100) and the band ending at (80, 120)
    // covers just its corner. Touching a control is enough to catch it.
    auto* b = Add (kControlTypeKnob, 70, 100);
    auto* c = Add (kControlTypeKnob, 10, 250);

    // Each control caught joins the selection as the current one, back to front: the frontmost ends current.
    Band ({ 5, 5 }, { 80, 120 });
    EXPECT_EQ (module->selection, Controls ({ a, b }));
    EXPECT_EQ (module->currentControl, b);

    // Dragging backwards gives the same order, a before b, so the order comes from the stacking
    // and not from the path of the mouse.
    Band ({ 80, 120 }, { 5, 5 });
    EXPECT_EQ (module->selection, Controls ({ a, b }));

    // With the command key the band adds to the selection.
    Band ({ 5, 240 }, { 20, 260 }, leftCommand);
    EXPECT_EQ (module->selection, Controls ({ a, b, c }));
    EXPECT_EQ (module->currentControl, c);

    // A click on an empty place clears the selection, with or without the band.
    UiDriver::Click (*module, { 140, 350 });
    EXPECT_TRUE (module->selection.isEmpty());
    EXPECT_EQ (module->currentControl, nullptr);
    EXPECT_FALSE (module->bandActive);
}

TEST_F (ModuleCanvasTest, ContextMenuLocksSelectsAndSetsTheGrid)
{
    // With no controls there is nothing to lock or unlock, so both items are off. An id of 0 means
    // the item was not found: the snap item is absent while the grid is off.
    auto menu = ModuleMenu();
    EXPECT_FALSE (IsEnabled (menu, "module_popup:lock all size"));
    EXPECT_FALSE (IsEnabled (menu, "module_popup:unlock all pos"));
    EXPECT_TRUE (IsTicked (menu, "menu_grid:off"));
    EXPECT_EQ (ScriptedResponder::FindMenuItemId (menu, "menu_grid:snapLeft"), 0);

    auto* a = Add (kControlTypeKnob, 10, 10);
    auto* b = Add (kControlTypeKnob, 70, 10);
    // The two additions would otherwise stand in the undo list beside the lock step.
    hub.undoManager.clearUndoHistory();

    ModuleMenu ("module_popup:lock all size");
    EXPECT_TRUE ((bool) a->controlTree[C::lockSize] && (bool) b->controlTree[C::lockSize]);
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("lock all sizes"));
    menu = ModuleMenu();
    EXPECT_FALSE (IsEnabled (menu, "module_popup:lock all size"));
    EXPECT_TRUE (IsEnabled (menu, "module_popup:unlock all size"));
    // One undo has to unlock both knobs, which shows that the two property changes share a step.
    ASSERT_TRUE (hub.Undo());
    EXPECT_FALSE ((bool) a->controlTree[C::lockSize] || (bool) b->controlTree[C::lockSize]);

    module->SelectControl (b, false);
    ModuleMenu ("module_popup:select all");
    EXPECT_EQ (module->selection.size(), 2);
    EXPECT_EQ (module->currentControl, b);

    ModuleMenu ("menu_grid:hp");
    // The grid size is fractional: 14.4 divides the 144 pixel width into ten. Storing it as a
    // whole number would make the lines drift from the panel's edge.
    EXPECT_EQ (hub.GetGridSize(), 14.4f);
    menu = ModuleMenu();
    EXPECT_TRUE (IsTicked (menu, "menu_grid:hp"));
    EXPECT_NE (ScriptedResponder::FindMenuItemId (menu, "menu_grid:snapLeft"), 0);
}

TEST_F (ModuleCanvasTest, GridLinesAreDrawnInsideTheModuleOnly)
{
    // The picture without a grid is the reference, so the module's own background cancels out and
    // a differing pixel can come just from a grid line.
    auto plain = module->createComponentSnapshot (module->getLocalBounds());
    hub.SetGridSize (10.0f);
    auto image = module->createComponentSnapshot (module->getLocalBounds());

    // Lines at 10, 20, ... 140 across and 350 down; none at 0 and none between.
    for (auto at : { juce::Point<int> (10, 55), juce::Point<int> (140, 55), juce::Point<int> (55, 350) })
        EXPECT_NE (image.getPixelAt (at.x, at.y), plain.getPixelAt (at.x, at.y)) << at.toString();

    // The coordinate 55 falls between the lines at 50 and 60, so each probe can meet lines of one
    // direction at most. Column 143 is the last one, and the next line would be at 150, outside.
    for (auto at :
         { juce::Point<int> (15, 55), juce::Point<int> (0, 55), juce::Point<int> (55, 0), juce::Point<int> (143, 55) })
        EXPECT_EQ (image.getPixelAt (at.x, at.y), plain.getPixelAt (at.x, at.y)) << at.toString();
}

TEST_F (ModuleCanvasTest, DeletingOneOfTheSelectionDeletesItAllAsOneStep)
{
    auto* a = Add (kControlTypeKnob, 10, 10);
    // A rectangle belongs to the background layer and the knobs to the foreground, so this
    // selection spans both layers.
    auto* b = Add (kControlTypeRectangle, 60, 10);
    auto* c = Add (kControlTypeKnob, 10, 100);
    module->SelectControl (a, false);
    module->SelectControl (b, true);
    module->SelectControl (c, true);
    hub.undoManager.clearUndoHistory();

    // The message carries the id of b alone, yet the whole selection goes. Action messages are
    // delivered asynchronously, so the deletion happens while the queue is pumped.
    b->sendActionMessage ("Delete Control" + b->GetUUID().toString());
    PumpFor (20);
    EXPECT_TRUE (module->controls.isEmpty());
    EXPECT_EQ (module->controlsTree.getNumChildren(), 0);
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("delete control.multi"));
    // The count is back at zero, so the holds taken during the deletion were all released.
    EXPECT_EQ (module->repaintHold, 0);

    ASSERT_TRUE (hub.Undo());
    EXPECT_EQ (module->controls.size(), 3);

    // The old pointers may still be used here because a deleted control is set aside rather than
    // destroyed, and undo puts the same objects back.
    for (auto* control : { a, b, c })
        EXPECT_NE (control->component->getParentComponent(), nullptr);

    EXPECT_EQ (b->component->getParentComponent(), module->backgroundLayer.get());

    // An id that names no control changes nothing.
    module->sendActionMessage ("Delete Control" + juce::Uuid().toString());
    PumpFor (20);
    EXPECT_EQ (module->controls.size(), 3);
}

TEST_F (ModuleCanvasTest, ConvertedJacksKeepPlaceNamesAndLinks)
{
    auto* knob = Add (kControlTypeKnob, 80, 10);
    auto* jack = Add (kControlTypeInputAudioJack, 10, 10);
    module->LinkControls ({ knob, jack }, false, false);
    // Name and position are noted first, since the conversion replaces the jack with a new control
    // instead of changing its kind in place.
    auto name = jack->controlTree[C::idControlName].toString();
    auto zOrder = module->GetZOrderPosition (jack);
    module->SelectControl (jack, false);
    hub.undoManager.clearUndoHistory();

    module->ConvertJack (jack->GetUUID(), CEditableModule::kToOutput);
    auto* output = module->controls[zOrder];
    ASSERT_NE (output, jack);
    EXPECT_EQ (output->controlKind, kControlTypeOutputAudioJack);
    EXPECT_EQ ((int) output->controlTree[C::controlType], (int) kControlTypeOutputAudioJack);
    EXPECT_EQ (output->controlTree[C::idControlName].toString(), name);
    // The replacement has an id of its own, so the knob's link must be moved to it. A link left on
    // the old id would point at a control no longer in the module.
    EXPECT_NE (output->GetUUID(), jack->GetUUID());
    EXPECT_EQ (output->component->getBounds(), jack->component->getBounds());
    EXPECT_TRUE (output->IsLinkedToControl (knob) && knob->IsLinkedToControl (output));
    EXPECT_FALSE (knob->IsLinkedToControl (jack));
    EXPECT_EQ (module->currentControl, output);
    // The linked knob was selected with the jack, so the step is named for several controls.
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("change jack type.multi"));

    ASSERT_TRUE (hub.Undo());
    EXPECT_EQ (module->controls.size(), 2);
    EXPECT_TRUE (module->controls.contains (jack));
    EXPECT_FALSE (module->controls.contains (output));

    // To poly: the poly kind's size, centred where the jack was.
    ASSERT_TRUE (hub.Redo());
    ASSERT_TRUE (hub.Undo());
    // The jack is 41 pixels square at (10, 10) and a poly jack is 31, so centring shifts it by (41
    // - 31) / 2 = 5, to (15, 15).
    jack->component->setSize (41, 41);
    module->ConvertJack (jack->GetUUID(), CEditableModule::kToPoly);
    // Two controls remain, so the one that is not the knob is the poly jack, whichever end of the
    // list it took.
    auto* poly = module->controls.getLast() == knob ? module->controls.getFirst() : module->controls.getLast();
    EXPECT_EQ (poly->controlKind, kControlTypeInputPolyJack);
    EXPECT_EQ (poly->component->getBounds(), juce::Rectangle<int> (15, 15, 31, 31));
    EXPECT_EQ (module->repaintHold, 0);
    // This puts the original jack back in the module, as the next selection uses it.
    ASSERT_TRUE (hub.Undo());

    // With several jacks selected each that fits is converted; the step is named for many.
    auto* second = Add (kControlTypeInputAudioJack, 10, 100);
    auto* midiOut = Add (kControlTypeMIDIOutputJack, 10, 200);
    module->SelectControl (jack, false);
    module->SelectControl (second, true);
    module->SelectControl (midiOut, true);
    hub.undoManager.clearUndoHistory();
    // The id names one jack, but the conversion covers the selection. The two audio inputs become
    // outputs, and the MIDI jack, which has no such conversion, stays as the same object.
    module->ConvertJack (jack->GetUUID(), CEditableModule::kToOutput);

    int outputs = 0;

    for (auto* control : module->controls)
        outputs += control->controlKind == kControlTypeOutputAudioJack ? 1 : 0;

    EXPECT_EQ (outputs, 2);
    EXPECT_TRUE (module->controls.contains (midiOut));
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("change jack type.multi"));

    // A conversion that fits nothing changes nothing and records nothing.
    hub.undoManager.clearUndoHistory();
    module->ConvertJack (midiOut->GetUUID(), CEditableModule::kToPoly);
    EXPECT_TRUE (module->controls.contains (midiOut));
    EXPECT_TRUE (hub.GetUndoNames().isEmpty());
}

TEST_F (ModuleCanvasTest, PaletteDropsAddOneControlAsOneStep)
{
    struct Palette : COruListbox
    {
        explicit Palette (const juce::String& name) : COruListbox (name) {}
    };

    // Both lists hold a row with the same id, so what separates them is the component name. The
    // module accepts rows from the list called "ControlsList".
    Palette palette ("ControlsList"), other ("OtherList");
    juce::Uuid knobRow, imageRow, lineRow;
    palette.GetModel()->AppendItem ("knob", knobRow, nullptr);
    palette.GetModel()->AppendItem ("image", imageRow, nullptr);
    palette.GetModel()->AppendItem ("line", lineRow, nullptr);
    other.GetModel()->AppendItem ("knob", knobRow, nullptr);
    // A drop finds its control kind by looking up the row's id in this map.
    hub.paletteKinds.set (knobRow.toString(), (int) kControlTypeKnob);
    hub.paletteKinds.set (imageRow.toString(), (int) kControlTypeImage);
    hub.paletteKinds.set (lineRow.toString(), (int) kControlTypeLine);

    auto details = [] (COruListbox& list, int row, juce::Point<int> at)
    { return juce::DragAndDropTarget::SourceDetails ("ListBoxItem", list.GetModel()->rows[row], at); };

    EXPECT_TRUE (module->isInterestedInDragSource (details (palette, 0, {})));
    EXPECT_FALSE (module->isInterestedInDragSource (details (other, 0, {})));
    // Calling itemDropped directly skips the interest check a real drag makes first, so the method
    // must turn away the foreign list itself.
    module->itemDropped (details (other, 0, { 30, 40 }));
    EXPECT_TRUE (module->controls.isEmpty());

    module->itemDropped (details (palette, 0, { 30, 40 }));
    ASSERT_EQ (module->controls.size(), 1);
    auto* knob = module->controls[0];
    EXPECT_EQ (knob->controlKind, kControlTypeKnob);
    // The drop point becomes the knob's top left corner.
    EXPECT_EQ (knob->component->getPosition(), juce::Point<int> (30, 40));
    EXPECT_EQ (module->selection, Controls ({ knob }));
    EXPECT_TRUE (knob->component->hasKeyboardFocus (false));
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("add control"));
    EXPECT_EQ (hub.codeUpdateDisableCount, 0);

    // A drop near the edge is moved inside the module; after every drop "Z-Order" is the index.
    module->itemDropped (details (palette, 2, { 130, 10 }));
    ASSERT_EQ (module->controls.size(), 2);
    // The line is a background kind, so it goes in at index 0 below the earlier knob, whose stored
    // number must then move from 0 to 1.
    EXPECT_EQ (module->controls[0]->controlKind, kControlTypeLine);

    for (int i = 0; i < module->controls.size(); ++i)
        EXPECT_EQ ((int) module->controls[i]->controlTree[C::zOrderPosition], i);

    // An image drop whose file chooser is cancelled adds nothing.
    responder.PushFiles ({});
    // The image kind asks for a file before anything is added, and the code update count must
    // return to zero on this early exit too.
    module->itemDropped (details (palette, 1, { 30, 40 }));
    EXPECT_EQ (module->controls.size(), 2);
    EXPECT_EQ (hub.codeUpdateDisableCount, 0);

    // Two undos empty the module, one for the knob and one for the line, so the cancelled image
    // left no step behind.
    ASSERT_TRUE (hub.Undo());
    ASSERT_TRUE (hub.Undo());
    EXPECT_TRUE (module->controls.isEmpty());
}
