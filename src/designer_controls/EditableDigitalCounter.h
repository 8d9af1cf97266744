#pragma once

#include "components/KorvaleDigitalCounter.h"
#include "designer_controls/RoutedControl.h"

/**
    The designer digital counter (control type 21): the runtime digit display wearing its skin,
    set up from the number of digits and the justification in the control tree. Its Java "new"
    statement carries the number of digits; one custom line sets the justification.
*/
class CEditableDigitalCounter : public CRoutedControl<KorvaleDigitalCounter>
{
public:
    explicit CEditableDigitalCounter (CGlobalsServer* server);
    ~CEditableDigitalCounter() override = default;

    static const juce::Identifier numDigits, horizontalOrientation, verticalOrientation;
    static constexpr const char* defaultSkinID = "c0314d110819469ba06e47e07c6d396a";
    static constexpr const char* justificationLineKey = "counter.SetJustification";

    void FillPropertyPanel (CPropertyPanel* panel) override;
    juce::String GetDefaultSkinID() const override { return defaultSkinID; }
    void LoadControlSkin (juce::Uuid id) override;
    int GetHorizontalOrientation() const override;
    int GetVerticalOrientation() const override;
    juce::String GenerateNewStatement() const override;
    int AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line) override;
    void UpdateCustomInitializationCode (CCodeEditor* editor, bool) override;
    void DeleteCustomInitializationCode (CCodeEditor* editor) override;
    bool HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key) override;
    void ResetPropertyPaneValueTreeToValueTree (juce::ValueTree& tree, const juce::Identifier& key) override;
    void CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo) override;
    juce::String getTooltip() override { return ComposeTooltip(); }

    /** The module document owns designer controls. */
    void Destroy() override {}

    /** The display takes the justification, then the digits (its value back to 0). */
    void ApplySettingsToDisplay();

private:
    void ApplyJustification();
    void ApplyDigits();

    JUCE_DECLARE_NON_COPYABLE (CEditableDigitalCounter)
};
