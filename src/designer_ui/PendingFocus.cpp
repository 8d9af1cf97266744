/*
 * Grab takes the focus and, if the window lacked it, listens on the desktop until
 * globalFocusChanged grabs once more or Cancel ends the wait.
 */
#include "PendingFocus.h"

void CPendingFocus::Grab (juce::Component& component, bool windowFocused)
{
    // Only one component can be waited for, so a new grab drops the earlier one.
    Cancel();

    if (! component.isShowing())
        return;

    component.grabKeyboardFocus();

    if (windowFocused)
        return;

    target = &component;
    listening = true;
    juce::Desktop::getInstance().addFocusChangeListener (this);
    juce::Desktop::getInstance().addGlobalMouseListener (this);
}

void CPendingFocus::Cancel()
{
    if (listening)
    {
        juce::Desktop::getInstance().removeFocusChangeListener (this);
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
    }

    listening = false;
    target = nullptr;
}

void CPendingFocus::globalFocusChanged (juce::Component* focused)
{
    auto* component = target.getComponent();

    if (component == nullptr || ! component->isShowing())
    {
        Cancel();
        return;
    }

    // The news of the grab itself, and changes in other windows, are not the hand-back.
    if (focused == nullptr || focused == component ||
        focused->getTopLevelComponent() != component->getTopLevelComponent())
        return;

    // Listening ends before the second grab, so that the grab cannot set off another round; the
    // local pointer is needed because Cancel clears target.
    Cancel();
    component->grabKeyboardFocus();
}
