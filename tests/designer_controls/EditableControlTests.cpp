/*
 * Checks how an editable control keeps its property tree, the copy shown in the property grid, its
 * on-screen bounds, its listeners and the undo history in step. Most tests add controls through
 * the fixture, edit a key with Edit, then read both trees and the names of the undo steps. History
 * is often cleared after the setup, so that the names found belong to the edits under test.
 * Questions and messages go to a scripted responder, whose answer has to be queued before the edit
 * that asks. Closing a transaction between two edits keeps them apart as separate undo steps.
 */
#include "ControlTest.h"
#include "designer_controls/ControlFactory.h"
#include "components/KorvaleComponent.h"

using C = CEditableControl;

namespace
{
/** A control whose kind offers text and image overlays and the background layer. */
struct OverlayControl : public juce::Component, public CEditableControl
{
    // juce::Component is the first base, so it is already built when its pointer is handed to
    // CEditableControl. Swapping the bases would pass a component that does not exist yet.
    explicit OverlayControl (CGlobalsServer* server) : CEditableControl (this, server, kControlTypeKnob)
    {
        setBounds (0, 0, 30, 30);
    }

    bool CanHaveTextOverlays() const override { return true; }
    bool CanHaveImageOverlays() const override { return true; }
};

// Writes each callback down as text with its value, such as "width 120", in order of arrival.
// Tests can then look for one exact call or search the whole list for a kind of call.
struct ControlEvents : public CEditableControl::Listener
{
    void OnPropertyChanged (CEditableControl*, const juce::String& what) override { calls.add ("property " + what); }
    void OnLeftPositionChanged (CEditableControl*, int x) override { calls.add ("left " + juce::String (x)); }
    void OnWidthChanged (CEditableControl*, int w) override { calls.add ("width " + juce::String (w)); }

    juce::StringArray calls;
};
} // namespace

