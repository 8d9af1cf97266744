// Performance-control mappings through the cabinet manager's control-mapping manager, with the
// real performance panel and a javac-built user module: mapping, driving through range and
// curve, the toggle rule, learning, unlearning and the undo records of every edit.
#include "support/PerformPanelFixture.h"
#include "components/KorvaleButton.h"
#include "components/KorvaleToggle.h"
#include "patch/MappingUndo.h"
#include "support/MessagePump.h"

namespace
{
class MappingTest : public PerformPanelTest
{
protected:
    void SetUp() override
    {
        PerformPanelTest::SetUp();
        AddUserModule();
        ASSERT_NE (user, nullptr);
        cutoff = Control (*user, "cutoff");
        power = Control (*user, "power");
        mode = Control (*user, "mode");
        ASSERT_TRUE (cutoff != nullptr && power != nullptr && mode != nullptr);
    }

    /** The only mapping of the control, checked to exist. */
    KorvaleMapping& OnlyMapping()
    {
        EXPECT_EQ (mappings->GetNumMappings(), 1);
        return *mappings->GetMapping (0);
    }

    static bool IsOn (KorvaleComponent* toggle)
    {
        return dynamic_cast<juce::Button*> (toggle->component)->getToggleState();
    }

    KorvaleComponent* cutoff = nullptr;
    KorvaleComponent* power = nullptr;
    KorvaleComponent* mode = nullptr;
};
} // namespace

TEST_F (MappingTest, MappingAControlLendsThePerformanceControlItsValueAndNameOnce)
{
    auto& undo = rack->undoManager;
    cutoff->SetComponentNormalized (0.4, true, false, false);
    undo.clearUndoHistory();
    undo.beginNewTransaction ("Learn Performance Control");
    mappings->MapToPerformanceControl (cutoff, "Knob 1");

    auto& mapping = OnlyMapping();
    EXPECT_EQ (mapping.mapData.controlType, kMapTypePerform);
    EXPECT_EQ (mapping.mapData.perfControllerName, "Knob 1");
    EXPECT_EQ (mapping.GetKorvaleComponent(), cutoff);
    EXPECT_EQ (mapping.ModuleID(), user->serialID);
    EXPECT_NEAR (PanelKnob (1).getValue(), 0.4, 1.0e-9);
    EXPECT_EQ (Label ("knobText1").getText(), "Cutoff");
    EXPECT_EQ (mappings->MappedToPerformanceControlIndex (cutoff), 0);
    EXPECT_EQ (mappings->MappedToPerformanceControlIndex (power), -1);
    EXPECT_TRUE (mappings->IsPerformanceControlControllingAnything ("Knob 1"));
    EXPECT_EQ (mappings->GetMappingForPerformanceControl ("Knob 1"), &mapping);
    EXPECT_EQ (mappings->GetMappingForPerformanceControl ("Knob 2"), nullptr);

    // Choosing the same performance control again changes nothing.
    mappings->MapToPerformanceControl (cutoff, "Knob 1");
    EXPECT_EQ (mappings->GetNumMappings(), 1);

    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray ("Edit Performance Control Name"));

    // A second control on a performance control that already drives one keeps its value and name.
    undo.beginNewTransaction ("Learn Performance Control");
    power->SetComponentNormalized (1.0, true, false, false);
    mappings->MapToPerformanceControl (power, "Knob 1");
    EXPECT_EQ (mappings->GetNumMappings(), 2);
    EXPECT_NEAR (PanelKnob (1).getValue(), 0.4, 1.0e-9);
    EXPECT_EQ (Label ("knobText1").getText(), "Cutoff");

    // Undoing the first mapping's rename step takes the mapping and the name back; redo repeats.
    undo.undo(); // the second mapping
    undo.undo(); // rename and first mapping
    EXPECT_EQ (mappings->GetNumMappings(), 0);
    EXPECT_TRUE (panel->HasDefaultName ("Knob 1"));
    undo.redo();
    EXPECT_EQ (OnlyMapping().GetKorvaleComponent(), cutoff);
    EXPECT_EQ (Label ("knobText1").getText(), "Cutoff");
}

