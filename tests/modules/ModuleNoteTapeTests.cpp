/*
 * Drives a module's text labels through mouse and key events: creating, moving, stretching, typing
 * and the right-click menu, and also saves and loads them with the module. Recorded changes go to
 * the cabinet's undo manager. Undo and redo replace label objects instead of changing them, so a
 * pointer taken earlier is no longer valid and the label has to be found again by its tapeID,
 * which stays the same. Tests that use the mouse first put the module into a Window. The cabinet
 * also holds the style last chosen and the snapshot flags that decide whether labels are saved and
 * loaded.
 */
#include "core/KorvaleObjects.h"
#include "support/PlainModule.h"
#include "mapping/SnapshotManager.h"
#include "modules/Module.h"
#include "modules/ModuleNoteTape.h"
#include "patch/CabinetMgr.h"
#include "support/MessagePump.h"
#include "support/ScriptedResponder.h"
#include "support/TestHome.h"
#include "support/UiDriver.h"

namespace
{
class ModuleNoteTapeTest : public KorvaleTest
{
protected:
    /** The module's label with that number, or null. */
    ModuleNoteTape* Find (Module& m, juce::uint32 tapeID)
    {
        for (auto* label : m.labels)
            if (label->tapeID == tapeID)
                return label;

        return nullptr;
    }

    /** Presses the left button at a point of the label, drags by an offset and releases. */
    static void Drag (ModuleNoteTape& label, juce::Point<int> from, juce::Point<int> by)
    {
        // The points are turned into the module's coordinates once, before the press, because the
        // label itself moves during the drag and points taken from it later would shift along.
        auto* module = label.getParentComponent();
        auto start = label.getBounds().getPosition() + from;
        UiDriver::MoveMouse (*module, start);
        UiDriver::MouseDown (*module, start);
        // Going half way first catches a label that adds each event's whole offset to bounds it
        // has already moved: a drag by 30 would then end at 45.
        UiDriver::MouseDrag (*module, start + by / 2);
        UiDriver::MouseDrag (*module, start + by);
        UiDriver::MouseUp (*module, start + by);
    }

    static juce::Colour PixelOf (ModuleNoteTape& label, int x, int y)
    {
        return label.createComponentSnapshot (label.getLocalBounds(), false, 1.0f).getPixelAt (x, y);
    }

    /** A window with room around the module, so that drags past the module stay inside it. */
    struct Window
    {
        // The longest drags go 250 pixels: a press at x = 101 in the module ends at -149, which is
        // still 151 in the room. The room is declared before the window because the window is
        // built on it.
        explicit Window (Module& module) : window (room, 1000, 800)
        {
            room.addAndMakeVisible (module);
            module.setTopLeftPosition (300, 300);
        }

        juce::Component room;
        UiDriver::TestWindow window;
    };

    KorvaleObjects objects;
    CabinetMgr cabinet{ &objects, false };
    juce::UndoManager& undo = cabinet.undoManager;
    PlainModule module{ &objects, 300, 120 };
};
} // namespace