// The position in the table is part of the check: row i has to be property i of the tree. A
// property inserted or moved among these shifts the rows after it, so the table must change along
// with the order in which the properties are written.
TEST_F (ControlTest, NewControlWritesTheBasePropertiesInOrder)
{
    auto* knob = Add (kControlTypeKnob);
    ASSERT_NE (knob, nullptr);
    auto& tree = knob->controlTree;

    struct Row
    {
        const char* key;
        // A void value means that just the key and its position are checked. The UUID row uses
        // this because its text differs for each control.
        juce::var value;
    };

    const Row rows[] = {
        { "Control Type", 1 },
        { "CEditableControl.name", "knob1" },
        { "display name", "knob1" },
        { "variable name", "knob1" },
        { "UUID", {} },
        { "skin", "5b03a1dcf89f4f9dad05f22ff125ff00" }, // the knob's default skin
        { "minValue", 0.0 },
        { "maxValue", 1.0 },
        { "defaultValue", 0.5 },
        { "minValueString", "0.0" },
        { "maxValueString", "1.0" },
        { "defaultValueString", "0.5" },
        { "canBeAutomated", true },
        { "lockPosition", false },
        { "lockSize", false },
        { "lock aspect ratio", true },
        { "notes", "" },
        { "hasOverlays", false },
        { "overlay", "" },
        { "overlayFileName", "" },
        { "Z-Order", -1 },
        { "tooltip units", "" },
        { "hasTextOverlay", false },
        { "textOverlayText", "" },
        { "textOverlayTypeface", "<Sans-Serif>" },
        { "textOverlayFontHeight", 14 },
        { "textOverlayBold", false },
        { "textOverlayItalics", false },
        { "textOverlayTextColor", "ff000000" },
        { "textOverlayHorizontalJustification", 1 },
        { "textOverlayVerticalJustification", 1 },
        { "textOverlayRectLeft", 0 },
        { "textOverlayRectTop", 0 },
        { "textOverlayRectWidth", 0 },
        { "textOverlayRectHeight", 0 },
        { "textOverlayHasCustomRect", false },
        { "preserveAspectRatioInImageOverlayRect", true },
        { "CEditableControl.IsBackgroundObject", false },
        { "CEditableControl.WantsMouseNotifications", false },
        { "CEditableControl::IsHighResolution", false },
    };

    for (int i = 0; i < (int) std::size (rows); ++i)
    {
        // Asserting on the name stops at the first misplaced key, since all later rows would be
        // compared with the wrong property.
        ASSERT_EQ (tree.getPropertyName (i).toString(), juce::String (rows[i].key)) << i;

        if (! rows[i].value.isVoid())
        {
            EXPECT_TRUE (tree.getProperty (rows[i].key) == rows[i].value) << rows[i].key;
            // juce::var compares loosely across types, so the number 1 equals the text "1" and
            // true equals 1. The two type checks catch a value stored as the wrong kind, which the
            // comparison above would let through.
            EXPECT_EQ (tree.getProperty (rows[i].key).isString(), rows[i].value.isString()) << rows[i].key;
            EXPECT_EQ (tree.getProperty (rows[i].key).isBool(), rows[i].value.isBool()) << rows[i].key;
        }
    }

    // Parsing the id and printing it again gives the same text only if it is already 32 lower-case
    // hex digits without dashes. An empty text would come back as zeros and fail.
    EXPECT_TRUE (juce::Uuid (tree.getProperty ("UUID").toString()).toString() == tree.getProperty ("UUID").toString());
    // Reading a missing key gives a void value that converts to an empty text, so absence has to
    // be tested with hasProperty.
    EXPECT_FALSE (tree.hasProperty ("tooltip"));
    EXPECT_FALSE (tree.hasProperty ("value"));
    EXPECT_FALSE (tree.hasProperty ("overlayName"));
    EXPECT_EQ (tree.getNumChildren(), 1);
    EXPECT_TRUE (tree.getChild (0).hasType ("linked controls"));

    auto& grid = knob->propertyPanelTree;
    EXPECT_EQ (grid.getProperty ("function").toString(), "properties panel");
    // The grid has the control's properties and one more, which matches the "function" mark
    // checked above.
    EXPECT_EQ (grid.getNumProperties(), tree.getNumProperties() + 1);
    EXPECT_TRUE (grid.getChildWithName ("linked controls").isValid());
}

// New controls start from the same properties, yet each owns its own tree.
TEST_F (ControlTest, NewControlsStartAlikeButShareNoTree)
{
    auto* first = Add (kControlTypeKnob);
    ASSERT_NE (first, nullptr);
    // The first control is changed before the second is created. ValueTree is a shared handle, so
    // if both started from one tree without createCopy, these writes would show up in the second
    // control.
    first->controlTree.setProperty (C::notes, "first only", nullptr);
    first->controlTree.setProperty (C::lockSize, true, nullptr);
    first->linkedControlsTree.appendChild (juce::ValueTree ("link"), nullptr);

    auto* second = Add (kControlTypeKnob);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->controlTree[C::notes].toString(), "");
    EXPECT_FALSE ((bool) second->controlTree[C::lockSize]);
    EXPECT_EQ (second->linkedControlsTree.getNumChildren(), 0);
    EXPECT_NE (second->controlTree[C::UUID].toString(), first->controlTree[C::UUID].toString());
    EXPECT_EQ (second->controlTree.getNumProperties(), first->controlTree.getNumProperties());
}

