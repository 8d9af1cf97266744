/*
 * Holds cable drawing options as plain data; the member initialisers are the defaults, so a newly
 * made one can be used with no load step.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

/** How cables look and behave; the cable manager holds one. */
struct TCableSettings
{
    bool bTransButCurModule = false;
    bool bTransButCurJack = true;
    bool bCablesOnlyAtHoveredJack = false;
    bool bCurvedCables = true;
    bool bSignalDots = true;
    double antensity = 0.5;
    float dotSpeed = 200.0f; // pixels per second
    int dotInterval = 500;   // milliseconds
    bool bFlicker = false;
    bool bCablesMoveAway = false;
    bool b3DCables = true;
    bool bCableShadows = true;
    double cableThickness = 1.0;
    float transparencyLevel = 0.3f;
    bool bAnimateCables = true;
    bool bFurtherFlag = true;
    // Eight hex digits, alpha first: FF is opaque, then red FF, green B3 and blue 00.
    juce::Colour cableColor{ 0xFFFFB300 };
    bool bRandomCableColor = true;
    bool bHideCablesDuringModuleDrag = true;
    bool bDoJackPlatterAnimations = true;
};
