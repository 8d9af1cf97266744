#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The value editor inside a value tooltip. Return (or a loss of focus) commits the typed text,
    except while a mouse button is held inside the editor: then the caret moves to that point
    and editing goes on.
*/
class KTooltipLabel : public juce::Label
{
public:
    using juce::Label::Label;

    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
};
