#pragma once

#include <juce_core/juce_core.h>

/** One native-method row waiting to be bound to its Java class. */
struct NativeFunctionDescription
{
    juce::String name;
    juce::String signature;
    void* function = nullptr;
};
