#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Tells the window manager which of the program's desktop windows belong in front of which, so
    that its stacking follows the program's: a dialog in front of the main window, a chooser in
    front of its dialog, a box in front of both. A window kept above an owner is its transient, so
    the window manager never puts the owner over it, whatever restacking the framework asks for
    when one of the windows leaves its modal state. Message thread only.
*/
namespace WindowStacking
{
/** Keeps the desktop window of `window` in front of the desktop window of `owner`; nothing when
    either has none or they are the same window. */
void KeepAbove (juce::Component& window, juce::Component& owner);

/** The desktop window a new dialog, box or chooser belongs to: the top-level window of `parent`
    when given, else the frontmost modal window (pop-up menus aside), else the active window,
    else the first window that shows. Null when the program shows none. */
juce::Component* FindOwnerWindow (juce::Component* parent = nullptr);

/** The frontmost modal desktop window, pop-up menus aside; null when none is modal. */
juce::Component* FindFrontmostModalWindow();
} // namespace WindowStacking
