#pragma once

#include "components/KorvaleComponent.h"
#include "components/StateImage.h"
#include "designer_controls/RoutedControl.h"

/** What one jack family (audio, poly, MIDI) answers beyond its kinds' rows of the kind table;
    the families differ only in these values. */
struct TJackFamily
{
    const char* defaultSkinId;

    /** The size when the default skin gives none. */
    int fallbackSize;

    /** The Java jack types written for an input and an output jack. */
    const char* inputDirection;
    const char* outputDirection;

    /** The conversion into the other family: menu id, item key and module message; id 0 for none. */
    int familyItemId;
    const char* familyItemKey;
    const char* familyMessage;
};

/**
    A designer jack: a patch socket drawn with its skin on the canvas, joined with the editing
    layer. Its size is its skin's, it has only the common properties, writes its "new" statement
    and no custom lines, and its context menu converts it into the other direction or family
    through the module document. The family classes give the values, the kinds the direction.
*/
class CEditableJack : public CRoutedControl<juce::Component>, public KorvaleComponent, public juce::TooltipClient
{
public:
    /** A jack of a kind has its kind's type name; a family-class jack built directly (for skin
        thumbnails) has the base's empty one. */
    CEditableJack (const TJackFamily& family, bool isInput, TControlTypes type, CGlobalsServer* server,
                   bool isKindJack);
    ~CEditableJack() override = default;

    /** The runtime jack kind: 0 audio input, 1 audio output, 2 MIDI input, 3 MIDI output, 4 poly input, 5 poly output.
     */
    int GetRuntimeJackKind() const;

    juce::String GetDefaultSkinID() const override { return family.defaultSkinId; }
    juce::String GetControlTypeName() const override
    {
        return bIsKindJack ? CEditableControl::GetControlTypeName() : juce::String();
    }
    void FillPropertyPanel (CPropertyPanel* panel) override;
    juce::String GenerateNewStatement() const override;
    void UnloadControlSkin() override { KorvaleComponent::skin.UnloadSkin(); }
    void LoadControlSkin (juce::Uuid id) override;
    juce::Point<int> GetSkinDefaultSize() override
    {
        return { KorvaleComponent::skin.defaultWidth, KorvaleComponent::skin.defaultHeight };
    }
    bool SizeCanBeEdited() const override { return false; }
    bool CanBeResized() const override { return false; }
    bool CanEditAspectRatioFlag() const override { return false; }
    void PopulateContextPopupMenu (juce::PopupMenu& menu) override;
    bool ProcessContextPopupMenuChoice (int id) override;
    juce::String getTooltip() override { return ComposeTooltip(); }

    /** The module document owns designer jacks. */
    void Destroy() override {}
    void OnLoadSkin (SkinObj& loaded) override { face.Load (loaded, "jack"); }
    juce::String WantsSkinType() override { return GetPreferredSkinType(); }

    const TJackFamily& family;
    const bool bIsInput;
    const bool bIsKindJack;

    static constexpr int convertToInputId = 10017, convertToOutputId = 10018, convertToMonoId = 10019,
                         convertToPolyId = 10020;

protected:
    void PaintRuntime (juce::Graphics& g) override;

private:
    StateImage face;

    JUCE_DECLARE_NON_COPYABLE (CEditableJack)
};
