/*
 * Builds key, button, motion and client-message events and sends them, over an X connection of its
 * own, to the native window of a component's top-level component. The public functions rest on
 * SendKey, SendButton and SendMotion, which fill an XEvent, stamp it with NextTime and hand it to
 * Send. XLib::Get opens the connection on first use and shares it; with no display, Send drops the
 * event, and IsAvailable tells callers so. Sending returns before the framework has handled
 * anything, so a test then runs the message loop through PumpUntil.
 */
#include "XEvents.h"

#include <dlfcn.h>

// After the framework's headers: the X11 headers define macros that clash with its names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace
{
// libX11 is loaded at run time, as the framework itself does, so the tests link nothing new.
struct XLib
{
    decltype (&XOpenDisplay) openDisplay = nullptr;
    decltype (&XSendEvent) sendEvent = nullptr;
    decltype (&XFlush) flush = nullptr;
    decltype (&XKeysymToKeycode) keysymToKeycode = nullptr;
    Display* display = nullptr;

    // Leaves display null when the library, one of the four symbols or the server is missing; that
    // one null is what Send, SendKey and IsAvailable test.
    XLib()
    {
        auto* library = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);

        if (library == nullptr)
            return;

        openDisplay = (decltype (openDisplay)) dlsym (library, "XOpenDisplay");
        sendEvent = (decltype (sendEvent)) dlsym (library, "XSendEvent");
        flush = (decltype (flush)) dlsym (library, "XFlush");
        keysymToKeycode = (decltype (keysymToKeycode)) dlsym (library, "XKeysymToKeycode");

        // A null name makes Xlib take the server from the DISPLAY environment variable.
        if (openDisplay != nullptr && sendEvent != nullptr && flush != nullptr && keysymToKeycode != nullptr)
            display = openDisplay (nullptr);
    }

    static XLib& Get()
    {
        static XLib lib;
        return lib;
    }
};

// Distinct, rising event times keep the framework's double-click and key-repeat logic honest.
::Time NextTime()
{
    // Kept between calls so that times rise by at least 50 ms: after 980, a clock of 1000 gives
    // 1030; after 900, it gives 1000.
    static ::Time last = 0;
    last = std::max<::Time> (last + 50, (::Time) juce::Time::getMillisecondCounter());
    return last;
}

::Window WindowOf (juce::Component& component)
{
    auto* peer = component.getPeer();
    jassert (peer != nullptr);
    // Zero stands for no window, which Send drops.
    return peer == nullptr ? 0 : (::Window) peer->getNativeHandle();
}

void Send (::Window window, XEvent& event)
{
    auto& x = XLib::Get();

    if (x.display == nullptr || window == 0)
        return;

    // With an empty event mask the server delivers to the client that created the window, whatever
    // events that client selected.
    x.sendEvent (x.display, window, False, 0, &event);
    // Xlib buffers requests; without the flush the event could stay in this process while the test
    // waits for it.
    x.flush (x.display);
}

void SendKey (::Window window, unsigned long keysym, bool press, unsigned int state)
{
    auto& x = XLib::Get();
    XEvent event{};
    event.xkey.type = press ? KeyPress : KeyRelease;
    event.xkey.display = x.display;
    event.xkey.window = window;
    event.xkey.time = NextTime();
    event.xkey.state = state;
    // The keycode names a physical key, so shift is lost: with state 0, 'A' arrives as the same
    // key as 'a'. A keysym the keyboard lacks gives 0.
    event.xkey.keycode = x.display != nullptr ? x.keysymToKeycode (x.display, (KeySym) keysym) : 0;
    event.xkey.same_screen = True;
    Send (window, event);
}

