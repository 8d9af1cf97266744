// What a moving or closing window uncovers is repainted on the windows under it.
#include "app/WindowRepainter.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
/** A desktop window that remembers the areas it painted, in screen coordinates. */
class PaintRecordingWindow : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::darkgrey);
        painted.add (localAreaToGlobal (g.getClipBounds()));
    }

    juce::RectangleList<int> painted;
};
} // namespace

// A drag image sliding back to its source passes many places between two looks of a timer; each
// of them is uncovered and must be drawn again, or the image's trail stays on screen.
TEST (WindowRepainterTest, EveryPlaceAMovingWindowPassedThroughIsRepaintedUnderIt)
{
    ASSERT_NE (getenv ("DISPLAY"), nullptr) << "needs a display (run under xvfb-run)";

    PaintRecordingWindow under;
    under.setBounds (100, 100, 600, 300);
    under.addToDesktop (0);
    under.setVisible (true);
    PumpFor (200);

    auto moving = std::make_unique<juce::Component>();
    moving->setBounds (120, 120, 60, 20);
    moving->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    moving->setVisible (true);

    CWindowRepainter repainter;
    PumpFor (200);
    under.painted.clear();

    // Moved step by step with no message handled between the steps, then closed.
    juce::Array<juce::Rectangle<int>> passed;

    for (int x = 120; x <= 520; x += 80)
    {
        passed.add (moving->getScreenBounds());
        moving->setTopLeftPosition (x + 80, 120 + (x - 120) / 4);
    }

    passed.add (moving->getScreenBounds());
    moving.reset();

    PumpUntil (
        [&]
        {
            for (auto& area : passed)
                if (! under.painted.containsRectangle (area))
                    return false;

            return true;
        },
        2000);

    for (auto& area : passed)
        EXPECT_TRUE (under.painted.containsRectangle (area)) << area.toString();

    under.removeFromDesktop();
}
