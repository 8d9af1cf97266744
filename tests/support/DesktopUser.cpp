#include "DesktopUser.h"
#include "PrivateDesktop.h"
#include "ScreenTargets.h"
#include "host_ui/DialogLayer.h"

#include <X11/keysym.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
/** How long the message thread may take to run one call before the script gives up on it. */
constexpr int messageThreadAnswerMs = 60000;

/** The largest distance between two points of a pointer move. */
constexpr int stepPixels = 8;

/** The framework ignores the release of a click on a pop-up menu younger than this (a hand
    never clicks that quickly); the user lets at least this much pass after seeing a menu. */
constexpr juce::uint32 menuClickGraceMs = 300;

/** The framework takes presses of one button closer than this, in both directions, for one
    multiple click. */
constexpr int multipleClickPixels = 8;

/** The framework's code for a key symbol, as its key-state table knows it. */
int FrameworkKeyCode (unsigned long keysym)
{
    constexpr int extendedKeyFlag = 0x10000000;
    return (keysym & 0xff00) == 0xff00 ? (int) (keysym & 0xff) | extendedKeyFlag : (int) keysym;
}

juce::ComponentPeer* PeerOfWindow (unsigned long window)
{
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (auto* peer = juce::ComponentPeer::getPeer (i);
            (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() == window)
            return peer;

    return nullptr;
}
} // namespace

/** Hears every pointer event the designer's windows deliver to a component (never those a modal
    window blocks); attached to each window's top component as windows come. Message thread. */
class DesktopUser::EventRecorder : public juce::MouseListener
{
public:
    ~EventRecorder() override
    {
        for (auto& component : attached)
            if (component != nullptr)
                component->removeMouseListener (this);
    }

    void AttachToNewWindows()
    {
        attached.erase (std::remove (attached.begin(), attached.end(), nullptr), attached.end());

        for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        {
            auto* top = &juce::ComponentPeer::getPeer (i)->getComponent();

            if (std::find (attached.begin(), attached.end(), top) == attached.end())
            {
                top->addMouseListener (this, true);
                attached.emplace_back (top);
            }
        }
    }

    void mouseMove (const juce::MouseEvent& e) override { Record (e); }
    void mouseEnter (const juce::MouseEvent& e) override { Record (e); }
    void mouseExit (const juce::MouseEvent& e) override { Record (e); }
    void mouseDown (const juce::MouseEvent& e) override { Record (e); }
    void mouseDrag (const juce::MouseEvent& e) override { Record (e); }
    void mouseUp (const juce::MouseEvent& e) override { Record (e); }

    enum class Seen
    {
        nothing,
        there,
        elsewhere
    };

    /** What the designer reported since the last look: an event at the position, only events
        elsewhere, or nothing. The events are taken, so an old one never stands for a new move;
        a later event never hides an earlier one. */
    Seen TakeSeen (juce::Point<int> position)
    {
        auto taken = std::exchange (positions, {});

        if (std::find (taken.begin(), taken.end(), position) != taken.end())
            return Seen::there;

        return taken.empty() ? Seen::nothing : Seen::elsewhere;
    }

private:
    void Record (const juce::MouseEvent& e) { positions.push_back (e.getScreenPosition()); }

    std::vector<juce::Point<int>> positions;

    std::vector<juce::Component::SafePointer<juce::Component>> attached;
};

DesktopUser::DesktopUser() : connection (PrivateDesktop::GetDisplayName()), recorder (std::make_unique<EventRecorder>())
{
    JUCE_ASSERT_MESSAGE_THREAD
    recorder->AttachToNewWindows();
}

DesktopUser::~DesktopUser()
{
    JUCE_ASSERT_MESSAGE_THREAD
}

