#pragma once

#include "components/KorvaleKnob.h"
#include "designer_controls/EditableContinuousControl.h"
#include "designer_controls/RoutedControl.h"

/**
    The designer knob (control type 1): the runtime knob itself, set up from the control tree so
    that the canvas shows range, steps, angles and dial ring as the module will, with its rows,
    validated undo steps (passed on to the other selected knobs) and Java lines.

    A dial ring widens the control by its band on each side; adding, exchanging or removing a
    ring resizes and moves the control so that the knob picture keeps its size and place.
*/
class CEditableKnob : public CRoutedControl<KorvaleKnob, CEditableContinuousControl>
{
public:
    CEditableKnob (KorvaleObjects* objects, CGlobalsServer* server);
    ~CEditableKnob() override;

    static const juce::Identifier hasKnobRing, knobRingSkinUUID, ringSize, ringLevelsFromCenterPos, numDiscreteSteps,
        startAngle, endAngle, displayValueInPercent, knobValueControlsRingValue;

    static constexpr const char* defaultSkinId = "5b03a1dcf89f4f9dad05f22ff125ff00";

    /** The line keys of the knob's custom lines, in the order they are written. */
    static const juce::StringArray& CodeLineKeys();

    //==============================================================================
    void FillPropertyPanel (CPropertyPanel* panel) override;
    void OnUndoEnd() override { UpdateDialRingFlags(); }
    void OnRedoEnd() override { UpdateDialRingFlags(); }
    juce::String GenerateNewStatement() const override;
    int AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line) override;
    void UpdateCustomInitializationCode (CCodeEditor* editor, bool) override;
    juce::String GetDefaultSkinID() const override { return defaultSkinId; }
    void HandleSecondarySelectionPropertyChange (const CEditableControl* source, const juce::Identifier& key,
                                                 const juce::var& value) override;
    int GetNumSubSkins() const override { return HasKnobRing() ? 1 : 0; }
    bool GetSubSkinInfo (int index, juce::String& uuid, juce::String& name, juce::String& type) override;
    void UnloadControlSkin() override { KorvaleComponent::skin.UnloadSkin(); }
    void LoadControlSkin (juce::Uuid id) override;
    juce::Point<int> GetSkinDefaultSize() override
    {
        return { KorvaleComponent::skin.defaultWidth, KorvaleComponent::skin.defaultHeight };
    }
    void ResetPropertyPaneValueTreeToValueTree (juce::ValueTree& source, const juce::Identifier& key) override;
    void SendPropertyChangedNotification (const juce::Identifier& key) override;
    void CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo) override;
    bool HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key) override;

    juce::String getTooltip() override { return ComposeTooltip(); }

    /** The module document owns designer knobs. */
    void Destroy() override {}

    //==============================================================================
    // The dial ring and the canvas display.

    /** A ring is on and names a skin. */
    bool HasKnobRing() const;

    /** Records the ring the control tree holds as the one the size was last made to fit. */
    void UpdateDialRingFlags();

    /** Puts the control tree's ring on the runtime knob; with adjustSize the control is resized
        and moved around the knob picture as well. */
    void UpdateDialSkin (bool adjustSize);

    void UpdateSizeAndPosForRingAdded();
    void UpdateSizeAndPosForRingRemoved();

    bool PropertyAffectsDesignModeKnobAppearance (const juce::Identifier& key) const;

    /** Sets range, steps, default, angles and ring options of the runtime knob from the control tree. */
    void UpdateDesignModeKnobDisplaySettings();

    /** The natural width of the picture the runtime knob scales into its bounds: the unlit ring,
        else the lit ring, else the knob; 0 when none is loaded. */
    int GetReferenceImageWidth() const;

    /** The ring the size was last made to fit. */
    bool appliedRingFlag = false;
    juce::Uuid appliedRingUuid{ juce::Uuid::null() };

protected:
    void PreviewMouseEnter (const juce::MouseEvent& e) override { KorvaleKnob::mouseEnter (e); }

private:
    void TellKnobSettingChanged();
    void RequestRebuild() { sendActionMessage ("rebuild property panel"); }
    void AddRingSkinRow (TPropertyRows& rows);

    /** Set while the knob writes into the working copy itself: the edit handler ignores the change. */
    bool panelEchoGuard = false;

    JUCE_DECLARE_NON_COPYABLE (CEditableKnob)
};
