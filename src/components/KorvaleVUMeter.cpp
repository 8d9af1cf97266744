/*
 * Draws a level bar by painting a base picture and then a second picture clipped to the lit rows.
 * New levels go to the glide, not straight to the screen; the timer takes the next value from it
 * and asks for a repaint. Two values are kept: displayValue decides which rows are lit, and
 * paintedValue holds the value of the previous tick, so their difference gives the rows to redraw.
 */
#include "KorvaleVUMeter.h"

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
    // A rising level shows at once; a falling one glides down.
    if (display)
        glide.SetTarget ((float) level, (float) level > paintedValue);
}

void KorvaleVUMeter::ForceComponentValue (double level)
{
    displayValue = (float) level;
    SetComponentValue (level, true, true);
}

void KorvaleVUMeter::timerCallback()
{
    displayValue = glide.Tick();

    if (displayValue != paintedValue && isShowing())
    {
        auto h = getHeight();
        auto a = (int) (displayValue * (float) h);
        auto b = (int) (paintedValue * (float) h);

        if (a != b)
        {
            // At height 100, a rise from 0.5 to 0.75 gives lo 50 and hi 75, so rows 24 to 49 are
            // redrawn: the 25 newly lit ones and a spare. Reversed, the strip is rows 50 to 75.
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
    // A level above 1 fills the bar and no more; one below a single row lights nothing.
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
