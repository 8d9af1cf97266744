#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The viewport of a COTreeView: the tree sees every key first, and a drag never wheels it. */
class COTreeViewport : public juce::Viewport
{
public:
    COTreeViewport() = default;
    ~COTreeViewport() override = default;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea) override;

private:
    int lastX = -1;
};
