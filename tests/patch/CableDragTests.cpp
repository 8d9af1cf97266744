// Cable drags and quick connect with synthesized mouse events on a rack in a window: two
// modules with strips of six jacks each (no Java side, so strips neither grow nor shrink).
#include "core/KorvaleObjects.h"
#include "patch/Cabinet.h"
#include "patch/CabinetMgr.h"
#include "patch/Cable.h"
#include "patch/CableMgr.h"
#include "patch/KorvaleJack.h"
#include "patch/KorvaleMultiJack.h"
#include "support/MessagePump.h"
#include "support/RackFixture.h"
#include "support/TestHome.h"
#include "support/UiDriver.h"

namespace
{
class CableDragTest : public StripRackTest
{
protected:
    /** Presses on one strip, drags in steps onto another component and releases there. */
    static void Drag (juce::Component& from, juce::Component& to, juce::Point<int> at = { 16, 16 },
                      juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        UiDriver::MouseDown (from, { 16, 16 }, mods);

        for (int step = 1; step <= 4; ++step)
            UiDriver::MouseDrag (from, { 16 + step * 15, 16 + step * 3 }, mods);

        UiDriver::MouseDrag (to, at, mods);
        UiDriver::MouseUp (to, at);
        PumpFor (50);
    }
};
} // namespace

TEST_F (CableDragTest, ANewCableDrawnOntoAMatchingStripIsOneConnectStepAndOtherDropsLeaveNothing)
{
    // The drop plugs the cable between the next free jacks of the target's strip and its own.
    Drag (*out, *in);
    EXPECT_EQ (Topology(), "in:0>out:0");
    EXPECT_EQ (History(), juce::StringArray ("Connect Cable"));
    EXPECT_FALSE (cables->getChildren().contains (&cables->GetDragLayer()));

    ASSERT_TRUE (rack->undoManager.undo());
    EXPECT_EQ (Topology(), "");
    ASSERT_TRUE (rack->undoManager.redo());
    EXPECT_EQ (Topology(), "in:0>out:0");

    // On nothing, or on a strip of the wrong kind: the new cable goes without a trace.
    rack->undoManager.clearUndoHistory();
    Drag (*out2, *cabinet, { 300, 300 });
    Drag (*out2, *out);
    EXPECT_EQ (Topology(), "in:0>out:0");
    EXPECT_TRUE (History().isEmpty());
}

TEST_F (CableDragTest, PulledCablesGoBackMoveOrDropAsOneTransactionEach)
{
    cables->AddAndConnectCable (out->GetJack (0)->serialID, in->GetJack (0)->serialID, false, nullptr);
    auto* original = cables->GetCable (0);

    // Pulled from end 1 and dropped where it was: the same cable, nothing recorded.
    Drag (*out, *out);
    EXPECT_EQ (Topology(), "out:0>in:0");
    EXPECT_EQ (cables->GetCable (0), original);
    EXPECT_TRUE (History().isEmpty());

    // Pulled from end 2 and dropped on the other input: moved, as one step of two records.
    const auto colour = original->colour;
    Drag (*in, *in2);
    EXPECT_EQ (Topology(), "in2:0>out:0");
    EXPECT_EQ (cables->GetCable (0)->colour, colour);
    EXPECT_EQ (History(), juce::StringArray ("Connect Cable"));
    ASSERT_TRUE (rack->undoManager.undo());
    EXPECT_EQ (Topology(), "out:0>in:0");
    ASSERT_TRUE (rack->undoManager.redo());
    EXPECT_EQ (Topology(), "in2:0>out:0");

    // Pulled and dropped on nothing: removed, and undo puts it back.
    Drag (*in2, *cabinet, { 300, 300 });
    EXPECT_EQ (Topology(), "");
    EXPECT_EQ (History().size(), 2);
    ASSERT_TRUE (rack->undoManager.undo());
    EXPECT_EQ (Topology(), "in2:0>out:0");
}

