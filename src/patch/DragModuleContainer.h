#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Cabinet;
class Module;

/**
    The layer that carries the modules of a module drag: they sit in it side by side, out of
    every cabinet, while the mouse moves them. It paints nothing of its own.
*/
class DragModContainer : public juce::Component
{
public:
    DragModContainer() { setInterceptsMouseClicks (false, false); }

    /** One dragged module: the cabinet it came from and where it will land in the drop cabinet. */
    struct TEntry
    {
        Cabinet* sourceCabinet = nullptr;
        Module* module = nullptr;
        juce::Rectangle<int> target;
    };

    juce::Array<TEntry> entries;

    /** The cabinet making room for the drag, or null. */
    Cabinet* targetCabinet = nullptr;

    /** Where the mouse holds the layer, from its top-left. */
    juce::Point<int> grabOffset;

private:
    JUCE_DECLARE_NON_COPYABLE (DragModContainer)
};
