/*
 * Checks the number editor built into a label: which texts it accepts, and how ranges, drags and
 * the wheel move its value. The helper label switches the editor on and records each reported
 * value before handing it to the base class. Tests often write the limits and the value straight
 * to the fields, which skips the checks the setters make, and then trigger one action and read
 * back value, text or reports.
 */
#include "components/KorvaleLabel.h"

#include <gtest/gtest.h>

namespace
{
/** A label made a number editor, with the values it reported. */
struct NumberLabel : KorvaleLabel
{
    NumberLabel() : KorvaleLabel (nullptr)
    {
        setBounds (0, 0, 100, 20);
        SetEditorFunctionEnabled (true);
    }

    void OnNumberEditorValueChanged (int value) override
    {
        reported.add (value);
        KorvaleLabel::OnNumberEditorValueChanged (value);
    }

    /** A vertical drag from y 100 to `toY`, as the mouse handlers hand it on. */
    void Drag (int toY, bool command = false)
    {
        // These fields stand for what a mouse press would have stored. The drag is measured from y
        // 100 and from the value held now, so consecutive calls each start afresh from the current
        // value.
        mbDragging = true;
        mbFineDrag = command;
        mMouseDownPos = { 10, 100 };
        mDragStartValue = mValue;
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        juce::MouseEvent e (source, { 10.0f, (float) toY }, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, this, this, juce::Time(), { 10.0f, 100.0f }, juce::Time(), 1, false);
        OnNumberEditorMouseDrag (e);
    }

    juce::Array<int> reported;
};
} // namespace

TEST (NumberEditor, IntegerTextsAreValidatedAsTheLabelAcceptsThem)
{
    struct Case
    {
        const char* text;
        bool valid;
    };

    // The check looks at the form alone: digits with at most one minus, at the front. A lone "-"
    // passes, as does a number far too large for an int, so a valid text may still be turned down
    // for its value.
    const Case cases[] = { { "", false },    { "-", true },     { "007", true },
                           { "-12", true },  { "12-3", false }, { "--1", false },
                           { "1.5", false }, { " 1", false },   { "99999999999999999999", true } };

    for (auto& c : cases)
        EXPECT_EQ (CNumberEditor::IsValidIntegerString (c.text), c.valid) << c.text;
}

TEST (NumberEditor, CommittedTextsKeepOrReplaceTheValue)
{
    struct Case
    {
        const char* text;
        int minimum, maximum;
        const char* shown;
        int value;
    };

    // The value is 42 before each text; a rejected text shows the kept value instead.
    const Case cases[] = { { "5000", 0, 100, "42", 42 },  { "", 0, 100, "42", 42 },
                           { "12-3", 0, 100, "42", 42 },  { "007", 0, 100, "007", 7 },
                           { "-", -5, 5, "-", 0 },        { "99999999999999999999", 0, 100, "42", 42 },
                           { "100", 100, 0, "100", 100 }, { "-2147483649", -5, 5, "5", 5 } };

    // "007" keeps its zeros on screen while the value becomes 7, and "-" counts as 0. The limits
    // 100 and 0 work in either order. In the last row the old 42 lies outside -5..5 itself, so the
    // label ends at the nearer bound, 5.
    for (auto& c : cases)
    {
        NumberLabel label;
        label.mMinValue = c.minimum;
        label.mMaxValue = c.maximum;
        label.mValue = 42;
        label.SetZeText (c.text, true);
        EXPECT_EQ (label.getText(), juce::String (c.shown)) << c.text;
        EXPECT_EQ (label.mValue, c.value) << c.text;
    }
}

TEST (NumberEditor, RangesLimitTheValueAndShowItOnlyWhileTheEditorIsOn)
{
    NumberLabel label;
    // An empty value shows as -1, which the range set next lifts to its minimum, 0.
    label.SetNumberEditorValue ({});
    EXPECT_EQ (label.getText(), "-1");

    label.SetNumberEditorRange (0, 100);
    EXPECT_EQ (label.getText(), "0");
    label.mValue = 50;
    label.reported.clear();
    // 50 already lies inside the range, so setting it again must report no change.
    label.SetNumberEditorRange (0, 100);
    EXPECT_TRUE (label.reported.isEmpty());

    // With the editor off the new range still moves the value from 50 to 60, but the text stays as
    // it was last shown.
    label.SetEditorFunctionEnabled (false);
    label.SetNumberEditorRange (60, 70);
    EXPECT_EQ (label.mValue, 60);
    EXPECT_EQ (label.getText(), "0");

    // Neither zero nor a negative number may become the interval, since a step has to be at least
    // 1.
    label.SetNumberEditorInterval (0);
    label.SetNumberEditorInterval (-4);
    EXPECT_EQ (label.mInterval, 1);
}

