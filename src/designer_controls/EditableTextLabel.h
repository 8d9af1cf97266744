#pragma once

#include "components/KorvaleLabel.h"
#include "designer_controls/RoutedControl.h"

/**
    The designer text label (control type 25) and editable text (26): the runtime label itself,
    set from the control tree so that the canvas shows text, font, colours, outline and
    justification as the module will, with its rows, validated undo steps (passed on to the
    other selected labels), colour dialogs and its block of Java lines.

    A number editor keeps its text an integer inside its range: edits of the text or the range
    correct the text in the same undo step.
*/
class CEditableTextLabel : public CRoutedControl<KorvaleLabel>
{
public:
    CEditableTextLabel (bool editable, KorvaleObjects* objects, CGlobalsServer* server);
    ~CEditableTextLabel() override = default;

    static const juce::Identifier idText, idTypeface, idFontHeight, idBold, idItalic, idHorizontalOrientation,
        idVerticalOrientation, idSingleClickEdit, idTextColor, idMultiline, idBgColor, idBgOpacity, idBorderColor,
        idBorderWidth, idBorderOpacity, idEditModeTextColor, idEditModeBgColor, idEditModeBgOpacity,
        idEditModeBorderColor, idEditModeBorderOpacity, idIsNumberEditor, idNumberEditorMinValue,
        idNumberEditorMaxValue, idNumberEditorInterval, idHasCustomTextHoverColor, idTextHoverColor,
        idNumberEditorUsesMouseWheel;

    /** The line keys of the block, in the order they are written (the edit-mode outline line
        shares the border colour line's key). */
    static constexpr const char* codeStartKey = "text label custom code start";
    static constexpr const char* codeEndKey = "text label custom code end";

    bool IsEditableText() const { return controlKind == kControlTypeEditableText; }

    //==============================================================================
    void actionListenerCallback (const juce::String& message) override;
    void FillPropertyPanel (CPropertyPanel* panel) override;
    juce::String GenerateNewStatement() const override;
    int AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line) override;
    void UpdateCustomInitializationCode (CCodeEditor* editor, bool) override;
    void DeleteCustomInitializationCode (CCodeEditor* editor) override;
    void OnColorDialogOpen (juce::Uuid rowId, juce::Colour colour) override;
    void OnColorDialogClose (juce::Uuid rowId, juce::Colour colour) override;
    void OnColorUpdate (juce::Uuid rowId, juce::Colour colour) override;
    bool PreserveAspectRatio() const override { return false; }
    bool CanEditAspectRatioFlag() const override { return false; }
    void ResetPropertyPaneValueTreeToValueTree (juce::ValueTree& source, const juce::Identifier& key) override;
    void CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo) override;
    /** Its handlers wait while the stored values come in: CopyValuesFromTree leaves it as they would. */
    void FollowStoredValues (const juce::ValueTree&) override {}
    bool HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key) override;
    int GetHorizontalOrientation() const override;
    int GetVerticalOrientation() const override;

    juce::String getTooltip() override { return ComposeTooltip(); }

    /** The module document owns designer labels. */
    void Destroy() override {}

    /** Sets the runtime label from the control tree. */
    void UpdateParentComponentTextProperties();

    /** Whether the identifier is one of the label's own properties. */
    static bool IsLabelProperty (const juce::Identifier& key);

    /** The colour rows, in the order text, background, border, edit-mode text, edit-mode
        background, edit-mode border, hover. */
    const juce::Uuid colourRowIds[7];

protected:
    bool PreviewKeyPressed (const juce::KeyPress&) override { return false; }

    /** An editable text that edits on a single click opens its editor when the Tab key brings the focus. */
    void PreviewFocusGained (juce::Component::FocusChangeType cause) override { juce::Label::focusGained (cause); }

private:
    void TellTextChanged();

    /** The number editor's text as the range allows it; see the edit path. */
    juce::String ClampedNumberText (const juce::String& text, int minimum, int maximum, bool minimumForOutside) const;

    /** Folds an older tree's opacity percentage into its colour's alpha and removes it. */
    void FoldOpacity (const juce::Identifier& colourKey, const juce::Identifier& opacityKey, juce::UndoManager* undo);

    /** False while the control is built or a stored tree is copied in. */
    bool ready = false;

    JUCE_DECLARE_NON_COPYABLE (CEditableTextLabel)
};
