#include "ControlsModuleTest.h"
#include "components/KorvaleCurveControl.h"

using namespace UiDriver;

namespace
{
class KorvaleCurveJavaTest : public ControlsModuleTest
{
protected:
    /** The control points of each Curve_Changed line Java heard. */
    juce::Array<juce::Array<float>> CurveChanges()
    {
        juce::Array<juce::Array<float>> changes;

        for (auto& line : Events())
        {
            EXPECT_TRUE (line.startsWith ("env Curve_Changed ")) << line;
            juce::Array<float> points;

            for (auto& number : juce::StringArray::fromTokens (line.fromLastOccurrenceOf (" ", false, false), ",", {}))
                points.add (number.getFloatValue());

            changes.add (points);
        }

        return changes;
    }
};
} // namespace

TEST_F (KorvaleCurveJavaTest, SingleValueCurveDragsAnywhereAndIsOneUndoStep)
{
    auto* curve = Control<KorvaleCurveControl> ("env");
    ASSERT_NE (curve, nullptr);

    // Quadratic with x following y: the whole control edits control point 1's y.
    Call ("SetUpCurve", "(II)V", { I (1), I (1) });
    ASSERT_TRUE (PumpUntil ([&] { return curve->endValue == 1.0f; }));
    EXPECT_TRUE (curve->IsSingleValue());
    EXPECT_EQ (curve->controlPoint1, juce::Point<float> (0.25f, 0.75f));
    EXPECT_TRUE (Events().isEmpty()); // Java's own points are not echoed
    Undo().clearUndoHistory();

    // 200 pixels upwards are one unit of value: 40 pixels raise y by 0.2; Java hears each step.
    MouseDown (*curve, { 150, 80 });
    MouseDrag (*curve, { 150, 60 });
    MouseDrag (*curve, { 150, 40 });
    MouseUp (*curve, { 150, 40 });
    EXPECT_FLOAT_EQ (curve->controlPoint1.y, 0.95f);
    EXPECT_FLOAT_EQ (curve->controlPoint1.x, 1.0f - 0.95f);
    auto changes = CurveChanges();
    ASSERT_EQ (changes.size(), 2);
    EXPECT_NEAR (changes[0][1], 0.85f, 1.0e-6f);
    EXPECT_NEAR (changes[1][0], 0.05f, 1.0e-6f);
    EXPECT_NEAR (changes[1][1], 0.95f, 1.0e-6f);
    EXPECT_EQ (Undo().getUndoDescriptions(), juce::StringArray ("Set env"));

    // Undo and redo hand Java the points before and after the drag.
    ASSERT_TRUE (Undo().undo());
    EXPECT_FLOAT_EQ (curve->controlPoint1.y, 0.75f);
    changes = CurveChanges();
    ASSERT_FALSE (changes.isEmpty());
    EXPECT_NEAR (changes.getLast()[1], 0.75f, 1.0e-6f);
    EXPECT_NEAR (changes.getLast()[0], 0.25f, 1.0e-6f);
    ASSERT_TRUE (Undo().redo());
    changes = CurveChanges();
    ASSERT_FALSE (changes.isEmpty());
    EXPECT_NEAR (changes.getLast()[1], 0.95f, 1.0e-6f);

    // A press without movement tells Java nothing and records nothing; upwards stops at the maximum.
    Click (*curve, { 20, 20 });
    EXPECT_TRUE (Events().isEmpty());
    EXPECT_EQ (Undo().getUndoDescriptions().size(), 1);
    MouseDown (*curve, { 20, 90 });
    MouseDrag (*curve, { 20, 0 });
    MouseUp (*curve, { 20, 0 });
    EXPECT_FLOAT_EQ (curve->controlPoint1.y, 1.0f);
    EXPECT_FLOAT_EQ (curve->controlPoint1.x, 0.0f);

    juce::ValueTree state ("state");
    module->SaveToPresetTree (state);
    EXPECT_EQ ((double) state["env.ctrl1.y"], 1.0);
}

TEST_F (KorvaleCurveJavaTest, CubicControlPointsDragOnTheirHandlesWithoutUndo)
{
    auto* curve = Control<KorvaleCurveControl> ("env");
    Call ("SetUpCurve", "(II)V", { I (0), I (0) });
    ASSERT_TRUE (PumpUntil ([&] { return curve->endValue == 1.0f; }));
    EXPECT_FALSE (curve->IsSingleValue());
    Undo().clearUndoHistory();

    // Control point 2 at (0.6, 0.4): its handle's corner lies at (0.6 x 192, 0.6 x 92).
    auto corner = curve->ControlPointHandle (0.6f, 0.4f);
    EXPECT_EQ (corner, juce::Point<int> (115, 55));
    auto grab = corner + juce::Point<int> (4, 4);
    EXPECT_EQ (curve->GetHitType (grab.toFloat()), KorvaleCurveControl::hitControlPoint2);
    MouseDown (*curve, grab);
    MouseDrag (*curve, grab + juce::Point<int> (20, -40));
    MouseUp (*curve, grab + juce::Point<int> (20, -40));
    EXPECT_NEAR (curve->controlPoint2.x, 0.7f, 1.0e-6f);
    EXPECT_NEAR (curve->controlPoint2.y, 0.6f, 1.0e-6f);
    auto changes = CurveChanges();
    ASSERT_EQ (changes.size(), 1);
    EXPECT_NEAR (changes[0][2], 0.7f, 1.0e-6f);
    EXPECT_NEAR (changes[0][3], 0.6f, 1.0e-6f);
    EXPECT_FALSE (Undo().canUndo());
}
