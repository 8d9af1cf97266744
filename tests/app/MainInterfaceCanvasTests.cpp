#include "MainInterfaceTestTools.h"
#include "assets/AddNewControlSet.h"
#include "designer_controls/ControlSet.h"
#include "components/SkinObj.h"
#include "designer_ui/BooleanPropertyComponent.h"
#include "designer_ui/ChoicePropertyComponent.h"
#include "designer_ui/FancyComboBox.h"
#include "designer_ui/OruListBoxItem.h"
#include "designer_ui/PropertyPanel.h"
#include "document/ControlsPane.h"
#include "document/EditableModule.h"
#include "document/GuiDesignerPanel.h"
#include "document/PropertiesPane.h"
#include "support/MessagePump.h"
#include "support/UiDriver.h"

using C = CEditableControl;
using Controls = juce::Array<CEditableControl*>;

namespace
{
const auto leftButton = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

/** The whole designer on the test display, used with the mouse, the keys and the command table. */
class CanvasWindowTest : public MainInterfaceTest
{
protected:
    CanvasWindowTest() { window = std::make_unique<UiDriver::TestWindow> (designer, 1280, 650, juce::Point<int>()); }

    // The designer goes before the process-wide parts that the base's tear-down clears.
    void TearDown() override
    {
        window.reset();
        owner.reset();
        MainInterfaceTest::TearDown();
    }

    CEditableModule& Module() { return *designer.GetModule(); }
    COruListbox& Palette() { return designer.GetControlsPane()->GetList(); }
    juce::StringArray UndoNames() { return designer.GetUndoManager (false)->getUndoDescriptions(); }
    bool Invoke (int command)
    {
        return designer.invoke (juce::ApplicationCommandTarget::InvocationInfo (command), false);
    }

    /** The palette row of a control kind, or the row of a control set by its name. */
    int PaletteRow (TControlTypes kind) { return PaletteRowOf (designer, kind); }

    int PaletteRow (const juce::String& setName)
    {
        auto* model = Palette().GetModel();

        for (int i = 0; i < model->rows.size(); ++i)
            if (model->rows[i]->text == setName)
                return i;

        return -1;
    }

    /** Presses on a palette row, drags it over the canvas and lets it go on a point of the module. */
    void DragFromPalette (int row, juce::Point<int> onModule) { DragPaletteRow (designer, row, Module(), onModule); }

    /** A press on the middle of a control, a drag in steps by an offset and the release. The
        control layers cover the module, so a control's bounds are module coordinates. */
    void DragControl (CEditableControl* control, juce::Point<int> by, juce::ModifierKeys buttons = leftButton)
    {
        auto start = control->component->getBounds().getCentre();
        UiDriver::MouseDown (Module(), start, buttons);

        for (int step = 1; step <= 4; ++step)
            UiDriver::MouseDrag (Module(), start + by * step / 4, buttons);

        UiDriver::MouseUp (Module(), start + by);
        PumpFor (10);
    }

    /** Picks a context-menu entry of a control by a right click on it. */
    void ControlMenu (CEditableControl* control, const juce::String& key)
    {
        responder.PushMenuItem (juce::translate (key));
        auto& c = *control->component;
        UiDriver::Click (c, { c.getWidth() / 2, c.getHeight() / 2 }, false, juce::ModifierKeys::rightButtonModifier);
        PumpFor (20);
    }

    static juce::Point<int> Position (CEditableControl* control) { return control->component->getPosition(); }

    std::unique_ptr<CMainInterface> owner{ std::make_unique<CMainInterface> ("") };
    CMainInterface& designer{ *owner };
    std::unique_ptr<UiDriver::TestWindow> window;
};
} // namespace

