/*
 * Runs the tooltip manager against a fake dial that sits in a module inside a host window. The
 * fixture takes the manager from a CabinetMgr, and each test asks for a bubble with DoTipFor or
 * EditTip and then looks it up in the manager's own list. Bubbles update and hide over time, so
 * the tests pump messages until the expected state appears. The first test covers showing, hiding,
 * dragging and suspending; the second covers typing a value and undoing it.
 */
#include "InWindowFixture.h"
#include "core/KorvaleObjects.h"
#include "host_ui/KorvaleToolTipManager.h"
#include "modules/Module.h"
#include "patch/CabinetMgr.h"

namespace
{
/** A module whose tooltip shows the control's value with two decimals. */
class ValueTipModule : public Module
{
public:
    using Module::GetTooltipText;
    using Module::Module;
    juce::String GetTooltipText (KorvaleComponent* c) override { return juce::String (c->GetComponentValue(), 2); }
};

/** A control reduced to a value the user can type. */
class Dial : public juce::Component, public KorvaleComponent
{
public:
    explicit Dial (KorvaleObjects* objects) : KorvaleComponent (objects, this)
    {
        name = "cutoff";
        displayName = "Cutoff";
        bCanBeAutomated = true;
    }

    bool WantsToShowToolTips() override { return true; }
    double GetComponentNormalizedValue() override { return value; }
    double GetComponentValue() override { return value; }
    // Leaves typed alone, so typed holds only text that came in through UserEditComponentValue.
    void SetComponentValue (double v, bool, bool) override { value = v; }

    void UserEditComponentValue (double v, juce::String text) override
    {
        value = v;
        typed = text;
    }

    double value = 0.5;
    juce::String typed;
};

class ToolTipTest : public InWindowTest
{
protected:
    void SetUp() override
    {
        InWindowTest::SetUp();
        host->addAndMakeVisible (module);
        module.setTopLeftPosition (100, 100);
        module.addAndMakeVisible (dial);
        dial.setBounds (50, 50, 40, 40);
        module.AddKorvaleComponent (&dial);
    }

    // Bubbles are removed first, while the window and the dial they belong to are still in place.
    void TearDown() override
    {
        manager.RemoveAll();
        InWindowTest::TearDown();
    }

    // Matches on the address of the control and passes over entries that hold no tip; null means
    // the control has no bubble.
    KorvaleToolTip* TipOf (KorvaleComponent& control)
    {
        for (auto& reference : manager.tips)
            if (auto* tip = reference.get(); tip != nullptr && tip->control.get() == &control)
                return tip;

        return nullptr;
    }

    // The order of these members matters: cabinet, module and dial take the address of objects,
    // and manager is a reference into cabinet, so each must be declared after what it uses.
    KorvaleObjects objects;
    CabinetMgr cabinet{ &objects, false };
    KorvaleToolTipManager& manager = *cabinet.toolTipManager;
    ValueTipModule module{ &objects, 300, 300 };
    Dial dial{ &objects };
};
} // namespace

TEST_F (ToolTipTest, ABubbleFollowsTheValueAndFadesOnceItRests)
{
    manager.DoTipFor (&dial, false, false);
    auto* tip = TipOf (dial);
    ASSERT_NE (tip, nullptr);
    EXPECT_EQ (tip->getParentComponent(), host.get());
    ASSERT_TRUE (PumpUntil ([&] { return tip->valueText == "0.50"; }, 1000));
    EXPECT_EQ (tip->bubbleText.getText(), "Cutoff \n0.50");

    // DoTipFor is not called again: the bubble that is already up has to notice the new value
    // itself.
    dial.value = 0.75;
    ASSERT_TRUE (PumpUntil ([&] { return tip->valueText == "0.75"; }, 1000));

    // At rest it hides after 250 ms and is detached 250 ms later; the sweep deletes it.
    ASSERT_TRUE (PumpUntil ([&] { return ! tip->monitoring; }, 2000));
    EXPECT_EQ (tip->getParentComponent(), nullptr);
    // The weak reference turns null when the tip is deleted, so the check after the sweep never
    // touches the raw pointer.
    juce::WeakReference<KorvaleToolTip> gone (tip);
    manager.timerCallback (KorvaleToolTipManager::sweepTimerID);
    EXPECT_EQ (gone.get(), nullptr);
    EXPECT_TRUE (manager.tips.isEmpty());

    // While dragging it stays; a control without a display name shows its value alone.
    dial.displayName = {};
    manager.DoTipFor (&dial, true, false);
    // The old pointer refers to the deleted bubble, so the new one has to be looked up.
    tip = TipOf (dial);
    // Longer than the 250 + 250 ms after which a resting bubble would have been hidden and
    // detached.
    PumpFor (800);
    EXPECT_TRUE (tip->monitoring);
    EXPECT_EQ (tip->bubbleText.getText(), "0.75");

    // The same flags change nothing; a suspended manager makes no bubble.
    manager.DoTipFor (&dial, true, false);
    EXPECT_EQ (manager.tips.size(), 1);
    manager.RemoveAll();
    manager.SuspendTips();
    manager.DoTipFor (&dial, true, false);
    EXPECT_TRUE (manager.tips.isEmpty());
    manager.ResumeTips();
    EXPECT_TRUE (manager.isTimerRunning (KorvaleToolTipManager::sweepTimerID));
}

TEST_F (ToolTipTest, ATypedValueReachesTheControlAsOneUndoStep)
{
    manager.EditTip (&dial);
    auto* tip = TipOf (dial);
    ASSERT_NE (tip, nullptr);
    EXPECT_TRUE (tip->editing);
    ASSERT_NE (tip->valueEditor, nullptr);
    auto* editor = tip->valueEditor->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "0.50");

    // An empty history ensures that the description and the undo below can only come from this
    // edit.
    cabinet.undoManager.clearUndoHistory();
    editor->setText ("0.25");
    tip->valueEditor->textEditorReturnKeyPressed (*editor);
    EXPECT_EQ (dial.typed, "0.25");
    EXPECT_EQ (dial.value, 0.25);
    EXPECT_FALSE (tip->editing);
    EXPECT_TRUE (tip->monitoring);
    EXPECT_TRUE (tip->untilMouseMoves);
    EXPECT_EQ (cabinet.undoManager.getUndoDescription(), "Edit Cutoff");
    // A single undo goes from 0.25 straight back to 0.5, so the edit left no intermediate step.
    ASSERT_TRUE (cabinet.undoManager.undo());
    EXPECT_EQ (dial.value, 0.5);

    // The text that was shown, committed again, changes nothing.
    PumpUntil ([&] { return tip->valueText == "0.50"; }, 1000);
    manager.EditTip (&dial);
    editor = tip->valueEditor->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    cabinet.undoManager.clearUndoHistory();
    tip->valueEditor->textEditorReturnKeyPressed (*editor);
    EXPECT_FALSE (cabinet.undoManager.canUndo());
    EXPECT_EQ (dial.value, 0.5);
}
