#include "ControlCodeFormat.h"
#include "code_editor/CodeEditor.h"
#include "designer_ui/mdUtilities.h"

#include <cstdio>

namespace ControlCode
{
juce::String ColourText (juce::Colour colour)
{
    return juce::String::toHexString ((juce::uint32) colour.getARGB());
}

juce::Colour ColourFromText (const juce::var& text)
{
    return juce::Colour ((juce::uint32) text.toString().getHexValue32());
}

juce::String FillColour (const juce::String& lineTemplate, juce::Colour colour)
{
    return lineTemplate.replace ("%RED%", juce::String ((int) colour.getRed()))
        .replace ("%GREEN%", juce::String ((int) colour.getGreen()))
        .replace ("%BLUE%", juce::String ((int) colour.getBlue()))
        .replace ("%ALPHA%", juce::String ((int) colour.getAlpha()));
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
    std::snprintf (text, sizeof (text), "%g", value);
    return text;
}

juce::String FixedNumber (double value, int places)
{
    char text[512];
    std::snprintf (text, sizeof (text), "%.*f", juce::jlimit (0, 30, places), value);
    return text;
}

juce::String FixedFloat (double value, int places)
{
    return FixedNumber ((double) (float) value, places);
}

int ReadInt (const juce::var& value)
{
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
    return ColourFromText (tree.getProperty (key));
}

juce::String FillNames (const juce::String& statement, const CEditableControl& control, bool nameBeforeDisplayName)
{
    auto& tree = control.controlTree;
    auto name = EscapeJavaStringText (tree.getProperty (CEditableControl::idControlName).toString());
    auto displayName = EscapeJavaStringText (tree.getProperty (CEditableControl::idDisplayName).toString());
    auto text = statement.replace ("%VARIABLE_NAME%", tree.getProperty (CEditableControl::idVariableName).toString());

    if (nameBeforeDisplayName)
        return text.replace ("%NAME%", name).replace ("%DISPLAY_NAME%", displayName);

    return text.replace ("%DISPLAY_NAME%", displayName).replace ("%NAME%", name);
}

juce::String WithVariableName (const juce::String& lineTemplate, const CEditableControl& control)
{
    return lineTemplate.replace ("%VARIABLE_NAME%",
                                 control.controlTree.getProperty (CEditableControl::idVariableName).toString());
}

juce::ValueTree LineTag (const juce::String& key, const CEditableControl& control)
{
    static const juce::Identifier idKey ("ID"), controlIdKey ("Control ID");

    juce::ValueTree tag (key);
    tag.setProperty (idKey, key, nullptr);
    tag.setProperty (controlIdKey, control.controlTree.getProperty (CEditableControl::UUID).toString(), nullptr);
    return tag;
}

int WriteLines (CEditableControl& control, CCodeEditor* editor, int line, const std::vector<TCodeLine>& lines)
{
    if (editor == nullptr || line < 0)
        return line;

    auto* server = control.GetGlobalsServer();
    auto indent = server != nullptr ? server->GetCodeIndentation (1) : juce::String();

    for (auto& codeLine : lines)
    {
        auto tag = LineTag (codeLine.key, control);
        editor->document.AddLine (indent + codeLine.text, line++, true, &tag, true);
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