TEST_F (CanvasWindowTest, APaletteKnobDroppedMovedAndUndoneStepByStep)
{
    ASSERT_EQ (Module().controls.size(), 0);
    auto before = UndoNames().size();

    DragFromPalette (PaletteRow (kControlTypeKnob), { 30, 40 });
    ASSERT_EQ (Module().controls.size(), 1);
    auto* knob = Module().controls[0];
    EXPECT_EQ (knob->controlKind, kControlTypeKnob);
    EXPECT_EQ (Position (knob), juce::Point<int> (30, 40));
    EXPECT_EQ (Module().selection, Controls ({ knob }));
    EXPECT_EQ (UndoNames().size(), before + 1);
    EXPECT_EQ (UndoNames()[0], juce::translate ("add control"));

    DragControl (knob, { 25, 35 });
    EXPECT_EQ (Position (knob), juce::Point<int> (55, 75));
    EXPECT_EQ ((int) knob->controlTree[C::idLeft], 55);
    EXPECT_EQ (UndoNames().size(), before + 2);

    // Undo from the Edit menu's command: first the move, then the drop.
    EXPECT_TRUE (Invoke (3000));
    EXPECT_EQ (Position (knob), juce::Point<int> (30, 40));
    EXPECT_TRUE (Invoke (3000));
    EXPECT_TRUE (Module().controls.isEmpty());
    EXPECT_TRUE (Invoke (3001));
    ASSERT_EQ (Module().controls.size(), 1);
    EXPECT_EQ (Position (Module().controls[0]), juce::Point<int> (30, 40));

    // An image whose file chooser is cancelled adds nothing and records nothing.
    auto steps = UndoNames().size();
    responder.Clear();
    responder.PushFiles ({});
    DragFromPalette (PaletteRow (kControlTypeImage), { 60, 200 });
    EXPECT_EQ (responder.GetNumRequests(), 1);
    EXPECT_EQ (Module().controls.size(), 1);
    EXPECT_EQ (UndoNames().size(), steps);
    EXPECT_FALSE (designer.AreTransactionsGrouped());

    // A chosen image becomes an image control of the picture's size, and its folder is remembered.
    auto pictures = home.GetFolder().getChildFile ("pictures");
    ASSERT_TRUE (pictures.createDirectory().wasOk());
    juce::Array<juce::File> frames;

    for (auto name : { "a.png", "b.png", "c.png" })
    {
        juce::Image picture (juce::Image::ARGB, 40, 30, true);
        juce::Graphics (picture).fillAll (juce::Colours::orange);
        juce::FileOutputStream out (pictures.getChildFile (name));
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
        frames.add (pictures.getChildFile (name));
    }

    responder.PushFiles ({ frames[0] });
    DragFromPalette (PaletteRow (kControlTypeImage), { 60, 200 });
    ASSERT_EQ (Module().controls.size(), 2);
    auto* image = Module().controls[1];
    EXPECT_EQ (image->controlKind, kControlTypeImage);
    EXPECT_EQ (image->component->getBounds(), juce::Rectangle<int> (60, 200, 40, 30));
    EXPECT_EQ (designer.GetLastImageFolder(), pictures.getFullPathName());
    EXPECT_EQ (UndoNames().size(), steps + 1);

    // Three chosen frames become one animation with a frame tree each, as one step.
    responder.PushFiles (frames);
    DragFromPalette (PaletteRow (kControlTypeAnimation), { 10, 250 });
    ASSERT_EQ (Module().controls.size(), 3);
    auto* animation = Module().controls[2];
    EXPECT_EQ (animation->controlKind, kControlTypeAnimation);
    auto frameTrees = animation->controlTree.getChildWithName ("imagesSubTree");
    ASSERT_EQ (frameTrees.getNumChildren(), 3);
    EXPECT_NE (frameTrees.getChild (0)["imageUUID"], frameTrees.getChild (1)["imageUUID"]);
    EXPECT_EQ (UndoNames().size(), steps + 2);
    EXPECT_TRUE (Invoke (3000));
    EXPECT_EQ (Module().controls.size(), 2);

    // After every drop each control's "Z-Order" is its place.
    for (int i = 0; i < Module().controls.size(); ++i)
        EXPECT_EQ ((int) Module().controls[i]->controlTree[C::zOrderPosition], i);
}

