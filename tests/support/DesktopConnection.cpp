// Compiled with the framework's X declarations (outside the precompiled header): it asks the
// framework whether its X connection is open, and it calls Xlib and XTEST itself.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "DesktopConnection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <functional>
#include <poll.h>

// A failed open leaves display null. Apart from HasInputExtension(), the members that talk to the
// server pass it on unchecked, so IsOpen() must hold before they are called.
DesktopConnection::DesktopConnection (const juce::String& displayName)
    : display (XOpenDisplay (displayName.toRawUTF8()))
{
}

DesktopConnection::~DesktopConnection()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

bool DesktopConnection::HasInputExtension() const
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return display != nullptr && XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor);
}

bool DesktopConnection::WaitForWindowManager (const std::function<bool()>& stillStarting, int timeoutMs)
{
    auto root = DefaultRootWindow (display);
    auto check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", False);
    // Asked for before the first look at the property: a change that falls between that look and
    // the wait still wakes the poll.
    XSelectInput (display, root, PropertyChangeMask);
    XSync (display, False);

    auto managed = [&]
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        // Success alone is not enough, because a missing property also returns Success, with type
        // None and no items.
        const bool found = XGetWindowProperty (display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                               &remaining, &data) == Success &&
                           type == XA_WINDOW && count == 1;

        if (data != nullptr)
            XFree (data);

        return found;
    };

    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    auto result = managed();

    // Woken by the root window's property changes; the start-up check is asked each round.
    while (! result && stillStarting() && juce::Time::getMillisecondCounter() < end)
    {
        // The wait is capped at 100 ms so that stillStarting and the time-out are asked even when
        // the root window stays quiet.
        pollfd readable{ ConnectionNumber (display), POLLIN, 0 };
        poll (&readable, 1, 100);

        // Only the wake-up matters, not what the events say. Left unread, they would make the next
        // poll return at once.
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
        }

        result = managed();
    }

    // Without this, later property changes would pile up in the queue, which nothing else here
    // reads.
    XSelectInput (display, root, NoEventMask);
    XSync (display, False);
    return result;
}

void DesktopConnection::TurnAutoRepeatOff()
{
    // This is a setting of the server's keyboard, not of this connection, so it holds for other
    // clients too.
    XAutoRepeatOff (display);
    XSync (display, False);
}

juce::Point<int> DesktopConnection::GetPointer()
{
    ::Window rootWindow = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    XQueryPointer (display, DefaultRootWindow (display), &rootWindow, &child, &rootX, &rootY, &x, &y, &mask);
    return { rootX, rootY };
}

unsigned long DesktopConnection::GetWindowUnderPointer()
{
    ::Window window = DefaultRootWindow (display), under = 0;

    // Down the window tree, child by child, to the innermost window that holds the pointer.
    for (;;)
    {
        ::Window rootWindow = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int mask = 0;

        // No child means that the last window entered is the innermost. Over the bare root the
        // first round ends here and gives 0; over a framed window the walk goes root, frame,
        // client and gives the client.
        if (! XQueryPointer (display, window, &rootWindow, &child, &rootX, &rootY, &x, &y, &mask) || child == None)
            return under;

        window = under = child;
    }
}

std::optional<juce::Rectangle<int>> DesktopConnection::GetWindowArea (unsigned long window)
{
    XWindowAttributes attributes{};
    ::Window child = 0;
    int x = 0, y = 0;

    // The attributes give a position relative to the parent, which may be a frame, so the window's
    // own origin is translated to the root instead. IsViewable also rules out a mapped window
    // whose ancestor is unmapped.
    if (! XGetWindowAttributes (display, window, &attributes) || attributes.map_state != IsViewable ||
        ! XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child))
        return std::nullopt;

    return juce::Rectangle<int> (x, y, attributes.width, attributes.height);
}