// Loads a tree that has few properties and keeps its name under the plain key "name". The stored
// values must survive, the name must move to the present key, and missing properties must be
// filled in.
TEST_F (ControlTest, SavedTreesOfOlderVersionsLoadWithTheirDefaults)
{
    juce::ValueTree saved ("control");
    saved.setProperty ("Control Type", 1, nullptr);
    saved.setProperty ("name", "Old Knob", nullptr);
    saved.setProperty ("minValue", 0.25, nullptr);
    saved.setProperty ("maxValue", 2, nullptr);
    saved.setProperty ("left", 12, nullptr);
    saved.setProperty ("top", 34, nullptr);
    saved.setProperty ("width", 40, nullptr);
    saved.setProperty ("height", 50, nullptr);
    saved.setProperty ("custom key", "kept", nullptr);

    auto* knob = module->AddControl (kControlTypeKnob, {}, false, &saved, false, false, false);
    ASSERT_NE (knob, nullptr);
    auto& tree = knob->controlTree;

    EXPECT_EQ (tree["CEditableControl.name"].toString(), "Old Knob");
    EXPECT_EQ (tree["display name"].toString(), "Old Knob");
    // The range texts are built from the stored numbers with two decimals, so 2 becomes "2.00". No
    // default value was stored, which gives "0.00" here and not the 0.5 of a new control.
    EXPECT_EQ (tree["minValueString"].toString(), "0.25");
    EXPECT_EQ (tree["maxValueString"].toString(), "2.00");
    EXPECT_EQ (tree["defaultValueString"].toString(), "0.00");
    EXPECT_FALSE ((bool) tree["CEditableControl.WantsMouseNotifications"]);
    EXPECT_TRUE ((bool) tree["lock aspect ratio"]);
    EXPECT_EQ (tree["custom key"].toString(), "kept");
    EXPECT_FALSE (tree.hasProperty ("function"));
    EXPECT_EQ (knob->component->getBounds(), juce::Rectangle<int> (12, 34, 40, 50));

    auto links = 0;

    // Iterating a ValueTree visits its children. The saved tree had no "linked controls" child, so
    // loading must add exactly one and not a second beside it.
    for (auto child : tree)
        links += child.hasType ("linked controls") ? 1 : 0;

    EXPECT_EQ (links, 1);
    EXPECT_EQ (knob->linkedControlsTree.getNumProperties(), 0);
}

TEST_F (ControlTest, LoadingTheSameTreeTwiceGivesTheSecondCopyANewId)
{
    auto* first = Add (kControlTypeKnob);
    // The copy still carries the first control's UUID, so loading it while that control exists
    // would give two controls the same id.
    auto saved = first->controlTree.createCopy();
    auto* second = module->AddControl (kControlTypeKnob, {}, false, &saved, false, false, false);

    EXPECT_NE (first->GetUUID(), second->GetUUID());
    // The id must be replaced and not just cleared, as a null id would also differ from the first
    // one.
    EXPECT_FALSE (second->GetUUID().isNull());
}

// One width edit changes the width, the height, the bounds and the grid, and a single undo has to
// bring all of them back.
TEST_F (ControlTest, GridEditIsOneNamedUndoStepThatUndoMirrorsBack)
{
    auto* knob = Add (kControlTypeKnob, 20, 30);
    ControlEvents events;
    knob->AddListener (&events);
    hub.undoManager.clearUndoHistory();

    // The knob starts with its aspect ratio locked, so the height follows from the width: 120 /
    // 1.5 = 80.
    knob->aspectRatio = 1.5;
    Edit (knob, C::idWidth, 120);

    EXPECT_EQ ((int) knob->controlTree["width"], 120);
    EXPECT_EQ ((int) knob->controlTree["height"], 80);
    EXPECT_EQ (knob->component->getBounds(), juce::Rectangle<int> (20, 30, 120, 80));
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("Resize knob1"));
    EXPECT_TRUE (events.calls.contains ("width 120"));
    // Whatever the edit disables on the way has to be balanced by its end, or the count would stay
    // above zero.
    EXPECT_EQ (hub.codeUpdateDisableCount, 0);

    events.calls.clear();
    ASSERT_TRUE (hub.Undo());

    EXPECT_EQ ((int) knob->controlTree["width"], 61);
    // Undo works on the control's tree, so the grid values and the bounds have to be brought along
    // from there. 61 by 61 is the size the knob had when it was added.
    EXPECT_EQ ((int) knob->propertyPanelTree["width"], 61);
    EXPECT_EQ ((int) knob->propertyPanelTree["height"], 61);
    EXPECT_EQ (knob->component->getBounds(), juce::Rectangle<int> (20, 30, 61, 61));
    EXPECT_TRUE (events.calls.contains ("width 61"));
    EXPECT_EQ (hub.GetUndoNames().size(), 0);
    // The listener is a local object that ends with the test body while the knob lives on, so it
    // must be removed first.
    knob->RemoveListener (&events);
}