TEST_F (CanvasWindowTest, TheSelectionMovesNudgesCopiesAndGoesAsOneStepEach)
{
    DragFromPalette (PaletteRow (kControlTypeKnob), { 10, 10 });
    DragFromPalette (PaletteRow (kControlTypeKnob), { 70, 100 });
    DragFromPalette (PaletteRow (kControlTypeSwitch), { 10, 250 });
    ASSERT_EQ (Module().controls.size(), 3);
    auto* a = Module().controls[0];
    auto* b = Module().controls[1];
    auto* c = Module().controls[2];

    // A band from bottom right to top left over the two knobs, then a command-click adds the switch.
    UiDriver::MouseDown (Module(), { 140, 200 });
    UiDriver::MouseDrag (Module(), { 80, 100 });
    UiDriver::MouseDrag (Module(), { 5, 5 });
    UiDriver::MouseUp (Module(), { 5, 5 });
    EXPECT_EQ (Module().selection, Controls ({ a, b }));
    UiDriver::Click (*c->component, { 5, 5 }, false,
                     juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier));
    EXPECT_EQ (Module().selection, Controls ({ a, b, c }));

    // Dragging one moves all, as one step.
    auto steps = UndoNames().size();
    DragControl (b, { 3, 20 });
    EXPECT_EQ (Position (a), juce::Point<int> (13, 30));
    EXPECT_EQ (Position (c), juce::Point<int> (13, 270));
    EXPECT_EQ (UndoNames().size(), steps + 1);

    // An arrow key nudges them all, as one step.
    ASSERT_TRUE (UiDriver::Focus (*b->component));
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::leftKey));
    EXPECT_EQ (Position (a), juce::Point<int> (12, 30));
    EXPECT_EQ (Position (c), juce::Point<int> (12, 270));
    EXPECT_EQ (UndoNames().size(), steps + 2);

    // Alt-drag copies the three, as one step; the copies are the new selection.
    DragControl (a, { 0, 40 },
                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier));
    ASSERT_EQ (Module().controls.size(), 6);
    EXPECT_EQ (Position (a), juce::Point<int> (12, 30));
    EXPECT_EQ (Module().selection.size(), 3);
    EXPECT_FALSE (Module().selection.contains (a) || Module().selection.contains (b) ||
                  Module().selection.contains (c));
    EXPECT_EQ (UndoNames().size(), steps + 3);
    EXPECT_TRUE (Invoke (3000));
    EXPECT_EQ (Module().GetControlOrder(), Controls ({ a, b, c }));

    // "Delete Control" on one of the selection deletes the whole selection, and one undo brings it back.
    Module().SelectControl (a, false);
    Module().SelectControl (b, true);
    Module().SelectControl (c, true);
    ControlMenu (b, "menu_popup:delete_control");
    EXPECT_TRUE (Module().controls.isEmpty());
    EXPECT_EQ (UndoNames().size(), steps + 3);
    EXPECT_TRUE (Invoke (3000));
    EXPECT_EQ (Module().controls.size(), 3);
    EXPECT_EQ (Position (c), juce::Point<int> (12, 270));
}

