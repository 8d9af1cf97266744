#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The integer state and arithmetic of a label that edits a number: the value shown as the
    label's text, changed by vertical drags, by the mouse wheel or by typing. The mixing class
    shows each change through OnNumberEditorValueChanged. Message thread only.
*/
class CNumberEditor
{
public:
    explicit CNumberEditor (juce::Component* componentToGate) : mComponent (componentToGate) {}
    virtual ~CNumberEditor() = default;

    /** Called after the value changed by a drag, a wheel step, a range or a rejected text. */
    virtual void OnNumberEditorValueChanged (int value) = 0;

    /** Switches the number editor on or off. */
    virtual void SetEditorFunctionEnabled (bool on) = 0;

    /** Not empty, only "-0123456789", and at most one minus sign, at the start ("-" alone is 0). */
    static bool IsValidIntegerString (const juce::String& text);

    /** Takes a valid integer text within the range as the value quietly; otherwise keeps the
        value (limited to the range) and reports it, which rewrites the text. */
    void SetNumberEditorValue (const juce::String& text);

    /** Changes the value from the vertical distance dragged since the press. */
    void OnNumberEditorMouseDrag (const juce::MouseEvent& e);

    /** Stores the bounds as given (in either order) and limits the value to them. */
    void SetNumberEditorRange (int minimum, int maximum);

    /** Intervals below 1 are ignored. */
    void SetNumberEditorInterval (int interval);

    /** The value limited to the range between the smaller and the larger bound. */
    juce::int64 LimitToRange (juce::int64 value) const;

    juce::Component* mComponent = nullptr;
    int mMinValue = -999999999;
    int mMaxValue = 999999999;
    int mValue = -1;
    int mInterval = 1;
    bool mbDragging = false;
    bool mbFineDrag = false;
    juce::Point<int> mMouseDownPos;
    int mDragStartValue = 0;
    bool mbIsNumberEditor = false;
    bool mbUsesMouseWheel = false;
    int mPixelsPerRange = 200;
    int mPixelsPerRangeFine = 1000;

protected:
    bool IsGateEnabled() const;
};
