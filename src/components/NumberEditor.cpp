/*
 * Keeps an integer between two bounds while typed text, vertical drags and new ranges change it. A
 * typed number that fits is stored without a callback, while a refused text, a drag that moves the
 * value or a range that does not hold it reports through OnNumberEditorValueChanged. Drags are
 * measured from the stored press position and start value, not from the previous event.
 */
#include "NumberEditor.h"

bool CNumberEditor::IsValidIntegerString (const juce::String& text)
{
    if (text.isEmpty() || ! text.containsOnly ("-0123456789"))
        return false;

    auto minus = text.indexOfChar ('-');
    return minus < 0 || (minus == 0 && text.indexOfChar (1, '-') < 0);
}

juce::int64 CNumberEditor::LimitToRange (juce::int64 value) const
{
    auto low = (juce::int64) juce::jmin (mMinValue, mMaxValue);
    auto high = (juce::int64) juce::jmax (mMinValue, mMaxValue);
    return juce::jlimit (low, high, value);
}

void CNumberEditor::SetNumberEditorValue (const juce::String& text)
{
    if (IsValidIntegerString (text))
    {
        // Leading zeros must not count towards the 18 digits: "-007" leaves "7" and gives -7, and
        // "-" leaves nothing and gives 0.
        auto digits = text.trimCharactersAtStart ("-").trimCharactersAtStart ("0");
        auto negative = text.startsWithChar ('-');

        // Nineteen digits may already pass the 64-bit range: such a number is out of range.
        if (digits.length() <= 18)
        {
            auto number = digits.getLargeIntValue() * (negative ? -1 : 1);

            if (number == LimitToRange (number))
            {
                mValue = (int) number;
                return;
            }
        }
    }

    mValue = juce::jmax (mMinValue, juce::jmin (mMaxValue, mValue));
    OnNumberEditorValueChanged (mValue);
}

bool CNumberEditor::IsGateEnabled() const
{
    if (mComponent == nullptr)
        return false;

    for (auto* c = mComponent; c != nullptr; c = c->getParentComponent())
        if (! c->isEnabled())
            return false;

    return true;
}

void CNumberEditor::OnNumberEditorMouseDrag (const juce::MouseEvent& e)
{
    if (! mbDragging || ! mbIsNumberEditor || mMinValue == mMaxValue || ! IsGateEnabled())
        return;

    auto pixels = (juce::int64) (mbFineDrag ? mPixelsPerRangeFine : mPixelsPerRange);
    auto dy = (juce::int64) mMouseDownPos.y - (juce::int64) e.y;
    auto width = std::abs ((juce::int64) mMaxValue - (juce::int64) mMinValue);
    // Upward is positive: with bounds 0 and 100 over 200 pixels, 50 pixels up give 50 * 100 / 200
    // = 25. The 64-bit operands keep the product from overflowing on wide ranges.
    auto change = pixels != 0 ? dy * width / pixels : 0;

    // Cuts towards zero to whole intervals, so 25 becomes 20 for an interval of 10. An upward drag
    // over the full distance is left uncut, which keeps the end bound reachable.
    if (mInterval >= 2 && dy < pixels)
        change = (change / mInterval) * mInterval;

    // The width carries no sign, so for reversed bounds the change is turned round and dragging up
    // still leads towards mMaxValue.
    if (mMaxValue < mMinValue)
        change = -change;

    auto newValue = (int) LimitToRange ((juce::int64) mDragStartValue + change);

    if (newValue != mValue)
    {
        mValue = newValue;
        OnNumberEditorValueChanged (newValue);
    }
}

void CNumberEditor::SetNumberEditorRange (int minimum, int maximum)
{
    mMinValue = minimum;
    mMaxValue = maximum;

    if (minimum <= mValue && mValue <= maximum)
        return;

    mValue = (int) LimitToRange (mValue);
    OnNumberEditorValueChanged (mValue);
}

void CNumberEditor::SetNumberEditorInterval (int interval)
{
    if (interval >= 1)
        mInterval = interval;
}