std::optional<juce::Rectangle<int>> DesktopConnection::FindWindowOfProcess (int processID)
{
    // True means the atom is looked up but not made: if nobody has created it, no window can carry
    // the property.
    const auto pidAtom = XInternAtom (display, "_NET_WM_PID", True);

    if (pidAtom == None)
        return std::nullopt;

    std::optional<juce::Rectangle<int>> found;

    // The window manager puts each top-level window into a frame of its own: two levels down.
    std::function<void (::Window, int)> walk = [&] (::Window parent, int depth)
    {
        ::Window root = 0, up = 0, *children = nullptr;
        unsigned int count = 0;

        if (! XQueryTree (display, parent, &root, &up, &children, &count))
            return;

        for (unsigned int i = 0; i < count; ++i)
        {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;

            if (XGetWindowProperty (display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                    &after, &data) == Success &&
                data != nullptr)
            {
                // Xlib hands over 32-bit property items as unsigned longs, even where a long has
                // 64 bits, hence the cast.
                const bool ours =
                    format == 32 && items == 1 && (int) *reinterpret_cast<unsigned long*> (data) == processID;
                XFree (data);

                // The larger area wins and a tie keeps the earlier find: a main window of 800 x
                // 600 (480000) replaces a dialog of 200 x 100 (20000).
                if (auto area = ours ? GetWindowArea (children[i]) : std::nullopt;
                    area && (! found || area->getWidth() * area->getHeight() > found->getWidth() * found->getHeight()))
                    found = area;
            }

            // Depth 1 looks at the root's children and depth 2 at theirs, where the walk ends.
            if (depth < 2)
                walk (children[i], depth + 1);
        }

        if (children != nullptr)
            XFree (children);
    };

    walk (DefaultRootWindow (display), 1);
    return found;
}

void DesktopConnection::MovePointer (juce::Point<int> screen)
{
    // Screen -1 stands for the one the pointer is on. The XSync after each input waits until the
    // server has processed the request.
    XTestFakeMotionEvent (display, -1, screen.x, screen.y, CurrentTime);
    XSync (display, False);
}

void DesktopConnection::SetButton (int button, bool down)
{
    XTestFakeButtonEvent (display, (unsigned int) button, down ? True : False, CurrentTime);
    XSync (display, False);
}

bool DesktopConnection::SetKey (unsigned long keysym, bool down)
{
    // Only the key itself is sent, without modifiers: for a shifted symbol the caller holds Shift,
    // as NeedsShift() tells.
    auto keycode = XKeysymToKeycode (display, (KeySym) keysym);

    if (keycode == 0)
        return false;

    XTestFakeKeyEvent (display, keycode, down ? True : False, CurrentTime);
    XSync (display, False);
    return true;
}

bool DesktopConnection::NeedsShift (unsigned long keysym)
{
    auto keycode = XKeysymToKeycode (display, (KeySym) keysym);
    // On a US layout '(' shares a key with '9': the plain level gives '9' and the shifted one '(',
    // so the answer is true for '(' and false for '9'. A symbol found on both levels needs no
    // Shift.
    return keycode != 0 && XkbKeycodeToKeysym (display, keycode, 0, 0) != (KeySym) keysym &&
           XkbKeycodeToKeysym (display, keycode, 0, 1) == (KeySym) keysym;
}

juce::Rectangle<int> DesktopConnection::GetScreenArea()
{
    auto screen = DefaultScreen (display);
    return { 0, 0, DisplayWidth (display, screen), DisplayHeight (display, screen) };
}

juce::Image DesktopConnection::Capture (juce::Rectangle<int> area)
{
    // XGetImage raises an X error for an area that reaches outside the root window, and Xlib's
    // default handler ends the process.
    area = area.getIntersection (GetScreenArea());

    if (area.isEmpty())
        return {};

    auto* picture = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                               (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

    if (picture == nullptr)
        return {};

    // The masks say where each colour sits in a pixel; a true-colour screen has 8 bits a colour.
    auto shiftOf = [] (unsigned long mask)
    {
        int shift = 0;

        // Counts the zero bits below the mask: 0xff0000 gives 16 and 0xff00 gives 8. The test for
        // zero keeps an empty mask from looping forever.
        while (mask != 0 && (mask & 1) == 0)
        {
            mask >>= 1;
            ++shift;
        }

        return shift;
    };

    const int redShift = shiftOf (picture->red_mask), greenShift = shiftOf (picture->green_mask),
              blueShift = shiftOf (picture->blue_mask);
    // The pixels start uncleared because the loops below write each one.
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

    {
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                // With the usual masks 0xff0000, 0xff00 and 0xff, the value 0x336699 gives red
                // 0x33, green 0x66 and blue 0x99.
                auto value = XGetPixel (picture, x, y);
                pixels.setPixelColour (x, y,
                                       juce::Colour ((juce::uint8) ((value & picture->red_mask) >> redShift),
                                                     (juce::uint8) ((value & picture->green_mask) >> greenShift),
                                                     (juce::uint8) ((value & picture->blue_mask) >> blueShift)));
            }
    }

    // Frees the pixel data along with the structure, so it comes after the last XGetPixel.
    XDestroyImage (picture);
    return image;
}

bool DesktopConnection::FrameworkDisplayIsOpen()
{
    // Plain getInstance() would create the window system, and the question itself would then open
    // the connection.
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr && windowSystem->getDisplay() != nullptr;
}
