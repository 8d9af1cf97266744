#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The owner of an in-window dialog frame or message box. The frame asks it for its size limits
    and whether it may close; message boxes hand it their answers. Every operation has a neutral
    default.
*/
class SafeDialogListener
{
public:
    virtual ~SafeDialogListener() = default;

    /** Largest content size while the user resizes (only width and height are used). */
    virtual juce::Rectangle<int> GetMaxSize() { return { 0, 0, 32767, 32767 }; }

    /** Smallest content size while the user resizes (only width and height are used). */
    virtual juce::Rectangle<int> GetMinSize() { return { 0, 0, 32767, 32767 }; }

    virtual bool CanResizeVertically() { return true; }
    virtual bool CanResizeHorizontally() { return true; }

    /** The new content bounds, in the host's coordinates, while the user resizes the frame. */
    virtual void OnDialogUserResize (juce::Rectangle<int> newContentBounds) {}

    /** The frame's cross or Escape was used; false keeps the frame open. */
    virtual bool OnDialogClose (juce::String tag) { return true; }

    /** A message box button was pressed (OK or accept 1, Cancel 0, Yes 3, No 2); false keeps
        the box open. */
    virtual bool OnSafeMsgButtonClicked (juce::String tag, int result) { return true; }

    /** The frame is showing and has taken keyboard focus. */
    virtual void OnSafeDialogShow() {}
};
