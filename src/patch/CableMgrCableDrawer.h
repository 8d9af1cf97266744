#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Cable;

/**
    The layer that shows the cables in hand during a cable drag, in front of everything in the
    rack. It takes no clicks, so what lies under the mouse is found through it.
*/
class DragCableDrawer : public juce::Component
{
public:
    DragCableDrawer();

    void AddCable (Cable* cable);
    void Clear() { cables.clear(); }

    void paint (juce::Graphics& g) override;

    /** The cables in hand, in the order they were picked up. */
    juce::Array<juce::WeakReference<Cable>> cables;

private:
    JUCE_DECLARE_NON_COPYABLE (DragCableDrawer)
};
