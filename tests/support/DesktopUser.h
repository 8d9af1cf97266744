#pragma once

#include "support/DesktopConnection.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

/**
    A user at the private desktop's mouse and keyboard: real X input through the XTEST
    extension, so every event takes the path a hand's takes (the server, the window manager,
    the framework's X event handling, hit-testing, focus and modal state).

    The user's script runs on a thread of its own (see RunAsUser) while the message thread runs
    the message loop: the real dialogs, pop-up menus and drags run modal loops there, which a
    script on the message thread would be stuck inside. So the script never touches a component
    itself: it reads and acts on the designer's state through OnMessageThread and WaitUntil.

    After each input the user waits until the designer has seen it wherever the framework shows
    that: a pointer move until the component under the pointer (or the one being dragged) got
    the event at that point, a press until the framework counted it, a release until no button
    is held in the framework's mouse source, a key until the framework's key state has it, a
    wheel step until the framework counted it. Input to a window that is not the designer's (a
    window manager's frame), or to one blocked by a modal window, has nothing to wait for.

    A step that fails reports a failure (with a picture of the screen, saved as a PNG whose path
    the message gives) and stops the script by throwing UserScriptStopped, which RunAsUser
    catches. Every method but the constructor and destructor belongs to the script's thread.
*/
class DesktopUser
{
public:
    /** How long a step waits for the designer unless it says otherwise. */
    static constexpr int defaultTimeoutMs = 20000;

    /** Thrown by a failed step once the failure is reported; ends the script. */
    struct UserScriptStopped
    {
    };

    /** On the message thread, on the private desktop (PrivateDesktop::Start first). */
    DesktopUser();
    ~DesktopUser();

    //==============================================================================
    // The pointer, in screen coordinates. Buttons: 1 left, 2 middle, 3 right.

    /** Moves through points a few pixels apart, as a hand does, waiting at each. */
    void MoveTo (juce::Point<int> screen);
    void Press (int button = 1);
    void Release (int button = 1);

    /** A single click: one the framework could join to the clicks just before (the same button,
        a few pixels away) waits until it no longer would. */
    void Click (juce::Point<int> at, int button = 1);

    /** Two clicks the framework counts as a double click (a failure when it does not). */
    void DoubleClick (juce::Point<int> at);

    /** Press at `from`, move through points to `to`, release there. */
    void Drag (juce::Point<int> from, juce::Point<int> to, int button = 1);

    /** Wheel steps over a point: positive scrolls down (the content moves up), negative up. */
    void Wheel (juce::Point<int> at, int steps);

    //==============================================================================
    // Keys go where the X server's keyboard focus is, as typed keys do.

    /** A key by its X key symbol (XK_Return, XK_End, 's'...), with Ctrl, Shift or Alt held. */
    void PressKey (unsigned long keysym, juce::ModifierKeys modifiers = {});

    /** Holds a key down until KeyUp, as a finger resting on it: several may be held at once. */
    void KeyDown (unsigned long keysym) { SetKey (keysym, true); }
    void KeyUp (unsigned long keysym) { SetKey (keysym, false); }

    /** Each character as its key, with Shift where the keyboard needs it; a line break is Return. */
    void TypeText (const juce::String& text);

    //==============================================================================
    // The designer's state, on the message thread.

    /** Runs the function on the message thread and returns its result. */
    template <typename Function> auto OnMessageThread (Function&& function) -> decltype (function())
    {
        using Result = decltype (function());

        if constexpr (std::is_void_v<Result>)
        {
            CallOnMessageThread ([&function] { function(); });
        }
        else
        {
            std::optional<Result> result;
            CallOnMessageThread ([&function, &result] { result.emplace (function()); });
            return std::move (*result);
        }
    }

    /** Waits until the condition, evaluated on the message thread, holds; a failure naming what
        was awaited when it never does. */
    void WaitUntil (const juce::String& what, const std::function<bool()>& condition, int timeoutMs = defaultTimeoutMs);

    /** Waits until the finder (on the message thread) gives a screen area that is not empty and
        the designer's windows are where the designer believes them (each window it shows is
        mapped by the window manager at the place the framework has for it, which lags behind
        while a window is placed), and returns the area: what a user looks for before aiming. */
    juce::Rectangle<int> WaitFor (const juce::String& what, const std::function<juce::Rectangle<int>()>& finder,
                                  int timeoutMs = defaultTimeoutMs);

