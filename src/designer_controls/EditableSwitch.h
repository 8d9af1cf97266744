#pragma once

#include "components/KorvaleSwitch.h"
#include "designer_controls/RoutedControl.h"

/**
    The designer switch (control type 22): the runtime switch itself, showing the position the
    module starts in. Its positions are its skin's sections, so a skin with fewer positions puts
    a start position it lacks back to 0 in the skin change's undo step.
*/
class CEditableSwitch : public CRoutedControl<KorvaleSwitch>
{
public:
    CEditableSwitch (KorvaleObjects* objects, CGlobalsServer* server);
    ~CEditableSwitch() override = default;

    static const juce::Identifier initialState;
    static constexpr const char* defaultSkinId = "e176734c54ba478ea9a188b2e0df274d";

    void FillPropertyPanel (CPropertyPanel* panel) override;
    juce::String GenerateNewStatement() const override;
    juce::String GetDefaultSkinID() const override { return defaultSkinId; }
    void UnloadControlSkin() override { KorvaleComponent::skin.UnloadSkin(); }
    void LoadControlSkin (juce::Uuid id) override;
    juce::Point<int> GetSkinDefaultSize() override
    {
        return { KorvaleComponent::skin.defaultWidth, KorvaleComponent::skin.defaultHeight };
    }
    void SendPropertyChangedNotification (const juce::Identifier& key) override;
    void CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo) override;
    bool HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key) override;

    juce::String getTooltip() override { return ComposeTooltip(); }

    /** The module document owns designer switches. */
    void Destroy() override {}

    /** The positions of the loaded skin: its sections; 0 without a skin. */
    int GetNumPositions() const { return KorvaleComponent::skin.sections.getNumChildren(); }

    /** Shows the stored start position. */
    void ShowInitialState();

protected:
    void PreviewMouseEnter (const juce::MouseEvent& e) override { KorvaleSwitch::mouseEnter (e); }

private:
    JUCE_DECLARE_NON_COPYABLE (CEditableSwitch)
};
