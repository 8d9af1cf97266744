#pragma once

#include "KorvaleShape.h"

/** A filled rectangle of the Java module API, with an optional border and optional rounded corners. */
class KorvaleRectangle : public KorvaleShape
{
public:
    using KorvaleShape::KorvaleShape;

    virtual int GetCornerSize() const { return cornerSize; }

    void paint (juce::Graphics& g) override;

    static void SetCornerSizeNative (JNIEnv* env, jobject object, int size);

    int cornerSize = 0;
};
