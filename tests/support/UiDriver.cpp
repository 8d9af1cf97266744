#include "support/UiDriver.h"

#include "support/MessagePump.h"

namespace UiDriver
{
namespace
{
juce::int64 eventTime = 0;

/** The component last given the focus: keys typed after a lost focus go back to it. */
juce::WeakReference<juce::Component> focusTarget;

/** Event times far enough apart that separate clicks never count as a double click. */
juce::int64 NextEventTime (int step)
{
    eventTime = juce::jmax (eventTime + step, juce::Time::currentTimeMillis());
    return eventTime;
}

juce::ComponentPeer* PeerAt (juce::Point<int> screen)
{
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
    {
        auto* peer = juce::ComponentPeer::getPeer (i);
        auto& c = peer->getComponent();

        if (c.isShowing() && c.getScreenBounds().contains (screen))
        {
            // The front-most window wins; modal windows are added last.
            if (auto* atPoint = juce::Desktop::getInstance().findComponentAt (screen))
                if (auto* p = atPoint->getPeer())
                    return p;

            return peer;
        }
    }

    return nullptr;
}

/** Whether activating the window would focus something in it, as the framework does on a focus-in. */
bool TakesFocusOnActivation (juce::Component& window)
{
    if (window.getWantsKeyboardFocus())
        return true;

    auto traverser = window.createKeyboardFocusTraverser();
    return traverser != nullptr && traverser->getDefaultComponent (&window) != nullptr;
}

/** Gives the window the display's input focus, as a window manager does for a click into it, and
    waits until the framework has taken the focus-in event. The framework answers a window's first
    focus-in by focusing the window itself: arriving after synthesized events had focused a
    component (which is how it arrives on a loaded machine), it would take the focus from it. */
void ActivateWindow (juce::ComponentPeer& peer)
{
    auto& window = peer.getComponent();
    const auto passive = juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses;

    if ((peer.getStyleFlags() & passive) != 0 || window.isCurrentlyBlockedByAnotherModalComponent())
        return;

    // Nothing in a window without the input focus can hold the keyboard focus, so the window's
    // focus shows that the framework took the focus-in (a window not yet mapped takes it later).
    if (! peer.isFocused() && TakesFocusOnActivation (window))
        PumpUntil (
            [&]
            {
                peer.grabFocus();
                return window.hasKeyboardFocus (true);
            },
            5000);

    // The framework enables a window's title-bar buttons once it has seen the window become
    // active, which it checks on a timer after the focus moves. When a window manager moved the
    // focus away and back before the framework read the events, the last focus event it took is
    // the loss: the window holds the input focus but counts as inactive until the next focus-in.
    if (auto* top = dynamic_cast<juce::TopLevelWindow*> (&window); top != nullptr && peer.isFocused())
    {
        if (! juce::Process::isForegroundProcess())
            XFocusIn (peer);

        PumpUntil ([top] { return top->isActiveWindow(); }, 5000);
    }
}

void Send (juce::Point<int> screen, juce::ModifierKeys mods, int timeStep)
{
    auto* peer = PeerAt (screen);

    if (peer == nullptr)
        return;

    // Only a press activates: pumping while a button is held would let the display's own motion
    // events (from the pointer warps below, with no button held) end the drag under way.
    if (mods.isAnyMouseButtonDown() && ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        ActivateWindow (*peer);

    // The real pointer goes there too: hover tests and mouse watchers ask the display for it.
    juce::Desktop::setMousePosition (screen);
    juce::ModifierKeys::currentModifiers = mods;
    auto local = peer->getComponent().getLocalPoint (nullptr, screen);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, local.toFloat(), mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            NextEventTime (timeStep));
}
} // namespace

TestWindow::TestWindow (juce::Component& content, int width, int height, juce::Point<int> position)
{
    holder.setBounds (position.x, position.y, width, height);
    content.setBounds (0, 0, width, height);
    holder.addAndMakeVisible (content);
    holder.addToDesktop (0);
    holder.setVisible (true);
    PumpUntil ([this] { return holder.isShowing() && holder.getPeer() != nullptr; }, 2000);
    PumpFor (30);
}

TestWindow::~TestWindow()
{
    holder.removeFromDesktop();
    holder.removeAllChildren();
}

juce::Point<int> ToScreen (juce::Component& component, juce::Point<int> local)
{
    return component.localPointToGlobal (local);
}

void MoveMouse (juce::Component& component, juce::Point<int> local)
{
    Send (ToScreen (component, local), juce::ModifierKeys(), 1);
}

void MouseDown (juce::Component& component, juce::Point<int> local, juce::ModifierKeys buttons)
{
    // The keys held for the press are held while the pointer arrives too.
    auto screen = ToScreen (component, local);
    Send (screen, buttons.withoutMouseButtons(), 1000);
    Send (screen, buttons, 1);
}

void MouseDrag (juce::Component& component, juce::Point<int> local, juce::ModifierKeys buttons)
{
    Send (ToScreen (component, local), buttons, 1);
}

void MouseUp (juce::Component& component, juce::Point<int> local, juce::ModifierKeys held)
{
    Send (ToScreen (component, local), held, 1);
}

void Click (juce::Component& component, juce::Point<int> local, bool doubleClick, juce::ModifierKeys buttons)
{
    auto screen = ToScreen (component, local);
    Send (screen, juce::ModifierKeys(), doubleClick ? 20 : 1000);
    Send (screen, buttons, 1);
    Send (screen, juce::ModifierKeys(), 1);
}

void DoubleClick (juce::Component& component, juce::Point<int> local)
{
    Click (component, local);
    Click (component, local, true);
}

void MouseDownOnScreen (juce::Point<int> screen)
{
    Send (screen, juce::ModifierKeys(), 1000);
    Send (screen, juce::ModifierKeys::leftButtonModifier, 1);
}

void MouseUpOnScreen (juce::Point<int> screen)
{
    Send (screen, juce::ModifierKeys(), 1);
}

void Wheel (juce::Component& component, juce::Point<int> local, float deltaY)
{
    auto screen = ToScreen (component, local);
    auto* peer = PeerAt (screen);

    if (peer == nullptr)
        return;

    juce::MouseWheelDetails wheel{ 0.0f, deltaY, false, false, false };
    peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                            peer->getComponent().getLocalPoint (nullptr, screen).toFloat(), NextEventTime (1), wheel);
}

