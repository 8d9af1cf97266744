#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Real X11 input for tests: key and mouse events sent through the X server to the window of a
    component, so that the framework receives them exactly as it receives the user's (key state,
    button shortcuts, focus chain, mouse dispatch). Events go to that window whatever has the
    server's input focus, so tests sharing one X server do not steal each other's keys.
    Call PumpUntil afterwards: delivery is asynchronous.
*/
namespace XEvents
{
constexpr unsigned long escapeKey = 0xff1b;
constexpr unsigned long returnKey = 0xff0d;
constexpr unsigned long tabKey = 0xff09;

bool IsAvailable();

/** Presses and releases a key given as an X keysym (letters and digits are their characters). */
void PressKey (juce::Component& inWindow, unsigned long keysym);

/** Presses and releases the key of each character (lower-case letters, digits, space). */
void TypeText (juce::Component& inWindow, const juce::String& text);

/** Mouse events at a point in the component's own coordinates. */
void MouseMove (juce::Component& component, juce::Point<int> position);
void MouseDown (juce::Component& component, juce::Point<int> position);
void MouseDrag (juce::Component& component, juce::Point<int> position);
void MouseUp (juce::Component& component, juce::Point<int> position);
void Click (juce::Component& component, juce::Point<int> position);

/** One notch of the mouse wheel at a point in the component's own coordinates. */
void Wheel (juce::Component& component, juce::Point<int> position, bool up);

/** Presses at from, moves to to in a few steps with the button held, and releases there. */
void Drag (juce::Component& component, juce::Point<int> from, juce::Point<int> to);

/** Sends the window an event the framework ignores. An event that the framework's connection
    has already read into its queue (during some request of its own) is only handled when more
    data arrives, so waits for a sent event keep nudging the window. */
void Nudge (juce::Component& inWindow);

/** Runs the message loop, nudging the window, until the condition holds or the time-out passes. */
bool PumpUntil (juce::Component& inWindow, const std::function<bool()>& condition, int timeoutMs = 5000);
} // namespace XEvents
