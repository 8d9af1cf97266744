/*
 * Builds the source lines that designer controls contribute to a program and moves them in and out
 * of the code editor. Values are turned into text, Fill puts them into templates with %NAME%-style
 * placeholders, and WriteLines inserts the results, each tagged with its key and the control's id.
 * RemoveLines later finds lines by those keys, which KeysOf collects from the same list that was
 * written.
 */
#include "ControlCodeFormat.h"
#include "code_editor/CodeEditor.h"
#include "designer_ui/mdUtilities.h"

#include <cstdio>
#include <cstring>
#include <optional>

namespace ControlCode
{
juce::String ColourText (juce::Colour colour)
{
    // The hex digits are in ARGB order without leading zeros: an opaque colour gives eight, as in
    // "ff102030", while one with alpha 0 gives fewer, as in "102030". ColourFromText reads both
    // back correctly.
    return juce::String::toHexString ((juce::uint32) colour.getARGB());
}

juce::Colour ColourFromText (const juce::var& text)
{
    return juce::Colour ((juce::uint32) text.toString().getHexValue32());
}

namespace
{
bool IsPlaceholderCharacter (char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

/** The fill whose placeholder stands at text, if any. */
const TFill* PlaceholderAt (const char* text, const std::vector<TFill>& fills) noexcept
{
    // The first match in list order wins, so of two fills for the same placeholder the earlier one
    // counts.
    for (auto& fill : fills)
        if (std::strncmp (text, fill.placeholder, std::strlen (fill.placeholder)) == 0)
            return &fill;

    return nullptr;
}

/** The template filled in one walk, or nothing when a replacement could make or break a placeholder
    for a later one and the walk might leave something else than the replacements in turn: a text
    with a percent sign, a percent sign that starts no placeholder, or a placeholder followed by a
    character that could continue one. */
std::optional<juce::String> FillInOneWalk (juce::StringRef lineTemplate, const std::vector<TFill>& fills)
{
    for (auto& fill : fills)
        if (fill.text.containsChar ('%'))
            return {};

    // Walking bytes is enough for UTF-8, since no byte of a multi-byte character can equal a
    // percent sign or another ASCII character.
    auto* pending = lineTemplate.text.getAddress();
    juce::String text;
    text.preallocateBytes (std::strlen (pending) + 64);
    auto* p = pending;

    while (*p != 0)
    {
        if (*p != '%')
        {
            ++p;
            continue;
        }

        auto* fill = PlaceholderAt (p, fills);

        if (fill == nullptr)
            return {};

        // Copies the plain text gathered since the last placeholder, then the replacement; pending
        // marks where the next plain stretch begins.
        text.appendCharPointer (juce::CharPointer_UTF8 (pending), juce::CharPointer_UTF8 (p));
        text += fill->text;
        p += std::strlen (fill->placeholder);
        pending = p;

        if (*p == '%' || IsPlaceholderCharacter (*p))
            return {};
    }

    text.appendCharPointer (juce::CharPointer_UTF8 (pending), juce::CharPointer_UTF8 (p));
    return text;
}
} // namespace

juce::String Fill (juce::StringRef lineTemplate, const std::vector<TFill>& fills)
{
    if (auto filled = FillInOneWalk (lineTemplate, fills))
        return *filled;

    juce::String text (lineTemplate);

    // Here the order of the fills matters, because a later one also searches the text that earlier
    // ones put in.
    for (auto& fill : fills)
        text = text.replace (fill.placeholder, fill.text);

    return text;
}

juce::String FillColour (const juce::String& lineTemplate, juce::Colour colour)
{
    // The channels are written as decimal numbers from 0 to 255: 0x80ff0010 gives red 255, green
    // 0, blue 16 and alpha 128.
    return Fill (lineTemplate, { { "%RED%", juce::String ((int) colour.getRed()) },
                                 { "%GREEN%", juce::String ((int) colour.getGreen()) },
                                 { "%BLUE%", juce::String ((int) colour.getBlue()) },
                                 { "%ALPHA%", juce::String ((int) colour.getAlpha()) } });
}

juce::String BoolText (bool value)
{
    return value ? "true" : "false";
}

juce::String IntText (int value)
{
    return juce::String (value);
}

juce::String GeneralNumber (double value)
{
    char text[64];
    // %g keeps six significant digits and drops trailing zeros: 0.50 becomes "0.5" and 1234567
    // becomes "1.23457e+06".
    std::snprintf (text, sizeof (text), "%g", value);
    return text;
}

juce::String FixedNumber (double value, int places)
{
    // The largest double has 309 digits before the point; with a sign, the point and at most 30
    // places it still fits. Raising the limit on places means checking this size again.
    char text[512];
    std::snprintf (text, sizeof (text), "%.*f", juce::jlimit (0, 30, places), value);
    return text;
}

juce::String FixedFloat (double value, int places)
{
    // Rounding to float first shows the value a Java float would hold: 0.1 with ten places gives
    // "0.1000000015".
    return FixedNumber ((double) (float) value, places);
}

int ReadInt (const juce::var& value)
{
    // Properties may hold numbers or text. Text is read up to the first character that does not
    // fit, so "12px" gives 12 and "abc" gives 0.
    if (value.isString())
        return value.toString().getIntValue();

    return (int) value;
}

double ReadDouble (const juce::var& value)
{
    if (value.isString())
        return value.toString().getDoubleValue();

    return (double) value;
}

int IntOf (const juce::ValueTree& tree, const juce::Identifier& key)
{
    return ReadInt (tree.getProperty (key, 0));
}

double DoubleOf (const juce::ValueTree& tree, const juce::Identifier& key)
{
    return ReadDouble (tree.getProperty (key, 0.0));
}

juce::Colour ColourOf (const juce::ValueTree& tree, const juce::Identifier& key)
{
    // A missing property reads as 0, which is fully transparent black.
    return ColourFromText (tree.getProperty (key));
}

juce::String FillNames (juce::StringRef statement, const CEditableControl& control, bool nameBeforeDisplayName)
{
    auto& tree = control.controlTree;
    // Both names are escaped because they end up inside Java string literals; the variable name is
    // used as code and goes in unchanged.
    TFill name{ "%NAME%", EscapeJavaStringText (tree.getProperty (CEditableControl::idControlName).toString()) };
    TFill displayName{ "%DISPLAY_NAME%",
                       EscapeJavaStringText (tree.getProperty (CEditableControl::idDisplayName).toString()) };
    TFill variableName{ "%VARIABLE_NAME%", tree.getProperty (CEditableControl::idVariableName).toString() };

    // The order shows only when a name itself contains a placeholder: a control name of
    // "%DISPLAY_NAME%" is replaced by the display name if the name is filled first, and stays as
    // it is otherwise.
    if (nameBeforeDisplayName)
        return Fill (statement, { variableName, name, displayName });

    return Fill (statement, { variableName, displayName, name });
}

juce::String FillNames (juce::StringRef statement, const CEditableControl& control, std::vector<TFill> more)
{
    auto& tree = control.controlTree;
    // The control's own names go in front, so they are filled before the caller's entries and win
    // over an entry for the same placeholder.
    more.insert (
        more.begin(),
        { { "%VARIABLE_NAME%", tree.getProperty (CEditableControl::idVariableName).toString() },
          { "%DISPLAY_NAME%", EscapeJavaStringText (tree.getProperty (CEditableControl::idDisplayName).toString()) },
          { "%NAME%", EscapeJavaStringText (tree.getProperty (CEditableControl::idControlName).toString()) } });
    return Fill (statement, more);
}

juce::String WithVariableName (juce::StringRef lineTemplate, const CEditableControl& control, std::vector<TFill> more)
{
    more.insert (more.begin(),
                 { "%VARIABLE_NAME%", control.controlTree.getProperty (CEditableControl::idVariableName).toString() });
    return Fill (lineTemplate, more);
}

juce::ValueTree LineTag (const juce::String& key, const CEditableControl& control)
{
    static const juce::Identifier idKey ("ID"), controlIdKey ("Control ID");

    // The key becomes the node's type as well as a property, so it must not be empty.
    juce::ValueTree tag (key);
    tag.setProperty (idKey, key, nullptr);
    tag.setProperty (controlIdKey, control.controlTree.getProperty (CEditableControl::UUID).toString(), nullptr);
    return tag;
}

int WriteLines (CEditableControl& control, CCodeEditor* editor, int line, const std::vector<TCodeLine>& lines)
{
    // Without an editor or a valid position nothing is written, and the line comes back unchanged.
    if (editor == nullptr || line < 0)
        return line;

    auto* server = control.GetGlobalsServer();
    auto indent = server != nullptr ? server->GetCodeIndentation (1) : juce::String();

    for (auto& codeLine : lines)
    {
        // The line number moves on with each insertion, so three lines starting at 10 take 10, 11
        // and 12, and the caller gets 13 as the place to continue.
        editor->document.AddGeneratedLine (indent + codeLine.text, line++, true, LineTag (codeLine.key, control));
    }

    return line;
}

void RemoveLines (CEditableControl& control, CCodeEditor* editor, const juce::StringArray& keys)
{
    auto* server = control.GetGlobalsServer();

    if (editor == nullptr || server == nullptr)
        return;

    for (auto& key : keys)
    {
        // The position is looked up anew for each key, since every removal shifts the lines below
        // it. A negative result means there is no such line, and the key is skipped.
        auto line = server->GetSourceCodeLineNumberForControl (&control, key);

        if (line >= 0)
            editor->document.RemoveLine (line, false);
    }
}

juce::StringArray KeysOf (const std::vector<TCodeLine>& lines)
{
    juce::StringArray keys;

    for (auto& line : lines)
        keys.add (line.key);

    return keys;
}
} // namespace ControlCode
