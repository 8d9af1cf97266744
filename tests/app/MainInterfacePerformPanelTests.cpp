// A performance panel in the running test cabinet of a client instance: a knob of the module under test is
// mapped onto a performance knob, the performance knob is turned with the mouse and the module's
// knob follows; the knob's name label is renamed by typing and the rename is one patch undo step.
#include "MainInterfaceTestTools.h"
#include "app/MainWindow.h"
#include "components/KorvaleLabel.h"
#include "document/GuiDesignerPanel.h"
#include "modules/PerformPanelModule.h"
#include "patch/Cabinet.h"
#include "patch/CabinetMgr.h"
#include "support/MessagePump.h"
#include "support/ScriptedResponder.h"
#include "support/UiDriver.h"

namespace
{
class PerformPanelAppTest : public MainInterfaceTest
{
protected:
    void TearDown() override
    {
        client.reset();
        window.reset();
        MainInterfaceTest::TearDown();
    }

    std::unique_ptr<CMainWindow> window = std::make_unique<CMainWindow> ("Korvale Module Designer", "");
    CMainInterface* designer = window->GetMainInterface();
    std::unique_ptr<ClientInThisProcess> client;
};
} // namespace

TEST_F (PerformPanelAppTest, ATurnedPerformanceKnobDrivesTheMappedKnobOfTheRunningModule)
{
    AddToSourceBlock (*designer, "public void Initialize()",
                      "      KorvaleKnob tone = new KorvaleKnob(\"tone\", \"Tone\", this, 0.0, 10.0, 0.0);"
                      " tone.SetPosition(10, 40); tone.SetSize(40, 40); AddComponent(tone);");
    responder.PushButton (juce::translate ("no"));
    ASSERT_TRUE (BuildPackageForRun (*designer));
    client = std::make_unique<ClientInThisProcess>();
    ASSERT_TRUE (client->Launch (*designer));
    auto* mi = client->mi;
    ASSERT_TRUE (PumpUntil ([&] { return client->window->isShowing(); }));
    auto* underTest = mi->GetDesignPane()->GetTestModeModule();
    ASSERT_NE (underTest, nullptr);
    auto* tone = underTest->GetKorvaleComponentByName ("tone").get();
    ASSERT_NE (tone, nullptr);

    // The panel takes a cabinet of its own in the running rack.
    auto* rack = mi->GetCabinetManager();
    auto* cabinet = rack->Add (-1, false);
    auto* panel = new PerformPanelModule (mi->GetKorvaleObjectStuff());
    ASSERT_EQ (panel->GetNumParameters(), 13);
    rack->performPanel = panel;
    cabinet->Add (panel, { 0, 0 }, true);

    rack->undoManager.clearUndoHistory();
    rack->undoManager.beginNewTransaction ("Learn Performance Control");
    rack->mappingManager->MapToPerformanceControl (tone, "Knob 1");
    ASSERT_EQ (rack->mappingManager->GetNumMappings(), 1);
    auto* nameLabel = dynamic_cast<KorvaleLabel*> (panel->GetKorvaleComponentByName ("knobText1")->component);
    ASSERT_NE (nameLabel, nullptr);
    EXPECT_EQ (nameLabel->getText(), "Tone");

    // Turned upward with the mouse, the performance knob takes the module's knob along.
    auto* knob = dynamic_cast<juce::Slider*> (panel->GetKorvaleComponentByName ("Knob 1")->component);
    ASSERT_NE (knob, nullptr);
    ASSERT_TRUE (ShowInDesignPane (*mi, *knob));
    const auto centre = knob->getLocalBounds().getCentre();
    UiDriver::MouseDown (*knob, centre);

    for (int dy = 10; dy <= 60; dy += 10)
        UiDriver::MouseDrag (*knob, centre.translated (0, -dy));

    UiDriver::MouseUp (*knob, centre.translated (0, -60));
    EXPECT_GT (knob->getValue(), 0.1);
    EXPECT_NEAR (tone->GetComponentNormalizedValue(), knob->getValue(), 1.0e-9);
    EXPECT_NEAR (tone->GetComponentValue(), 10.0 * knob->getValue(), 1.0e-6);

    // A double-click on the name label opens its editor; the typed name is one patch undo step.
    ASSERT_TRUE (ShowInDesignPane (*mi, *nameLabel));
    rack->undoManager.clearUndoHistory();
    UiDriver::DoubleClick (*nameLabel, nameLabel->getLocalBounds().getCentre());
    ASSERT_TRUE (PumpUntil ([&] { return nameLabel->getCurrentTextEditor() != nullptr; }));
    ASSERT_TRUE (UiDriver::Focus (*nameLabel->getCurrentTextEditor()));
    nameLabel->getCurrentTextEditor()->selectAll();
    UiDriver::TypeText ("Sweep\n");
    ASSERT_TRUE (PumpUntil ([&] { return nameLabel->getCurrentTextEditor() == nullptr; }));
    EXPECT_EQ (nameLabel->getText(), "Sweep");
    EXPECT_EQ (panel->GetKorvaleComponentByName ("Knob 1")->displayName, "Knob 1 (Sweep)");
    EXPECT_EQ (rack->undoManager.getUndoDescriptions(), juce::StringArray ("Edit Performance Control Name"));

    ASSERT_TRUE (rack->undoManager.undo());
    EXPECT_EQ (nameLabel->getText(), "Tone");
    EXPECT_EQ (panel->ListOfFriendlyControlNames (PerformPanelModule::kKnobs)[0], "Tone");

    rack->undoManager.clearUndoHistory();
    rack->Remove (cabinet, true, false);
    EXPECT_EQ (rack->performPanel.get(), nullptr);
}
