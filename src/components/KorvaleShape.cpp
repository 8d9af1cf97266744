/*
 * Holds the setters that pass Java's fill colour, border colour and border size to the fields of a
 * shape, and starts shapes off transparent to the mouse, so clicks reach what lies behind.
 */
#include "KorvaleShape.h"

KorvaleShape::KorvaleShape (KorvaleObjects* objects) : KorvaleComponent (objects, this)
{
    setInterceptsMouseClicks (false, false);
}

void KorvaleShape::SetFillColorNative (JNIEnv* env, jobject object, juce::Colour colour)
{
    PostFieldChange (env, object, &KorvaleShape::backgroundColor, colour);
}

void KorvaleShape::SetBorderColorNative (JNIEnv* env, jobject object, juce::Colour colour)
{
    PostFieldChange (env, object, &KorvaleShape::borderColor, colour);
}

void KorvaleShape::SetBorderSizeNative (JNIEnv* env, jobject object, int size)
{
    PostFieldChange (env, object, &KorvaleShape::borderSize, size);
}