//==============================================================================
void DesktopUser::CallOnMessageThread (std::function<void()> function)
{
    struct Call
    {
        std::mutex lock;
        std::condition_variable changed;
        bool started = false, finished = false, abandoned = false;
        std::function<void()> function;
        std::exception_ptr error;
    };

    auto call = std::make_shared<Call>();
    call->function = std::move (function);

    const bool posted = juce::MessageManager::callAsync (
        [call]
        {
            {
                const std::lock_guard<std::mutex> hold (call->lock);

                if (call->abandoned)
                    return;

                call->started = true;
            }

            // An exception must not unwind the message loop: it goes to the script.
            try
            {
                call->function();
            }
            catch (...)
            {
                call->error = std::current_exception();
            }

            const std::lock_guard<std::mutex> hold (call->lock);
            call->finished = true;
            call->changed.notify_all();
        });

    if (! posted)
        Fail ("The message loop has ended: nothing can run on the message thread.");

    std::unique_lock<std::mutex> hold (call->lock);

    if (! call->changed.wait_for (hold, std::chrono::milliseconds (messageThreadAnswerMs),
                                  [&] { return call->finished; }))
    {
        // A call under way is waited for: it may use what the script's stack holds.
        if (! call->started)
        {
            call->abandoned = true;
            hold.unlock();
            Fail ("The message thread did not take a call for " + juce::String (messageThreadAnswerMs / 1000) +
                  " s: it is blocked.");
        }

        call->changed.wait (hold, [&] { return call->finished; });
    }

    if (call->error != nullptr)
        std::rethrow_exception (call->error);
}

void DesktopUser::WaitUntilHere (const juce::String& what, const std::function<bool()>& check, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! check())
    {
        if (juce::Time::getMillisecondCounter() > end)
            Fail ("Waited " + juce::String (timeoutMs) + " ms in vain for: " + what);

        // Each round lets the message thread work between two looks.
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
}

void DesktopUser::WaitUntil (const juce::String& what, const std::function<bool()>& condition, int timeoutMs)
{
    WaitUntilHere (
        what, [&] { return OnMessageThread (condition); }, timeoutMs);
}

