/*
 * Paints a filled rectangle, square or rounded, with the border last so that it lies on top of the
 * fill, and takes the corner size from Java.
 */
#include "KorvaleRectangle.h"

void KorvaleRectangle::paint (juce::Graphics& g)
{
    auto w = (float) getWidth();
    auto h = (float) getHeight();
    auto b = (float) GetBorderSize();
    auto c = (float) GetCornerSize();
    // A stroke is centred on its outline, so the outline moves in by half the border: a border of
    // 4 on a width of 100 runs from 2 to 98.
    auto inset = juce::Rectangle<float> (b / 2.0f, b / 2.0f, w - b, h - b);

    if (GetBackgroundColor().getAlpha() != 0)
    {
        g.setColour (GetBackgroundColor());

        if (GetCornerSize() < 1)
        {
            g.fillRect (getLocalBounds());
        }
        else
        {
            juce::Path outline;
            outline.addRoundedRectangle (0.0f, 0.0f, w, h, c, c, true, true, true, true);
            // The clip stays in force for the border drawn below.
            g.reduceClipRegion (outline);
            g.fillRoundedRectangle (inset, c);
        }
    }

    if (GetBorderColor().getAlpha() != 0 && GetBorderSize() >= 1)
    {
        g.setColour (GetBorderColor());

        if (GetCornerSize() >= 1)
            g.drawRoundedRectangle (inset, c, b);
        else
            g.drawRect (getLocalBounds(), GetBorderSize());
    }
}

void KorvaleRectangle::SetCornerSizeNative (JNIEnv* env, jobject object, int size)
{
    PostFieldChange (env, object, &KorvaleRectangle::cornerSize, size);
}