TEST_F (CableDragTest, StripsThatCannotTakeTheCableAreGreyedOnlyAfterTenPixelsAndRestoredAfter)
{
    UiDriver::MouseDown (*out, { 16, 16 });
    UiDriver::MouseDrag (*out, { 22, 16 });
    UiDriver::MouseDrag (*out, { 24, 16 });
    EXPECT_TRUE (out2->isEnabled());
    UiDriver::MouseDrag (*out, { 40, 16 });
    EXPECT_FALSE (out->isEnabled());
    EXPECT_FALSE (out2->isEnabled());
    EXPECT_TRUE (in->isEnabled());
    EXPECT_TRUE (cables->getChildren().contains (&cables->GetDragLayer()));
    UiDriver::MouseDrag (*in2, { 16, 16 });
    EXPECT_FALSE (in2->bMouseOver); // without cables it has no platter worth opening: no hover mark
    UiDriver::MouseUp (*in2, { 16, 16 });
    PumpFor (50);

    EXPECT_EQ (Topology(), "in2:0>out:0");
    EXPECT_TRUE (out->isEnabled());
    EXPECT_TRUE (out2->isEnabled());
}

TEST_F (CableDragTest, ShiftDragFromAStripCarriesAllItsCables)
{
    cables->AddAndConnectCable (out->GetJack (0)->serialID, in->GetJack (0)->serialID, false, nullptr);
    cables->AddAndConnectCable (out2->GetJack (0)->serialID, in->GetJack (1)->serialID, false, nullptr);
    const auto shiftLeft =
        juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    Drag (*in, *in2, { 16, 16 }, shiftLeft);
    EXPECT_EQ (Topology(), "in2:0>out:0 in2:1>out2:0");
    EXPECT_EQ (History(), juce::StringArray ("Connect Cable"));
}

TEST_F (CableDragTest, ACableBetweenAJackOutsideAnyStripAndAStripIsPluggedAtBothEnds)
{
    auto* solo = Single (left, "solo", kJackTypeOutput);
    auto* sink = Single (right, "sink", kJackTypeInput);
    PumpFor (50);

    Drag (*solo, *in);
    EXPECT_EQ (Topology(), "in:0>solo");
    Drag (*out, *sink);
    EXPECT_EQ (Topology(), "in:0>solo sink>out:0");
    EXPECT_EQ (History(), juce::StringArray ("Connect Cable", "Connect Cable"));

    ASSERT_TRUE (rack->undoManager.undo());
    ASSERT_TRUE (rack->undoManager.undo());
    EXPECT_EQ (Topology(), "");
}

TEST_F (CableDragTest, QuickConnectJoinsTheFirstStripClickedToEachLaterOneWhileCommandIsHeld)
{
    const auto command = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
    const auto commandLeft =
        juce::ModifierKeys (juce::ModifierKeys::commandModifier | juce::ModifierKeys::leftButtonModifier);

    for (auto* strip : { out, in, in2 })
    {
        UiDriver::MouseDown (*strip, { 16, 16 }, commandLeft);
        UiDriver::MouseUp (*strip, { 16, 16 }, command);
    }

    EXPECT_EQ (Topology(), "out:0>in:0 out:1>in2:0");
    EXPECT_FALSE (out2->isEnabled()); // greyed while the source waits
    EXPECT_EQ (History(), juce::StringArray ("Connect Cable"));

    // A release without Command still connects, then ends the mode: a plain click connects nothing.
    UiDriver::MouseDown (*in, { 16, 16 }, commandLeft);
    UiDriver::MouseUp (*in, { 16, 16 });
    EXPECT_FALSE (cables->IsInQuickConnectMode());
    EXPECT_TRUE (out2->isEnabled());
    UiDriver::Click (*in2, { 16, 16 });
    EXPECT_EQ (Topology(), "out:0>in:0 out:1>in2:0 out:2>in:1");

    // A mouse move over a module without Command ends the mode too. (No pumping before the
    // moves: the display's own motion events, replaying where the pointer was sent before,
    // carry the real keyboard's state, which has no Command.)
    UiDriver::MouseDown (*out2, { 16, 16 }, commandLeft);
    UiDriver::MouseUp (*out2, { 16, 16 }, command);
    EXPECT_TRUE (cables->IsInQuickConnectMode());
    // Two points: a move to where the pointer already lies would be no move at all.
    UiDriver::MoveMouse (*right, { 290, 300 });
    UiDriver::MoveMouse (*right, { 300, 300 });
    EXPECT_FALSE (cables->IsInQuickConnectMode());
    EXPECT_TRUE (out->isEnabled());

    ASSERT_TRUE (rack->undoManager.undo());
    EXPECT_EQ (Topology(), "");
}