TEST_F (ModuleNoteTapeTest, NewLabelsTakeTheirSizeTextPlaceAndTheStyleLastChosen)
{
    // A new label is 90 wide where there is space; here the module's width of 60 limits it. An
    // empty text becomes "Edit Me".
    PlainModule narrow (&objects, 60, 100);
    auto* small = narrow.AddModuleNote ({}, { 0, 0 }, false, false);
    EXPECT_EQ (small->getBounds(), juce::Rectangle<int> (0, 0, 60, 19));
    EXPECT_EQ (small->label.getText(), "Edit Me");
    EXPECT_EQ (small->style, "Dynamo Red");

    // Placed inside the module whatever the position asked for.
    auto* corner = module.AddModuleNote ("Corner", { 290, 110 }, false, false);
    // The module is 300 by 120, so the label stops at 300 - 90 = 210 and 120 - 19 = 101.
    EXPECT_EQ (corner->getBounds(), juce::Rectangle<int> (210, 101, 90, 19));
    EXPECT_EQ (module.AddModuleNote ("Out", { -5, -5 }, false, false)->getPosition(), juce::Point<int> (0, 0));
    EXPECT_NE (corner->tapeID, small->tapeID);
    // The third argument was false for the labels added so far, which keeps them out of the undo
    // history.
    EXPECT_FALSE (undo.canUndo());

    cabinet.labelStyle = "Tape Cream";
    auto* added = module.AddModuleNote ("Cutoff", { 10, 30 }, true, false);
    EXPECT_EQ (added->style, "Tape Cream");
    EXPECT_EQ (undo.getUndoDescription(), "Add Label");
    auto number = added->tapeID;

    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (Find (module, number), nullptr);
    ASSERT_TRUE (undo.redo());
    // Redo has made a new object, so what counts is that its number, text, style and bounds are
    // those of the removed label.
    auto* back = Find (module, number);
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (back->label.getText(), "Cutoff");
    EXPECT_EQ (back->style, "Tape Cream");
    EXPECT_EQ (back->getBounds(), juce::Rectangle<int> (10, 30, 90, 19));
    EXPECT_EQ (back->getParentComponent(), &module);

    // An unknown remembered style leaves the default.
    cabinet.labelStyle = "Neon";
    EXPECT_EQ (module.AddModuleNote ({}, {}, true, false)->style, "Dynamo Red");
}

TEST_F (ModuleNoteTapeTest, EveryStyleMovesAndStretchesWithTheMouseAndUndoes)
{
    Window window (module);
    auto* label = module.AddModuleNote ("Note", { 50, 40 }, false, false);
    auto styleNames = label->styleNames; // undo replaces the label
    ASSERT_EQ (styleNames.size(), 9);

    for (auto& styleName : styleNames)
    {
        SCOPED_TRACE (styleName.toStdString());
        label->SetStyle (styleName, false);
        // Gives each style the same start. Neither this nor the style change above is recorded,
        // and the history is cleared next, so the three gestures below are all that undo can take
        // back.
        label->setBounds (50, 40, 90, 19);
        auto number = label->tapeID;
        undo.clearUndoHistory();

        Drag (*label, { 45, 9 }, { 30, 20 }); // body: moves
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (80, 60, 90, 19));
        Drag (*label, { 88, 9 }, { 25, 0 }); // right end: stretches
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (80, 60, 115, 19));
        Drag (*label, { 1, 9 }, { -30, 5 }); // left end: stretches, the height and y stay
        // The left edge goes from 80 to 50 and the width from 115 to 145, so the right edge stays
        // at 195. The 5 pixels downwards are ignored.
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (50, 60, 145, 19));
        EXPECT_EQ (undo.getUndoDescription(), "Edit Label");

        // Each gesture is one step; an undone step brings back a label with the same number.
        ASSERT_TRUE (undo.undo());
        label = Find (module, number);
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (80, 60, 115, 19));
        EXPECT_EQ (label->style, styleName);
        ASSERT_TRUE (undo.undo());
        ASSERT_TRUE (undo.undo());
        label = Find (module, number);
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (50, 40, 90, 19));
        EXPECT_FALSE (undo.canUndo());
        // Redo brings back the first gesture alone. The label found after it is the one the next
        // style starts with, which keeps the pointer valid from round to round.
        ASSERT_TRUE (undo.redo());
        label = Find (module, number);
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (80, 60, 90, 19));
        EXPECT_EQ (label->label.getText(), "Note");
        EXPECT_EQ (module.labels.size(), 1);
    }
}

