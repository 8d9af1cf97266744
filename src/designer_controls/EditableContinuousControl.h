#pragma once

#include "designer_controls/EditableControl.h"

/**
    The shared base of the designer knob and slider: the response curve of the value range
    (linear, a value at the middle of the travel, or a skew factor), its rows, its validation,
    its effect on the designer slider and its one Java line.
*/
class CEditableContinuousControl : public CEditableControl
{
public:
    using CEditableControl::CEditableControl;
    ~CEditableContinuousControl() override = default;

    static const juce::Identifier rangeType, customSkewMidpoint, customSkewValue, skewFromCenter;

    enum TRangeType
    {
        kRangeLinear = 0,
        kRangeMidpoint = 1,
        kRangeSkewValue = 2
    };

    /** Writes the four properties with their defaults, without undo. */
    void InitializeValueTree();

    /** Appends the range-type row and the rows the stored range type asks for. */
    void AddCustomSkewPropertiesToPropertyPanel (TPropertyRows& rows);

    bool ValidateInput (const juce::Identifier& key, const juce::String& text, juce::Uuid rowId,
                        juce::String& messageBody, juce::String& messageTitle) override;

    /** Sets the slider's skew from the stored settings; the caller has set its range. */
    void UpdateDesignModeDisplaySettings (juce::Slider& slider) const;

    /** Inserts the skew line of a midpoint or skew-value range at `line`; none for a linear range. */
    int AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line) override;

    /** Fills the four properties a stored tree lacks with their defaults. */
    void CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo) override;

    /** The line keys of the skew line, which the knob and slider remove before writing it again. */
    static constexpr const char* midpointLineKey = "knobSlider.SetMidpointValue";
    static constexpr const char* skewValueLineKey = "knobSlider.SetRangeSkewValue";

private:
    bool IsSlider() const { return controlKind == kControlTypeSlider; }
};
