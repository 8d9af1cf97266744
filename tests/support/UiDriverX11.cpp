// The X server side of the UI driver: key events sent to a window as the server reports them.
// Kept apart from the other drivers because the X headers define names the framework uses.
#include "support/MessagePump.h"
#include "support/UiDriver.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace UiDriver
{
bool XKey (juce::Component& component, unsigned long keysym, bool down, bool shift)
{
    auto* peer = component.getPeer();

    if (peer == nullptr)
        return false;

    // libX11 is opened at run time, as the framework itself does, so the tests link no X library.
    static void* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);

    if (x11 == nullptr)
        return false;

    using OpenDisplay = Display* (*) (const char*);
    using CloseDisplay = int (*) (Display*);
    using KeysymToKeycode = KeyCode (*) (Display*, KeySym);
    using SendEvent = Status (*) (Display*, Window, Bool, long, XEvent*);
    using Flush = int (*) (Display*);
    using SetInputFocus = int (*) (Display*, Window, int, Time);
    using DefaultRoot = Window (*) (Display*);
    auto openDisplay = (OpenDisplay) dlsym (x11, "XOpenDisplay");
    auto closeDisplay = (CloseDisplay) dlsym (x11, "XCloseDisplay");
    auto toKeycode = (KeysymToKeycode) dlsym (x11, "XKeysymToKeycode");
    auto sendEvent = (SendEvent) dlsym (x11, "XSendEvent");
    auto flush = (Flush) dlsym (x11, "XFlush");
    auto setInputFocus = (SetInputFocus) dlsym (x11, "XSetInputFocus");
    auto defaultRoot = (DefaultRoot) dlsym (x11, "XDefaultRootWindow");
    auto* display = openDisplay != nullptr ? openDisplay (nullptr) : nullptr;

    if (display == nullptr)
        return false;

    XEvent event{};
    auto& key = event.xkey;
    key.type = down ? KeyPress : KeyRelease;
    key.display = display;
    key.window = (Window) peer->getNativeHandle();
    key.root = defaultRoot (display);
    key.time = CurrentTime;
    key.same_screen = True;
    key.state = shift ? ShiftMask : 0;
    key.keycode = toKeycode (display, (KeySym) keysym);

    // The key goes to the window that has the input focus, as a typed key would; without a
    // window manager the focus can have moved on (it then comes back to the window's own
    // focused component).
    if (setInputFocus != nullptr)
        setInputFocus (display, key.window, RevertToParent, CurrentTime);

    sendEvent (display, key.window, True, down ? KeyPressMask : KeyReleaseMask, &event);
    flush (display);
    closeDisplay (display);
    PumpFor (40);
    return key.keycode != 0;
}
} // namespace UiDriver
