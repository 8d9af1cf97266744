#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A scrolling view that shows the rack: module drags and rubber bands that come near its edges
    scroll it (the cabinet manager asks it every 50 ms while one runs). Message thread only. */
class RackScrollView
{
public:
    virtual ~RackScrollView() = default;

    /** Scrolls towards a screen point that lies within `border` pixels of the view's edge or
        beyond it, by at most maxSpeed pixels along each axis; true when the view moved. */
    virtual bool AutoScrollRack (juce::Point<int> screenPoint, int border, int maxSpeed) = 0;
};