TEST_F (CanvasWindowTest, EditsInThePropertyGridReachEverySelectedControl)
{
    DragFromPalette (PaletteRow (kControlTypeKnob), { 10, 10 });
    DragFromPalette (PaletteRow (kControlTypeKnob), { 70, 100 });
    auto* a = Module().controls[0];
    auto* b = Module().controls[1];
    Module().SelectControl (a, false);
    Module().SelectControl (b, true);
    PumpFor (20);

    // The grid shows the current control's rows; its "Lock Size" box locks both knobs.
    auto* panel = designer.GetPropertiesPane()->GetPropertyPanel();
    ASSERT_GT (panel->getNumSections(), 0);
    CBooleanPropertyComponent* lockSize = nullptr;
    auto* section = panel->getSection (0);

    for (int i = 0; i < section->GetNumRows(); ++i)
        if (auto* box = dynamic_cast<CBooleanPropertyComponent*> (section->GetRow (i)))
            if (box->GetButton().getButtonText() == juce::translate ("props.lockSize"))
                lockSize = box;

    ASSERT_NE (lockSize, nullptr);
    auto steps = UndoNames().size();
    UiDriver::Click (lockSize->GetButton(), { 6, lockSize->GetButton().getHeight() / 2 });
    PumpUntil ([b] { return (bool) b->controlTree[C::lockSize]; }, 2000);
    EXPECT_TRUE ((bool) a->controlTree[C::lockSize]);
    EXPECT_TRUE ((bool) b->controlTree[C::lockSize]);
    EXPECT_EQ (UndoNames().size(), steps + 1);
    EXPECT_TRUE (Invoke (3000));
    EXPECT_FALSE ((bool) a->controlTree[C::lockSize] || (bool) b->controlTree[C::lockSize]);

    // The skin row lists the built-in knob skins with their pictures; a choice dresses both knobs.
    CChoicePropertyComponent* skinRow = nullptr;
    section = panel->getSection (0);

    for (int i = 0; i < section->GetNumRows(); ++i)
        if (section->GetRow (i)->getName() == juce::translate ("props.skin"))
            skinRow = dynamic_cast<CChoicePropertyComponent*> (section->GetRow (i));

    ASSERT_NE (skinRow, nullptr);
    auto* box = skinRow->GetFancyComboBox();
    ASSERT_NE (box, nullptr);
    UiDriver::Click (*box, { box->getWidth() - 5, box->getHeight() / 2 });
    PumpFor (20);
    ASSERT_NE (box->dropdown, nullptr);
    EXPECT_TRUE (box->IsShowingDropdown());

    SkinObj* silver = nullptr;

    for (int i = 0; i < designer.NumBuiltInSkins(); ++i)
        if (designer.GetBuiltInSkin (i)->skinName == "Silver Knob")
            silver = designer.GetBuiltInSkin (i);

    ASSERT_NE (silver, nullptr);
    steps = UndoNames().size();
    box->OnItemSelected (1, silver->skinID, silver->skinName);
    PumpUntil ([b, silver] { return b->controlTree[C::skin].toString() == silver->skinID.toString(); }, 2000);
    EXPECT_EQ (a->controlTree[C::skin].toString(), silver->skinID.toString());
    EXPECT_EQ (b->controlTree[C::skin].toString(), silver->skinID.toString());
    EXPECT_EQ (a->component->getWidth(), b->component->getWidth());
    EXPECT_EQ (UndoNames().size(), steps + 1);
}

TEST_F (CanvasWindowTest, TheZoomedCanvasScrollsAndTakesDropsWhereTheyAreLetGo)
{
    // From 1.0 the view commands step by 0.1 up to 1.5, then by 0.25.
    for (int step = 0; step < 12; ++step)
        EXPECT_TRUE (Invoke (7006));

    EXPECT_NEAR (designer.CurrentZoomLevel(), 3.25f, 0.0001f);
    auto* design = designer.GetDesignPane();
    auto& bar = design->GetVerticalScrollBar();
    ASSERT_TRUE (bar.isVisible());

    // A click on the bar's track below the thumb scrolls the module up.
    auto top = UiDriver::ToScreen (Module(), {}).y;
    UiDriver::Click (bar, { bar.getWidth() / 2, bar.getHeight() - 25 });
    PumpUntil ([this, top] { return UiDriver::ToScreen (Module(), {}).y < top; }, 2000);
    EXPECT_LT (UiDriver::ToScreen (Module(), {}).y, top);

    // What is shown now can take a drop: it lands on the module point under the pointer.
    const juce::Point<int> target (20, 150);
    ASSERT_TRUE (design->GetBody().getScreenBounds().contains (UiDriver::ToScreen (Module(), target)));
    DragFromPalette (PaletteRow (kControlTypeKnob), target);
    ASSERT_EQ (Module().controls.size(), 1);
    EXPECT_EQ (Position (Module().controls[0]), target);
}

