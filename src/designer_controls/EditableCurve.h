#pragma once

#include "components/KorvaleCurveControl.h"
#include "designer_controls/RoutedControl.h"

/**
    The designer curve (control type 35): the live curve component shown on the canvas, whose
    start, end and control points the developer drags there, joined with the editing layer that
    keeps the curve's 39 properties, their rows, undo steps and Java block.
*/
class CEditableCurve : public CRoutedControl<KorvaleCurveControl>
{
public:
    explicit CEditableCurve (CGlobalsServer* server);
    ~CEditableCurve() override = default;

    static const juce::Identifier idBackgroundColor, idBorderColor, idCurveColor, idDottedLineColor, idCurveThickness,
        idBorderThickness, idMinValue, idMaxValue, idStartValue, idEndValue, idControlValueX, idControlValueY,
        idControlValue2X, idControlValue2Y, idCurveType, idIsEditable, idControlPt1EditType, idIsHorizontal,
        idHasRoundedCorners, idUseCustomStateCurveColors, idUseCustomStateBackgroundColors,
        idUseCustomStateBorderColors, idUseCustomStateDottedLineColors, idCurveColorNormalState, idCurveColorHoverState,
        idCurveColorPushedState, idCurveColorDisabledState, idBGColorNormalState, idBGColorHoverState,
        idBGColorPushedState, idBGColorDisabledState, idBorderColorNormalState, idBorderColorHoverState,
        idBorderColorPushedState, idBorderColorDisabledState, idDottedLineColorNormalState, idDottedLineColorHoverState,
        idDottedLineColorPushedState, idDottedLineColorDisabledState;

    /** Finds the property and undo key of a colour dialog. */
    struct TColorCombos
    {
        juce::Uuid dialogID;
        juce::Identifier propertyID;
        juce::String undoKey;
    };

    /** Copies the control tree into the live curve. */
    void UpdateDesignPaneCurveControl();

    void FillPropertyPanel (CPropertyPanel* panel) override;
    juce::String GenerateNewStatement() const override;
    int AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line) override;
    void UpdateCustomInitializationCode (CCodeEditor* editor, bool) override;
    void DeleteCustomInitializationCode (CCodeEditor* editor) override;
    void OnColorDialogClose (juce::Uuid rowId, juce::Colour colour) override;
    void OnColorUpdate (juce::Uuid rowId, juce::Colour colour) override;
    void ResetPropertyPaneValueTreeToValueTree (juce::ValueTree& source, const juce::Identifier& key) override;
    void CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo) override;
    bool HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key) override;

    /** The module document owns designer controls. */
    void Destroy() override {}

    /** Stores a finished drag on the live curve as one undo step named after what was dragged. */
    void OnValueChangedViaDrag (TCurveHitType hit) override;

    // The curve's own routing: presses on its handles and line edit the curve on the canvas.
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    juce::Array<TColorCombos> colorCombos;

    /** While set, UpdateDesignPaneCurveControl does nothing. */
    bool suspendDesignPaneUpdates = false;

private:
    bool IsCurveProperty (const juce::Identifier& key) const;
    juce::String UndoKeyOf (const juce::Identifier& key) const;
    const TColorCombos* FindCombo (juce::Uuid rowId) const;
    void OnMinMaxValuesChanged();
    void TellCurveChanged();
    bool DesignerDragUnderway() const { return mouseDownFlag; }

    JUCE_DECLARE_NON_COPYABLE (CEditableCurve)
};
