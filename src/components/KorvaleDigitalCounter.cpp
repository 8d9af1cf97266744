/*
 * Shows a row of digit cells drawn from skin images, in one of two modes: a whole number, or a
 * freely chosen pattern of bars per cell. The mode is a shared flag: setting a value switches to
 * the number, setting or clearing bars switches to the patterns. Painting turns the current mode
 * into a list of cells, left to right, and places each one by the control's size, the image sizes
 * and the justification. The number of digits fixes the value range, and the skin must supply the
 * unlit digit before any cell is drawn. The static functions at the end carry calls from Java to
 * the control.
 */
#include "KorvaleDigitalCounter.h"

#include "java/JavaEngine.h"

#include <cmath>

// The order is a contract: index k is both the place in barImages and bit k of a cell's bar mask,
// so a mask of 9 (bits 0 and 3) lights bar-top and bar-middle.
const char* const KorvaleDigitalCounter::barSections[7] = { "bar-top",    "bar-top-left",    "bar-top-right",
                                                            "bar-middle", "bar-bottom-left", "bar-bottom-right",
                                                            "bar-bottom" };

namespace
{
// The powers of ten beyond nine digits do not fit the value: the limits stop at the int range.
int TruncatedPowerOfTen (int exponent)
{
    auto power = std::pow (10.0, (double) exponent);
    return power >= 2147483647.0 ? 2147483647 : (int) power;
}
} // namespace

KorvaleDigitalCounter::KorvaleDigitalCounter (KorvaleObjects* objects, int numberOfDigits)
    : KorvaleComponent (objects, this)
{
    for (int i = 0; i < 10; ++i)
        digitImages.add (new StateImage (this));

    for (int i = 0; i < 7; ++i)
        barImages.add (new StateImage (this));

    // Must come before barStates is filled, which needs the limited digit count to hold one mask
    // per cell.
    SetNumDigits (numberOfDigits);
    barStates.insertMultiple (0, 0, numDigits);
}

KorvaleDigitalCounter::~KorvaleDigitalCounter() = default;

void KorvaleDigitalCounter::SetNumDigits (int numberOfDigits)
{
    numDigits = juce::jlimit (1, maxDigits, numberOfDigits);
    // The capped power is itself the limit and is not reduced by one: 4 digits give 9999, 10
    // digits give 2147483647.
    maxValue = TruncatedPowerOfTen (numDigits) == 2147483647 ? 2147483647 : TruncatedPowerOfTen (numDigits) - 1;
    // A negative number gives up one cell to the minus sign, so 4 digits reach down to -999 and a
    // single digit allows no negatives.
    minValue = numDigits > 1 ? 1 - TruncatedPowerOfTen (numDigits - 1) : 0;

    if (minValue < -2147483647)
        minValue = -2147483647;

    value = 0;
}

void KorvaleDigitalCounter::OnLoadSkin (SkinObj& skinToUse)
{
    backImage.Load (skinToUse, "back");
    unlitDigitImage.Load (skinToUse, "numoff");

    for (int k = 0; k < 10; ++k)
        digitImages[k]->Load (skinToUse, "num" + juce::String (k));

    for (int k = 0; k < 7; ++k)
    {
        // A fresh image drops what an earlier skin loaded, so a bar the new skin lacks stays unset
        // and paint passes over it.
        barImages.set (k, new StateImage (this));

        if (skinToUse.GetSectionIndex (barSections[k]) >= 0)
            barImages[k]->Load (skinToUse, barSections[k]);
    }
}

void KorvaleDigitalCounter::SetComponentValue (double newValue, bool display, bool)
{
    if (! display)
        return;

    showNumber = true;

    // A value that is not a number shows 0; the cast of one beyond the int range is not taken.
    auto truncated = std::isnan (newValue) ? 0.0 : std::trunc (newValue);
    // Limiting happens while the value is still a double, so the cast is always in range. With 4
    // digits, 12345.6 becomes 9999 and -12345 becomes -999.
    value = (int) juce::jlimit ((double) minValue, (double) maxValue, truncated);
    thread_safe_repaint ({}, false);
}

void KorvaleDigitalCounter::SetBarState (int digit, int bars)
{
    showNumber = false;

    if (digit < 0)
        return;

    // Digit 0 is the rightmost cell; a digit past the end lands on the last index.
    barStates.set (juce::jmin (digit, numDigits - 1), bars);
    thread_safe_repaint ({}, false);
}

void KorvaleDigitalCounter::ClearBarState (int digit)
{
    showNumber = false;

    if (digit < 0)
        barStates.fill (0);
    else
        barStates.set (juce::jmin (digit, numDigits - 1), 0);

    thread_safe_repaint ({}, false);
}

