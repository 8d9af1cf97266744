#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Repaints what a closed menu, drag image or dialog window uncovers on the application's other
    windows. On X11 the system's request to redraw an uncovered area can sit unread until the next
    input event arrives, which leaves the closed window's picture on screen until the mouse moves;
    this asks for the redraw itself as soon as a window goes, hides or moves.

    Each desktop window is followed through its component listener, so every place a moving window
    (a drag image sliding back to its source, say) passes through is repainted, not only the places
    a periodic look would catch; the look picks up new windows.

    Message thread only.
*/
class CWindowRepainter : private juce::Timer, private juce::ComponentListener
{
public:
    CWindowRepainter();
    ~CWindowRepainter() override;

    /** Looks at the desktop's windows now: new ones are followed, and a window that went since the
        last look has the areas it covered repainted on every shown window under it. */
    void Check();

private:
    struct TShownWindow
    {
        juce::Component::SafePointer<juce::Component> window;
        juce::Rectangle<int> screenArea;
    };

    void timerCallback() override { Check(); }

    void componentMovedOrResized (juce::Component& window, bool wasMoved, bool wasResized) override;
    void componentVisibilityChanged (juce::Component& window) override;
    void componentBeingDeleted (juce::Component& window) override;

    /** The area the window covered at its last look or move, now uncovered, is repainted and the
        window's entry takes its present area (or goes, when the window is hidden or deleted). */
    void Uncover (juce::Component& window, bool keepFollowing);

    void RepaintUnder (const juce::RectangleList<int>& uncovered, const juce::Component* except);

    juce::Array<TShownWindow> shownWindows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CWindowRepainter)
};