std::vector<DesktopUser::WindowPlace> DesktopUser::GetWindowPlaces()
{
    JUCE_ASSERT_MESSAGE_THREAD
    std::vector<WindowPlace> places;

    // A minimised or empty window has no place on the screen to be at.
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (auto* peer = juce::ComponentPeer::getPeer (i);
            peer->getComponent().isVisible() && ! peer->isMinimised() && ! peer->getBounds().isEmpty())
            places.push_back ({ (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle(),
                                (peer->getBounds().toDouble() * peer->getPlatformScaleFactor()).toNearestInt() });

    return places;
}

bool DesktopUser::AreWindowsAt (const std::vector<WindowPlace>& places)
{
    for (auto& place : places)
        if (connection.GetWindowArea (place.window) != place.area)
            return false;

    return true;
}

juce::Rectangle<int> DesktopUser::WaitFor (const juce::String& what,
                                           const std::function<juce::Rectangle<int>()>& finder, int timeoutMs)
{
    juce::Rectangle<int> area;
    WaitUntilHere (
        what + " on the screen",
        [&]
        {
            // The area and the places it was reckoned from are taken together.
            std::vector<WindowPlace> places;
            area = OnMessageThread (
                [&]
                {
                    places = GetWindowPlaces();
                    return finder();
                });
            return ! area.isEmpty() && AreWindowsAt (places);
        },
        timeoutMs);
    return area;
}

//==============================================================================
bool DesktopUser::DesignerGetsPointerEvents (unsigned long windowUnderPointer, juce::Point<int> at, bool forPress)
{
    JUCE_ASSERT_MESSAGE_THREAD
    recorder->AttachToNewWindows();
    auto source = juce::Desktop::getInstance().getMainMouseSource();

    // With a button held the pressed component gets every move, wherever the pointer is.
    if (! forPress && source.isDragging())
    {
        auto* pressed = source.getComponentUnderMouse();
        return pressed != nullptr && ! pressed->isCurrentlyBlockedByAnotherModalComponent();
    }

    if (! forPress && ! buttonsHeld.empty())
        return false;

    auto* peer = PeerOfWindow (windowUnderPointer);

    if (peer == nullptr)
        return false;

    // The framework counts a press in any of its windows, blocked or not.
    if (forPress)
        return true;

    auto& top = peer->getComponent();
    auto* under = top.getComponentAt (top.getLocalPoint (nullptr, at));
    return under != nullptr && ! under->isCurrentlyBlockedByAnotherModalComponent();
}

void DesktopUser::Step (juce::Point<int> screen)
{
    // A window that opened since the last step (a chooser over a dialog) is followed before the
    // pointer moves onto it: its first move could come before the look below.
    OnMessageThread ([this] { recorder->AttachToNewWindows(); });
    connection.MovePointer (screen);
    auto window = connection.GetWindowUnderPointer();

    if (! OnMessageThread ([&] { return DesignerGetsPointerEvents (window, screen, false); }))
        return;

    // A window mapped under a resting pointer can miss the first move over it: the designer then
    // reports the pointer where it was before and never where it went. A hand would go on
    // moving; the move is made again, by way of the next pixel, so that the server sends it.
    for (int attempt = 0;; ++attempt)
    {
        auto seen = EventRecorder::Seen::nothing;
        WaitUntil ("the designer to see the pointer at " + screen.toString(),
                   [&]
                   {
                       seen = recorder->TakeSeen (screen);
                       return seen == EventRecorder::Seen::there ||
                              (seen == EventRecorder::Seen::elsewhere && attempt < 3);
                   });

        if (seen == EventRecorder::Seen::there)
            return;

        connection.MovePointer (screen + juce::Point<int> (1, 0));
        connection.MovePointer (screen);
    }
}

void DesktopUser::MoveTo (juce::Point<int> screen)
{
    auto start = connection.GetPointer();
    auto distance = start.getDistanceFrom (screen);

    if (distance == 0)
        return;

    const int steps = juce::jlimit (2, 60, (int) std::ceil (distance / (double) stepPixels));

    for (int i = 1; i <= steps; ++i)
    {
        auto point = start + (screen - start) * i / steps;

        if (point != connection.GetPointer())
            Step (point);
    }
}

void DesktopUser::SetButton (int button, bool down)
{
    connection.SetButton (button, down);

    if (down)
        buttonsHeld.push_back (button);
    else
        buttonsHeld.erase (std::remove (buttonsHeld.begin(), buttonsHeld.end(), button), buttonsHeld.end());
}

bool DesktopUser::SendCounted (Counter counter, const std::function<void()>& send, const juce::String& what)
{
    auto window = connection.GetWindowUnderPointer();
    auto at = connection.GetPointer();
    auto [expected, before] = OnMessageThread (
        [&] {
            return std::pair (DesignerGetsPointerEvents (window, at, true), (juce::Desktop::getInstance().*counter)());
        });

    send();

    if (expected)
        WaitUntil ("the designer to count " + what,
                   [&, before = before] { return (juce::Desktop::getInstance().*counter)() != before; });

    return expected;
}

void DesktopUser::Press (int button)
{
    Require (buttonsHeld.empty(), "A press while a button is held.");
    lastPress = { connection.GetPointer(), button, juce::Time::getMillisecondCounter() };
    pressSeen = SendCounted (
        &juce::Desktop::getMouseButtonClickCounter, [&] { SetButton (button, true); },
        "the press of button " + juce::String (button));
}

void DesktopUser::Release (int button)
{
    SetButton (button, false);

    // The framework lets go of its buttons before it delivers the release, which may run a modal loop.
    if (std::exchange (pressSeen, false))
        WaitUntil ("the designer to see the release of button " + juce::String (button),
                   [] { return ! juce::Desktop::getInstance().getMainMouseSource().isDragging(); });
}

void DesktopUser::LetEarlierClicksGo (juce::Point<int> at, int button)
{
    const auto offset = at - lastPress.at;

    if (button != lastPress.button || std::abs (offset.x) >= multipleClickPixels ||
        std::abs (offset.y) >= multipleClickPixels)
        return;

    // The framework counts a press into the last ones' multiple click within its double-click
    // time (twice that for a third click): a hand that clicks anew lets that time pass.
    const auto joinMs = (juce::uint32) (2 * OnMessageThread ([] { return juce::MouseEvent::getDoubleClickTimeout(); }));

    while (juce::Time::getMillisecondCounter() < lastPress.time + joinMs + 20)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
}

void DesktopUser::Click (juce::Point<int> at, int button)
{
    MoveTo (at);
    LetEarlierClicksGo (at, button);
    Press (button);
    Release (button);
}

void DesktopUser::DoubleClick (juce::Point<int> at)
{
    Click (at);
    Press();
    const auto clicks =
        OnMessageThread ([] { return juce::Desktop::getInstance().getMainMouseSource().getNumberOfMultipleClicks(); });
    Release();
    Require (clicks >= 2, "The designer took the second click at " + at.toString() + " for a single click.");
}

void DesktopUser::Drag (juce::Point<int> from, juce::Point<int> to, int button)
{
    MoveTo (from);
    Press (button);
    MoveTo (to);
    Release (button);
}

void DesktopUser::Wheel (juce::Point<int> at, int steps)
{
    MoveTo (at);

    // The wheel is buttons 4 (up) and 5 (down) of the X server.
    const int button = steps > 0 ? 5 : 4;

    for (int i = 0; i < std::abs (steps); ++i)
        SendCounted (
            &juce::Desktop::getMouseWheelMoveCounter,
            [&]
            {
                connection.SetButton (button, true);
                connection.SetButton (button, false);
            },
            "a wheel step");
}

//==============================================================================
void DesktopUser::SetKey (unsigned long keysym, bool down)
{
    Require (connection.SetKey (keysym, down),
             "No key of the keyboard gives the key symbol 0x" + juce::String::toHexString ((juce::int64) keysym));

    if (down)
        keysHeld.push_back (keysym);
    else
        keysHeld.erase (std::remove (keysHeld.begin(), keysHeld.end(), keysym), keysHeld.end());

    const auto code = FrameworkKeyCode (keysym);
    WaitUntil (juce::String ("the designer to see a key ") + (down ? "go down" : "come up") + " (key symbol 0x" +
                   juce::String::toHexString ((juce::int64) keysym) +
                   "); the keyboard focus may not be on a window of the designer",
               [code, down] { return juce::KeyPress::isKeyCurrentlyDown (code) == down; });
}

void DesktopUser::PressKey (unsigned long keysym, juce::ModifierKeys modifiers)
{
    std::vector<unsigned long> held;

    if (modifiers.isCtrlDown())
        held.push_back (XK_Control_L);

    if (modifiers.isShiftDown())
        held.push_back (XK_Shift_L);

    if (modifiers.isAltDown())
        held.push_back (XK_Alt_L);

    for (auto modifier : held)
        SetKey (modifier, true);

    SetKey (keysym, true);
    SetKey (keysym, false);

    for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier)
        SetKey (*modifier, false);
}