TEST_F (ModuleNoteTapeTest, DragsStopAtTheModulesSidesAndTheMinimumWidth)
{
    Window window (module);
    auto* label = module.AddModuleNote ("Note", { 100, 50 }, false, false);

    struct Case
    {
        const char* what;
        juce::Point<int> from, by;
        juce::Rectangle<int> expected;
    };

    // Each case starts with the label from x = 100 to 190. When the dragged end passes the other,
    // the label becomes 40 wide and starts where that end has got to: 100 + 150 = 250 and 190 -
    // 150 = 40. At the module's sides the other end stays put, which gives 300 - 100 = 200 wide,
    // or 190 wide from 0. A moved body keeps its size and stops at (0, 0) or (210, 101).
    const Case cases[] = {
        { "left end past the right end", { 1, 9 }, { 150, 0 }, { 250, 50, 40, 19 } },
        { "right end past the left end", { 88, 9 }, { -150, 0 }, { 40, 50, 40, 19 } },
        { "right end past the module's side", { 88, 9 }, { 250, 0 }, { 100, 50, 200, 19 } },
        { "left end past the module's side", { 1, 9 }, { -250, 0 }, { 0, 50, 190, 19 } },
        { "body past the top left", { 45, 9 }, { -250, -250 }, { 0, 0, 90, 19 } },
        { "body past the bottom right", { 45, 9 }, { 250, 250 }, { 210, 101, 90, 19 } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        label->setBounds (100, 50, 90, 19);
        Drag (*label, c.from, c.by);
        EXPECT_EQ (label->getBounds(), c.expected);
    }

    // A press in place, or a move back to the start, records nothing.
    undo.clearUndoHistory();
    label->setBounds (100, 50, 90, 19);
    Drag (*label, { 45, 9 }, { 0, 0 });
    Drag (*label, { 45, 9 }, { 0, 0 });
    auto start = label->getBounds().getPosition() + juce::Point<int> (45, 9);
    UiDriver::MouseDown (module, start);
    // This gesture passes through another position before it returns, so recording must depend on
    // the bounds at the release, not on whether the mouse moved.
    UiDriver::MouseDrag (module, start + juce::Point<int> (20, 10));
    UiDriver::MouseDrag (module, start);
    UiDriver::MouseUp (module, start);
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (100, 50, 90, 19));
    EXPECT_FALSE (undo.canUndo());

    // The zones and the cursor follow the pointer.
    UiDriver::MoveMouse (module, { 102, 59 });
    // The label spans 100 to 190: x = 102 is 2 pixels in from the left end, 186 is 4 pixels in
    // from the right end, and 150 is well inside the body.
    EXPECT_EQ (label->hoverZone, ModuleNoteTape::zoneLeftEdge);
    UiDriver::MoveMouse (module, { 186, 59 });
    EXPECT_EQ (label->hoverZone, ModuleNoteTape::zoneRightEdge);
    UiDriver::MoveMouse (module, { 150, 59 });
    EXPECT_EQ (label->hoverZone, ModuleNoteTape::zoneBody);
    EXPECT_TRUE (label->showHighlight);
    EXPECT_EQ (label->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::DraggingHandCursor));
}

