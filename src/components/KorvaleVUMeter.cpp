#include "KorvaleVUMeter.h"

#include <cmath>

KorvaleVUMeter::KorvaleVUMeter (KorvaleObjects* objects) : KorvaleComponent (objects, this)
{
    startTimer (50);
}

KorvaleVUMeter::~KorvaleVUMeter()
{
    stopTimer();
}

void KorvaleVUMeter::OnLoadSkin (SkinObj& skinToUse)
{
    isSignalReversed = (bool) skinToUse.GetItemProp ("properties", "properties", "signalReversed");
    baseImage.Load (skinToUse, "base");
    signalImage.Load (skinToUse, "signal");
}

void KorvaleVUMeter::SetComponentValue (double level, bool display, bool)
{
    auto v = (float) level;

    if (! display || std::isnan (v) || v == targetValue)
        return;

    if (v > paintedValue || fallSteps <= 0)
    {
        currentLevel = targetValue = v;
        fallStepsLeft = 0;
        return;
    }

    targetValue = v;
    fallStepsLeft = fallSteps;
    fallStep = (v - currentLevel) / (float) fallSteps;
}

void KorvaleVUMeter::ForceComponentValue (double level)
{
    displayValue = (float) level;
    SetComponentValue (level, true, true);
}

void KorvaleVUMeter::timerCallback()
{
    if (fallStepsLeft > 0)
    {
        if (--fallStepsLeft > 0)
        {
            currentLevel += fallStep;
            displayValue = currentLevel;
        }
        else
        {
            currentLevel = displayValue = targetValue;
        }
    }
    else
    {
        displayValue = targetValue;
    }

    if (displayValue != paintedValue && isShowing())
    {
        auto h = getHeight();
        auto a = (int) (displayValue * (float) h);
        auto b = (int) (paintedValue * (float) h);

        if (a != b)
        {
            auto lo = (int) (juce::jmin (displayValue, paintedValue) * (float) h);
            auto hi = (int) (juce::jmax (displayValue, paintedValue) * (float) h);
            auto top = isSignalReversed ? lo : h - 1 - hi;
            auto strip = juce::Rectangle<int> (0, top, getWidth(), hi - lo + 1).getIntersection (getLocalBounds());

            if (! strip.isEmpty())
                repaint (strip);
        }
    }

    paintedValue = displayValue;
}

juce::Rectangle<int> KorvaleVUMeter::LitArea() const
{
    auto h = getHeight();
    auto lit = juce::jmin (h, (int) (displayValue * (float) h));

    if (lit < 1)
        return {};

    return { 0, isSignalReversed ? 0 : h - lit, getWidth(), lit };
}

void KorvaleVUMeter::paint (juce::Graphics& g)
{
    baseImage.Paint (g, StateImage::stateNormal);
    auto lit = LitArea();

    if (lit.isEmpty())
        return;

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (lit);
    signalImage.Paint (g, StateImage::stateNormal);
}