void DesktopUser::TypeText (const juce::String& text)
{
    for (auto character : text)
    {
        unsigned long keysym = 0;

        if (character == '\n')
            keysym = XK_Return;
        else if (character == '\t')
            keysym = XK_Tab;
        else if ((character >= 0x20 && character < 0x7f) || (character >= 0xa0 && character <= 0xff))
            keysym = (unsigned long) character; // Latin-1 key symbols are the characters' codes
        else
            Fail ("No key types the character U+" + juce::String::toHexString ((int) character));

        PressKey (keysym, connection.NeedsShift (keysym) ? juce::ModifierKeys::shiftModifier : 0);
    }
}

//==============================================================================
void DesktopUser::OpenMenuBarMenu (juce::Component& window, const juce::String& title)
{
    auto area =
        WaitFor ("the menu bar title \"" + title + "\"", [&] { return ScreenTargets::MenuBarTitle (window, title); });
    Click (area.getCentre());
    WaitFor ("the menu of \"" + title + "\"", [] { return ScreenTargets::OpenPopupMenu(); });
}

void DesktopUser::ChooseMenuItem (const juce::String& text)
{
    auto area = WaitFor ("the menu item \"" + text + "\"", [&] { return ScreenTargets::PopupMenuItem (text); });
    const auto seenAt = juce::Time::getMillisecondCounter();
    MoveTo (area.getCentre());
    WaitUntil ("the menu item \"" + text + "\" to light up under the pointer",
               [&] { return ScreenTargets::IsPopupMenuItemHighlighted (text); });

    // The item's menu is at least as old as the first sight of the item.
    while (juce::Time::getMillisecondCounter() < seenAt + menuClickGraceMs)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    Press();
    Release();
    WaitUntil ("the menu to close after choosing \"" + text + "\"",
               [] { return ScreenTargets::OpenPopupMenu().isEmpty(); });
}