TEST_F (ControlTest, SizeEditsFollowTheAspectRatioOnlyWhileLocked)
{
    struct Case
    {
        bool locked;
        double ratio;
        const char* key;
        int value, expectWidth, expectHeight;
    };

    // Ratio is width over height. Unlocked, the height stays at the initial 61. Locked at 0.7,
    // width 10 gives 10 / 0.7 = 14.29, stored as 14, and height 10 gives 10 * 0.7 = 7.
    const Case cases[] = {
        { false, 1.5, "width", 120, 120, 61 },
        { true, 0.7, "width", 10, 10, 14 },
        { true, 0.7, "height", 10, 7, 10 },
    };

    for (auto& c : cases)
    {
        auto* knob = Add (kControlTypeKnob);
        Edit (knob, C::lockAspectRatio, c.locked);
        // The ratio is written after the lock edit, so it is the last value set before the size
        // edit that uses it.
        knob->aspectRatio = c.ratio;
        Edit (knob, c.key, c.value);
        EXPECT_EQ ((int) knob->controlTree["width"], c.expectWidth) << c.key;
        EXPECT_EQ ((int) knob->controlTree["height"], c.expectHeight) << c.key;
    }
}

// The position applies to the whole selection and the notes do not. Three controls moved by one
// edit share one step with a plural name.
TEST_F (ControlTest, EditOfTheSelectionIsOneStepAndReachesOnlyWhatAppliesToAll)
{
    auto* a = Add (kControlTypeKnob);
    auto* b = Add (kControlTypeKnob);
    auto* c = Add (kControlTypeSlider);
    module->SelectControl (a, false);
    module->SelectControl (b, true);
    module->SelectControl (c, true);
    hub.undoManager.clearUndoHistory();

    Edit (a, C::idLeft, 50);

    for (auto* control : { a, b, c })
        EXPECT_EQ ((int) control->controlTree["left"], 50);

    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("Move controls"));

    // Without this the notes edit could join the move, and the two undo calls below would no
    // longer match the two edits.
    hub.CloseTransaction();
    Edit (a, C::notes, "only here");
    EXPECT_EQ (b->controlTree["notes"].toString(), "");

    ASSERT_TRUE (hub.Undo());
    ASSERT_TRUE (hub.Undo());

    for (auto* control : { a, b, c })
    {
        EXPECT_EQ ((int) control->controlTree["left"], 10);
        EXPECT_EQ (control->component->getX(), 10);
    }
}

// A name already used by another control or by the module is refused: both trees keep the old
// name, one message appears and no undo step is left.
TEST_F (ControlTest, NameClashIsRefusedWithTheMessage)
{
    auto* a = Add (kControlTypeKnob);
    auto* b = Add (kControlTypeKnob);
    hub.undoManager.clearUndoHistory();

    Edit (b, C::idControlName, "knob1");

    EXPECT_EQ (b->controlTree["CEditableControl.name"].toString(), "knob2");
    EXPECT_EQ (b->propertyPanelTree["CEditableControl.name"].toString(), "knob2");
    ASSERT_EQ (responder.GetNumRequests(), 1);
    EXPECT_EQ (responder.GetLastRequest().title, "unique control name title");
    EXPECT_EQ (responder.GetLastRequest().message, "knob1 is taken");
    EXPECT_EQ (hub.GetUndoNames().size(), 0);

    // A control's own present name is no clash, so the number of messages stays at one.
    Edit (a, C::idControlName, "knob1");
    EXPECT_EQ (responder.GetNumRequests(), 1);

    Edit (a, C::idControlName, module->moduleTree["CEditableModule.name"]);
    EXPECT_EQ (responder.GetNumRequests(), 2);

    Edit (a, C::idControlName, "Volume");
    // The list holds just this rename, which also shows that the refused edits and the unchanged
    // name recorded nothing.
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("Rename to Volume"));
}

