/*
 * Checks which picture a brightness selects and how blinking and flashes change the brightness
 * over time. The LED reads time through its replaceable now function, so the second test moves a
 * local clock and calls timerCallback itself. Its steps build on each other: a flash uses the last
 * brightness above zero that an earlier call left behind.
 */
#include "components/KorvaleLED.h"

#include <gtest/gtest.h>

TEST (KorvaleLED, BrightnessChoosesOffLevelOrOnPicture)
{
    KorvaleLED led (nullptr);
    led.levelImages.add (new StateImage (&led));

    struct Case
    {
        double value;
        int picture;
    };

    // Picture -1 is off, and the on picture comes after the levels. With one level the results fit
    // equal thirds: 0.3 is off, 0.5 the level and 0.7 already on.
    const Case withOneLevel[] = { { 0.3, -1 }, { 0.5, 1 }, { 0.7, 2 }, { 1.0, 2 }, { 0.0, -1 } };

    for (auto& c : withOneLevel)
    {
        led.SetComponentValue (c.value, true, true);
        EXPECT_EQ (led.PictureForValue(), c.picture) << c.value;
    }

    led.levelImages.clear();
    // Without level pictures, 0 stands for a brightness between off and fully on.
    const Case crossFade[] = { { 0.0, -1 }, { 0.25, 0 }, { 1.0, 1 } };

    for (auto& c : crossFade)
    {
        led.SetComponentValue (c.value, true, true);
        EXPECT_EQ (led.PictureForValue(), c.picture) << c.value;
    }

    led.SetComponentValue (0.6, true, true);
    led.SetComponentValue (1.7, true, true);
    EXPECT_EQ (led.value, 1.0);
    led.SetComponentValue (-2.0, true, true);
    EXPECT_EQ (led.value, 0.0);
    // Going dark must not overwrite the remembered brightness, or a later flash would have nothing
    // to light with.
    EXPECT_EQ (led.lastOnValue, 1.0);
    led.SetComponentValue (std::nan (""), true, true);
    EXPECT_EQ (led.value, 0.0);
}

TEST (KorvaleLED, BlinkingFollowsTheMillisecondCounter)
{
    KorvaleLED led (nullptr);
    juce::uint32 clock = 10010;
    led.now = [&clock] { return clock; };

    // Lit time beyond the period becomes period - 1; a period or lit time below 1 changes nothing.
    led.ApplyBlinkEvery (500, 800);
    EXPECT_EQ (led.blinkOnTime, 499);
    led.ApplyBlinkEvery (500, 500);
    EXPECT_EQ (led.blinkOnTime, 500);
    led.ApplyBlinkEvery (0, 100);
    EXPECT_EQ (led.blinkPeriod, 500);
    EXPECT_TRUE (led.isTimerRunning (KorvaleLED::blinkTimer));

    // Period 1000, lit 20: dark at 10020, lit again at 11000 for at least 100 ms.
    led.ApplyBlinkEvery (1000, 20);
    EXPECT_EQ (led.value, 1.0);
    // The phase comes from the counter, not from the start at 10010: 10019 % 1000 is 19, still
    // below 20, and 10020 gives 20. That first lit phase lasts just 10 ms, so the 100 ms minimum
    // does not stretch it.
    const std::pair<juce::uint32, double> ticks[] = { { 10019, 1.0 }, { 10020, 0.0 }, { 10999, 0.0 },
                                                      { 11000, 1.0 }, { 11099, 1.0 }, { 11100, 0.0 } };

    for (auto& [time, expected] : ticks)
    {
        clock = time;
        led.timerCallback (KorvaleLED::blinkTimer);
        EXPECT_EQ (led.value, expected) << time;
    }

    // A flash lights at the last brightness and ends dark with the timer stopped.
    led.SetComponentValue (0.6, true, true);
    led.SetComponentValue (0.0, true, true);
    // The clock stands at 11100, so the flash ends at 11300. It also replaces the blinking, which
    // does not resume afterwards.
    led.ApplyMomentaryBlink (200);
    EXPECT_EQ (led.value, 0.6);
    clock += 199;
    led.timerCallback (KorvaleLED::blinkTimer);
    EXPECT_EQ (led.value, 0.6);
    clock += 1;
    led.timerCallback (KorvaleLED::blinkTimer);
    EXPECT_EQ (led.value, 0.0);
    EXPECT_FALSE (led.isTimerRunning (KorvaleLED::blinkTimer));

    // Across the wrap of the 32-bit counter a flash still waits for its end.
    clock = 0xFFFFFFF0u;
    // The end wraps round to 0x54. A plain comparison of now with the end would call the flash
    // over after 8 ms.
    led.ApplyMomentaryBlink (100);
    clock = 0xFFFFFFF8u;
    led.timerCallback (KorvaleLED::blinkTimer);
    EXPECT_EQ (led.value, 0.6);

    led.ApplyStopBlinking();
    EXPECT_EQ (led.value, 0.0);
    EXPECT_FALSE (led.isTimerRunning (KorvaleLED::blinkTimer));
}
