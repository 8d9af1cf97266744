// The X server side of the UI driver: key events sent to a window as the server reports them.
// Kept apart from the other drivers because the X headers define names the framework uses.
#include "support/MessagePump.h"
#include "support/UiDriver.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace UiDriver
{
namespace
{
/** libX11, opened at run time as the framework itself does, so the tests link no X library. */
struct XLib
{
    using OpenDisplay = Display* (*) (const char*);
    using CloseDisplay = int (*) (Display*);
    using KeysymToKeycode = KeyCode (*) (Display*, KeySym);
    using SendEvent = Status (*) (Display*, Window, Bool, long, XEvent*);
    using Flush = int (*) (Display*);
    using SetInputFocus = int (*) (Display*, Window, int, Time);
    using DefaultRoot = Window (*) (Display*);

    XLib()
    {
        if (auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL))
        {
            openDisplay = (OpenDisplay) dlsym (x11, "XOpenDisplay");
            closeDisplay = (CloseDisplay) dlsym (x11, "XCloseDisplay");
            toKeycode = (KeysymToKeycode) dlsym (x11, "XKeysymToKeycode");
            sendEvent = (SendEvent) dlsym (x11, "XSendEvent");
            flush = (Flush) dlsym (x11, "XFlush");
            setInputFocus = (SetInputFocus) dlsym (x11, "XSetInputFocus");
            defaultRoot = (DefaultRoot) dlsym (x11, "XDefaultRootWindow");
        }
    }

    bool IsLoaded() const
    {
        return openDisplay != nullptr && closeDisplay != nullptr && toKeycode != nullptr && sendEvent != nullptr &&
               flush != nullptr && setInputFocus != nullptr && defaultRoot != nullptr;
    }

    static const XLib& Get()
    {
        static const XLib lib;
        return lib;
    }

    OpenDisplay openDisplay = nullptr;
    CloseDisplay closeDisplay = nullptr;
    KeysymToKeycode toKeycode = nullptr;
    SendEvent sendEvent = nullptr;
    Flush flush = nullptr;
    SetInputFocus setInputFocus = nullptr;
    DefaultRoot defaultRoot = nullptr;
};
} // namespace

bool XKey (juce::Component& component, unsigned long keysym, bool down, bool shift)
{
    auto* peer = component.getPeer();
    auto& x = XLib::Get();

    if (peer == nullptr || ! x.IsLoaded())
        return false;

    auto* display = x.openDisplay (nullptr);

    if (display == nullptr)
        return false;

    XEvent event{};
    auto& key = event.xkey;
    key.type = down ? KeyPress : KeyRelease;
    key.display = display;
    key.window = (Window) peer->getNativeHandle();
    key.root = x.defaultRoot (display);
    key.time = CurrentTime;
    key.same_screen = True;
    key.state = shift ? ShiftMask : 0;
    key.keycode = x.toKeycode (display, (KeySym) keysym);

    // The key goes to the window that has the input focus, as a typed key would; without a
    // window manager the focus can have moved on (it then comes back to the window's own
    // focused component).
    x.setInputFocus (display, key.window, RevertToParent, CurrentTime);
    x.sendEvent (display, key.window, True, down ? KeyPressMask : KeyReleaseMask, &event);
    x.flush (display);
    x.closeDisplay (display);
    PumpFor (40);
    return key.keycode != 0;
}

bool XFocusIn (juce::ComponentPeer& peer)
{
    auto& x = XLib::Get();
    auto* display = x.IsLoaded() ? x.openDisplay (nullptr) : nullptr;

    if (display == nullptr)
        return false;

    XEvent event{};
    auto& focus = event.xfocus;
    focus.type = FocusIn;
    focus.display = display;
    focus.window = (Window) peer.getNativeHandle();
    focus.mode = NotifyNormal;
    focus.detail = NotifyNonlinear;
    x.sendEvent (display, focus.window, False, FocusChangeMask, &event);
    x.flush (display);
    x.closeDisplay (display);
    return true;
}
} // namespace UiDriver