TEST_F (ControlTest, LockedPositionAsksBeforeItMoves)
{
    auto* knob = Add (kControlTypeKnob);
    Edit (knob, C::lockPosition, true);
    hub.undoManager.clearUndoHistory();

    // The answer is queued before the edit because the question is asked while Edit runs. After
    // "no" the grid must also go back to 10, since the typed 40 was never applied.
    responder.PushButton ("no");
    Edit (knob, C::idLeft, 40);
    EXPECT_EQ ((int) knob->controlTree["left"], 10);
    EXPECT_EQ ((int) knob->propertyPanelTree["left"], 10);
    EXPECT_EQ (hub.GetUndoNames().size(), 0);

    responder.PushButton ("yes");
    Edit (knob, C::idLeft, 40);
    EXPECT_EQ ((int) knob->controlTree["left"], 40);
    EXPECT_FALSE ((bool) knob->controlTree["lockPosition"]);
    // Names are listed newest first: the lock is released in a step of its own, and the move
    // follows it.
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ({ "Move knob1", "control.unlockPosition.1" }));
}

// A single leading minus and surrounding spaces are accepted, and an accepted text is stored as
// typed, so " 7 " keeps its spaces. A refused text leaves the previous "5" in place and brings one
// message.
TEST_F (ControlTest, OverlayRectPositionAcceptsOnlyWholeNumbers)
{
    OverlayControl control (&hub);
    const std::pair<const char*, bool> cases[] = { { "12", true },  { "-12", true },  { " 7 ", true },
                                                   { "", false },   { "-", false },   { "--3", false },
                                                   { "3-", false }, { "1-2", false }, { "a1", false } };

    for (auto& [text, accepted] : cases)
    {
        // Clearing the responder makes the request count belong to this case alone.
        responder.Clear();
        Edit (&control, C::overlayRectLeft, "5");
        Edit (&control, C::overlayRectLeft, text);
        EXPECT_EQ (control.controlTree["textOverlayRectLeft"].toString(), accepted ? juce::String (text) : "5") << text;
        EXPECT_EQ (responder.GetNumRequests(), accepted ? 0 : 1) << text;
    }
}

TEST_F (ControlTest, TextAndImageOverlaysExcludeEachOtherInOneStep)
{
    OverlayControl control (&hub);
    Edit (&control, C::hasImageOverlay, true);
    // Closes the step of the image overlay, so the undo below takes back the text overlay edit and
    // nothing before it.
    hub.CloseTransaction();

    Edit (&control, C::hasTextOverlay, true);
    EXPECT_TRUE ((bool) control.controlTree["hasTextOverlay"]);
    EXPECT_FALSE ((bool) control.controlTree["hasOverlays"]);
    EXPECT_FALSE ((bool) control.propertyPanelTree["hasOverlays"]);

    // A single undo restores both flags, so switching one overlay on and the other off has to
    // share one transaction.
    ASSERT_TRUE (hub.Undo());
    EXPECT_FALSE ((bool) control.controlTree["hasTextOverlay"]);
    EXPECT_TRUE ((bool) control.controlTree["hasOverlays"]);
    EXPECT_TRUE ((bool) control.propertyPanelTree["hasOverlays"]);
}

// While the dialog is open each colour shows in the grid, and closing it stores the final one. The
// undo must lead back to the black it was opened with, not to the last colour tried, blue.
TEST_F (ControlTest, ColourDialogLeavesOneStepFromTheOpeningColour)
{
    OverlayControl control (&hub);
    auto row = control.textColourRowId;
    control.OnColorDialogOpen (row, juce::Colours::black);

    for (auto colour : { juce::Colours::green, juce::Colours::blue })
    {
        control.OnColorUpdate (row, colour);
        EXPECT_EQ (control.propertyPanelTree["textOverlayTextColor"].toString(), colour.toString());
    }

    control.OnColorDialogClose (row, juce::Colours::red);
    EXPECT_EQ (control.controlTree["textOverlayTextColor"].toString(), "ffff0000");
    EXPECT_EQ (hub.GetUndoNames().size(), 1);

    ASSERT_TRUE (hub.Undo());
    EXPECT_EQ (control.controlTree["textOverlayTextColor"].toString(), "ff000000");
}

