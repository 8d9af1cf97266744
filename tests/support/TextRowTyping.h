#pragma once

#include "designer_ui/DerivedPropertyComponents.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

/** Types the text into a text row's editor in place of its text and ends the edit as the user
    would: Return ends a one-line edit, a click elsewhere a multi-line one. */
inline void TypeIntoTextRow (CTextPropertyComponent& row, const juce::String& text)
{
    auto& label = row.GetLabel();
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->selectAll();
    editor->insertTextAtCaret (text);

    if (label.IsMultiLine())
        static_cast<juce::Component&> (label).inputAttemptWhenModal();
    else
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

    ASSERT_TRUE (PumpUntil ([&label] { return ! label.isBeingEdited(); }));
}
