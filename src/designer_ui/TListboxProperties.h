#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The look of a designer list: its colours, text and picture margins, picture size and font.
    Copied by value; each list keeps its own copy.
*/
struct TListboxProperties
{
    juce::Colour backgroundColour{ 0xFFFFFFFF };
    juce::Colour textColour{ 0xFF202020 };
    juce::Colour selectedBackgroundColour{ 0xFF5555FF };
    juce::Colour selectedTextColour{ 0xFFF0F0F0 };
    juce::Colour outlineColour{ 0xFF111111 };
    juce::Colour evenRowColour{ 0xFFDDDDDD };
    juce::Colour oddRowColour{ 0xFFFFFFFF };

    /** Horizontal text inset. */
    int textMarginX = 8;

    /** Text inset from the bottom of a text-only row. */
    int textMarginY = 2;

    /** Text inset from the bottom of a picture row. */
    int pictureTextMarginBottom = 8;

    /** Space above a picture. */
    int pictureMarginTop = 12;

    /** Added to the height of a picture row. */
    int pictureTextGap = 8;

    /** The picture size; a height below 1 means text-only rows. */
    int pictureWidth = 0;
    int pictureHeight = 0;

    int outlineThickness = 1;

    bool multipleSelection = false;
    bool selectOnMouseDown = true;
    bool alternateRowColours = false;
    bool allowDragOut = false;

    juce::String fontName;
    float fontHeight = -1.0f;
};