TEST_F (ControlTest, RangeTextsAreMadeConsistent)
{
    struct Case
    {
        const char *min, *max, *def, *expectMin, *expectMax, *expectDefault;
    };

    // First row: 5 and 1 are swapped, and 9 lies outside 1 to 5, so the default becomes the
    // middle, 3. Second row: a minimum that is no number ends up at the maximum, and so does the
    // empty default. Values that were adjusted come back with two decimals, while texts that
    // already fit, such as "0" or "2", stay as written.
    const Case cases[] = { { "5", "1", "9", "1.00", "5.00", "3.00" },
                           { "abc", "2", "", "2.00", "2", "2.00" },
                           { "0", "1", "0.25", "0", "1", "0.25" } };
    auto* knob = Add (kControlTypeKnob);

    for (auto& c : cases)
    {
        // The texts are written straight to the tree without an undo manager, so this tests the
        // range check alone and not the path through a grid edit.
        knob->controlTree.setProperty (C::minValueString, c.min, nullptr);
        knob->controlTree.setProperty (C::maxValueString, c.max, nullptr);
        knob->controlTree.setProperty (C::defaultValueString, c.def, nullptr);
        juce::String lo, hi, d;
        knob->ValidateMinMaxDefaultValues (lo, hi, d);
        EXPECT_EQ (lo, c.expectMin);
        EXPECT_EQ (hi, c.expectMax);
        EXPECT_EQ (d, c.expectDefault);
    }
}

TEST_F (ControlTest, TooltipAndTextChecks)
{
    auto* knob = Add (kControlTypeKnob);
    knob->component->setBounds (10, 20, 30, 40);
    // The tooltip shows two corners and not a size: 10 + 30 = 40 and 20 + 40 = 60.
    EXPECT_EQ (knob->ComposeTooltip(), "knob1\n(10, 20 - 40, 60)");
    knob->controlTree.setProperty (C::tooltip, "Turn me", nullptr);
    // In preview mode the tooltip is the stored text alone, without the name and the bounds.
    knob->SetPreviewMode (true);
    EXPECT_EQ (knob->ComposeTooltip(), "Turn me");

    // This second knob takes the variable name "knob2", which a case below needs as a clash.
    Add (kControlTypeKnob);
    struct Case
    {
        const char* key;
        const char* text;
        bool accepted;
        const char* title;
    };

    // A position may be zero but not negative, while a size must be above zero. A refused number
    // leaves the title empty, and a refused variable name gives a title that tells a malformed
    // name from one that is taken, be it by a control or by the module.
    const Case cases[] = { { "left", " 0 ", true, "" },
                           { "left", "-1", false, "" },
                           { "width", "0", false, "" },
                           { "height", "12", true, "" },
                           { "variable name", "1abc", false, "invalid variable name title" },
                           { "variable name", "knob2", false, "unique variable name title" },
                           { "variable name", "MyModule", false, "unique variable name title" },
                           { "variable name", "gain", true, "" } };

    for (auto& c : cases)
    {
        // Fresh strings for each case, so a title left by an earlier refusal cannot be mistaken
        // for this one's.
        juce::String body, title;
        EXPECT_EQ (knob->ValidateInput (c.key, c.text, {}, body, title), c.accepted) << c.key << " " << c.text;
        EXPECT_EQ (title, c.title);
    }
}

