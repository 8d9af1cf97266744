#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One of the small drawn buttons of a pane's title bar: minimise, maximise, restore or close. */
class CTitleBarButton : public juce::Button
{
public:
    /** The same numbers as CBasePane::TTitleBarButtonType. */
    enum TButtonType
    {
        minimiseButton = 0,
        maximiseButton = 1,
        restoreButton = 2,
        closeButton = 3
    };

    explicit CTitleBarButton (TButtonType type);
    ~CTitleBarButton() override = default;

    TButtonType GetButtonType() const { return buttonType; }

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    float lineThickness = 1.0f;

private:
    TButtonType buttonType;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CTitleBarButton)
};
