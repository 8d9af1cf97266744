/*
 * Manages how a slider's or knob's range is skewed, from stored properties through panel rows and
 * input checks to the designer display and the Java line. The rangeType property selects linear,
 * midpoint or skew-value mode and so decides which of the other three properties count. Display
 * and code generation branch on it the same way, so both treat a value that is neither linear nor
 * midpoint as skew-value mode.
 */
#include "EditableContinuousControl.h"
#include "ControlCodeFormat.h"
#include "designer_ui/ChoicePropertyComponent.h"
#include "designer_ui/mdUtilities.h"
#include "document/EditableModule.h"

const juce::Identifier CEditableContinuousControl::rangeType ("ContinuousControl:rangeType");
const juce::Identifier CEditableContinuousControl::customSkewMidpoint ("ContinuousControl:customMidpoint");
const juce::Identifier CEditableContinuousControl::customSkewValue ("ContinuousControl.customSkewValue");
const juce::Identifier CEditableContinuousControl::skewFromCenter ("ContinuousControl.skewFromCenter");

namespace
{
/** The four properties with their defaults, in the order they are written. */
const std::pair<const juce::Identifier*, juce::var>* SkewDefaults()
{
    // Built on the first call and shared afterwards. The loops below run to a fixed 4, so a
    // property added here needs those bounds changed too.
    static const std::pair<const juce::Identifier*, juce::var> defaults[] = {
        { &CEditableContinuousControl::rangeType, 0 },
        { &CEditableContinuousControl::customSkewMidpoint, "0" },
        { &CEditableContinuousControl::customSkewValue, "1.0" },
        { &CEditableContinuousControl::skewFromCenter, false },
    };
    return defaults;
}
} // namespace

void CEditableContinuousControl::InitializeValueTree()
{
    for (int i = 0; i < 4; ++i)
        controlTree.setProperty (*SkewDefaults()[i].first, SkewDefaults()[i].second, nullptr);
}

void CEditableContinuousControl::CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo)
{
    // The base copy comes first, then the properties absent from the saved tree are set to their
    // defaults. A project saved without rangeType therefore loads as 0, linear, whatever the
    // control held before. These defaults bypass the undo manager.
    CEditableControl::CopyValuesFromTree (saved, undo);

    for (int i = 0; i < 4; ++i)
        if (! saved.hasProperty (*SkewDefaults()[i].first))
            controlTree.setProperty (*SkewDefaults()[i].first, SkewDefaults()[i].second, nullptr);
}

void CEditableContinuousControl::AddCustomSkewPropertiesToPropertyPanel (TPropertyRows& rows)
{
    auto slider = IsSlider();
    auto* checker = globalsServer != nullptr ? static_cast<CInputChecker*> (globalsServer->GetModule()) : nullptr;

    // Labels and stored values pair up by position: linear is 0, midpoint 1 and skew value 2.
    rows.add (new CChoicePropertyComponent (
        propertyPanelTree.getPropertyAsValue (rangeType, nullptr), juce::translate ("props.rangeType"),
        { juce::translate ("props.rangeTypeLinear"), juce::translate ("props.rangeTypeMidpoint"),
          juce::translate ("props.rangeTypeValue") },
        { 0, 1, 2 }, juce::translate (slider ? "props.tooltip.sliderRangeType" : "props.tooltip.knobRangeType")));

    // The choice row edits propertyPanelTree but this reads controlTree, so an edit changes which
    // rows are built only once it has reached the control.
    auto type = ControlCode::ReadInt (controlTree.getProperty (rangeType, 0));

    if (type == kRangeMidpoint)
    {
        // The permitted characters include a minus sign because a range, and so its midpoint, may
        // be negative; the skew value row leaves it out.
        AddTextRow (rows, customSkewMidpoint, "props.skewMidpoint",
                    slider ? "props.tooltip.sliderSkewMidpoint" : "props.tooltip.knobSkewMidpoint", 1, 5,
                    "0123456789-.", false)
            ->SetInputChecker (
                checker, customSkewMidpoint, GetUUID(),
                juce::translate (slider ? "invalid slider skew midpoint title" : "invalid knob skew midpoint title"),
                juce::translate (slider ? "invalid slider skew midpoint body" : "invalid knob skew midpoint body"));
    }
    else if (type == kRangeSkewValue)
    {
        AddTextRow (rows, customSkewValue, "props.skewValue",
                    slider ? "props.tooltip.sliderSkewValue" : "props.tooltip.knobSkewValue", 1, 7, "0123456789.",
                    false)
            ->SetInputChecker (
                checker, customSkewValue, GetUUID(),
                juce::translate (slider ? "invalid slider skew value title" : "invalid knob skew value title"),
                juce::translate (slider ? "invalid slider skew value body" : "invalid knob skew value body"));
        AddBooleanRow (rows, skewFromCenter, "props.skewFromCenter",
                       slider ? "props.tooltip.sliderSkewFromCenter" : "props.tooltip.knobSkewFromCenter");
    }
}

