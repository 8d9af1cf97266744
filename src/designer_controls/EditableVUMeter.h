#pragma once

#include "components/KorvaleVUMeter.h"
#include "designer_controls/RoutedControl.h"

/**
    The designer bar meter (control type 12): the runtime meter itself in a "vert-vumeter" skin,
    with its display mode (linear or logarithmic) and the Java line that sets it.
*/
class CEditableVUMeter : public CRoutedControl<KorvaleVUMeter>
{
public:
    CEditableVUMeter (KorvaleObjects* objects, CGlobalsServer* server);
    ~CEditableVUMeter() override = default;

    /** The display mode, "linear" or "logarithmic"; stored under the name "logarithmic". */
    static const juce::Identifier displayMode;
    static constexpr const char* defaultSkinId = "3741049ddda04d1ea77c4990d82e8617";
    static constexpr const char* displayModeLineKey = "vuMeter.DisplayMode";

    void FillPropertyPanel (CPropertyPanel* panel) override;
    juce::String GenerateNewStatement() const override;
    int AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line) override;
    void UpdateCustomInitializationCode (CCodeEditor* editor, bool) override;
    juce::String GetDefaultSkinID() const override { return defaultSkinId; }
    void LoadControlSkin (juce::Uuid id) override;
    juce::Point<int> GetSkinDefaultSize() override
    {
        return { KorvaleComponent::skin.defaultWidth, KorvaleComponent::skin.defaultHeight };
    }
    bool CreateSkinThumbnail (TLoadedSkin& loaded, SkinObj* skinObject) override;
    void CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo) override;
    bool HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key) override;

    juce::String getTooltip() override { return ComposeTooltip(); }

    /** The module document owns designer meters. */
    void Destroy() override {}

private:
    JUCE_DECLARE_NON_COPYABLE (CEditableVUMeter)
};
