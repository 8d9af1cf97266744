// Reaches the framework's X connection, so it is compiled with the framework's X declarations
// (outside the precompiled header and the batches).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "WindowStacking.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Pop-up menus carry the temporary flag. They can be modal too but soon close, so a dialog should
// not be tied to one.
bool IsMenuWindow (juce::ComponentPeer& peer)
{
    return (peer.getStyleFlags() & juce::ComponentPeer::windowIsTemporary) != 0;
}
} // namespace

void WindowStacking::KeepAbove (juce::Component& window, juce::Component& owner)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* peer = window.getTopLevelComponent()->getPeer();
    auto* ownerPeer = owner.getTopLevelComponent()->getPeer();

    // A window off the desktop has no peer, and a component inside the owner's window shares the
    // owner's, so there is nothing to order.
    if (peer == nullptr || ownerPeer == nullptr || peer == ownerPeer)
        return;

    auto* windowSystem = juce::XWindowSystem::getInstance();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr)
        return;

    auto handle = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    auto ownerHandle = (::Window) (juce::pointer_sized_uint) ownerPeer->getNativeHandle();

    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* x = juce::X11Symbols::getInstance();
    // Xlib reads format 32 data as an array of longs, which is the size of a ::Window, so the one
    // element is the owner's handle itself. Replace mode drops an earlier owner.
    x->xChangeProperty (display, handle, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*> (&ownerHandle), 1);
    // Without the flush the request could wait in Xlib's output buffer.
    x->xFlush (display);
}

juce::Component* WindowStacking::FindFrontmostModalWindow()
{
    auto* modals = juce::ModalComponentManager::getInstance();

    // Index 0 is the frontmost modal component. One that sits inside a window yields that whole
    // window.
    for (int i = 0; i < modals->getNumModalComponents(); ++i)
    {
        auto* window = modals->getModalComponent (i)->getTopLevelComponent();
        auto* peer = window->getPeer();

        if (peer != nullptr && ! IsMenuWindow (*peer) && window->isShowing())
            return window;
    }

    return nullptr;
}

juce::Component* WindowStacking::FindOwnerWindow (juce::Component* parent)
{
    // Returned even when it is not on the desktop; KeepAbove then does nothing.
    if (parent != nullptr)
        return parent->getTopLevelComponent();

    if (auto* modal = FindFrontmostModalWindow())
        return modal;

    if (auto* active = juce::TopLevelWindow::getActiveTopLevelWindow())
        return active;

    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = juce::TopLevelWindow::getTopLevelWindow (i); window->isShowing())
            return window;

    return nullptr;
}