TEST_F (MappingTest, APerformanceKnobDrivesItsControlThroughTheMappingsRangeAndCurve)
{
    mappings->MapToPerformanceControl (cutoff, "Knob 2");
    auto& target = OnlyMapping().mapData.target;

    const struct
    {
        double min, max, curve, input, expected;
    } cases[] = {
        { 0.2, 0.8, 0.0, 0.25, 0.35 }, { 0.2, 0.8, 1.0, 0.25, 0.5 }, { 0.2, 0.8, -1.0, 0.25, 0.2375 },
        { 0.8, 0.2, 0.0, 0.0, 0.8 },   { 0.8, 0.2, 0.0, 1.0, 0.2 },  { 0.0, 1.0, 0.5, 0.0, 0.0 },
        { 0.0, 1.0, 0.0, 1.0, 1.0 },
    };

    for (auto& c : cases)
    {
        target.controller_min = c.min;
        target.controller_max = c.max;
        target.curve = c.curve;
        // Through the panel's own knob, as the user turns it.
        PanelKnob (2).setValue (c.input == 0.0 ? 0.5 : 0.0, juce::sendNotificationSync);
        PanelKnob (2).setValue (c.input, juce::sendNotificationSync);
        EXPECT_NEAR (cutoff->GetComponentNormalizedValue(), c.expected, 1.0e-9)
            << c.min << " " << c.max << " " << c.curve << " " << c.input;
    }

    // A name nothing uses drives nothing.
    EXPECT_FALSE (mappings->OnSoftwarePerformanceControl ("Knob 3", 0.9));
    EXPECT_TRUE (mappings->OnSoftwarePerformanceControl ("Knob 2", 0.9));
}

TEST_F (MappingTest, APlainToggleFlipsOnEachRiseAndARadioToggleIsSetInstead)
{
    mappings->MapToPerformanceControl (power, "Button 1");
    mappings->MapToPerformanceControl (mode, "Knob 5");
    auto* button = dynamic_cast<juce::Button*> (Control (*panel, "Button 1")->component);
    ASSERT_NE (button, nullptr);

    // The panel button sends 1.0 when pressed and 0.0 when clicked.
    ASSERT_FALSE (IsOn (power));
    button->setState (juce::Button::buttonDown);
    EXPECT_TRUE (IsOn (power));
    button->setState (juce::Button::buttonNormal);
    bool clicked = false;
    button->onClick = [&] { clicked = true; };
    button->triggerClick();
    ASSERT_TRUE (PumpUntil ([&] { return clicked; }));
    EXPECT_TRUE (IsOn (power));
    button->setState (juce::Button::buttonNormal); // the click's flash may still hold it down
    button->setState (juce::Button::buttonDown);
    EXPECT_FALSE (IsOn (power));

    // Rising past one half flips; further moves above it do not.
    mappings->OnSoftwarePerformanceControl ("Button 1", 0.0);

    for (auto [level, on] : { std::pair{ 0.6, true }, { 0.9, true }, { 0.2, true }, { 0.7, false } })
    {
        mappings->OnSoftwarePerformanceControl ("Button 1", level);
        EXPECT_EQ (IsOn (power), on) << level;
    }

    // A toggle in a radio group is set, not flipped: a second rise leaves it on (and, being a
    // radio member, a low level does not switch it off).
    for (auto level : { 1.0, 0.0, 1.0 })
    {
        mappings->OnSoftwarePerformanceControl ("Knob 5", level);
        EXPECT_TRUE (IsOn (mode)) << level;
    }
}

