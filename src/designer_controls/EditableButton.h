#pragma once

#include "components/KorvaleButton.h"
#include "designer_controls/EditableButtonBase.h"
#include "designer_controls/RoutedControl.h"

/**
    The designer push button (control type 3): the runtime button wearing its skin with the
    overlays of the button base, and an auto-repeat setting with its row, undo step and Java line.
*/
class CEditableButton : public CRoutedControl<KorvaleButton, CEditableButtonBase>
{
public:
    explicit CEditableButton (CGlobalsServer* server);
    ~CEditableButton() override;

    static const juce::Identifier autoRepeat;
    static constexpr const char* defaultSkinID = "3c831cf89a814ec7bd41ae7b2d1d8393";

    void SetPreviewMode (bool preview) override;
    void FillPropertyPanel (CPropertyPanel* panel) override;
    juce::String GetDefaultSkinID() const override { return defaultSkinID; }
    juce::String GenerateNewStatement() const override;
    void UnloadControlSkin() override { KorvaleComponent::skin.UnloadSkin(); }
    void LoadControlSkin (juce::Uuid id) override;
    void UpdateButtonOverlayImages() override;
    void CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo) override;
    bool HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key) override;
    int AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line) override;
    void UpdateCustomInitializationCode (CCodeEditor* editor, bool) override;
    void ClearOverlayImageResourceIDs() override;
    void DeleteCustomInitializationCode (CCodeEditor* editor) override;
    juce::String getTooltip() override { return ComposeTooltip(); }

    /** The module document owns designer controls. */
    void Destroy() override {}

    JUCE_DECLARE_NON_COPYABLE (CEditableButton)
};