void PressKey (const juce::KeyPress& key)
{
    if (juce::Component::getCurrentlyFocusedComponent() == nullptr && focusTarget != nullptr &&
        focusTarget->isShowing())
        Focus (*focusTarget);

    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused != nullptr)
    {
        if (auto* peer = focused->getPeer())
            peer->handleKeyPress (key);
    }
    else if (focusTarget != nullptr && focusTarget->isShowing())
    {
        // A window of another test on the shared display holds the focus: the key goes to the
        // component the test focused and on up its parents, as the peer would hand it on.
        for (auto* target = focusTarget.get(); target != nullptr; target = target->getParentComponent())
            if (target->keyPressed (key))
                break;
    }
    else
    {
        return;
    }

    // Some keys are acted on through posted messages (a text editor's Return and Escape).
    PumpFor (10);
}

void TypeText (const juce::String& text)
{
    // Line breaks and tabs arrive from the keyboard as their keys, not as characters.
    for (auto c : text)
    {
        if (c == '\n' || c == '\t')
        {
            PressKey (juce::KeyPress (c == '\n' ? juce::KeyPress::returnKey : juce::KeyPress::tabKey));

            // The key may move the focus on: the next characters go where it went.
            if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
                focusTarget = focused;

            continue;
        }

        // A window that maps late (a dialog's own, or another test's on the shared display) can
        // take the focus between two characters: they belong to the field the test focused.
        if (auto* target = focusTarget.get(); target != nullptr && target->isShowing())
            if (auto* focused = juce::Component::getCurrentlyFocusedComponent();
                focused == nullptr || (focused != target && ! target->isParentOf (focused)))
                target->grabKeyboardFocus();

        PressKey (juce::KeyPress (c, juce::ModifierKeys(), c));
    }
}

bool Focus (juce::Component& component)
{
    focusTarget = &component;

    if (auto* peer = component.getPeer())
        ActivateWindow (*peer);

    component.grabKeyboardFocus();
    return component.hasKeyboardFocus (true);
}

bool FocusForSynthesizedKeys (juce::Component& component)
{
    if (! Focus (component))
        return false;

    // Synthesized key events can bring the window a late focus-in event, which would hand the
    // focus to the window itself; the window now remembers the component as its focus, as after
    // the user had switched away and back.
    if (auto* peer = component.getPeer())
    {
        peer->handleFocusLoss();
        peer->handleFocusGain();
    }

    return component.hasKeyboardFocus (true);
}
} // namespace UiDriver
