// The built-in performance panel with its shipped Java class in a cabinet manager made with its
// built-in cabinets: its performance controls, renaming with undo, the queries and its saved state.
#include "support/PerformPanelFixture.h"
#include "components/KorvaleButton.h"
#include "mapping/SnapshotManager.h"
#include "modules/IOModule.h"

namespace
{
// Counts from 1, as the panel's default names do: "Knob" and 9 give "Knob 1" to "Knob 9".
juce::StringArray Numbered (const juce::String& prefix, int count)
{
    juce::StringArray names;
    for (int i = 1; i <= count; ++i)
        names.add (prefix + " " + juce::String (i));
    return names;
}
} // namespace

TEST_F (PerformPanelTest, TheSecondBuiltInCabinetHoldsThePanelWithItsKnobsFirstThenItsButtons)
{
    // The first cabinet holds the input and output module and the second the panel; neither has to
    // be added by the test.
    ASSERT_EQ (rack->GetNumCabinets(), 2);
    EXPECT_EQ (rack->GetCabinetAt (0)->GetModuleAt (0), rack->ioModule.get());
    auto* cabinet = rack->GetCabinetAt (1);
    EXPECT_EQ (cabinet->GetModuleAt (0), panel);
    EXPECT_FALSE (cabinet->bRemovable);
    EXPECT_FALSE (cabinet->bModulesMovable);
    // The ID is a constant of the class, whereas an ordinary module gets a new one for each
    // instance.
    EXPECT_EQ (panel->moduleID, juce::Uuid (PerformPanelModule::moduleIdText));
    EXPECT_EQ (panel->getHeight(), 89);
    EXPECT_EQ (panel->getMinWidth(), 921);
    EXPECT_FALSE (panel->CanBeDeletedByUser());
    EXPECT_FALSE (panel->CanBeMoved());
    EXPECT_FALSE (panel->ShouldDoUndoRedoForControls());
    EXPECT_TRUE (panel->ControllerMappingsSavedWithAppPreferences (nullptr));

    // Nine knobs take the indices 0 to 8 and four buttons 9 to 12. Lookups and label names further
    // down rely on this order.
    ASSERT_EQ (panel->GetNumParameters(), 13);
    EXPECT_EQ (panel->ListOfControlNames (PerformPanelModule::kKnobs), Numbered ("Knob", 9));
    EXPECT_EQ (panel->ListOfControlNames (PerformPanelModule::kButtons), Numbered ("Button", 4));
    auto all = Numbered ("Knob", 9);
    all.addArray (Numbered ("Button", 4));
    EXPECT_EQ (panel->ListOfFriendlyControlNames (PerformPanelModule::kAll), all);
    EXPECT_TRUE (panel->ListOfFriendlyControlNames (PerformPanelModule::kNone).isEmpty());

    // Each performance control has its own label, grey while it shows its default name.
    for (int i = 0; i < 13; ++i)
    {
        // Parameter counts from 0 while the control names count from 1, so index 0 is "Knob 1".
        auto& parameter = Parameter (i);
        EXPECT_EQ (parameter.displayName, parameter.defaultName);
        ASSERT_NE (parameter.label, nullptr);
        EXPECT_EQ (parameter.label->getText(), parameter.defaultName);
        EXPECT_EQ (parameter.label->findColour (juce::Label::textColourId), juce::Colours::grey);
        EXPECT_EQ (panel->GetDefaultNameFromKorvaleComponent (parameter.control.get()), parameter.defaultName);
    }

    // Index 2 is the third knob. Index 10 is past the nine knobs, 10 - 9 = 1, which is the second
    // button.
    EXPECT_EQ (Parameter (2).label, &Label ("knobText3"));
    EXPECT_EQ (Parameter (10).label, &Label ("buttonText2"));
    EXPECT_TRUE (panel->HasDefaultName ("Knob 3"));
    // A name that belongs to no control gives false, the same answer as for a renamed control.
    EXPECT_FALSE (panel->HasDefaultName ("Knob 10"));
}