TEST_F (ControlTest, SuspendedUndoWritesWithoutStepsQuestionsOrMessages)
{
    auto* a = Add (kControlTypeKnob);
    auto* b = Add (kControlTypeKnob);
    Edit (b, C::lockPosition, true);
    hub.undoManager.clearUndoHistory();

    {
        // The suspension lasts as long as this object, hence the inner block and the named
        // variable; an unnamed temporary would end on the same line.
        const ScopedUndoSuspension quiet (&hub, true);

        Edit (b, C::idLeft, 33);
        EXPECT_EQ ((int) b->controlTree["left"], 33);
        // The locked control moves without a question and stays locked, unlike the "yes" answer,
        // which releases the lock.
        EXPECT_TRUE ((bool) b->controlTree["lockPosition"]);

        Edit (b, C::idControlName, "knob1");
        // Suspension silences the message but does not lift the rule: a taken name is still
        // refused.
        EXPECT_EQ (b->controlTree["CEditableControl.name"].toString(), "knob2");

        Edit (a, C::notes, "quiet");
        EXPECT_EQ (a->controlTree["notes"].toString(), "quiet");
    }

    EXPECT_EQ (responder.GetNumRequests(), 0);
    EXPECT_EQ (hub.GetUndoNames().size(), 0);
}

TEST_F (ControlTest, SkinChoiceIsOneStepAndReachesTheListeners)
{
    struct SkinEvents : public CEditableControl::Listener
    {
        void OnSkinChanged (CEditableControl*, const juce::String& id) override { ids.add (id); }
        juce::StringArray ids;
    };

    auto* knob = Add (kControlTypeKnob);
    auto* slider = Add (kControlTypeSlider);
    EXPECT_TRUE (knob->HasSkins());
    SkinEvents events;
    knob->AddListener (&events);
    hub.undoManager.clearUndoHistory();

    juce::Uuid skinId;
    Edit (knob, C::skin, skinId.toString());
    EXPECT_EQ (knob->controlTree["skin"].toString(), skinId.toString());
    EXPECT_EQ (knob->skinUuid, skinId);
    EXPECT_EQ (events.ids, juce::StringArray (skinId.toString()));
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("control.skin.1"));

    // A skin is no common key: a selected control of another kind keeps its own.
    module->SelectControl (knob, false);
    module->SelectControl (slider, true);
    // Separates the slider's skin from the knob's, so that the two undo calls below take them back
    // one at a time, the slider's first.
    hub.CloseTransaction();
    Edit (slider, C::skin, juce::Uuid().toString());
    EXPECT_EQ (knob->controlTree["skin"].toString(), skinId.toString());

    ASSERT_TRUE (hub.Undo());
    ASSERT_TRUE (hub.Undo());
    EXPECT_EQ (knob->controlTree["skin"].toString(), "5b03a1dcf89f4f9dad05f22ff125ff00");
    EXPECT_EQ (knob->propertyPanelTree["skin"].toString(), "5b03a1dcf89f4f9dad05f22ff125ff00");
    // The local listener ends before the knob does, so it has to be taken off here.
    knob->RemoveListener (&events);
}

TEST_F (ControlTest, SkinInitializationLoadsTheDefaultSkinAndTakesItsSize)
{
    struct SkinnedControl : public juce::Component, public KorvaleComponent, public CEditableControl
    {
        SkinnedControl (CGlobalsServer* server, const juce::String& skinText)
            : KorvaleComponent (nullptr, this), CEditableControl (this, server, kControlTypeKnob),
              defaultSkin (skinText)
        {
        }

        // A virtual call made while the bases are being built would not reach this override, and
        // defaultSkin is built after them. The tests therefore call DoSkinInitialization
        // themselves once the object is complete.
        juce::String GetDefaultSkinID() const override { return defaultSkin; }

        juce::String defaultSkin;
    };

    juce::Uuid skinID;
    auto file = home.GetFolder().getChildFile ("Plain.skin");
    ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<skin ID=\"" + skinID.toString() +
                                       "\" Name=\"Plain\" type=\"knob\" defaultSize=\"40,20\"><Sections/></skin>\n"));
    SkinObj stored;
    // The skin has to be loaded before a control looks for its id, and it stays loaded through
    // both blocks until UnloadSkin at the end.
    ASSERT_TRUE (stored.LoadSkin (file.getFullPathName(), juce::Uuid::null()));

    {
        SkinnedControl skinned (&hub, skinID.toString());
        // The 31 by 31 passed in is a fallback. The skin is found, so its defaultSize of "40,20"
        // wins.
        skinned.DoSkinInitialization (31, 31, false);
        EXPECT_EQ (skinned.skinUuid, skinID);
        EXPECT_EQ (skinned.controlTree[C::skin].toString(), skinID.toString());
        EXPECT_EQ ((int) skinned.controlTree[C::idWidth], 40);
        EXPECT_EQ ((int) skinned.controlTree[C::idHeight], 20);
        skinned.Destroy();
    }

    {
        // No stored skin has the default id: the fallback size, no remembered skin.
        SkinnedControl plain (&hub, "DEFAULT");
        // Width and height differ here so that a mix-up of the two would show.
        plain.DoSkinInitialization (31, 33, false);
        EXPECT_TRUE (plain.skinUuid.isNull());
        EXPECT_EQ ((int) plain.controlTree[C::idWidth], 31);
        EXPECT_EQ ((int) plain.controlTree[C::idHeight], 33);
    }

    stored.UnloadSkin();
}

