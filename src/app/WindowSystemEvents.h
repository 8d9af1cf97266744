#pragma once

#include <juce_events/juce_events.h>

/**
    Mends three faults of the framework's X11 handling on a desktop with a window manager.

    Events left unread: the framework reads its X events only when its connection's socket has
    data, but every X call that waits for a reply (asking a window's state, the pointer's
    position) reads the events that came meanwhile into Xlib's queue, where they sit until more
    data arrives: a click's release, a key or a redraw request waits for the next mouse move. A
    timer looks at the queue and, when events sit in it, sends a message to a window of its own
    so that the socket wakes the framework, which then reads the whole queue.

    Empty position notices: a window manager answers each request to activate a window (the
    framework makes one on every click) with a synthetic configure notice, even when the window
    stayed where it was; the framework takes every such notice on a window with a native title
    bar for a drag of its title bar and closes the open pop-up menu, so a menu opened by a click
    (the menu bar's, a combo box's) closed at once. While a pop-up menu is open, a synthetic
    notice that gives the place and size the framework already has is dropped; every other
    notice arrives as before.

    Missing atoms: the framework takes the window manager's atoms (WM_STATE, WM_PROTOCOLS...)
    only if they exist when it connects; on a display where no window manager had run by then,
    each look at a window's state is refused with an X error, and the windows never take the
    close request. The missing atoms are made before the first window.

    Built before the window's native window is made. Message thread; does nothing without an X
    display.
*/
class CWindowSystemEvents : private juce::Timer
{
public:
    CWindowSystemEvents();
    ~CWindowSystemEvents() override;

private:
    void timerCallback() override;

    unsigned long wakeWindow = 0;
    unsigned long wakeMessage = 0;

    JUCE_DECLARE_NON_COPYABLE (CWindowSystemEvents)
};