    //==============================================================================
    // Pop-up menus and boxes, as a user answers them.

    /** Opens a menu of the menu bar by a click on its title. */
    void OpenMenuBarMenu (juce::Component& window, const juce::String& title);

    /** Clicks the item of the open pop-up menu and waits until the menu has gone. The framework
        ignores a click on a menu in its first moments (a hand is never that quick): the click
        comes no sooner than that after the item was first seen. */
    void ChooseMenuItem (const juce::String& text);

    /** Clicks the button of the open message box or dialog and waits until the box has gone. */
    void ClickDialogButton (const juce::String& text);

    /** Whether the window of the component is the one in front at the screen point: the pointer
        goes there and the X server tells which window is under it. */
    bool IsInFrontAt (juce::Component& component, juce::Point<int> at);

    //==============================================================================
    // The screen.

    /** The screen's pixels in an area, read from the X server. */
    juce::Image Capture (juce::Rectangle<int> area);

    /** Reads the area again and again until the condition holds for its picture, and returns that
        picture; a failure when it never does. */
    juce::Image WaitForScreen (const juce::String& what, juce::Rectangle<int> area,
                               const std::function<bool (const juce::Image&)>& condition,
                               int timeoutMs = defaultTimeoutMs);

    /** Saves a picture as a PNG in the tests' picture folder, named after the test; its file. */
    static juce::File SavePicture (const juce::Image& picture, const juce::String& suffix);

    //==============================================================================
    /** Reports the failure with a picture of the screen and stops the script. */
    [[noreturn]] void Fail (const juce::String& message);

    void Require (bool condition, const juce::String& message)
    {
        if (! condition)
            Fail (message);
    }

    /** Runs the script on this thread (RunAsUser's thread): a stopped or failed script leaves a
        picture of the screen, lets go of held buttons and keys and closes what is still open, so
        the message thread's loops end. */
    void RunScript (const std::function<void (DesktopUser&)>& script);

private:
    class EventRecorder;

    void CallOnMessageThread (std::function<void()> function);
    void SetButton (int button, bool down);
    void SetKey (unsigned long keysym, bool down);
    void Step (juce::Point<int> screen);
    void LetEarlierClicksGo (juce::Point<int> at, int button);

    /** Waits until the check, run on the script's thread, holds. */
    void WaitUntilHere (const juce::String& what, const std::function<bool()>& check, int timeoutMs);

    /** A designer window and the place the framework has for it. */
    struct WindowPlace
    {
        unsigned long window;
        juce::Rectangle<int> area;
    };

    /** The places of the windows the designer shows (on the message thread). */
    static std::vector<WindowPlace> GetWindowPlaces();

    /** Whether the X server has each window mapped at its place. */
    bool AreWindowsAt (const std::vector<WindowPlace>& places);

    /** Sends a press or wheel step and, when the designer is due to see it, waits until the
        framework's counter of such input has moved; whether it was due. */
    using Counter = int (juce::Desktop::*)() const noexcept;
    bool SendCounted (Counter counter, const std::function<void()>& send, const juce::String& what);

    /** Whether the designer is due to see a pointer event now (on the message thread). */
    bool DesignerGetsPointerEvents (unsigned long windowUnderPointer, juce::Point<int> at, bool forPress);
    void LetGoOfEverything();
    juce::File SaveScreen();

    DesktopConnection connection;
    std::unique_ptr<EventRecorder> recorder;
    std::vector<int> buttonsHeld;
    std::vector<unsigned long> keysHeld;
    bool pressSeen = false;

    struct PressRecord
    {
        juce::Point<int> at{ -100, -100 };
        int button = 0;
        juce::uint32 time = 0;
    } lastPress;

    bool pictureTaken = false;

    JUCE_DECLARE_NON_COPYABLE (DesktopUser)
};

/**
    Runs a user's script on a thread of its own while this thread, the message thread, runs the
    message loop until the script has ended. The real dialogs show for the script's length (the
    dialog layer's responder is taken away and put back after), and the script answers them
    with the mouse and keys. False when the script failed.
*/
bool RunAsUser (const std::function<void (DesktopUser&)>& script);