TEST_F (PerformPanelTest, QueriesFindPerformanceControlsByExactNameAndCountThemByKind)
{
    auto* button2 = Control (*panel, "Button 2");
    auto* knob4 = Control (*panel, "Knob 4");

    // With sameKind the index counts only controls of the same kind, so "Button 2" is 1; without
    // it the nine knobs come first and it is 9 + 1 = 10. A knob has the same index both ways. A
    // label or a null pointer gives -1.
    const struct
    {
        KorvaleComponent* control;
        bool sameKind;
        int index;
    } cases[] = { { button2, true, 1 },
                  { button2, false, 10 },
                  { knob4, true, 3 },
                  { knob4, false, 3 },
                  { Control (*panel, "knobText4"), true, -1 },
                  { nullptr, false, -1 } };

    for (auto& c : cases)
        EXPECT_EQ (panel->GetControlIndex (c.control, c.sameKind), c.index) << c.sameKind;

    EXPECT_EQ (panel->ParamIndexByControlName ("Knob 3"), 2);
    EXPECT_EQ (panel->ParamIndexByControlName ("Button 1"), 9);
    // The match is exact: a different case or a trailing space already fails.
    EXPECT_EQ (panel->ParamIndexByControlName ("knob 3"), -1);
    EXPECT_EQ (panel->ParamIndexByControlName ("Knob 3 "), -1);
    EXPECT_EQ (panel->GetDefaultNameFromKorvaleComponent (nullptr), "");

    // Lookups that find nothing change nothing.
    panel->UpdatePerformControlName ("Knob 99", "X", true, true);
    panel->ClearControl ("Knob 99");
    panel->SetControlValue ("Knob 99", 0.5);
    // An unknown name must not leave an empty undo step behind either.
    EXPECT_FALSE (rack->undoManager.canUndo());
}

TEST_F (PerformPanelTest, EditingALabelRenamesItsControlAsOneUndoableStep)
{
    auto& undo = rack->undoManager;
    // Leaves the rename as the only entry, so the list of descriptions can be compared as a whole.
    undo.clearUndoHistory();
    auto* knob3 = Control (*panel, "Knob 3");
    auto& label = Label ("knobText3");

    EditLabel ("knobText3", "Cutoff");
    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray ("Edit Performance Control Name"));
    EXPECT_EQ (label.getText(), "Cutoff");
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colours::white);
    EXPECT_EQ (Parameter (2).displayName, "Cutoff");
    // The two display names differ: the parameter holds just the new text, while the control keeps
    // its default name and adds the new one in brackets.
    EXPECT_EQ (knob3->displayName, "Knob 3 (Cutoff)");
    EXPECT_EQ (panel->ListOfFriendlyControlNames (PerformPanelModule::kKnobs)[2], "Cutoff");
    EXPECT_FALSE (panel->HasDefaultName ("Knob 3"));

    // One undo must bring back the text, the colour and the control's name together, since all
    // three show the same state.
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (label.getText(), "Knob 3");
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colours::grey);
    EXPECT_EQ (knob3->displayName, "Knob 3");
    EXPECT_TRUE (panel->HasDefaultName ("Knob 3"));

    ASSERT_TRUE (undo.redo());
    EXPECT_EQ (label.getText(), "Cutoff");
    EXPECT_EQ (knob3->displayName, "Knob 3 (Cutoff)");

    // The same text again records nothing; an empty name leaves empty brackets.
    undo.clearUndoHistory();
    EditLabel ("knobText3", "Cutoff");
    // Setting the text a label already has must not count as an edit, or leaving the editor
    // unchanged would fill the history.
    EXPECT_FALSE (undo.canUndo());
    EditLabel ("knobText3", "");
    EXPECT_EQ (label.getText(), "");
    EXPECT_EQ (knob3->displayName, "Knob 3 ()");
    // An empty name is a real change from "Cutoff" and is recorded, unlike the repeated text
    // before it.
    EXPECT_EQ (undo.getNumActionsInCurrentTransaction(), 1);
}

TEST_F (PerformPanelTest, ClearControlAndTheDefaultSetUpReturnToDefaultNamesAndZero)
{
    auto& undo = rack->undoManager;
    panel->UpdatePerformControlName ("Knob 2", "Drive", true, true);
    panel->SetControlValue ("Knob 2", 0.6);
    EXPECT_DOUBLE_EQ (PanelKnob (2).getValue(), 0.6);
    // Removes whatever the set-up above recorded, so that only the steps of ClearControl are
    // listed.
    undo.clearUndoHistory();

    panel->ClearControl ("Knob 2");
    // Clearing resets the name and the value, yet the history lists only the one name step.
    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray ("Edit Performance Control Name"));
    EXPECT_TRUE (panel->HasDefaultName ("Knob 2"));
    EXPECT_EQ (Label ("knobText2").findColour (juce::Label::textColourId), juce::Colours::grey);
    EXPECT_DOUBLE_EQ (PanelKnob (2).getValue(), 0.0);

    // The default set-up: every control at 0, default names, no labels; and so does a reset.
    panel->UpdatePerformControlName ("Button 1", "Hold", false, false);
    panel->SetControlValue ("Knob 5", 0.3);
    panel->AddModuleNote ("note", { 5, 5 }, false, false);
    // The reset works on the existing panel and does not make a new one, so pointers to it stay
    // valid.
    rack->Reset();
    EXPECT_EQ (rack->performPanel.get(), panel);
    EXPECT_TRUE (panel->HasDefaultName ("Button 1"));
    EXPECT_DOUBLE_EQ (PanelKnob (5).getValue(), 0.0);
    EXPECT_TRUE (panel->labels.isEmpty());
    EXPECT_EQ (rack->GetNumCabinets(), 2);
}

