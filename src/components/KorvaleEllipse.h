#pragma once

#include "KorvaleShape.h"

/** A filled ellipse of the Java module API with an optional border. */
class KorvaleEllipse : public KorvaleShape
{
public:
    using KorvaleShape::KorvaleShape;

    void paint (juce::Graphics& g) override;
};
