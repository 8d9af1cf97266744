#pragma once

#include <juce_core/juce_core.h>

/** Small text rules shared by the code editor's document, display and tooltips. */
namespace CodeTextFunctions
{
/** The display column of a character index in a line, tab stops every tabSize columns.
    An index at or past the line's end gives the index plus (tabSize - 1) per tab in the line. */
int IndexToColumn (int index, const juce::String& line, int tabSize);

/** True for a legal Java identifier (ASCII letters, digits, "_" and "$", not starting with a
    digit) that is not a Java reserved word. */
bool IsValidJavaVariableName (const juce::String& text);

/** The number of white-space characters at the start of a text (line breaks count). */
int CountLeadingWhitespace (const juce::String& text);
} // namespace CodeTextFunctions
