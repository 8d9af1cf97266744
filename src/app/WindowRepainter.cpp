/*
 * Remembers the screen area of each showing desktop window and repaints the other windows beneath
 * an area once it is uncovered. Component callbacks report a move, hide or deletion through
 * Uncover, while Check compares the whole remembered list with the desktop and so also finds new
 * windows. Both end in RepaintUnder, which works on the shared list, so the list is updated first.
 */
#include "WindowRepainter.h"

namespace
{
// Short enough that a user sees the uncovered area drawn at once.
constexpr int checkIntervalMs = 40;
} // namespace

CWindowRepainter::CWindowRepainter()
{
    // The list is still empty, so this first pass only records the windows and starts listening to
    // them.
    Check();
    startTimer (checkIntervalMs);
}

CWindowRepainter::~CWindowRepainter()
{
    stopTimer();

    for (auto& shown : shownWindows)
        if (shown.window != nullptr)
            shown.window->removeComponentListener (this);
}

void CWindowRepainter::Check()
{
    JUCE_ASSERT_MESSAGE_THREAD

    juce::RectangleList<int> uncovered;
    juce::Array<TShownWindow> stillShown;

    for (auto& shown : shownWindows)
    {
        // A moved window counts too: the area it had before is what it uncovered.
        if (shown.window == nullptr || ! shown.window->isShowing() ||
            shown.window->getScreenBounds() != shown.screenArea)
            uncovered.add (shown.screenArea);

        if (shown.window != nullptr && ! shown.window->isShowing())
            shown.window->removeComponentListener (this);
    }

    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* window = desktop.getComponent (i);

        if (window == nullptr || ! window->isShowing())
            continue;

        // Adding a listener twice keeps one entry.
        window->addComponentListener (this);
        stillShown.add ({ window, window->getScreenBounds() });
    }

    // Swapped in before repainting, so that RepaintUnder tests the current windows and areas.
    shownWindows.swapWith (stillShown);

    if (! uncovered.isEmpty())
        RepaintUnder (uncovered, nullptr);
}

void CWindowRepainter::componentMovedOrResized (juce::Component& window, bool, bool)
{
    Uncover (window, true);
}

void CWindowRepainter::componentVisibilityChanged (juce::Component& window)
{
    // A window that becomes visible is left for Check to add.
    if (! window.isShowing())
        Uncover (window, false);
}

void CWindowRepainter::componentBeingDeleted (juce::Component& window)
{
    Uncover (window, false);
}

void CWindowRepainter::Uncover (juce::Component& window, bool keepFollowing)
{
    for (int i = shownWindows.size(); --i >= 0;)
    {
        auto& shown = shownWindows.getReference (i);

        if (shown.window.getComponent() != &window)
            continue;

        // Copied before the entry is overwritten or removed below.
        juce::RectangleList<int> uncovered (shown.screenArea);

        if (keepFollowing && window.isShowing())
        {
            shown.screenArea = window.getScreenBounds();
        }
        else
        {
            window.removeComponentListener (this);
            shownWindows.remove (i);
        }

        // The window itself is left out, as it may be in the middle of its deletion.
        RepaintUnder (uncovered, &window);
        return;
    }
}

void CWindowRepainter::RepaintUnder (const juce::RectangleList<int>& uncovered, const juce::Component* except)
{
    // Areas are in screen coordinates and are converted to each window's own before the repaint.
    for (auto& shown : shownWindows)
        if (shown.window != nullptr && shown.window.getComponent() != except)
            for (auto& area : uncovered)
                if (area.intersects (shown.screenArea))
                    shown.window->repaint (shown.window->getLocalArea (nullptr, area));
}
