#pragma once

#include "components/KorvaleToggle.h"
#include "designer_controls/EditableButtonBase.h"
#include "designer_controls/RoutedControl.h"

/**
    The designer toggle button (control type 4): the runtime toggle wearing its skin, with the
    button base's untoggled overlays and a second set of four overlay images and four text colours
    shown while the toggle is on, its initial state and its radio group; their rows, undo steps,
    colour-dialog previews (the canvas shows the state whose colour is being picked) and Java lines.

    Message thread only.
*/
class CEditableToggleButton : public CRoutedControl<KorvaleToggle, CEditableButtonBase>
{
public:
    CEditableToggleButton (KorvaleObjects* objects, CGlobalsServer* server);
    ~CEditableToggleButton() override;

    static const juce::Identifier isInitiallyToggled, groupID, toggledNormalStateImageOverlayUUID,
        toggledHoverStateImageOverlayUUID, toggledPushedStateImageOverlayUUID, toggledDisabledStateImageOverlayUUID,
        toggledNormalStateImageOverlayName, toggledHoverStateImageOverlayName, toggledPushedStateImageOverlayName,
        toggledDisabledStateImageOverlayName, toggledNormalStateImageOverlayFileName,
        toggledHoverStateImageOverlayFileName, toggledPushedStateImageOverlayFileName,
        toggledDisabledStateImageOverlayFileName, toggledNormalStateTextColor, toggledHoverStateTextColor,
        toggledPushedStateTextColor, toggledDisabledStateTextColor;

    static constexpr const char* defaultSkinID = "924580c23a274f3b842ddb022b031084";

    void SetPreviewMode (bool preview) override;
    void FillPropertyPanel (CPropertyPanel* panel) override;
    juce::String GenerateNewStatement() const override;
    juce::String GetDefaultSkinID() const override { return defaultSkinID; }
    void UnloadControlSkin() override { KorvaleComponent::skin.UnloadSkin(); }
    void LoadControlSkin (juce::Uuid id) override;
    juce::Point<int> GetSkinDefaultSize() override
    {
        return { KorvaleComponent::skin.defaultWidth, KorvaleComponent::skin.defaultHeight };
    }

    void AddImageOverlayControlsToPropertyPanel (TPropertyRows& rows, SkinObj* skinObject,
                                                 const juce::Identifier& idProperty, const juce::Uuid& id) override;
    void AddExtraStateTextColorControlsToPropertyPanel (TPropertyRows& rows) override;
    void CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo) override;
    bool HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key) override;
    void ResetPropertyPaneValueTreeToValueTree (juce::ValueTree& tree, const juce::Identifier& key) override;
    void OnColorUpdate (juce::Uuid rowId, juce::Colour colour) override;
    void OnColorDialogClose (juce::Uuid rowId, juce::Colour colour) override;

    void UpdateButtonOverlayImages() override;
    void UpdateOverlayStateFromTree (const juce::ValueTree& tree) override;
    using CEditableButtonBase::UpdateOverlayStateFromTree;
    void ClearOverlayImageResourceIDs() override;
    void ForgetOverlayIds() override;
    void UpdateParentControlTextOverlayProperties() override;
    int AddSetImageOverlayCodeToEditor (CCodeEditor* editor, int line) override;
    void AddTextOverlayCodeToEditor (CCodeEditor* editor, int& line) override;
    void DeleteCustomInitializationCode (CCodeEditor* editor) override;

    juce::String getTooltip() override { return ComposeTooltip(); }

    /** The module document owns designer controls. */
    void Destroy() override {}

    /** Whether the text is a radio group number the toggle accepts: digits only once trimmed, not
        empty, and not negative as a 32-bit integer (0 is no group). */
    static bool IsValidGroupID (const juce::String& text);

    /** The on-state overlay resource ids, by state (normal, hover, pushed, disabled). */
    juce::Uuid toggledOverlayIDs[StateImage::numStates];

    /** The on-state text colour rows' ids, by state; fresh for each control, never stored. */
    const juce::Uuid toggledColorRowIDs[StateImage::numStates];

protected:
    void PreviewMouseEnter (const juce::MouseEvent& e) override { juce::Button::mouseEnter (e); }
    bool PreviewKeyPressed (const juce::KeyPress& key) override { return juce::Button::keyPressed (key); }
    void PreviewFocusGained (juce::Component::FocusChangeType cause) override { juce::Button::focusGained (cause); }
    void PreviewFocusLost (juce::Component::FocusChangeType cause) override { juce::Button::focusLost (cause); }

private:
    /** The state (0 to 3) of a toggled colour row; -1 for any other row. */
    int ToggledStateOfColourRow (juce::Uuid rowId) const;

    /** Sets the runtime toggle to the stored initial state, without notifications. */
    void ShowInitialToggleState();

    JUCE_DECLARE_NON_COPYABLE (CEditableToggleButton)
};
