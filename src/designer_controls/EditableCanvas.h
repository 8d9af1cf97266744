#pragma once

#include "designer_controls/RoutedControl.h"

/**
    The designer canvas (control type 19): an area of the panel that the module's Java code draws
    into at run time. In the designer it is a grey rectangle with the common rows and a
    high-resolution toggle; its Java statement carries its size.
*/
class CEditableCanvas : public CRoutedControl<juce::Component>, public juce::SettableTooltipClient
{
public:
    explicit CEditableCanvas (CGlobalsServer* server);
    ~CEditableCanvas() override = default;

    void OnPaint (juce::Graphics& g) override;
    void FillPropertyPanel (CPropertyPanel* panel) override;
    juce::String GenerateNewStatement() const override;
    bool PreserveAspectRatio() const override { return false; }
    bool CanEditAspectRatioFlag() const override { return false; }
    bool GetDefaultMouseNotificationsFlagForExistingProjects() const override { return true; }
    juce::String getTooltip() override { return ComposeTooltip(); }

    static constexpr juce::uint32 fillColour = 0xff5b5b5b, frameColour = 0xff2a2a2a;

protected:
    /** The canvas has no runtime drawing: Java paints it at run time. */
    void PaintRuntime (juce::Graphics&) override {}

    JUCE_DECLARE_NON_COPYABLE (CEditableCanvas)
};
