#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    A connection of the test's own to an X server, apart from the framework's: it sends real
    input through the XTEST extension (the server treats it as the hardware's), finds the window
    under the pointer and reads pictures of the screen. One thread uses a connection at a time.
*/
class DesktopConnection
{
public:
    /** Opens a connection to the display with that name (":N"); IsOpen() says whether it worked. */
    explicit DesktopConnection (const juce::String& displayName);
    ~DesktopConnection();

    bool IsOpen() const { return display != nullptr; }

    /** Whether the server has the XTEST extension. */
    bool HasInputExtension() const;

    /** Waits until a window manager manages the screen (it names its check window on the root
        window) or `stillStarting` turns false; false on the time-out. */
    bool WaitForWindowManager (const std::function<bool()>& stillStarting, int timeoutMs);

    /** Turns the keyboard's auto-repeat off: a key held while the designer is busy stays one key. */
    void TurnAutoRepeatOff();

    juce::Point<int> GetPointer();

    /** The innermost window under the pointer (0 outside every window). */
    unsigned long GetWindowUnderPointer();

    /** Where the window is on the screen, when it is mapped and viewable; empty otherwise. */
    std::optional<juce::Rectangle<int>> GetWindowArea (unsigned long window);

    /** The largest viewable top-level window that the process with that id made (its
        _NET_WM_PID), as the window manager's frames hold it; empty when it shows none. */
    std::optional<juce::Rectangle<int>> FindWindowOfProcess (int processID);

    /** Each returns once the server has carried the input out. */
    void MovePointer (juce::Point<int> screen);
    void SetButton (int button, bool down);

    /** False when no key of the keyboard gives the key symbol. */
    bool SetKey (unsigned long keysym, bool down);

    /** Whether the key symbol sits on the shifted level of its key (as '(' does). */
    bool NeedsShift (unsigned long keysym);

    /** The screen's pixels in that area (clipped to the screen); a null image when it cannot be read. */
    juce::Image Capture (juce::Rectangle<int> area);

    juce::Rectangle<int> GetScreenArea();

    /** Whether the framework has opened its X connection in this process (it opens one, once,
        to the display DISPLAY names at that moment). */
    static bool FrameworkDisplayIsOpen();

private:
    struct _XDisplay* display = nullptr;

    JUCE_DECLARE_NON_COPYABLE (DesktopConnection)
};