TEST_F (CanvasWindowTest, WithTheGridOnMovesSnapTheChosenEdges)
{
    DragFromPalette (PaletteRow (kControlTypeKnob), { 10, 10 });
    auto* knob = Module().controls[0];
    knob->SetDimensions (30, 30, nullptr, false);

    // A grid of 10 from the View menu, snapping left and top edges.
    EXPECT_TRUE (Invoke (12001));
    EXPECT_TRUE (Invoke (12004));
    EXPECT_TRUE (Invoke (12006));
    EXPECT_EQ (designer.GetGridSize(), 10.0f);

    DragControl (knob, { 13, 17 });
    EXPECT_EQ (Position (knob), juce::Point<int> (20, 30));

    // Right edges instead: the right side lands on the grid.
    EXPECT_TRUE (Invoke (12005));
    EXPECT_TRUE (Invoke (12006));
    DragControl (knob, { 12, 0 });
    EXPECT_EQ (knob->component->getRight() % 10, 0);
    EXPECT_EQ (Position (knob).y, 30);

    // With the grid off nothing snaps.
    EXPECT_TRUE (Invoke (12000));
    auto before = Position (knob);
    DragControl (knob, { 3, 4 });
    EXPECT_EQ (Position (knob), before + juce::Point<int> (3, 4));
}

TEST_F (CanvasWindowTest, AControlSetSavedFromTheMenuDropsBackWithItsOffsets)
{
    DragFromPalette (PaletteRow (kControlTypeKnob), { 40, 20 });
    DragFromPalette (PaletteRow (kControlTypeInputAudioJack), { 10, 90 });
    auto* knob = Module().controls[0];
    auto* jack = Module().controls[1];
    Module().SelectControl (knob, false);
    Module().SelectControl (jack, true);

    // The name dialog takes a name with characters a file name cannot hold.
    ControlMenu (jack, "menu_popup:save_set");
    PumpUntil ([this] { return Module().controlSetDialog != nullptr && Module().controlSetDialog->isShowing(); }, 2000);
    ASSERT_NE (Module().controlSetDialog, nullptr);
    auto& nameEditor = Module().controlSetDialog->nameEditor;
    PumpFor (100);
    ASSERT_TRUE (UiDriver::Focus (nameEditor));
    UiDriver::TypeText ("Pair: 1");
    ASSERT_EQ (nameEditor.getText(), "Pair: 1");
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::returnKey));

    // The set is made when the dialog's end reaches the module, a message later.
    auto file = CMainInterface::GetUserControlSetsFolder().getChildFile ("Pair&58& 1.ctrlSet");
    PumpUntil ([&file] { return file.existsAsFile(); }, 10000);
    EXPECT_TRUE (file.existsAsFile());
    auto row = PaletteRow (juce::String ("Pair: 1"));
    ASSERT_GE (row, 0);

    // Dropped, the set keeps its controls' offsets from the drop point, as one step.
    auto steps = UndoNames().size();
    DragFromPalette (row, { 20, 200 });
    ASSERT_EQ (Module().controls.size(), 4);
    auto* knobCopy =
        Module().controls[2]->controlKind == kControlTypeKnob ? Module().controls[2] : Module().controls[3];
    auto* jackCopy = knobCopy == Module().controls[2] ? Module().controls[3] : Module().controls[2];
    EXPECT_EQ (Position (knobCopy), juce::Point<int> (50, 200));
    EXPECT_EQ (Position (jackCopy), juce::Point<int> (20, 270));
    EXPECT_NE (knobCopy->controlTree[C::idVariableName], knob->controlTree[C::idVariableName]);
    EXPECT_EQ (UndoNames().size(), steps + 1);
    EXPECT_EQ (UndoNames()[0], juce::translate ("add.control.set"));
    EXPECT_TRUE (Invoke (3000));
    EXPECT_EQ (Module().GetControlOrder(), Controls ({ knob, jack }));
}

