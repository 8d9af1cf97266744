#include "WindowRepainter.h"

namespace
{
// Short enough that a user sees the uncovered area drawn at once.
constexpr int checkIntervalMs = 40;
} // namespace

CWindowRepainter::CWindowRepainter()
{
    Check();
    startTimer (checkIntervalMs);
}

CWindowRepainter::~CWindowRepainter()
{
    stopTimer();
}

void CWindowRepainter::Check()
{
    JUCE_ASSERT_MESSAGE_THREAD

    juce::RectangleList<int> uncovered;

    for (auto& shown : shownWindows)
        if (shown.window == nullptr || ! shown.window->isShowing() ||
            shown.window->getScreenBounds() != shown.screenArea)
            uncovered.add (shown.screenArea);

    shownWindows.clearQuick();
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window != nullptr && window->isShowing())
            shownWindows.add ({ window, window->getScreenBounds() });

    if (uncovered.isEmpty())
        return;

    for (auto& shown : shownWindows)
        for (auto& area : uncovered)
            if (area.intersects (shown.screenArea))
                shown.window->repaint (shown.window->getLocalArea (nullptr, area));
}
