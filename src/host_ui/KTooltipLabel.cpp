/*
 * Checks each mouse source for a drag inside the editor and moves the caret there; if none
 * qualifies, the base Label ends the edit.
 */
#include "KTooltipLabel.h"

void KTooltipLabel::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        if (! source.isDragging())
            continue;

        // A null source component means screen coordinates.
        auto local = editor.getLocalPoint (nullptr, source.getScreenPosition()).roundToInt();

        if (editor.getLocalBounds().contains (local))
        {
            editor.setCaretPosition (editor.getTextIndexAt (local.x, local.y));
            return;
        }
    }

    juce::Label::textEditorReturnKeyPressed (editor);
}