TEST_F (ModuleNoteTapeTest, TypingWidensTheLabelAndACommitIsOneUndoStep)
{
    Window window (module);
    auto* label = module.AddModuleNote ("Short", { 150, 50 }, false, false);
    auto number = label->tapeID;
    // Key presses go to the component with the keyboard focus, so the typing below depends on the
    // window having it.
    ASSERT_TRUE (UiDriver::Focus (module));

    UiDriver::DoubleClick (module, { 195, 59 });
    ASSERT_TRUE (PumpUntil ([&] { return label->label.getCurrentTextEditor() != nullptr; }, 2000));
    // The bounds are kept from before the typing, because undoing the commit has to return the
    // label to a width of 90 and not to the width reached while typing.
    EXPECT_EQ (label->editStartBounds, juce::Rectangle<int> (150, 50, 90, 19));

    // The label grows while typing, up to the module's right edge, and never shrinks by typing.
    UiDriver::PressKey (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
    // The whole text is selected first, so the typing replaces it. From x = 150 there are 300 -
    // 150 = 150 pixels up to the module's right edge, and the label takes them all.
    UiDriver::TypeText ("A much longer note text that cannot fit");
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (150, 50, 150, 19));
    // Typing records nothing; the commit, by Return or by a focus loss that another window on the
    // shared display may cause first, is the one step.
    undo.clearUndoHistory();
    UiDriver::PressKey (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
    UiDriver::TypeText ("Hi");
    EXPECT_EQ (label->getWidth(), 150);
    // A recorded step is accepted here only if the editor is already closed, that is, if a loss of
    // focus has committed the text early.
    EXPECT_FALSE (undo.canUndo() && label->label.getCurrentTextEditor() != nullptr);

    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (PumpUntil ([&] { return undo.canUndo(); }, 2000));
    EXPECT_EQ (label->label.getCurrentTextEditor(), nullptr);
    EXPECT_EQ (label->label.getText(), "Hi");
    EXPECT_EQ (label->committedText, "Hi");
    EXPECT_EQ (undo.getUndoDescription(), "Edit Label");

    ASSERT_TRUE (undo.undo());
    label = Find (module, number);
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->label.getText(), "Short");
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (150, 50, 90, 19));
    ASSERT_TRUE (undo.redo());
    label = Find (module, number);
    EXPECT_EQ (label->label.getText(), "Hi");
    EXPECT_EQ (label->getWidth(), 150);

    // Committing the same text again records nothing.
    undo.clearUndoHistory();
    label->ShowEditor();
    ASSERT_NE (label->label.getCurrentTextEditor(), nullptr);
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::returnKey));
    // Gives a late commit time to arrive before the check that nothing was recorded.
    PumpFor (50);
    EXPECT_EQ (label->label.getCurrentTextEditor(), nullptr);
    EXPECT_FALSE (undo.canUndo());
}

