#pragma once

#include "components/KorvaleScrollbar.h"
#include "designer_controls/RoutedControl.h"

/**
    The designer scroll bar (control type 28): the runtime scroll bar itself, set up from the
    control tree so that the canvas shows it as the module will, with its rows, undo steps and
    Java lines (the "new" statement and six custom lines).
*/
class CEditableScrollbar : public CRoutedControl<KorvaleScrollbar>
{
public:
    explicit CEditableScrollbar (CGlobalsServer* server);
    ~CEditableScrollbar() override = default;

    static const juce::Identifier idIsVertical, idAutoHide, idInitialThumbSize, idInitialScrollPosition,
        idSingleStepSize, idThumbColor, idBackgroundColor, idThumbCornerSize;

    bool ValidateInput (const juce::Identifier& key, const juce::String& text, juce::Uuid rowId,
                        juce::String& messageBody, juce::String& messageTitle) override;
    void FillPropertyPanel (CPropertyPanel* panel) override;
    juce::String GenerateNewStatement() const override;
    int AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line) override;
    void UpdateCustomInitializationCode (CCodeEditor* editor, bool) override;
    void OnColorDialogClose (juce::Uuid rowId, juce::Colour colour) override;
    void OnColorUpdate (juce::Uuid rowId, juce::Colour colour) override;
    void ResetPropertyPaneValueTreeToValueTree (juce::ValueTree& source, const juce::Identifier& key) override;
    void CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo) override;
    /** Its handlers wait while stored values come in: CopyValuesFromTree leaves it as they would. */
    void FollowStoredValues (const juce::ValueTree&) override {}
    bool HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key) override;

    /** Sets the canvas scroll bar up from the control tree. */
    void UpdateDesignModeAppearance();

    /** The module document owns designer controls. */
    void Destroy() override {}

    /** Name the two colour rows and their dialogs. */
    const juce::Uuid thumbColourRowId, backgroundColourRowId;

protected:
    bool PreviewKeyPressed (const juce::KeyPress& key) override { return juce::ScrollBar::keyPressed (key); }

private:
    void WriteDefaults();
    void SwapSize();
    void TellSettingChanged();
    const juce::Identifier* ColourPropertyOf (juce::Uuid rowId, const char*& undoKey) const;

    /** Set while the defaults or a stored tree are written: the working copy does not follow. */
    bool busy = false;

    JUCE_DECLARE_NON_COPYABLE (CEditableScrollbar)
};