TEST (NumberEditor, DragsMoveTheValueByTheDistanceInSteps)
{
    struct Case
    {
        int minimum, maximum, interval, start, toY;
        bool command;
        int expected;
    };

    // A full range takes 200 pixels: with 0..1000 each pixel is worth 5, so 20 pixels up add 100.
    // A fine drag adds 1 per pixel. The change is rounded to the interval, not the value, so 12
    // becomes 22 and not 20. With the bounds swapped the range is -100, and 20 pixels up give -10.
    const Case cases[] = {
        { 0, 1000, 1, 500, 80, false, 600 },                                      // 20 pixels up
        { 0, 1000, 1, 500, 80, true, 520 },                                       // fine
        { 0, 1000, 1, 500, 120, false, 400 },   { 0, 100, 5, 12, 80, false, 22 }, // change 10
        { 0, 100, 5, 12, 76, false, 22 },                                         // change 12 rounded down to 10
        { 100, 0, 1, 50, 80, false, 40 }, // bounds given the other way round: upward lowers
        { 0, 1000, 1, 500, -400, false, 1000 }, { 7, 7, 1, 7, 0, false, 7 },
    };

    for (auto& c : cases)
    {
        NumberLabel label;
        label.mMinValue = c.minimum;
        label.mMaxValue = c.maximum;
        label.mInterval = c.interval;
        label.mValue = c.start;
        label.Drag (c.toY, c.command);
        EXPECT_EQ (label.mValue, c.expected) << c.minimum << ".." << c.maximum << " to y " << c.toY;
    }

    // Beyond the bound further dragging reports nothing.
    NumberLabel label;
    label.mMinValue = 0;
    label.mMaxValue = 1000;
    label.mValue = 900;
    // 500 pixels up would add 2500, so the value stops at 1000 and the next drag starts from
    // there.
    label.Drag (-400);
    label.reported.clear();
    label.mbDragging = true;
    label.Drag (-500);
    EXPECT_TRUE (label.reported.isEmpty());

    // Nothing happens on a disabled label.
    label.setEnabled (false);
    label.mValue = 10;
    // On an enabled label these 100 pixels would add 500 to the value.
    label.Drag (0);
    EXPECT_EQ (label.mValue, 10);
}

TEST (NumberEditor, WheelStepsByTheIntervalOnlyWhenAllowed)
{
    NumberLabel label;
    label.mMinValue = 0;
    label.mMaxValue = 10;
    label.mValue = 9;
    label.mInterval = 1;
    label.mbUsesMouseWheel = true;

    juce::MouseWheelDetails up{ 0.0f, 0.5f, false, false, false };
    juce::MouseWheelDetails down{ 0.0f, -0.5f, false, false, false };
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    juce::MouseEvent e (source, {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &label, &label, juce::Time(), {}, juce::Time(), 0,
                        false);

    // The switch is static and shared by all labels. The setter puts the old value back at the end
    // of the test, which also undoes the plain assignment below.
    const juce::ScopedValueSetter<bool> wheelOff (KorvaleLabel::sbAllowMouseWheelForTesting, false);
    label.mouseWheelMove (e, up);
    EXPECT_EQ (label.mValue, 9);

    KorvaleLabel::sbAllowMouseWheelForTesting = true;
    // The first turn goes from 9 to 10 and the second is held at the maximum.
    label.mouseWheelMove (e, up);
    label.mouseWheelMove (e, up);
    EXPECT_EQ (label.mValue, 10);
    label.mouseWheelMove (e, down);
    EXPECT_EQ (label.getText(), "9");

    // The wheel is ignored during a drag, so the two cannot both move the value.
    label.mbDragging = true;
    label.mouseWheelMove (e, down);
    EXPECT_EQ (label.mValue, 9);
}
