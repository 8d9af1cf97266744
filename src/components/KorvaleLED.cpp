/*
 * Shows a brightness from 0 to 1 as pictures of the skin and blinks it from a timer.
 * SetComponentValue and the timer change value, and paint turns it into a picture through
 * PictureForValue. lastOnValue keeps the latest non-zero brightness, so a blink returns to it
 * after each dark phase. The static natives only post a change, which the Apply methods carry out.
 */
#include "KorvaleLED.h"

#include <cmath>

KorvaleLED::KorvaleLED (KorvaleObjects* objects) : KorvaleComponent (objects, this)
{
    SetComponentValue (0.0, false, true);
}

KorvaleLED::~KorvaleLED()
{
    stopTimer (blinkTimer);
}

void KorvaleLED::OnLoadSkin (SkinObj& skinToUse)
{
    levelImages.clear();
    onImage.Load (skinToUse, "led");
    offImage.Load (skinToUse, "ledOff");

    auto numSections = skinToUse.sections.getNumChildren();

    // The bound leaves out two sections, for the on and off pictures. A number that has no section
    // or fails to load is skipped and later levels move down, so levelImages has no gaps.
    for (int k = 1; k <= numSections - 2; ++k)
    {
        auto level = std::make_unique<StateImage> (this);
        auto sectionName = "led_" + juce::String (k);

        if (skinToUse.GetSectionIndex (sectionName) >= 0 && level->Load (skinToUse, sectionName))
            levelImages.add (level.release());
    }
}

void KorvaleLED::SetComponentValue (double newValue, bool, bool)
{
    auto clamped = std::isnan (newValue) ? 0.0 : juce::jlimit (0.0, 1.0, newValue);
    auto old = value;
    value = clamped;

    if (clamped != 0.0)
        lastOnValue = clamped;

    if (clamped != old)
        thread_safe_repaint ({}, false);
}

int KorvaleLED::PictureForValue() const
{
    auto n = levelImages.size();

    if (n >= 1)
    {
        // The travel is cut into n + 2 equal bands. With 3 levels, 0.1 gives 0 and so off, 0.5
        // gives level 2, and 1.0 gives 5, which is limited to 4, the on picture.
        auto i = (int) (value * (n + 2));
        return i <= 0 ? -1 : juce::jmin (i, n + 1);
    }

    if (value == 0.0)
        return -1;

    return value == 1.0 ? n + 1 : 0;
}

void KorvaleLED::paint (juce::Graphics& g)
{
    auto picture = PictureForValue();
    auto n = levelImages.size();

    if (picture < 0)
    {
        offImage.Paint (g, StateImage::stateNormal);
    }
    else if (picture == n + 1)
    {
        // Without levels n + 1 is 1, so this case must be tested before the level pictures, which
        // would index an empty array.
        onImage.Paint (g, StateImage::stateNormal);
    }
    else if (picture >= 1)
    {
        levelImages[picture - 1]->Paint (g, StateImage::stateNormal);
    }
    else
    {
        g.beginTransparencyLayer ((float) (1.0 - value));
        offImage.Paint (g, StateImage::stateNormal);
        g.endTransparencyLayer();
        g.beginTransparencyLayer ((float) value);
        onImage.Paint (g, StateImage::stateNormal);
        g.endTransparencyLayer();
    }
}

void KorvaleLED::ApplyMomentaryBlink (int milliseconds)
{
    isMomentaryBlink = true;
    nextToggleTime = now() + (juce::uint32) milliseconds;
    stopTimer (blinkTimer);
    blinkOnTime = blinkPeriod = milliseconds;
    SetComponentValue (lastOnValue, true, true);
    startTimer (blinkTimer, juce::jmax (1, milliseconds));
}

void KorvaleLED::ApplyBlinkEvery (int period, int litTime)
{
    isMomentaryBlink = false;

    if (period < 1 || litTime < 1)
        return;

    blinkOnTime = litTime <= period ? litTime : period - 1;
    blinkPeriod = period;
    stopTimer (blinkTimer);

    // Cycles start at multiples of the period, so lights with equal periods blink in step. With
    // period 500, lit time 200 and the counter at 1234, start is 1000: the first tick darkens the
    // light, as 1200 has passed, and it lights again at 1500.
    auto start = (now() / (juce::uint32) period) * (juce::uint32) period;
    nextToggleTime = start + (juce::uint32) blinkOnTime;
    nextOnTime = start + (juce::uint32) period;
    SetComponentValue (lastOnValue, true, true);
    startTimer (blinkTimer, 40);
}

void KorvaleLED::ApplyStopBlinking()
{
    stopTimer (blinkTimer);
    SetComponentValue (0.0, true, true);
}

void KorvaleLED::timerCallback (int timerID)
{
    if (timerID != blinkTimer)
        return;

    // Compared as a signed distance, so that the wrap of the 32-bit counter changes nothing.
    if ((juce::int32) (nextToggleTime - now()) > 0)
        return;

    if (value != 0.0)
    {
        value = 0.0;
        nextToggleTime = nextOnTime;
    }
    else
    {
        value = lastOnValue;
        // nextOnTime is still the start of this flash here, so it may only move on afterwards.
        // These flashes last at least 100 ms.
        nextToggleTime = nextOnTime + (juce::uint32) juce::jmax (blinkOnTime, 100);
        nextOnTime += (juce::uint32) blinkPeriod;
    }

    if (isShowing())
        repaint();

    if (isMomentaryBlink)
        stopTimer (blinkTimer);
}

//==============================================================================
void KorvaleLED::SetMomentaryBlink (JNIEnv* env, jobject object, int milliseconds)
{
    PostControlChange<KorvaleLED> (env, object,
                                   [milliseconds] (KorvaleLED& l) { l.ApplyMomentaryBlink (milliseconds); });
}

void KorvaleLED::SetBlinkEvery (JNIEnv* env, jobject object, int period, int litTime)
{
    PostControlChange<KorvaleLED> (env, object, [=] (KorvaleLED& l) { l.ApplyBlinkEvery (period, litTime); });
}

void KorvaleLED::SetStopBlinking (JNIEnv* env, jobject object)
{
    PostControlChange<KorvaleLED> (env, object, [] (KorvaleLED& l) { l.ApplyStopBlinking(); });
}
