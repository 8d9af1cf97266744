#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Drives real components on the test display the way a user would: mouse and key events are
    handed to the window's peer, so they pass the framework's hit-testing, modal-state and focus
    handling exactly as events from the X server do.
*/
namespace UiDriver
{
/** A window on the desktop showing one component for the length of a test. */
class TestWindow
{
public:
    TestWindow (juce::Component& content, int width, int height, juce::Point<int> position = { 100, 100 });
    ~TestWindow();

    juce::Component& GetHolder() { return holder; }

private:
    juce::Component holder;
};

juce::Point<int> ToScreen (juce::Component& component, juce::Point<int> local);

void MoveMouse (juce::Component& component, juce::Point<int> local);
void MouseDown (juce::Component& component, juce::Point<int> local,
                juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
void MouseDrag (juce::Component& component, juce::Point<int> local,
                juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
/** `held` are the modifier keys still down at the release (Command during quick connect). */
void MouseUp (juce::Component& component, juce::Point<int> local, juce::ModifierKeys held = {});

/** Mouse down and up at one point; doubleClick makes it the second click of a double click. */
void Click (juce::Component& component, juce::Point<int> local, bool doubleClick = false,
            juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
void DoubleClick (juce::Component& component, juce::Point<int> local);

/** Events at a point of the screen, for whatever window lies there. */
void MouseDownOnScreen (juce::Point<int> screen);
void MouseUpOnScreen (juce::Point<int> screen);

/** Wheel movement over a point of the component (with the buttons a MouseDown left held). */
void Wheel (juce::Component& component, juce::Point<int> local, float deltaY);

/** Keys go to the component with the keyboard focus, through its window; the messages they post
    are delivered before these return. */
void PressKey (const juce::KeyPress& key);
/** Each character as its key; a line break is the Return key, a tab the Tab key. */
void TypeText (const juce::String& text);

/** A key going down or up as the X server reports it to the component's window: the
    framework's record of which keys are held follows, so KeyPress::isCurrentlyDown sees it
    (which keys handed to the peer never change). `keysym` is an X key symbol (XK_a, XK_Tab,
    XK_Shift_L...); Shift, when asked, is in the event's state. Delivered before this returns;
    false without an X display. */
bool XKey (juce::Component& component, unsigned long keysym, bool down, bool shift = false);

/** Sends the window a focus-in event, as the X server does when the window gains the input focus. */
bool XFocusIn (juce::ComponentPeer& peer);

/** Gives the component's window the keyboard focus and then the component. */
bool Focus (juce::Component& component);

/** Focus, for a component that then takes keys through XKey: the focus stays with it when its
    window gets a late focus-in event. */
bool FocusForSynthesizedKeys (juce::Component& component);
} // namespace UiDriver
