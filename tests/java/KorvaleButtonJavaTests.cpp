#include "ControlsModuleTest.h"
#include "components/KorvaleButton.h"
#include "components/KorvaleToggle.h"

using namespace UiDriver;

namespace
{
class KorvaleButtonJavaTest : public ControlsModuleTest
{
protected:
    void SetUp() override
    {
        ControlsModuleTest::SetUp();
        Call ("SetUpButtons", "()V");
        ASSERT_TRUE (PumpUntil ([this] { return Control<KorvaleButton> ("padA")->overlayText == "A"; }));
    }
};
} // namespace

TEST_F (KorvaleButtonJavaTest, ADragSweepTellsEachDragModeButtonItReachesAndLeaves)
{
    auto* padA = Control<KorvaleButton> ("padA");
    EXPECT_TRUE (padA->dragButtonMode);
    EXPECT_EQ (padA->overlayJustification, juce::Justification::centredBottom);
    EXPECT_TRUE (Control<KorvaleToggle> ("solo")->dragButtonMode);    // a toggle has no drag callbacks bound
    EXPECT_FALSE (Control<KorvaleToggle> ("radioB")->dragButtonMode); // a radio member is never swept
    Undo().clearUndoHistory();

    // Across B and C to the right, down over the toggles, then back to the press.
    MouseDown (*padA, { 15, 15 });
    EXPECT_EQ (padA->GetComponentValue(), 1.0);
    MouseDrag (*padA, { 55, 15 });
    MouseDrag (*padA, { 95, 15 });
    MouseDrag (*padA, { 135, 15 }); // over a button that is not in drag mode
    MouseDrag (*padA, { 95, 65 });
    EXPECT_TRUE (padA->draggedOver.contains (Control<KorvaleButton> ("solo"))); // swept onto, told nothing
    MouseDrag (*padA, { 15, 15 });
    MouseUp (*padA, { 15, 15 });

    auto swept = Events();
    EXPECT_EQ (swept,
               juce::StringArray ({ "padA Button_Changed 1.0", "padA Control_DragStart ", "padB Control_DragOn padA",
                                    "padC Control_DragOn padA", "padB Control_DragOff padA",
                                    "padC Control_DragOff padA", "padA Button_Changed 0.0", "padA Control_DragEnd " }))
        << swept.joinIntoString ("\n");
    EXPECT_EQ (padA->GetComponentValue(), 0.0);
    EXPECT_FALSE (Undo().canUndo()); // a momentary button keeps no undo steps

    // A plain button reports its press and release, and a press of a disabled one nothing.
    auto* plain = Control<KorvaleButton> ("plain");
    Click (*plain, { 15, 15 });
    EXPECT_EQ (Events(), juce::StringArray ("plain Button_Changed 1.0", "plain Button_Changed 0.0"));
    plain->setEnabled (false);
    Click (*plain, { 15, 15 });
    EXPECT_TRUE (Events().isEmpty());
}

TEST_F (KorvaleButtonJavaTest, AHeldAutoRepeatButtonReportsEachRepeatAndStaysOnAtTheRelease)
{
    // Held: 1 at the press; the first repeat (500 ms) says nothing, each later one (every 150 ms)
    // says 0 then 1. The release says nothing and the value stays 1.
    auto* repeat = Control<KorvaleButton> ("repeat");
    juce::StringArray heard;
    MouseDown (*repeat, { 15, 15 });

    // The framework asks the display where the pointer is at each repeat; tests sharing the display
    // may move it, so it is put back while the button is held.
    auto held = ToScreen (*repeat, { 15, 15 });
    ASSERT_TRUE (PumpUntil (
        [&]
        {
            juce::Desktop::setMousePosition (held);
            heard.addArray (Events());
            return heard.size() >= 5;
        },
        10000))
        << heard.joinIntoString ("\n");
    MouseUp (*repeat, { 15, 15 });
    heard.addArray (Events());

    EXPECT_EQ (heard[0], "repeat Button_Changed 1.0");

    for (int i = 1; i < heard.size(); ++i)
        EXPECT_EQ (heard[i], i % 2 == 1 ? "repeat Button_Changed 0.0" : "repeat Button_Changed 1.0") << i;

    EXPECT_EQ (heard.size() % 2, 1) << heard.joinIntoString ("\n");
    EXPECT_EQ (repeat->GetComponentValue(), 1.0);
}

TEST_F (KorvaleButtonJavaTest, TogglesFlipWithUndoAndRadioMembersSwitchEachOtherOff)
{
    auto* solo = Control<KorvaleToggle> ("solo");
    auto* radioA = Control<KorvaleToggle> ("radioA");
    auto* radioB = Control<KorvaleToggle> ("radioB");
    EXPECT_TRUE (radioA->getToggleState());
    EXPECT_EQ (radioA->defaultValue, 1.0);
    Undo().clearUndoHistory();

    // A plain toggle flips at the press and tells Java at the release.
    MouseDown (*solo, { 15, 15 });
    EXPECT_TRUE (solo->getToggleState());
    EXPECT_TRUE (Events().isEmpty());
    MouseUp (*solo, { 15, 15 });
    EXPECT_EQ (Events(), juce::StringArray ("solo Button_Changed 1.0"));
    EXPECT_EQ (Undo().getUndoDescriptions(), juce::StringArray ("Push Solo"));

    ASSERT_TRUE (Undo().undo());
    EXPECT_FALSE (solo->getToggleState());
    EXPECT_EQ (Events(), juce::StringArray ("solo Button_Changed 0.0"));
    ASSERT_TRUE (Undo().redo());
    EXPECT_TRUE (solo->getToggleState());
    EXPECT_EQ (Events(), juce::StringArray ("solo Button_Changed 1.0"));

    // A radio member says 1 at the press; the member it switches off says 0.
    Undo().clearUndoHistory();
    Click (*radioB, { 15, 15 });
    EXPECT_TRUE (radioB->getToggleState());
    EXPECT_FALSE (radioA->getToggleState());
    EXPECT_EQ (Events(), juce::StringArray ("radioB Button_Changed 1.0", "radioA Button_Changed 0.0"));
    EXPECT_EQ (Undo().getUndoDescriptions(), juce::StringArray ("Push Radio B"));

    // A radio member cannot be switched off from outside, only by switching another on.
    radioB->SetComponentValue (0.0, true, true);
    EXPECT_TRUE (radioB->getToggleState());
    EXPECT_TRUE (Events().isEmpty());

    ASSERT_TRUE (Undo().undo());
    EXPECT_TRUE (radioA->getToggleState());
    EXPECT_FALSE (radioB->getToggleState());
    auto heard = Events();
    EXPECT_EQ (heard, juce::StringArray ("radioB Button_Changed 0.0", "radioA Button_Changed 1.0"))
        << heard.joinIntoString ("\n");

    juce::ValueTree state ("state");
    module->SaveToPresetTree (state);
    EXPECT_TRUE ((bool) state["radioA"]);
    EXPECT_FALSE ((bool) state["radioB"]);
    EXPECT_TRUE ((bool) state["solo"]);
    EXPECT_FALSE (state.hasProperty ("padA")); // buttons keep no state
}
