#pragma once

#include "components/KorvaleSlider.h"
#include "designer_controls/EditableContinuousControl.h"
#include "designer_controls/RoutedControl.h"

/**
    The designer slider (control type 2): the runtime linear slider itself, vertical or
    horizontal, set up from the control tree so that the canvas shows range, steps, track and
    thumb sizes and blank track ends as the module will, with its rows, validated undo steps
    (passed on to the other selected sliders) and Java lines.

    Changing the orientation swaps the control's size, the thumb's width and height and the
    default skin of the orientation, all in the one undo step of the change.
*/
class CEditableSlider : public CRoutedControl<KorvaleSlider, CEditableContinuousControl>
{
public:
    CEditableSlider (KorvaleObjects* objects, CGlobalsServer* server, bool vertical);
    ~CEditableSlider() override = default;

    static const juce::Identifier idIsVertical, numDiscreteSteps, displayValueInPercent, customComponentSizes,
        trackWidth, thumbWidth, thumbHeight, extraBlankPixelsMinEnd, extraBlankPixelsMaxEnd;

    static constexpr const char* verticalSkinId = "459e412bc7ea49489951726e1e4db3e5";
    static constexpr const char* horizontalSkinId = "29142411994246a3b8b09f6aedadb860";

    /** The line keys of the slider's custom lines, in the order they are written. */
    static const juce::StringArray& CodeLineKeys();

    //==============================================================================
    void actionListenerCallback (const juce::String& message) override;
    void FillPropertyPanel (CPropertyPanel* panel) override;
    bool WantSkinsOfType (const juce::String& type) const override
    {
        return type.equalsIgnoreCase (GetPreferredSkinType());
    }
    juce::String GetPreferredSkinType() const override;
    juce::String GenerateNewStatement() const override;
    int AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line) override;
    void UpdateCustomInitializationCode (CCodeEditor* editor, bool) override;
    juce::String GetDefaultSkinID() const override;
    void HandleSecondarySelectionPropertyChange (const CEditableControl* source, const juce::Identifier& key,
                                                 const juce::var& value) override;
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

    /** The module document owns designer sliders. */
    void Destroy() override {}

    //==============================================================================
    /** Writes the handle picture's size and the cross extent (at least 8) as the natural sizes. */
    void SetDefaultCustomComponentSizes (juce::UndoManager* undo);

    /** Sets range, steps, default, sizes and blank ends of the runtime slider from the control tree. */
    void UpdateDesignModeSliderDisplaySettings();

    /** The slider's thickness across its travel: its width when vertical, else its height. */
    int GetCrossExtent() const { return isVertical() ? getWidth() : getHeight(); }

    /** Lays the track out this thick; the skin's own thickness when it equals the cross extent
        and the skin has a track picture. */
    void SetTrackWidth (int width);

    /** Lays the handle out at this size; the picture's own when it equals it. */
    void SetThumbSize (int width, int height);

protected:
    void PreviewMouseEnter (const juce::MouseEvent& e) override { KorvaleSlider::mouseEnter (e); }

private:
    void TellSliderSettingChanged();
    void SetOrientation (bool vertical);
    bool ApplyOrientationChange();

    /** The undo manager for the natural sizes: none while undo is off or under way. */
    juce::UndoManager* SizeUndoManager() const;

    /** Set while the slider writes a recentred midpoint into the working copy. */
    bool panelEchoGuard = false;

    JUCE_DECLARE_NON_COPYABLE (CEditableSlider)
};
