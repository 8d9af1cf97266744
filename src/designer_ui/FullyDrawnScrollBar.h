#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A pane's scroll bar: the framework's bar on a filled track with one-pixel border lines. */
class CFullyDrawnScrollBar : public juce::ScrollBar
{
public:
    explicit CFullyDrawnScrollBar (bool isVertical);
    ~CFullyDrawnScrollBar() override = default;

    void paint (juce::Graphics& g) override;

    /** Which border lines are drawn; two bars that meet at a corner leave out their inner ones. */
    bool bLeftEdge = true;
    bool bTopEdge = true;
    bool bRightEdge = true;
    bool bBottomEdge = true;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CFullyDrawnScrollBar)
};
