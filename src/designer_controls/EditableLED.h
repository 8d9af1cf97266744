#pragma once

#include "components/KorvaleLED.h"
#include "designer_controls/RoutedControl.h"

/**
    The skin thumbnail of a control that shows a level: the control fitted into 33 x 100 and
    drawn at levels 0, 0.5 and 1, side by side 16 transparent pixels apart. setLevel puts the
    runtime component at a level. False, leaving the record as it was, for a skin the control
    does not wear or a control without size.
*/
bool CreateLevelStripThumbnail (CEditableControl& control, TLoadedSkin& loaded, SkinObj* skinObject,
                                const std::function<void (double)>& setLevel);

/**
    The designer light (control type 18): the runtime light itself in its "led" skin. It has no
    settings of its own; a size-locked light keeps its size when its skin changes.
*/
class CEditableLED : public CRoutedControl<KorvaleLED>
{
public:
    CEditableLED (KorvaleObjects* objects, CGlobalsServer* server);
    ~CEditableLED() override = default;

    static constexpr const char* defaultSkinId = "d75da00c94d245eb93d491c0d52905d3";

    bool ShouldResetToSkinDefaultSizeWhenSkinIsChanged() override
    {
        return ! (bool) controlTree.getProperty (lockSize, false);
    }
    void FillPropertyPanel (CPropertyPanel* panel) override;
    juce::String GenerateNewStatement() const override;
    juce::String GetDefaultSkinID() const override { return defaultSkinId; }
    void UnloadControlSkin() override { KorvaleComponent::skin.UnloadSkin(); }
    void LoadControlSkin (juce::Uuid id) override;
    juce::Point<int> GetSkinDefaultSize() override
    {
        return { KorvaleComponent::skin.defaultWidth, KorvaleComponent::skin.defaultHeight };
    }
    bool CreateSkinThumbnail (TLoadedSkin& loaded, SkinObj* skinObject) override;

    juce::String getTooltip() override { return ComposeTooltip(); }

    /** The module document owns designer lights. */
    void Destroy() override {}

private:
    JUCE_DECLARE_NON_COPYABLE (CEditableLED)
};