void DesktopUser::ClickDialogButton (const juce::String& text)
{
    auto area = WaitFor ("the button \"" + text + "\" of a box", [&] { return ScreenTargets::DialogButton (text); });
    Click (area.getCentre());
    WaitUntil ("the box with the button \"" + text + "\" to close",
               [&] { return ScreenTargets::DialogButton (text).isEmpty(); });
}

bool DesktopUser::IsInFrontAt (juce::Component& component, juce::Point<int> at)
{
    MoveTo (at);
    auto window = connection.GetWindowUnderPointer();
    return OnMessageThread (
        [&]
        {
            auto* peer = PeerOfWindow (window);
            return peer != nullptr && &peer->getComponent() == component.getTopLevelComponent();
        });
}

//==============================================================================
juce::Image DesktopUser::Capture (juce::Rectangle<int> area)
{
    auto picture = connection.Capture (area);
    Require (picture.isValid(), "The screen could not be read at " + area.toString());
    return picture;
}

juce::Image DesktopUser::WaitForScreen (const juce::String& what, juce::Rectangle<int> area,
                                        const std::function<bool (const juce::Image&)>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    for (;;)
    {
        auto picture = Capture (area);

        if (condition (picture))
            return picture;

        if (juce::Time::getMillisecondCounter() > end)
        {
            auto file = SavePicture (picture, "-area");
            Fail ("Waited " + juce::String (timeoutMs) + " ms in vain for the screen to show " + what +
                  " (the area last read: " + file.getFullPathName() + ")");
        }

        // A round on the message thread between two readings gives the designer time to paint.
        OnMessageThread ([] {});
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}

juce::File DesktopUser::SavePicture (const juce::Image& picture, const juce::String& suffix)
{
    auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    auto name =
        test != nullptr ? juce::String (test->test_suite_name()) + "." + test->name() : juce::String ("desktop");
    auto folder = juce::File (KORVALE_TEST_PICTURES_DIR);
    folder.createDirectory();
    auto file = folder.getChildFile (juce::File::createLegalFileName (name + suffix) + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);

    if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (picture, out))
        return {};

    return file;
}

juce::File DesktopUser::SaveScreen()
{
    pictureTaken = true;
    return SavePicture (connection.Capture (connection.GetScreenArea()), {});
}

void DesktopUser::Fail (const juce::String& message)
{
    auto file = SaveScreen();
    ADD_FAILURE() << message << "\n(the screen: " << file.getFullPathName() << ")";
    throw UserScriptStopped{};
}

//==============================================================================
void DesktopUser::LetGoOfEverything()
{
    for (auto button : buttonsHeld)
        connection.SetButton (button, false);

    for (auto key : keysHeld)
        connection.SetKey (key, false);

    buttonsHeld.clear();
    keysHeld.clear();
}

void DesktopUser::RunScript (const std::function<void (DesktopUser&)>& script)
{
    try
    {
        Require (connection.IsOpen(), "No connection to the private desktop: PrivateDesktop::Start() comes first.");
        script (*this);
    }
    catch (const UserScriptStopped&)
    {
    }
    catch (const std::exception& e)
    {
        ADD_FAILURE() << "The script threw: " << e.what();
    }

    LetGoOfEverything();

    if (! ::testing::Test::HasFailure())
        return;

    if (! pictureTaken)
        ADD_FAILURE() << "(the screen when the script failed: " << SaveScreen().getFullPathName() << ")";

    // What is still open would keep the message thread in its loop.
    try
    {
        OnMessageThread (
            []
            {
                juce::PopupMenu::dismissAllActiveMenus();
                DialogLayer::CloseAll();
                juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
            });
    }
    catch (const UserScriptStopped&)
    {
    }
}

bool RunAsUser (const std::function<void (DesktopUser&)>& script)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // The real boxes, choosers and menus show: the script answers them as a user does.
    auto* responder = DialogLayer::GetResponder();
    DialogLayer::SetResponder (nullptr);

    {
        DesktopUser user;
        std::atomic<bool> finished{ false };
        std::thread thread (
            [&]
            {
                user.RunScript (script);
                finished = true;
            });

        while (! finished)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        thread.join();
    }

    DialogLayer::SetResponder (responder);
    return ! ::testing::Test::HasFailure();
}