void SendButton (juce::Component& component, juce::Point<int> position, bool press, unsigned int button = Button1)
{
    auto* top = component.getTopLevelComponent();
    // The native window belongs to the top-level component, so the position must be in its
    // coordinates.
    auto inWindow = top->getLocalPoint (&component, position);
    auto window = WindowOf (*top);

    XEvent event{};
    event.xbutton.type = press ? ButtonPress : ButtonRelease;
    event.xbutton.display = XLib::Get().display;
    event.xbutton.window = window;
    event.xbutton.time = NextTime();
    event.xbutton.x = inWindow.x;
    event.xbutton.y = inWindow.y;
    // X reports the buttons held just before the event: none for a press, the button itself for a
    // release. For button 4, Button1Mask shifted by 3 is Button4Mask.
    event.xbutton.state = press ? 0 : (Button1Mask << (button - Button1));
    event.xbutton.button = button;
    event.xbutton.same_screen = True;
    Send (window, event);
}

void SendMotion (juce::Component& component, juce::Point<int> position, bool buttonHeld)
{
    auto* top = component.getTopLevelComponent();
    auto inWindow = top->getLocalPoint (&component, position);
    auto window = WindowOf (*top);

    XEvent event{};
    event.xmotion.type = MotionNotify;
    event.xmotion.display = XLib::Get().display;
    event.xmotion.window = window;
    event.xmotion.time = NextTime();
    event.xmotion.x = inWindow.x;
    event.xmotion.y = inWindow.y;
    event.xmotion.state = buttonHeld ? Button1Mask : 0;
    event.xmotion.same_screen = True;
    Send (window, event);
}
} // namespace

namespace XEvents
{
bool IsAvailable()
{
    return XLib::Get().display != nullptr;
}

void PressKey (juce::Component& inWindow, unsigned long keysym)
{
    auto window = WindowOf (*inWindow.getTopLevelComponent());
    SendKey (window, keysym, true, 0);
    SendKey (window, keysym, false, 0);
}

void TypeText (juce::Component& inWindow, const juce::String& text)
{
    for (auto c : text)
        PressKey (inWindow, c == ' ' ? (unsigned long) XK_space : (unsigned long) c);
}

void MouseMove (juce::Component& component, juce::Point<int> position)
{
    SendMotion (component, position, false);
}

void MouseDown (juce::Component& component, juce::Point<int> position)
{
    // The pointer is brought to the position first, so that the press does not arrive at a place
    // it never moved to.
    SendMotion (component, position, false);
    SendButton (component, position, true);
}

void MouseDrag (juce::Component& component, juce::Point<int> position)
{
    SendMotion (component, position, true);
}

void MouseUp (juce::Component& component, juce::Point<int> position)
{
    SendButton (component, position, false);
}

void Click (juce::Component& component, juce::Point<int> position)
{
    MouseDown (component, position);
    MouseUp (component, position);
}

void Wheel (juce::Component& component, juce::Point<int> position, bool up)
{
    // X reports one wheel notch as a press and release of button 4 (up) or 5 (down).
    auto button = up ? (unsigned int) Button4 : (unsigned int) Button5;
    SendMotion (component, position, false);
    SendButton (component, position, true, button);
    SendButton (component, position, false, button);
}

void Nudge (juce::Component& inWindow)
{
    auto window = WindowOf (*inWindow.getTopLevelComponent());
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = XLib::Get().display;
    event.xclient.window = window;
    event.xclient.message_type = 0;
    event.xclient.format = 32;
    Send (window, event);
}

bool PumpUntil (juce::Component& inWindow, const std::function<bool()>& condition, int timeoutMs)
{
    auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        // The last check lets a condition met during the final 10 ms slice still count as success.
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();

        Nudge (inWindow);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    return true;
}

void Drag (juce::Component& component, juce::Point<int> from, juce::Point<int> to)
{
    MouseDown (component, from);

    // From (0, 0) to (40, 20) the steps are (10, 5), (20, 10), (30, 15) and (40, 20), so the
    // release happens where the last motion ended.
    for (int step = 1; step <= 4; ++step)
        MouseDrag (component, from + (to - from) * step / 4);

    MouseUp (component, to);
}
} // namespace XEvents