TEST_F (ControlTest, SetDimensionsDropsASizeBelowTheMinimumWholeAndKeepsTheCorner)
{
    auto* canvas = Add (kControlTypeCanvas, 0, 0);
    hub.undoManager.clearUndoHistory();
    auto* undo = &hub.undoManager;

    struct Resize
    {
        int width, height;
        bool check;
        int expectedWidth, expectedHeight;
    };

    // The rows build on each other: the first must leave the canvas at the 50 by 50 it was created
    // with, and the last turns the check off, so 3 is accepted although it is below the minimum of
    // 4.
    const Resize resizes[] = {
        { 3, 100, true, 50, 50 }, // the valid height is not applied either
        { 4, 4, true, 4, 4 },     // the minimum itself is accepted
        { 3, 100, false, 3, 100 },
    };

    for (auto& r : resizes)
    {
        SCOPED_TRACE (juce::String (r.width) + " by " + juce::String (r.height));
        // Gives each resize a step of its own, which the count and the undo after the loop depend
        // on.
        hub.CloseTransaction();
        canvas->SetDimensions (r.width, r.height, undo, r.check);
        EXPECT_EQ ((int) canvas->controlTree[C::idWidth], r.expectedWidth);
        EXPECT_EQ ((int) canvas->controlTree[C::idHeight], r.expectedHeight);
        EXPECT_EQ (canvas->component->getBounds(), juce::Rectangle<int> (0, 0, r.expectedWidth, r.expectedHeight));
    }

    // Three resizes leave two steps because the refused one records nothing. Undoing the last, 3
    // by 100, returns to 4 by 4.
    EXPECT_EQ (hub.GetUndoNames().size(), 2);
    ASSERT_TRUE (hub.undoManager.undo());
    EXPECT_EQ ((int) canvas->controlTree[C::idWidth], 4);
    EXPECT_EQ ((int) canvas->controlTree[C::idHeight], 4);

    // The present size records nothing and tells no listener of a new width or height.
    ControlEvents events;
    canvas->AddListener (&events);
    hub.CloseTransaction();
    // Read after the transaction is closed and compared after the call, so a single recorded
    // action would raise the number.
    auto steps = hub.undoManager.getNumActionsInCurrentTransaction();
    canvas->SetDimensions (4, 4, undo, true);
    EXPECT_EQ (hub.undoManager.getNumActionsInCurrentTransaction(), steps);
    // The calls are joined because StringArray::contains matches whole entries, and the recorded
    // ones carry a value, as in "width 4".
    EXPECT_FALSE (events.calls.joinIntoString (",").contains ("width"));
    canvas->RemoveListener (&events);

    // A kind without its own code leaves the source untouched and answers the index it was given.
    auto* jack = Add (kControlTypeInputAudioJack, 60, 60);
    EXPECT_EQ (jack->AddCustomInitializationCodeToEditor (nullptr, 7), 7);
}
