#pragma once

#include "components/KorvaleAnalogVUMeter.h"
#include "designer_controls/RoutedControl.h"

/**
    The designer analog VU meter (control type 27): the runtime needle meter wearing its skin,
    with the common rows, a skin row and one Java "new" statement; it has no properties and no
    custom lines of its own.
*/
class CEditableAnalogVUMeter : public CRoutedControl<KorvaleAnalogVUMeter>
{
public:
    explicit CEditableAnalogVUMeter (CGlobalsServer* server);
    ~CEditableAnalogVUMeter() override = default;

    static constexpr const char* defaultSkinID = "622362001b9246cd8d2a88ab13cb0b02";

    void FillPropertyPanel (CPropertyPanel* panel) override;
    juce::String GetDefaultSkinID() const override { return defaultSkinID; }
    juce::String GenerateNewStatement() const override;
    void LoadControlSkin (juce::Uuid id) override;
    juce::String getTooltip() override { return ComposeTooltip(); }

    /** The module document owns designer controls. */
    void Destroy() override {}

    JUCE_DECLARE_NON_COPYABLE (CEditableAnalogVUMeter)
};
