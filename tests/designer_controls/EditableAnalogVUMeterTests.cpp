/*
 * Covers two controls that add little or nothing to the module source: the analog meter writes
 * just its new statement, and the checkbox writes no Java at all. Each is asked for its code
 * through the fixture's helpers and then fills a property panel, whose sections and rows are
 * counted. The checkbox is also painted and clicked, as its colour and its tick depend on running
 * component code.
 */
#include "ControlSourceTest.h"
#include "designer_controls/EditableAnalogVUMeter.h"
#include "designer_controls/EditableCheckbox.h"

using C = CEditableControl;

TEST_F (ControlSourceTest, AnalogMeterWearsItsSkinAndWritesOnlyItsNewStatement)
{
    auto* meter = dynamic_cast<CEditableAnalogVUMeter*> (Add (kControlTypeAnalogVUMeter, 5, 6));
    ASSERT_NE (meter, nullptr);
    EXPECT_EQ (meter->controlTree[C::skin].toString(), CEditableAnalogVUMeter::defaultSkinID);
    EXPECT_TRUE (meter->WantSkinsOfType ("Analog-VUMeter"));
    EXPECT_FALSE (meter->WantSkinsOfType ("vert-vumeter"));

    // The runtime meter ignores the mouse; the designer part takes it.
    bool self = false, children = true;
    // Both flags start at the opposite of the expected answer, so the call has to write each of
    // them.
    meter->getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);
    EXPECT_FALSE (children);

    meter->controlTree.setProperty (C::idVariableName, "m1", nullptr);
    meter->controlTree.setProperty (C::idControlName, "meter", nullptr);
    meter->controlTree.setProperty (C::idDisplayName, "Level", nullptr);
    EXPECT_EQ (meter->GenerateNewStatement(), "m1 = new KorvaleAnalogVUMeter( \"meter\", \"Level\", this );");
    EXPECT_TRUE (CustomLines (*meter).isEmpty());
    // The return value is the line after the written code. Nothing is written, so 7 comes back as
    // 7.
    EXPECT_EQ (meter->AddCustomInitializationCodeToEditor (hub.codeEditor.get(), 7), 7);

    CPropertyPanel panel;
    meter->FillPropertyPanel (&panel);
    ASSERT_EQ (panel.getNumSections(), 1);
    EXPECT_EQ (panel.getSection (0)->GetNumRows(), 13);
}

TEST_F (ControlSourceTest, CheckboxFromAStoredTreeIsLabelledAndHasNoRowsOrJava)
{
    // The stored tree holds nothing but the kind, so the label has to come from the control
    // itself.
    juce::ValueTree saved ("control");
    saved.setProperty (C::controlType, (int) kControlTypeCheckbox, nullptr);
    auto* box = dynamic_cast<CEditableCheckbox*> (
        module->AddControl (kControlTypeCheckbox, { 3, 4 }, true, &saved, true, true, true));
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getButtonText(), "Checkbox");
    EXPECT_EQ ((int) box->controlTree[C::controlType], 13);
    EXPECT_TRUE (box->GenerateNewStatement().isEmpty());
    EXPECT_TRUE (box->GenerateDeclarationCode().isEmpty());
    EXPECT_TRUE (CustomLines (*box).isEmpty());

    CPropertyPanel panel;
    box->FillPropertyPanel (&panel);
    EXPECT_EQ (panel.getNumSections(), 0);

    // Every paint sets the faint label colour again.
    box->setColour (juce::ToggleButton::textColourId, juce::Colours::blue);
    box->setSize (120, 35);
    // Taking a snapshot forces a paint without a window. The size is set first because an empty
    // area would not be painted.
    box->createComponentSnapshot (box->getLocalBounds());
    EXPECT_EQ (box->findColour (juce::ToggleButton::textColourId).getARGB(), CEditableCheckbox::faintRed);

    // In preview mode the framework check box ticks.
    box->SetPreviewMode (true);
    box->triggerClick();
    // triggerClick only posts a message, so the loop has to run before the toggle state can
    // change.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (box->getToggleState());
}
