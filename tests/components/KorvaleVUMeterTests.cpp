#include "components/KorvaleVUMeter.h"

#include <gtest/gtest.h>

namespace
{
/** A meter 100 high whose lit rows are read after each tick. */
struct TickedMeter
{
    TickedMeter()
    {
        meter.stopTimer();
        meter.setBounds (0, 0, 10, 100);
    }

    int TickAndRead()
    {
        meter.timerCallback();
        return meter.LitArea().getHeight();
    }

    KorvaleVUMeter meter{ nullptr };
};
} // namespace

TEST (KorvaleVUMeter, RisesAtOnceAndFallsOverThreeTicks)
{
    TickedMeter shown;
    auto& meter = shown.meter;

    meter.SetComponentValue (0.5, true, false);
    EXPECT_EQ (shown.TickAndRead(), 50);
    meter.SetComponentValue (0.2, true, false);
    EXPECT_EQ (shown.TickAndRead(), 40);

    // A higher level during the fall jumps at once; a lower one restarts the fall from where it is.
    meter.SetComponentValue (0.45, true, false);
    EXPECT_EQ (shown.TickAndRead(), 45);
    meter.SetComponentValue (0.2, true, false);
    EXPECT_EQ (shown.TickAndRead(), 36);
    meter.SetComponentValue (0.1, true, false);
    EXPECT_EQ (shown.TickAndRead(), 27);
    EXPECT_EQ (shown.TickAndRead(), 18);
    EXPECT_EQ (shown.TickAndRead(), 10);

    // Not a number, no display flag, beyond the ends.
    meter.SetComponentValue (std::nan (""), true, false);
    meter.SetComponentValue (0.7, false, true);
    EXPECT_EQ (shown.TickAndRead(), 10);
    meter.SetComponentValue (1.5, true, false);
    EXPECT_EQ (shown.TickAndRead(), 100);
    meter.ForceComponentValue (-0.2);
    EXPECT_TRUE (meter.LitArea().isEmpty());

    meter.isSignalReversed = true;
    meter.setSize (10, 80);
    meter.ForceComponentValue (0.25);
    EXPECT_EQ (meter.LitArea(), juce::Rectangle<int> (0, 0, 10, 20));
}
