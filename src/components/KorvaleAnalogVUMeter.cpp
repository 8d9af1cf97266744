/*
 * Turns a needle from a 50 ms timer: each tick advances the glide, works out the tip and repaints
 * only the area between the old and new needle. Painting then draws from the stored tip. Loading a
 * skin and resizing force the same calculation.
 */
#include "KorvaleAnalogVUMeter.h"

#include <cmath>

KorvaleAnalogVUMeter::KorvaleAnalogVUMeter (KorvaleObjects* objects) : KorvaleComponent (objects, this)
{
    startTimer (50);
    setInterceptsMouseClicks (false, false);
}

KorvaleAnalogVUMeter::~KorvaleAnalogVUMeter()
{
    stopTimer();
}

void KorvaleAnalogVUMeter::OnLoadSkin (SkinObj& skinToUse)
{
    baseImage.Load (skinToUse, "base");

    auto prop = [&skinToUse] (const char* name) { return skinToUse.GetItemProp ("needle", "needle", name); };
    // Taking off 90 makes a skin angle of 0 point straight up, since angle 0 points right and y
    // grows downwards.
    startAngle = (float) ((int) prop ("startDegrees") - 90) * degreesToRadians;
    endAngle = (float) ((int) prop ("endDegrees") - 90) * degreesToRadians;
    needleColour = juce::Colour ((juce::uint32) prop ("color").toString().getHexValue32());
    needleWidth = (int) prop ("borderSize");
    recalculateNeedle (true);
}

void KorvaleAnalogVUMeter::SetComponentValue (double level, bool display, bool)
{
    if (display)
        glide.SetTarget ((float) level, false);
}

void KorvaleAnalogVUMeter::recalculateNeedle (bool force)
{
    // Forced calls advance the glide too, not only timer ticks.
    displayValue = glide.Tick();

    if (force || (isShowing() && displayValue != paintedValue))
    {
        auto w = getWidth();
        auto h = (float) getHeight();
        auto angle = startAngle + (endAngle - startAngle) * displayValue;
        // The pivot lies a fifth of the height below the bottom edge, and the needle is as long as
        // the height. At 100 x 50 with a skin angle of 0, the pivot is (50, 60) and the tip (50,
        // 10).
        auto pivot = juce::Point<float> ((float) (w / 2), (float) (int) (1.2f * h));
        auto tip = juce::Point<float> ((float) (int) ((float) (w / 2) + h * std::cos (angle)),
                                       (float) (int) (1.2f * h + h * std::sin (angle)));
        auto oldBox = juce::Rectangle<float> (pivot, { needleTipX, needleTipY });
        auto newBox = juce::Rectangle<float> (pivot, tip);

        if (newBox != oldBox)
        {
            needleTipX = tip.x;
            needleTipY = tip.y;
            auto area = oldBox.getUnion (newBox).expanded (2.0f).getSmallestIntegerContainer().getIntersection (
                getLocalBounds());

            if (! area.isEmpty())
                repaint (area);
        }
    }

    paintedValue = displayValue;
}

void KorvaleAnalogVUMeter::paint (juce::Graphics& g)
{
    baseImage.Paint (g, StateImage::stateNormal);

    auto h = (float) getHeight();
    // The inset keeps the needle off the dial's rim, and jmax stops a small component from giving
    // a negative size.
    g.reduceClipRegion (needleWidth, needleWidth, juce::jmax (0, getWidth() - 2 * needleWidth),
                        juce::jmax (0, getHeight() - 2 * needleWidth));
    g.setColour (needleColour);
    g.drawLine ((float) (getWidth() / 2), 1.2f * h, needleTipX, needleTipY, (float) needleWidth);
}