bool CEditableContinuousControl::ValidateInput (const juce::Identifier& key, const juce::String& text, juce::Uuid rowId,
                                                juce::String& messageBody, juce::String& messageTitle)
{
    // The second test rejects 0, since a skew factor has to be above zero.
    if (key == customSkewValue)
        return StringIsPositiveNumber (text) && text.trim().getDoubleValue() > 0.0;

    if (key == customSkewMidpoint)
    {
        // The midpoint must lie strictly inside the range currently in controlTree: with limits 0
        // and 10, 5 passes while 0 and 10 fail.
        auto value = text.trim().getDoubleValue();
        return StringIsNumber (text) && ControlCode::ReadDouble (controlTree.getProperty (minValueString)) < value &&
               value < ControlCode::ReadDouble (controlTree.getProperty (maxValueString));
    }

    return CEditableControl::ValidateInput (key, text, rowId, messageBody, messageTitle);
}

void CEditableContinuousControl::UpdateDesignModeDisplaySettings (juce::Slider& slider) const
{
    // The limits come from the slider itself, so its range must be set before this call for the
    // midpoint skew to be right.
    auto minimum = slider.getMinimum(), maximum = slider.getMaximum();
    auto type = ControlCode::ReadInt (controlTree.getProperty (rangeType, 0));

    auto skewForMidpoint = [&] (double m)
    {
        // Starting from a linear scale means a midpoint outside the slider's range leaves the
        // display linear.
        slider.setSkewFactor (1.0, false);

        // Solves for the factor that puts m halfway along the travel. With a range of 0 to 100 and
        // m at 25, log(0.5) / log(0.25) gives 0.5, and 0.25 to the power 0.5 is 0.5. The strict
        // limits matter: m at the minimum would take the log of 0, and m at the maximum would
        // divide by log(1), which is 0.
        if (minimum < m && m < maximum)
            slider.setSkewFactor (std::log (0.5) / std::log ((m - minimum) / (maximum - minimum)), false);
    };

    if (type == kRangeLinear)
    {
        slider.setSkewFactor (1.0, false);
    }
    else if (type == kRangeMidpoint)
    {
        skewForMidpoint (ControlCode::ReadDouble (controlTree.getProperty (customSkewMidpoint)));
    }
    else
    {
        skewForMidpoint ((minimum + maximum) / 2.0);
        // The second argument makes the skew symmetrical, so it spreads out from the centre of the
        // range instead of from the minimum.
        slider.setSkewFactor (ControlCode::ReadDouble (controlTree.getProperty (customSkewValue)),
                              (bool) controlTree.getProperty (skewFromCenter, false));
    }
}

int CEditableContinuousControl::AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line)
{
    auto type = ControlCode::ReadInt (controlTree.getProperty (rangeType, 0));

    // A linear range needs no Java line, so the insertion position goes back unchanged.
    if (type == kRangeLinear)
        return line;

    // The midpoint is inserted as its stored text, not as a reformatted number: "25" becomes
    // SetMidpointValue( 25 ).
    if (type == kRangeMidpoint)
        return ControlCode::WriteLines (
            *this, editor, line,
            { { midpointLineKey, ControlCode::WithVariableName ("%VARIABLE_NAME%.SetMidpointValue( %value% );", *this)
                                     .replace ("%value%", controlTree.getProperty (customSkewMidpoint).toString()) } });

    return ControlCode::WriteLines (
        *this, editor, line,
        { { skewValueLineKey,
            ControlCode::WithVariableName ("%VARIABLE_NAME%.SetRangeSkewValue( %value%, %skewFromMidpoint% );", *this)
                .replace ("%value%", controlTree.getProperty (customSkewValue).toString())
                .replace ("%skewFromMidpoint%",
                          ControlCode::BoolText (controlTree.getProperty (skewFromCenter, false))) } });
}
