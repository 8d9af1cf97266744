#pragma once

#include "designer_controls/EditableControl.h"

#include <vector>

/**
    The text forms every designer control uses in its control tree and its generated Java lines:
    colour texts, the number formats of the templates, and the tagged custom initialization lines.
*/
namespace ControlCode
{
/** A colour as stored in a control tree: its ARGB value in lower-case hexadecimal without leading
    zeros ("ff7a7a7a", transparent black "0"). */
juce::String ColourText (juce::Colour colour);

/** Reads a colour text: every hexadecimal digit counts in order (either case, others skipped) and
    the last eight remain; a missing or empty text is transparent black. */
juce::Colour ColourFromText (const juce::var& text);

/** One placeholder of a statement template ("%MIN%") and the text that takes its place. */
struct TFill
{
    const char* placeholder;
    juce::String text;
};

/** The template with the placeholders replaced in the order given, each everywhere, leaving
    exactly what one replacement after the other leaves: a text that itself holds a placeholder
    text meets the replacements after its own. Placeholders are a percent sign, letters, digits
    or underscores and a percent sign. */
juce::String Fill (juce::StringRef lineTemplate, const std::vector<TFill>& fills);

/** Fills "%RED%", "%GREEN%", "%BLUE%" and "%ALPHA%" with the colour's components in decimal. */
juce::String FillColour (const juce::String& lineTemplate, juce::Colour colour);

/** "true" or "false". */
juce::String BoolText (bool value);

/** An integer in decimal, with a minus sign when negative. */
juce::String IntText (int value);

/** The general notation with at most six significant digits and no trailing zeros (2, 2.5, 1.23457e+06). */
juce::String GeneralNumber (double value);

/** Fixed notation with exactly `places` decimals, rounded as a stream does it (4.00). */
juce::String FixedNumber (double value, int places);

/** The value narrowed to single precision first, then in fixed notation (0.25 with one place is 0.2). */
juce::String FixedFloat (double value, int places);

/** A stored value as an integer: a number as it stands, a text by its leading decimal integer. */
int ReadInt (const juce::var& value);

/** A stored value as a double: a text by its leading decimal number, 0 when it has none. */
double ReadDouble (const juce::var& value);

/** A property of a tree read as ReadInt, ReadDouble or a colour text does (0 when missing). */
int IntOf (const juce::ValueTree& tree, const juce::Identifier& key);
double DoubleOf (const juce::ValueTree& tree, const juce::Identifier& key);
juce::Colour ColourOf (const juce::ValueTree& tree, const juce::Identifier& key);

/** The control's variable name, control name and display name put into a "new" statement. The
    names go into the statement's string literals escaped; the order decides which placeholder a
    name that itself holds a placeholder text meets. */
juce::String FillNames (juce::StringRef statement, const CEditableControl& control, bool nameBeforeDisplayName = false);

/** FillNames, then the further placeholders in order. */
juce::String FillNames (juce::StringRef statement, const CEditableControl& control, std::vector<TFill> more);

/** One custom initialization line: its line key and its text without indentation, the variable
    name already filled in. */
struct TCodeLine
{
    juce::String key, text;
};

/** The template with "%VARIABLE_NAME%" replaced by the control's variable name, then the further
    placeholders in order. */
juce::String WithVariableName (juce::StringRef lineTemplate, const CEditableControl& control,
                               std::vector<TFill> more = {});

/** The line-properties tree that tags a generated line with its key and the control's "UUID". */
juce::ValueTree LineTag (const juce::String& key, const CEditableControl& control);

/** Inserts the lines read-only at `line` with the level-1 indentation, each tagged; answers the
    index after the last. Nothing is written for a null editor or a negative index. */
int WriteLines (CEditableControl& control, CCodeEditor* editor, int line, const std::vector<TCodeLine>& lines);

/** Removes the control's line of each key that has one, in the order of the keys. */
void RemoveLines (CEditableControl& control, CCodeEditor* editor, const juce::StringArray& keys);

/** The line keys of the lines, in order. */
juce::StringArray KeysOf (const std::vector<TCodeLine>& lines);
} // namespace ControlCode