TEST_F (CanvasWindowTest, WhatTheUserChangedIsSavedAndReopened)
{
    DragFromPalette (PaletteRow (kControlTypeKnob), { 40, 20 });
    DragFromPalette (PaletteRow (kControlTypeInputAudioJack), { 10, 90 });
    auto* knob = Module().controls[0];
    auto* jack = Module().controls[1];
    ASSERT_EQ (knob->controlKind, kControlTypeKnob);
    DragControl (knob, { 7, 9 });

    // Linked from the menu, then the jack converted to an output and its position locked.
    Module().SelectControl (knob, false);
    Module().SelectControl (jack, true);
    ControlMenu (jack, "menu_popup:link");
    ASSERT_TRUE (knob->IsLinkedToControl (jack));
    auto jackName = jack->controlTree[C::idControlName].toString();
    ControlMenu (jack, "menu_popup:convert to output");
    CEditableControl* output = nullptr;

    for (auto* control : Module().controls)
        if (control->controlKind == kControlTypeOutputAudioJack)
            output = control;

    ASSERT_NE (output, nullptr);
    EXPECT_EQ (output->controlTree[C::idControlName].toString(), jackName);
    EXPECT_TRUE (output->IsLinkedToControl (knob) && knob->IsLinkedToControl (output));

    // Undo brings the input jack back with its links; redo makes it the output again.
    EXPECT_TRUE (Invoke (3000));
    EXPECT_TRUE (Module().controls.contains (jack));
    EXPECT_FALSE (Module().controls.contains (output));
    EXPECT_EQ (jack->controlKind, kControlTypeInputAudioJack);
    EXPECT_TRUE (jack->IsLinkedToControl (knob) && knob->IsLinkedToControl (jack));
    EXPECT_EQ (Module().currentControl, jack);
    EXPECT_TRUE (Invoke (3001));
    EXPECT_TRUE (Module().controls.contains (output));
    EXPECT_FALSE (Module().controls.contains (jack));
    Module().SelectControl (output, false);
    ControlMenu (output, "props.lockPosition");
    ASSERT_TRUE ((bool) output->controlTree[C::lockPosition]);

    auto project = home.GetFolder().getChildFile ("Canvas.kmod");
    ASSERT_TRUE (designer.SaveAs (project));
    designer.OpenProject (project, false);
    PumpFor (20);

    auto& reopened = Module();
    ASSERT_EQ (reopened.controls.size(), 2);
    auto* knobBack = reopened.controls[0];
    auto* outputBack = reopened.controls[1];
    EXPECT_EQ (knobBack->controlKind, kControlTypeKnob);
    EXPECT_EQ (Position (knobBack), juce::Point<int> (47, 29));
    EXPECT_EQ (outputBack->controlKind, kControlTypeOutputAudioJack);
    EXPECT_EQ (outputBack->controlTree[C::idControlName].toString(), jackName);
    EXPECT_EQ (Position (outputBack), juce::Point<int> (10, 90));
    EXPECT_TRUE ((bool) outputBack->controlTree[C::lockPosition]);
    EXPECT_TRUE (outputBack->IsLinkedToControl (knobBack) && knobBack->IsLinkedToControl (outputBack));
}

namespace
{
/** Control sets written to the user's folder before the designer starts. */
class PaletteSetsTest : public MainInterfaceTest
{
protected:
    static void WriteSet (const juce::String& name, const juce::String& fileName)
    {
        juce::ValueTree root ("ControlSet:" + name);
        root.setProperty (CControlSet::idSetName, name, nullptr);
        root.appendChild (juce::ValueTree ("control").setProperty (C::controlType, (int) kControlTypeKnob, nullptr),
                          nullptr);
        juce::MemoryOutputStream out;
        root.writeToStream (out);
        ASSERT_TRUE (folder.getChildFile (fileName).replaceWithData (out.getData(), out.getDataSize()));
    }

    static juce::StringArray RowTexts (COruListbox& list)
    {
        juce::StringArray texts;

        for (auto* row : list.GetModel()->rows)
            texts.add (row->text);

        return texts;
    }

    static inline juce::File folder;
};
} // namespace