TEST_F (MappingTest, UnlearningAndClearingRemoveMappingsAndGiveTheDefaultBackUndoably)
{
    auto& undo = rack->undoManager;
    mappings->MapToPerformanceControl (cutoff, "Knob 3");
    mappings->MapToPerformanceControl (power, "Knob 3");
    panel->SetControlValue ("Knob 3", 0.8);
    undo.clearUndoHistory();

    // The name stays while another mapping still uses the performance control.
    undo.beginNewTransaction ("Unlearn Performance Control");
    mappings->UnlearnPerformanceMappings (cutoff);
    EXPECT_EQ (OnlyMapping().GetKorvaleComponent(), power);
    EXPECT_FALSE (panel->HasDefaultName ("Knob 3"));
    undo.undo();
    EXPECT_EQ (mappings->GetNumMappings(), 2);

    undo.beginNewTransaction ("Unlearn Performance Assignments");
    mappings->ClearPerformanceAssignments (Control (*panel, "Knob 3"), true);
    EXPECT_EQ (mappings->GetNumMappings(), 0);
    EXPECT_TRUE (panel->HasDefaultName ("Knob 3"));
    EXPECT_DOUBLE_EQ (PanelKnob (3).getValue(), 0.0);
    undo.undo(); // the rename of ClearControl
    undo.undo(); // the two removals
    EXPECT_EQ (mappings->GetNumMappings(), 2);
    EXPECT_FALSE (panel->HasDefaultName ("Knob 3"));

    // Unlearning a control of another kind of mapping, or without one, does nothing.
    mappings->UnlearnPerformanceMappings (mode);
    EXPECT_EQ (mappings->GetNumMappings(), 2);
    mappings->UnlearnControl (cutoff, true);
    mappings->UnlearnControl (power, true);
    EXPECT_EQ (mappings->GetNumMappings(), 0);
    EXPECT_TRUE (panel->HasDefaultName ("Knob 3"));
}

TEST_F (MappingTest, AModulesMappingsGoWithItAndComeBackWhenItsRemovalIsUndone)
{
    auto& undo = rack->undoManager;
    mappings->MapToPerformanceControl (cutoff, "Knob 1");
    mappings->MapToPerformanceControl (power, "Button 2");

    // The performance panel's own controls are never unlearned with a module.
    mappings->UnlearnControlsForModule (panel, true);
    EXPECT_EQ (mappings->GetNumMappings(), 2);

    undo.clearUndoHistory();
    undo.beginNewTransaction ("Remove");
    const auto id = user->moduleID;
    user->cabinet->Remove (user, true, true);
    EXPECT_EQ (mappings->GetNumMappings(), 0);
    ASSERT_TRUE (undo.undo());
    ASSERT_EQ (mappings->GetNumMappings(), 2);
    auto* restored = rack->FindModuleByUniqueID (id.toString());
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (mappings->GetMapping (0)->ModuleID(), restored->serialID);
    mappings->OnSoftwarePerformanceControl ("Knob 1", 1.0);
    EXPECT_DOUBLE_EQ (restored->GetKorvaleComponentByName ("cutoff")->GetComponentNormalizedValue(), 1.0);

    // A module deleted outright takes its mappings with it.
    undo.clearUndoHistory();
    restored->cabinet->Remove (restored, true, false);
    EXPECT_EQ (mappings->GetNumMappings(), 0);
}

