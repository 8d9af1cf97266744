/*
 * Checks the geometry of a line component and the colours of a rectangle. A line gets its end
 * points and thickness through public fields, and UpdateSizeAndPosition then derives the bounds
 * from them. The rectangle test covers channel masking, the default colours and the lack of mouse
 * interception.
 */
#include "components/KorvaleLine.h"
#include "components/KorvaleRectangle.h"

#include <gtest/gtest.h>

TEST (KorvaleLine, BoundsAreThePointsGrownByTheMargin)
{
    struct Case
    {
        int startX, startY, endX, endY;
        float thickness;
        bool arrow;
        float arrowWidth;
        juce::Rectangle<int> bounds;
    };

    // The margin is half the thickness, or half the arrow width where that is larger, and at least
    // 1. Thickness 4 gives 2, so x is 10 - 2 = 8 and the width 100 + 4 = 104. Thickness 1 and the
    // non-finite sizes end at the margin 1.
    const Case cases[] = {
        { 10, 20, 110, 20, 4.0f, false, 0.0f, { 8, 18, 104, 4 } },
        { 10, 20, 110, 20, 1.0f, false, 0.0f, { 9, 19, 102, 2 } },
        { 10, 20, 110, 20, 4.0f, true, 10.0f, { 5, 15, 110, 10 } },
        { 10, 20, 50, 20, 3.0f, false, 0.0f, { 8, 18, 43, 3 } },
        { 0, 0, 40, 0, 3.0f, false, 0.0f, { -1, -1, 43, 3 } },    // truncation toward zero
        { 50, 60, 10, 20, 2.0f, true, 12.0f, { 4, 14, 52, 52 } }, // points in either order
        { 10, 20, 110, 20, std::nanf (""), false, 0.0f, { 9, 19, 102, 2 } },
        { 10, 20, 110, 20, 2.0f, true, std::numeric_limits<float>::infinity(), { 9, 19, 102, 2 } },
    };

    for (auto& c : cases)
    {
        KorvaleLine line (nullptr);
        line.startX = c.startX;
        line.startY = c.startY;
        line.endX = c.endX;
        line.endY = c.endY;
        line.lineThickness = c.thickness;
        line.hasArrow = c.arrow;
        line.arrowWidth = c.arrowWidth;
        line.UpdateSizeAndPosition (nullptr);
        EXPECT_EQ (line.getBounds(), c.bounds) << c.startX << "," << c.startY << " to " << c.endX << "," << c.endY;
    }
}

TEST (KorvaleRectangle, ColoursFromJavaKeepTheLowEightBitsOfEachChannel)
{
    // 300 is 0x12C and keeps 0x2C, while -1 has all bits set and keeps 0xFF.
    EXPECT_EQ (KorvaleComponent::ColourFromJava (300, -1, 0, 255).getARGB(), 0xFF2CFF00u);
    EXPECT_EQ (KorvaleComponent::ColourFromJava (255, 0, 0, 255).getARGB(), 0xFFFF0000u);

    KorvaleRectangle rectangle (nullptr);
    EXPECT_EQ (rectangle.GetBackgroundColor().getARGB(), 0xFFA5A5A5u);
    EXPECT_EQ (rectangle.GetBorderColor().getARGB(), 0xFF232323u);
    bool self = true, children = true;
    rectangle.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
}