juce::Array<KorvaleDigitalCounter::TCell> KorvaleDigitalCounter::GetCells() const
{
    juce::Array<TCell> cells;

    if (! showNumber)
    {
        // Masks are stored from the right but cells are listed from the left, hence the backward
        // loop.
        for (int i = barStates.size(); --i >= 0;)
            cells.add ({ -1, barStates[i] });

        return cells;
    }

    auto magnitude = std::abs ((juce::int64) value);
    // The minus goes just left of the leading digit. For -42 in 4 cells, log10 gives 1.62, so
    // minusAt is 2 and the cells read blank, minus, 4, 2.
    auto minusAt = value < 0 ? (int) (std::log10 ((double) magnitude) + 1.0) : -1;
    auto inner = false;

    for (int i = numDigits - 1; i >= 0; --i)
    {
        // Cells beyond the nineteenth hold only leading zeros: an int has at most ten digits.
        auto d = i < 19 ? (int) ((magnitude / (juce::int64) std::pow (10.0, (double) i)) % 10) : 0;

        // Leading zeros stay unlit, but zeros after the first non-zero digit are drawn, and the
        // last cell is always drawn so that 0 is visible.
        if (d != 0 || i == 0 || inner)
        {
            inner = inner || d != 0;
            cells.add ({ d, 0 });
        }
        else
        {
            cells.add ({ -1, i == minusAt ? (int) barMiddle : 0 });
        }
    }

    return cells;
}

juce::Rectangle<int> KorvaleDigitalCounter::GetCellBounds (int k) const
{
    auto w = getWidth();
    auto h = getHeight();
    auto backHeight = backImage.GetBounds().getHeight();
    // Height follows the digit's share of the background image: an 80 high digit on a 120 high
    // background takes 40 of a control 60 high.
    auto digitHeight = backImage.bHasMainSet && backHeight > 0
                           ? (int) (h * ((double) unlitDigitImage.GetBounds().getHeight() / backHeight))
                           : h;
    // Width is not scaled, only capped so that all cells fit with 2 pixels free at each side.
    auto digitWidth = juce::jmin (unlitDigitImage.GetBounds().getWidth(), (w - 4) / numDigits);

    int x0, y0;

    if ((justification & juce::Justification::left) != 0)
        x0 = 2;
    else if ((justification & juce::Justification::right) != 0)
        x0 = w - digitWidth * numDigits - 2;
    else
        x0 = w / 2 - (digitWidth * numDigits) / 2;

    if ((justification & juce::Justification::top) != 0)
        y0 = 1;
    else if ((justification & juce::Justification::bottom) != 0)
        y0 = h - digitHeight - 1;
    else
        y0 = h / 2 - digitHeight / 2;

    return { x0 + k * digitWidth, y0, digitWidth, digitHeight };
}

void KorvaleDigitalCounter::paint (juce::Graphics& g)
{
    if (backImage.bHasMainSet)
        backImage.Paint (g, StateImage::stateNormal);

    if (! unlitDigitImage.bHasMainSet)
        return;

    auto cells = GetCells();

    for (int k = 0; k < cells.size(); ++k)
    {
        auto area = GetCellBounds (k);
        auto cell = cells[k];

        if (cell.digit >= 0)
        {
            digitImages[cell.digit]->Paint (g, StateImage::stateNormal, false, 0.0f, &area);
            continue;
        }

        // Bars are layered over the unlit digit, whereas a lit digit is drawn in its place.
        unlitDigitImage.Paint (g, StateImage::stateNormal, false, 0.0f, &area);

        for (int bar = 0; bar < 7; ++bar)
            if ((cell.bars & (1 << bar)) != 0 && barImages[bar]->bHasMainSet)
                barImages[bar]->Paint (g, StateImage::stateNormal, false, 0.0f, &area);
    }
}

int KorvaleDigitalCounter::JustificationForOrdinal (int ordinal)
{
    // Values are JUCE justification flags indexed by the Java ordinal: ordinal 7 gives 36, centred
    // both ways (4 + 32).
    static const int flags[] = { 1, 2, 4, 8, 16, 32, 64, 36, 33, 34, 12, 20, 9, 10, 17, 18 };
    return juce::isPositiveAndBelow (ordinal, (int) std::size (flags)) ? flags[ordinal] : 1;
}

//==============================================================================
void KorvaleDigitalCounter::SetDigitsBars (JNIEnv* env, jobject object, int digit, int bars)
{
    PostControlChange<KorvaleDigitalCounter> (env, object,
                                              [=] (KorvaleDigitalCounter& c) { c.SetBarState (digit, bars); });
}

void KorvaleDigitalCounter::ClearDigitsBars (JNIEnv* env, jobject object, int digit)
{
    PostControlChange<KorvaleDigitalCounter> (env, object,
                                              [digit] (KorvaleDigitalCounter& c) { c.ClearBarState (digit); });
}

void KorvaleDigitalCounter::SetJustificationFlags (JNIEnv* env, jobject object, jobject justification)
{
    // A null constant has no ordinal (-1): left, as for any unknown one.
    auto ordinal = justification != nullptr ? JavaEngine::GetEnumOrdinal (env, justification) : -1;
    // Only the plain ordinal is captured, since a JNI local reference is valid only in the native
    // call and thread that received it.
    PostControlChange<KorvaleDigitalCounter> (env, object,
                                              [ordinal] (KorvaleDigitalCounter& c)
                                              {
                                                  c.justification = JustificationForOrdinal (ordinal);
                                                  c.repaint();
                                              });
}