TEST_F (PerformPanelTest, TheSavedNamesAndValuesComeBackAndVariationsKeepOnlyMappedValues)
{
    panel->UpdatePerformControlName ("Knob 2", "Drive", true, true);
    panel->SetControlValue ("Knob 2", 0.5);
    panel->AddModuleNote ("live", { 5, 5 }, false, false);

    juce::ValueTree saved ("performanceNames");
    panel->SaveToPresetTree (saved);
    // The label's component name is the key for the shown name, and the same key with "-value"
    // holds the value. Knob 2 gives knobText2 = Drive and knobText2-value = 0.5. Default names are
    // written as well, as "Button 4" shows.
    EXPECT_EQ (saved["knobText2"].toString(), "Drive");
    EXPECT_DOUBLE_EQ ((double) saved["knobText2-value"], 0.5);
    EXPECT_EQ (saved["buttonText4"].toString(), "Button 4");
    EXPECT_EQ (saved.getChildWithName ("Module_Notes").getNumChildren(), 1);
    // Other modules write this property in their state; the panel does not.
    EXPECT_FALSE (saved.hasProperty ("bypassed"));

    // Puts the panel back to its defaults, so that the name, value and note found later can only
    // come from the saved tree.
    panel->SetDefaultSetup();
    ASSERT_TRUE (panel->HasDefaultName ("Knob 2"));
    // Puts a negative number in place of the saved value of Knob 3. The knob is then moved to 0.7,
    // and the load must leave it there.
    saved.setProperty ("knobText3-value", -1.0, nullptr);
    panel->SetControlValue ("Knob 3", 0.7);
    panel->LoadFromPresetTree (saved);
    EXPECT_EQ (Label ("knobText2").getText(), "Drive");
    EXPECT_EQ (Label ("knobText2").findColour (juce::Label::textColourId), juce::Colours::white);
    EXPECT_DOUBLE_EQ (PanelKnob (2).getValue(), 0.5);
    EXPECT_DOUBLE_EQ (PanelKnob (3).getValue(), 0.7); // a negative value is ignored
    EXPECT_EQ (panel->labels.size(), 1);

    // A variation stores only the performance controls that some mapping uses.
    auto& user = AddUserModule();
    // Knob 4 is now the only mapped control. Knob 2 has a name and a value of its own but no
    // mapping, so the variation skips it.
    mappings->MapToPerformanceControl (Control (user, "cutoff"), "Knob 4");
    auto& variations = rack->snapshotManager;
    juce::ValueTree variation ("modState");
    // The flag must surround just this one save; left on, later saves would be written as
    // variations too.
    variations.isSavingSnapshot = true;
    panel->SaveToPresetTree (variation);
    variations.isSavingSnapshot = false;
    EXPECT_TRUE (variation.hasProperty ("knobText4"));
    EXPECT_FALSE (variation.hasProperty ("knobText2"));

    // Applying a variation sets values only: no names, no labels.
    juce::ValueTree applied ("modState");
    // The tree carries a name and notes on purpose, to show that loading a variation passes over
    // them and takes only the 0.25.
    applied.setProperty ("knobText6", "Other", nullptr);
    applied.setProperty ("knobText6-value", 0.25, nullptr);
    // A ValueTree node can have only one parent, so the notes are copied and stay in the saved
    // tree.
    applied.appendChild (saved.getChildWithName ("Module_Notes").createCopy(), nullptr);
    variations.isLoadingSnapshot = true;
    panel->LoadFromPresetTree (applied);
    variations.isLoadingSnapshot = false;
    EXPECT_DOUBLE_EQ (PanelKnob (6).getValue(), 0.25);
    EXPECT_TRUE (panel->HasDefaultName ("Knob 6"));
    // The name loaded from the preset earlier is still there, because the variation did not touch
    // it.
    EXPECT_EQ (Label ("knobText2").getText(), "Drive");
    EXPECT_EQ (panel->labels.size(), 1);
}

TEST_F (PerformPanelTest, TheDesignersOwnCabinetManagerHasNoPanel)
{
    KorvaleObjects designerObjects;
    // Uses the fixture's common interface and exit thread but a separate KorvaleObjects, so this
    // manager does not mix with the one in rack.
    designerObjects.commonInterface = &common;
    designerObjects.exitThread = &exitThread;
    // With false the manager makes no built-in cabinets and so no panel, but the mapping manager
    // exists all the same. Code that uses performPanel must expect null here.
    CabinetMgr designer (&designerObjects, false);
    EXPECT_EQ (designer.performPanel.get(), nullptr);
    EXPECT_EQ (designer.GetNumCabinets(), 0);
    EXPECT_NE (designer.mappingManager, nullptr);
}