TEST_F (MappingTest, InLearnModeAPerformanceControlIsMappedOntoTheLearnedControl)
{
    // No learned control yet: nothing is mapped.
    mappings->SetLearnMode (true, 0);
    EXPECT_FALSE (mappings->OnSoftwarePerformanceControl ("Knob 7", 0.5));

    // A panel control cannot be learned onto the panel.
    ASSERT_TRUE (mappings->SetLearnControl (Control (*panel, "Knob 8"), false));
    EXPECT_FALSE (mappings->OnSoftwarePerformanceControl ("Knob 7", 0.5));
    EXPECT_EQ (mappings->GetNumMappings(), 0);

    // Turning a panel knob in learn mode maps it and names it after the control's name.
    ASSERT_TRUE (mappings->SetLearnControl (cutoff, false));
    PanelKnob (7).setValue (0.3, juce::sendNotificationSync);
    EXPECT_EQ (OnlyMapping().mapData.perfControllerName, "Knob 7");
    EXPECT_EQ (Label ("knobText7").getText(), "cutoff");
    EXPECT_TRUE (mappings->learnMode);

    // Another performance control replaces the learned control's mapping.
    PanelKnob (6).setValue (0.3, juce::sendNotificationSync);
    EXPECT_EQ (OnlyMapping().mapData.perfControllerName, "Knob 6");

    // One-shot learn ends after the mapping and applies the value at once.
    mappings->SetLearnMode (false, 0);
    ASSERT_TRUE (mappings->SetLearnControl (cutoff, true));
    EXPECT_TRUE (mappings->OnSoftwarePerformanceControl ("Knob 9", 0.75));
    EXPECT_FALSE (mappings->learnMode);
    EXPECT_EQ (OnlyMapping().mapData.perfControllerName, "Knob 9");
    EXPECT_NEAR (cutoff->GetComponentNormalizedValue(), 0.75, 1.0e-9);

    // An excluded module's controls cannot be learned.
    mappings->SetLearnMode (true, user->serialID);
    EXPECT_FALSE (mappings->SetLearnControl (cutoff, false));
}

TEST_F (MappingTest, TheMappingUndoRecordsAddRemoveAndUpdateThroughTheManager)
{
    mappings->MapToPerformanceControl (cutoff, "Knob 4");
    const KorvaleMapping::MapData before (OnlyMapping().mapData);
    KorvaleMapping::MapData after (before);
    after.target.controller_min = 0.5;

    // Each record skips the perform that the undo manager runs when it is added.
    ControllerMappingUndo update (&objects, before, &after, ControllerMappingUndo::update, true);
    EXPECT_TRUE (update.perform());
    EXPECT_EQ (OnlyMapping().mapData.target.controller_min, 0.0);
    EXPECT_TRUE (update.perform());
    EXPECT_EQ (OnlyMapping().mapData.target.controller_min, 0.5);
    EXPECT_TRUE (update.undo());
    EXPECT_EQ (OnlyMapping().mapData.target.controller_min, 0.0);
    EXPECT_EQ (update.getSizeInUnits(), 112);

    ControllerMappingUndo removal (&objects, before, nullptr, ControllerMappingUndo::remove, false);
    EXPECT_TRUE (removal.perform());
    EXPECT_EQ (mappings->GetNumMappings(), 0);
    EXPECT_TRUE (removal.undo());
    EXPECT_EQ (OnlyMapping().GetKorvaleComponent(), cutoff);

    ControllerMappingUndo addition (&objects, before, nullptr, ControllerMappingUndo::add, false);
    EXPECT_TRUE (addition.perform());
    EXPECT_EQ (mappings->GetNumMappings(), 2);
    EXPECT_TRUE (addition.undo());
    EXPECT_EQ (mappings->GetNumMappings(), 1);

    // The performance-name record renames through the panel; without a panel it does nothing.
    PerformancePanelUndo rename (&objects, "Knob 5", "Lead", "Knob 5");
    EXPECT_TRUE (rename.perform());
    EXPECT_TRUE (panel->HasDefaultName ("Knob 5"));
    EXPECT_TRUE (rename.perform());
    EXPECT_EQ (Label ("knobText5").getText(), "Lead");
    EXPECT_TRUE (rename.undo());
    EXPECT_EQ (Label ("knobText5").getText(), "Knob 5");

    KorvaleObjects empty;
    PerformancePanelUndo orphan (&empty, "a", "b", "Knob 5");
    EXPECT_TRUE (orphan.perform());
    EXPECT_TRUE (orphan.perform());
    EXPECT_TRUE (orphan.undo());
}
