// Compiled with the framework's X declarations (outside the precompiled header): it reaches the
// framework's X connection.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "XWindowFacts.h"

namespace
{
// File-level because an X error handler is a plain function with no user data. Counters share this
// state, so only one may live at a time.
int errorCount = 0;
XErrorHandler frameworkHandler = nullptr;

int CountError (Display* display, XErrorEvent* error)
{
    ++errorCount;
    return frameworkHandler != nullptr ? frameworkHandler (display, error) : 0;
}

Display* FrameworkDisplay()
{
    return juce::XWindowSystem::getInstance()->getDisplay();
}
} // namespace

XErrorCounter::XErrorCounter()
{
    JUCE_ASSERT_MESSAGE_THREAD
    juce::XWindowSystemUtilities::ScopedXLock lock;
    errorCount = 0;
    // Installing returns the handler it replaces, which CountError forwards to and the destructor
    // puts back.
    frameworkHandler = juce::X11Symbols::getInstance()->xSetErrorHandler (&CountError);
}

XErrorCounter::~XErrorCounter()
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    juce::X11Symbols::getInstance()->xSetErrorHandler (frameworkHandler);
}

int XErrorCounter::GetCount() const
{
    // Errors of requests still on their way are in once the server answered everything sent.
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // False keeps events already received in the queue, so the framework still gets to dispatch
    // them.
    juce::X11Symbols::getInstance()->xSync (FrameworkDisplay(), False);
    return errorCount;
}

juce::StringArray GetWindowProtocols (juce::Component& window)
{
    juce::StringArray names;
    auto* peer = window.getPeer();

    // A component without a peer gives an empty list, the same result as a window without the
    // property.
    if (peer == nullptr)
        return names;

    auto* display = FrameworkDisplay();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    Atom* protocols = nullptr;
    int count = 0;

    // Zero means the property could not be read, so there is no array to walk or free.
    if (XGetWMProtocols (display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), &protocols, &count) !=
        0)
    {
        for (int i = 0; i < count; ++i)
            if (auto* name = XGetAtomName (display, protocols[i]))
            {
                // The string array keeps its own copy, so Xlib's buffer can be freed straight
                // after.
                names.add (name);
                XFree (name);
            }

        XFree (protocols);
    }

    return names;
}
