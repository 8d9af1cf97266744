#pragma once

#include "ControlTest.h"
#include "code_editor/CodeEditor.h"
#include "designer_ui/PropertyPanel.h"

using C = CEditableControl;

/** A control test with a module source to write generated lines into. */
class ControlSourceTest : public ControlTest
{
protected:
    ControlSourceTest() { hub.codeEditor = std::make_unique<CCodeEditor> (nullptr); }

    /** The source's lines, trimmed of their line ends, empty lines dropped. */
    juce::StringArray SourceLines() const
    {
        juce::StringArray lines;
        auto& document = hub.codeEditor->document;

        for (int i = 0; i < document.getNumLines(); ++i)
            lines.add (document.getLine (i).trimCharactersAtEnd ("\r\n"));

        lines.removeEmptyStrings (false);
        return lines;
    }

    /** The control's custom lines written into an empty source, without indentation. */
    juce::StringArray CustomLines (CEditableControl& control)
    {
        hub.codeEditor = std::make_unique<CCodeEditor> (nullptr);
        auto end = control.AddCustomInitializationCodeToEditor (hub.codeEditor.get(), 0);
        auto lines = SourceLines();
        EXPECT_EQ (end, lines.size());

        for (auto& line : lines)
            line = line.trimStart();

        return lines;
    }

    /** Writes the control's whole block under the markers of a module source. */
    void Generate (CEditableControl& control)
    {
        auto& document = hub.codeEditor->document;

        if (document.getNumLines() <= 1)
            for (auto* marker : { "auto-generated variables end", "control.init.bracket" })
            {
                juce::ValueTree tag ("marker");
                tag.setProperty ("ID", marker, nullptr);
                document.AddLine (juce::String ("// ") + marker, -1, true, &tag, true);
            }

        control.UpdateAllSourceInitialization (hub.codeEditor.get(), true);
        control.UpdateControlDeclaration (hub.codeEditor.get());
    }

    /** The tooltips of the rows the control shows now, in order: each row's own key. */
    static juce::StringArray RowTooltips (CEditableControl& control)
    {
        CPropertyPanel panel;
        control.FillPropertyPanel (&panel);
        juce::StringArray tooltips;

        for (int s = 0; s < panel.getNumSections(); ++s)
            for (int i = 0; i < panel.getSection (s)->GetNumRows(); ++i)
                tooltips.add (panel.getSection (s)->GetRow (i)->getTooltip());

        return tooltips;
    }

    /** The line the control tagged with the key, without indentation; empty when there is none. */
    juce::String TaggedLine (CEditableControl& control, const juce::String& key)
    {
        auto index = hub.GetSourceCodeLineNumberForControl (&control, key);
        return index < 0 ? juce::String() : hub.codeEditor->document.getLine (index).trim();
    }
};
