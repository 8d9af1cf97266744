// Reaches the framework's X connection, so it is compiled with the framework's X declarations
// (outside the precompiled header and the batches).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "WindowSystemEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

#include <utility>

namespace
{
/** How often the queue is looked at: a waiting event is read this much later at most. */
constexpr int queueLookIntervalMs = 10;

// Xlib's converter of an event from its wire form: false drops the event.
using WireToEvent = Bool (*) (Display*, XEvent*, void*);
using SetWireToEvent = WireToEvent (*) (Display*, int, WireToEvent);

WireToEvent originalConverter = nullptr;
Display* filteredDisplay = nullptr;

Display* FrameworkDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstance();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

/** Whether a pop-up menu (a temporary window) is the modal component, which a notice would close. */
bool MenuIsOpen()
{
    auto* modal = juce::Component::getCurrentlyModalComponent();
    auto* peer = modal != nullptr ? modal->getPeer() : nullptr;
    return peer != nullptr && (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) != 0;
}

/** Whether the notice gives the place and size the framework already has for its window. */
bool TellsNothingNew (const XConfigureEvent& notice)
{
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
    {
        auto* peer = juce::ComponentPeer::getPeer (i);

        if ((::Window) (juce::pointer_sized_uint) peer->getNativeHandle() != notice.window)
            continue;

        auto known = (peer->getBounds().toDouble() * peer->getPlatformScaleFactor()).toNearestInt();
        return known == juce::Rectangle<int> (notice.x, notice.y, notice.width, notice.height);
    }

    return false;
}

// Runs inside Xlib's event reading, with the display locked: it reads the framework's state
// (no X call) and only on the message thread, which owns that state.
Bool ConvertConfigureNotice (Display* display, XEvent* event, void* wire)
{
    if (! originalConverter (display, event, wire))
        return False;

    const auto& notice = event->xconfigure;

    if (notice.send_event && juce::MessageManager::existsAndIsCurrentThread() && MenuIsOpen() &&
        TellsNothingNew (notice))
        return False;

    return True;
}

/** The framework looks the window manager's atoms up once, when it connects, without making
    them: on a display where no window manager has run yet (none runs, or it starts after the
    designer) they stay None. Each look at a window's state then asks the server for property None
    and is refused (a BadAtom error every time a window's visibility is asked, dozens a second), and
    the windows never say they take the close request, so a window manager that starts later kills
    the designer at a click on the close cross. The missing atoms are made and handed to the
    framework before its first window. */
void MakeWindowManagerAtoms (Display* display)
{
    auto& atoms = const_cast<juce::XWindowSystemUtilities::Atoms&> (juce::XWindowSystem::getInstance()->getAtoms());
    using Atoms = juce::XWindowSystemUtilities::Atoms;

    const std::pair<Atom*, const char*> lookedUp[] = {
        { &atoms.protocols, "WM_PROTOCOLS" },
        { &atoms.protocolList[Atoms::TAKE_FOCUS], "WM_TAKE_FOCUS" },
        { &atoms.protocolList[Atoms::DELETE_WINDOW], "WM_DELETE_WINDOW" },
        { &atoms.protocolList[Atoms::PING], "_NET_WM_PING" },
        { &atoms.changeState, "WM_CHANGE_STATE" },
        { &atoms.state, "WM_STATE" },
        { &atoms.windowType, "_NET_WM_WINDOW_TYPE" },
        { &atoms.windowState, "_NET_WM_STATE" },
        { &atoms.windowStateHidden, "_NET_WM_STATE_HIDDEN" },
    };

    for (const auto& [atom, name] : lookedUp)
        if (*atom == None)
            *atom = juce::X11Symbols::getInstance()->xInternAtom (display, name, False);
}

void FilterConfigureNotices (Display* display)
{
    if (display == filteredDisplay)
        return;

    // The framework opens libX11 at run time; the same library gives the converter hook.
    static auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    auto setWireToEvent = x11 != nullptr ? (SetWireToEvent) dlsym (x11, "XESetWireToEvent") : nullptr;

    if (setWireToEvent == nullptr)
        return;

    originalConverter = setWireToEvent (display, ConfigureNotify, &ConvertConfigureNotice);
    filteredDisplay = display;
}
} // namespace

CWindowSystemEvents::CWindowSystemEvents()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* display = FrameworkDisplay();

    if (display == nullptr)
        return;

    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    MakeWindowManagerAtoms (display);
    FilterConfigureNotices (display);

    // An unmapped input-only window: a message sent to it goes to its creator, the framework's
    // connection, which reads and ignores it (no component has that window).
    auto root = x->xRootWindow (display, x->xDefaultScreen (display));
    XSetWindowAttributes attributes{};
    wakeWindow =
        x->xCreateWindow (display, root, 0, 0, 1, 1, 0, 0, InputOnly, (Visual*) CopyFromParent, 0, &attributes);
    wakeMessage = x->xInternAtom (display, "KORVALE_READ_QUEUED_EVENTS", False);
    startTimer (queueLookIntervalMs);
}

CWindowSystemEvents::~CWindowSystemEvents()
{
    stopTimer();

    if (auto* display = FrameworkDisplay(); display != nullptr && wakeWindow != 0)
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xDestroyWindow (display, wakeWindow);
    }
}

void CWindowSystemEvents::timerCallback()
{
    auto* display = FrameworkDisplay();

    if (display == nullptr)
        return;

    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;

    // Only what Xlib has read already: looking costs no trip to the server.
    if (x->xEventsQueued (display, QueuedAlready) == 0)
        return;

    XEvent wake{};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = wakeWindow;
    wake.xclient.message_type = wakeMessage;
    wake.xclient.format = 32;
    x->xSendEvent (display, wakeWindow, False, NoEventMask, &wake);
    x->xFlush (display);
}
