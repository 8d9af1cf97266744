/*
 * Checks how a continuous control turns its range type, midpoint and skew value into a generated
 * source line, property rows, input checks and the skew of a design-mode slider. One knob is
 * altered step by step, so each block starts from the range type and values the block before it
 * left behind.
 */
#include "ControlSourceTest.h"
#include "designer_controls/EditableContinuousControl.h"

namespace
{
/** A knob or slider as subsystem 22 builds it on the continuous-control base. */
struct TestContinuousControl : public juce::Component, public CEditableContinuousControl
{
    // The component base is listed first and so is already constructed when this is passed to the
    // control base. The range of -10 to 10 set here is what the midpoint checks are measured
    // against.
    TestContinuousControl (CGlobalsServer* server, TControlTypes type) : CEditableContinuousControl (this, server, type)
    {
        InitializeValueTree();
        controlTree.setProperty (idVariableName, "knob1", nullptr);
        controlTree.setProperty (minValueString, "-10", nullptr);
        controlTree.setProperty (maxValueString, "10", nullptr);
    }
};

using K = CEditableContinuousControl;
} // namespace

TEST_F (ControlSourceTest, ContinuousControlWritesOneSkewLineByItsRangeType)
{
    TestContinuousControl knob (&hub, kControlTypeKnob);
    EXPECT_EQ ((int) knob.controlTree[K::rangeType], 0);
    EXPECT_TRUE (CustomLines (knob).isEmpty());

    knob.controlTree.setProperty (K::rangeType, 1, nullptr);
    // A direct write to the tree is not validated: 10 equals the maximum and still reaches the
    // source line, though ValidateInput refuses it further down.
    knob.controlTree.setProperty (K::customSkewMidpoint, "10", nullptr);
    EXPECT_EQ (CustomLines (knob), juce::StringArray ("knob1.SetMidpointValue( 10 );"));
    EXPECT_GE (hub.GetSourceCodeLineNumberForControl (&knob, K::midpointLineKey), 0);

    // Any type other than 0 and 1 skews by the value; the rows show only for 1 and 2.
    knob.controlTree.setProperty (K::rangeType, 3, nullptr);
    knob.controlTree.setProperty (K::customSkewValue, "2.5", nullptr);
    knob.controlTree.setProperty (K::skewFromCenter, true, nullptr);
    EXPECT_EQ (CustomLines (knob), juce::StringArray ("knob1.SetRangeSkewValue( 2.5, true );"));
    EXPECT_EQ (RowTooltips (knob), juce::StringArray()) << "the knob adds the rows itself";

    TPropertyRows rows;
    knob.AddCustomSkewPropertiesToPropertyPanel (rows);
    EXPECT_EQ (rows.size(), 1);
    knob.controlTree.setProperty (K::rangeType, 2, nullptr);
    // Takes over the rows of both fills and deletes them at the end. The first fill has to be
    // added before rows is cleared, or its pointer would be lost.
    juce::OwnedArray<CPropertyComponentBase> owned;
    owned.addArray (rows);
    rows.clear();
    knob.AddCustomSkewPropertiesToPropertyPanel (rows);
    owned.addArray (rows);
    EXPECT_EQ (rows.size(), 3);
    EXPECT_EQ (rows[1]->getTooltip(), "props.tooltip.knobSkewValue");

    juce::String title, body;
    // A midpoint must lie strictly between -10 and 10, so both ends fail and -5 passes. A skew
    // value must be a number other than zero.
    const std::tuple<const juce::Identifier*, const char*, bool> checks[] = {
        { &K::customSkewMidpoint, "-10", false }, { &K::customSkewMidpoint, "10", false },
        { &K::customSkewMidpoint, "-", false },   { &K::customSkewMidpoint, "-5", true },
        { &K::customSkewValue, "0", false },      { &K::customSkewValue, "0.0", false },
        { &K::customSkewValue, ".", false },      { &K::customSkewValue, "0.5", true },
        { &K::customSkewValue, "", false },
    };

    for (auto& [key, text, ok] : checks)
        EXPECT_EQ (knob.ValidateInput (*key, text, knob.GetUUID(), body, title), ok) << key->toString() << " " << text;

    // The designer slider takes the midpoint's skew.
    juce::Slider slider;
    slider.setRange (0.0, 100.0);
    knob.controlTree.setProperty (K::rangeType, 1, nullptr);

    // The skew is log (0.5) / log (midpoint / 100) on the slider's own range of 0 to 100: 10 gives
    // 0.30103 and 25 gives 0.5. A midpoint of 150 lies outside that range and leaves the skew at
    // 1.
    for (auto [midpoint, skew] : { std::pair ("10", 0.30103), { "25", 0.5 }, { "50", 1.0 }, { "150", 1.0 } })
    {
        knob.controlTree.setProperty (K::customSkewMidpoint, midpoint, nullptr);
        knob.UpdateDesignModeDisplaySettings (slider);
        EXPECT_NEAR (slider.getSkewFactor(), skew, 1e-5) << midpoint;
    }

    // A stored control without the properties reads as linear, with no undo entry.
    juce::ValueTree saved ("control");
    saved.setProperty (K::customSkewValue, "3", nullptr);
    // The knob still holds type 1, midpoint 150 and a set skewFromCenter, so the copy has to
    // replace them with defaults, not just skip what the saved tree lacks.
    knob.CopyValuesFromTree (saved, nullptr);
    EXPECT_EQ ((int) knob.controlTree[K::rangeType], 0);
    EXPECT_EQ (knob.controlTree[K::customSkewMidpoint].toString(), "0");
    EXPECT_EQ (knob.controlTree[K::customSkewValue].toString(), "3");
    EXPECT_FALSE ((bool) knob.controlTree[K::skewFromCenter]);
    EXPECT_TRUE (hub.GetUndoNames().isEmpty());
}
