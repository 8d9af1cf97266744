#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Gives a component the keyboard focus while its window does not yet hold the display's input
    focus, as after a drop from a drag whose picture was a window of its own. The component takes
    the focus at once; but when the display's focus then comes to its window, the framework hands
    it to what that window had before the drag. So the component takes the focus again at the
    first change that puts it elsewhere in its window, once, unless a mouse button is pressed
    first (the user chose).
*/
class CPendingFocus : private juce::FocusChangeListener, private juce::MouseListener
{
public:
    CPendingFocus() = default;
    ~CPendingFocus() override { Cancel(); }

    /** Gives the component the focus; `windowFocused` is whether the framework's focus was in the
        component's window before (read before anything asked for the focus). */
    void Grab (juce::Component& component, bool windowFocused);

    /** Forgets a hand-back still awaited. */
    void Cancel();

private:
    void globalFocusChanged (juce::Component* focused) override;
    void mouseDown (const juce::MouseEvent&) override { Cancel(); }

    juce::Component::SafePointer<juce::Component> target;
    bool listening = false;

    JUCE_DECLARE_NON_COPYABLE (CPendingFocus)
};