TEST_F (ModuleNoteTapeTest, TheMenuRecoloursEditsAndRemovesWithUndo)
{
    Window window (module);
    ScriptedResponder responder (true);
    auto* first = module.AddModuleNote ("One", { 0, 0 }, false, false);
    auto* second = module.AddModuleNote ("Two", { 0, 30 }, false, false);
    auto* third = module.AddModuleNote ("Three", { 100, 60 }, false, false);
    second->SetStyle ("Tape White", false);
    juce::uint32 numbers[] = { first->tapeID, second->tapeID, third->tapeID };
    // Sampled before the recolouring, so the later checks compare against what was really painted
    // and not against a fixed colour.
    auto redTape = PixelOf (*first, 10, 9);

    // Right click: the current style is ticked in "Color".
    responder.PushMenuItem ("Dynamo Blue");
    // Labels are 90 by 19 here, so (40, 9) hits the first one. Further down, (140, 69) hits the
    // third and (40, 39) the second.
    UiDriver::Click (module, { 40, 9 }, false, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ (responder.GetNumRequests(), 1);
    auto& menu = responder.GetLastRequest().menu;
    juce::StringArray items;

    for (juce::PopupMenu::MenuItemIterator i (menu, true); i.next();)
        items.add (i.getItem().isSeparator ? "-"
                                           : juce::String (i.getItem().itemID) + " " + i.getItem().text +
                                                 (i.getItem().isTicked ? " (ticked)" : ""));

    // Colour items are numbered 1000 plus their place in the list of styles, so the fourth,
    // "Dynamo Red", is 1003.
    EXPECT_EQ (items, juce::StringArray ({ "1 Edit", "0 Color", "1000 Dynamo Black", "1001 Dynamo Blue",
                                           "1002 Dynamo Green", "1003 Dynamo Red (ticked)", "1004 Dynamo Yellow",
                                           "1005 Tape Black", "1006 Tape Gray", "1007 Tape Cream", "1008 Tape White",
                                           "-", "4 Remove", "5 Remove All" }));
    EXPECT_EQ (first->style, "Dynamo Blue");
    // The choice is also remembered in the cabinet, where a label added later with undo picks it
    // up.
    EXPECT_EQ (cabinet.labelStyle, "Dynamo Blue");
    EXPECT_EQ (undo.getUndoDescription(), "Edit Label");
    EXPECT_NE (PixelOf (*first, 10, 9), redTape);

    ASSERT_TRUE (undo.undo());
    first = Find (module, numbers[0]);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->style, "Dynamo Red");
    EXPECT_EQ (PixelOf (*first, 10, 9), redTape);
    EXPECT_EQ (first->label.findColour (juce::Label::textColourId), juce::Colours::white);

    // "Edit" opens the text editor.
    responder.PushMenuItem ("Edit");
    UiDriver::Click (module, { 40, 9 }, false, juce::ModifierKeys::rightButtonModifier);
    EXPECT_NE (first->label.getCurrentTextEditor(), nullptr);
    // Passing true discards what the editor holds, so closing it here does not commit a text.
    first->label.hideEditor (true);

    // "Remove All" is one step that brings every label back as it was.
    undo.clearUndoHistory();
    responder.PushMenuItem ("Remove All");
    UiDriver::Click (module, { 140, 69 }, false, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (module.labels.isEmpty());
    EXPECT_EQ (undo.getUndoDescription(), "Remove Labels");
    ASSERT_TRUE (undo.undo());
    ASSERT_EQ (module.labels.size(), 3);
    EXPECT_EQ (Find (module, numbers[0])->label.getText(), "One");
    EXPECT_EQ (Find (module, numbers[1])->style, "Tape White");
    EXPECT_EQ (Find (module, numbers[2])->getBounds(), juce::Rectangle<int> (100, 60, 90, 19));
    EXPECT_FALSE (undo.canUndo());

    // "Remove" takes one.
    responder.PushMenuItem ("Remove");
    UiDriver::Click (module, { 40, 39 }, false, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (Find (module, numbers[1]), nullptr);
    EXPECT_EQ (undo.getUndoDescription(), "Remove Label");
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (Find (module, numbers[1])->label.getText(), "Two");

    // A dismissed menu changes nothing.
    responder.PushResult (0);
    UiDriver::Click (module, { 40, 39 }, false, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (module.labels.size(), 3);
    EXPECT_FALSE (undo.canUndo());
    // A new step would have thrown away what can be redone, so the redo entry still being there
    // proves that the dismissed menu recorded nothing.
    EXPECT_EQ (undo.getRedoDescription(), "Remove Label");
}

TEST_F (ModuleNoteTapeTest, TheModuleStateKeepsItsLabels)
{
    auto* a = module.AddModuleNote ("Cutoff", { 10, 20 }, false, false);
    auto* b = module.AddModuleNote ({}, { 40, 60 }, false, false);
    module.AddModuleNote ("Resonance", { 200, 90 }, false, false)->SetStyle ("Tape Gray", false);
    a->setSize (120, 19);
    // A label created without text shows "Edit Me". Emptying it by hand checks that an empty text
    // is saved as empty and does not turn into the default again on loading.
    b->label.setText ({}, juce::dontSendNotification);

    juce::ValueTree state ("state");
    module.SaveToPresetTree (state);
    auto notes = state.getChildWithName ("Module_Notes");
    ASSERT_EQ (notes.getNumChildren(), 3);
    EXPECT_EQ (notes.getChild (0).getType().toString(), "note0");
    EXPECT_EQ (notes.getChild (2).getType().toString(), "note2");
    EXPECT_EQ (notes.getChild (0)["text"].toString(), "Cutoff");
    EXPECT_EQ (notes.getChild (0)["style"].toString(), "Dynamo Red");
    EXPECT_EQ (notes.getChild (0)["bounds"].toString(), "10 20 120 19");
    // The order of the properties is checked as well as their values: the text comes first and the
    // bounds third.
    EXPECT_EQ (notes.getChild (0).getPropertyName (0).toString(), "text");
    EXPECT_EQ (notes.getChild (0).getPropertyName (2).toString(), "bounds");
    EXPECT_TRUE ((bool) state["bVariationsAffectThisModule"]);

    PlainModule copy (&objects, 300, 120);
    copy.LoadFromPresetTree (state);
    ASSERT_EQ (copy.labels.size(), 3);

    for (int i = 0; i < 3; ++i)
    {
        TapeStuff original, loaded;
        module.labels[i]->FillTapeStuff (original);
        copy.labels[i]->FillTapeStuff (loaded);
        EXPECT_EQ (loaded.bounds, original.bounds);
        EXPECT_EQ (loaded.style, original.style);
        EXPECT_EQ (loaded.text, original.text);
        EXPECT_EQ (copy.labels[i]->getParentComponent(), &copy);
    }

    // Loading again replaces the labels instead of doubling them, keeping the numbers that label
    // undo steps find them by; a state without labels clears them.
    auto number = copy.labels[0]->tapeID;
    copy.labels[0]->SetStyle ("Tape Black", true);
    copy.LoadFromPresetTree (state);
    EXPECT_EQ (copy.labels.size(), 3);
    // The step recorded above finds its label by this number. If the reload gave out a new one,
    // the undo and redo below would find no label and "Tape Black" would not come back.
    EXPECT_EQ (copy.labels[0]->tapeID, number);
    EXPECT_EQ (copy.labels[0]->style, "Dynamo Red");
    ASSERT_TRUE (undo.undo());
    ASSERT_TRUE (undo.redo());
    EXPECT_EQ (copy.labels.size(), 3);
    EXPECT_EQ (Find (copy, number)->style, "Tape Black");
    // A module without labels writes no "Module_Notes" child at all, so loading has to read its
    // absence as "no labels" and not as "leave them unchanged".
    PlainModule bare (&objects, 100, 100);
    juce::ValueTree bareState ("state");
    bare.SaveToPresetTree (bareState);
    EXPECT_FALSE (bareState.getChildWithName ("Module_Notes").isValid());
    copy.LoadFromPresetTree (bareState);
    EXPECT_TRUE (copy.labels.isEmpty());

    // Missing or unknown properties take their defaults.
    juce::ValueTree sparse ("state"), sparseNotes ("Module_Notes"), odd ("whatever");
    // The child is read although its type is "whatever". Missing bounds give a label 40 wide in
    // the corner, not the 90 of a new one, and a missing text stays empty instead of becoming
    // "Edit Me".
    odd.setProperty ("style", "Neon", nullptr);
    sparseNotes.appendChild (odd, nullptr);
    sparse.appendChild (sparseNotes, nullptr);
    copy.LoadFromPresetTree (sparse);
    ASSERT_EQ (copy.labels.size(), 1);
    EXPECT_EQ (copy.labels[0]->getBounds(), juce::Rectangle<int> (0, 0, 40, 19));
    EXPECT_EQ (copy.labels[0]->style, "Dynamo Red");
    EXPECT_EQ (copy.labels[0]->label.getText(), "");

    // Variations carry neither labels nor the variations flag, and leave both alone.
    cabinet.snapshotManager.isSavingSnapshot = true;
    // The flag is set by hand around this one save and cleared straight after, because later saves
    // through the same cabinet would otherwise be treated as variations too.
    juce::ValueTree variation ("variation");
    module.SaveToPresetTree (variation);
    cabinet.snapshotManager.isSavingSnapshot = false;
    EXPECT_FALSE (variation.getChildWithName ("Module_Notes").isValid());
    EXPECT_FALSE (variation.hasProperty ("bVariationsAffectThisModule"));
    EXPECT_TRUE (variation.hasProperty ("bypassed"));

    cabinet.snapshotManager.isLoadingSnapshot = true;
    // The state holds three labels and now a false flag, while the copy has one label and a true
    // flag. That both stay as they were shows that loading a variation skips them.
    state.setProperty ("bVariationsAffectThisModule", false, nullptr);
    copy.LoadFromPresetTree (state);
    cabinet.snapshotManager.isLoadingSnapshot = false;
    EXPECT_EQ (copy.labels.size(), 1);
    EXPECT_TRUE (copy.bVariationsAffectThisModule);
}
