#include "components/KorvaleAnalogVUMeter.h"

#include <gtest/gtest.h>

TEST (KorvaleAnalogVUMeter, NeedleTipFollowsTheLevelBetweenTheSkinAngles)
{
    KorvaleAnalogVUMeter meter (nullptr);
    meter.stopTimer();
    meter.setBounds (0, 0, 100, 50);
    meter.startAngle = (-45 - 90) * KorvaleAnalogVUMeter::degreesToRadians;
    meter.endAngle = (45 - 90) * KorvaleAnalogVUMeter::degreesToRadians;

    auto tipAt = [&meter] (double level)
    {
        meter.SetComponentValue (level, true, false);
        meter.recalculateNeedle (true);
        meter.recalculateNeedle (true);
        return juce::Point<float> (meter.needleTipX, meter.needleTipY);
    };

    EXPECT_EQ (tipAt (0.0), juce::Point<float> (14.0f, 24.0f));
    EXPECT_EQ (tipAt (0.5), juce::Point<float> (50.0f, 10.0f));
    EXPECT_EQ (tipAt (1.0), juce::Point<float> (85.0f, 24.0f));

    // The glide: half way after the first tick, there after the second.
    meter.SetComponentValue (0.0, true, false);
    meter.recalculateNeedle (true);
    meter.recalculateNeedle (true);
    meter.SetComponentValue (1.0, true, false);
    meter.recalculateNeedle (true);
    EXPECT_FLOAT_EQ (meter.displayValue, 0.5f);
    meter.recalculateNeedle (true);
    EXPECT_FLOAT_EQ (meter.displayValue, 1.0f);

    // The same level again starts no glide; no display flag and not a number change nothing.
    meter.SetComponentValue (1.0, true, false);
    EXPECT_EQ (meter.glide.stepsLeft, 0);
    meter.SetComponentValue (0.3, false, true);
    meter.SetComponentValue (std::nan (""), true, false);
    EXPECT_FLOAT_EQ (meter.glide.target, 1.0f);

    // A resize places the needle again for the new size.
    meter.setSize (200, 100);
    EXPECT_EQ (meter.needleTipX, 170.0f);
}
