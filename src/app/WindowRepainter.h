#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Repaints what a closed menu, drag image or dialog window uncovers on the application's other
    windows. On X11 the system's request to redraw an uncovered area can sit unread until the next
    input event arrives, which leaves the closed window's picture on screen until the mouse moves;
    this asks for the redraw itself as soon as it sees a window go, hide or move.

    Message thread only.
*/
class CWindowRepainter : private juce::Timer
{
public:
    CWindowRepainter();
    ~CWindowRepainter() override;

    /** Looks at the desktop's windows now; a window that went since the last look has the areas it
        covered repainted on every shown window under it. */
    void Check();

private:
    struct TShownWindow
    {
        juce::Component::SafePointer<juce::Component> window;
        juce::Rectangle<int> screenArea;
    };

    void timerCallback() override { Check(); }

    juce::Array<TShownWindow> shownWindows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CWindowRepainter)
};