TEST_F (PaletteSetsTest, SetsOnDiskAreListedByNameAndRenamedOrDeletedFromTheirRows)
{
    folder = CMainInterface::GetUserControlSetsFolder();
    ASSERT_TRUE (folder.createDirectory().wasOk());
    WriteSet ("zebra", "zebra.ctrlSet");
    WriteSet ("Alpha", "Alpha.ctrlSet");
    ASSERT_TRUE (folder.getChildFile ("broken.ctrlSet").replaceWithText ("no set"));

    CMainInterface designer ("");
    UiDriver::TestWindow window (designer, 1280, 650, {});
    auto& list = dynamic_cast<ControlsPanelListbox&> (designer.GetControlsPane()->GetList());

    // After the 25 kinds: the header, then the sets by name; a file that holds no set is not listed,
    // and stays on disk as it was.
    auto texts = RowTexts (list);
    ASSERT_EQ (texts.size(), 28);
    EXPECT_EQ (texts[25], juce::translate ("Control.Sets"));
    EXPECT_EQ (texts[26], "Alpha");
    EXPECT_EQ (texts[27], "zebra");
    EXPECT_EQ (folder.getChildFile ("broken.ctrlSet").loadFileAsString(), "no set");

    auto rowCentre = [&list] (int row)
    {
        list.scrollToEnsureRowIsOnscreen (row);
        PumpFor (10);
        return list.getRowPosition (row, true).getCentre();
    };

    // The header row takes no selection.
    list.deselectAllRows();
    UiDriver::Click (list, rowCentre (25));
    EXPECT_EQ (list.getSelectedRow(), -1);

    // Renamed through its row's menu and the name dialog: a new file, the row moved into order.
    responder.PushMenuItem (juce::translate ("menu_popup:rename control set"));
    UiDriver::Click (list, rowCentre (27), false, juce::ModifierKeys::rightButtonModifier);
    PumpUntil ([&list] { return list.renameDialog != nullptr && list.renameDialog->isShowing(); }, 2000);
    ASSERT_NE (list.renameDialog, nullptr);
    EXPECT_EQ (list.renameDialog->nameEditor.getText(), "zebra");
    // The dialog's window takes the focus as it opens; the typing waits for the field to hold it.
    PumpFor (100);
    ASSERT_TRUE (UiDriver::Focus (list.renameDialog->nameEditor));
    list.renameDialog->nameEditor.selectAll();
    UiDriver::TypeText ("Aardvark");
    ASSERT_EQ (list.renameDialog->nameEditor.getText(), "Aardvark");
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::returnKey));
    PumpUntil ([] { return folder.getChildFile ("Aardvark.ctrlSet").existsAsFile(); }, 10000);
    EXPECT_FALSE (folder.getChildFile ("zebra.ctrlSet").exists());
    EXPECT_TRUE (folder.getChildFile ("Aardvark.ctrlSet").existsAsFile());
    texts = RowTexts (list);
    EXPECT_EQ (texts.size(), 28);
    EXPECT_TRUE (texts.contains ("Aardvark"));
    EXPECT_FALSE (texts.contains ("zebra"));

    // Deleted after a yes; a no keeps it.
    auto alphaRow = texts.indexOf ("Alpha");
    responder.PushMenuItem (juce::translate ("menu_popup:delete control set"));
    responder.PushButton (juce::translate ("no"));
    UiDriver::Click (list, rowCentre (alphaRow), false, juce::ModifierKeys::rightButtonModifier);
    PumpFor (20);
    EXPECT_TRUE (folder.getChildFile ("Alpha.ctrlSet").existsAsFile());

    responder.PushMenuItem (juce::translate ("menu_popup:delete control set"));
    responder.PushButton (juce::translate ("yes"));
    UiDriver::Click (list, rowCentre (alphaRow), false, juce::ModifierKeys::rightButtonModifier);
    PumpFor (20);
    EXPECT_FALSE (folder.getChildFile ("Alpha.ctrlSet").exists());
    texts = RowTexts (list);
    EXPECT_FALSE (texts.contains ("Alpha"));
    EXPECT_EQ (texts[25], juce::translate ("Control.Sets"));
}
