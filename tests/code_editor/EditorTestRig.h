#pragma once

#include "code_editor/CodeEditor.h"
#include "support/MessagePump.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

/** A globals hub for editor tests: flags and answers set by the test, calls recorded. */
class TestGlobals : public CCodeEditorGlobals
{
public:
    void HideTooltip() override { ++hideTooltipCalls; }
    bool IsAutoCompleteWindowVisible() const override { return autoCompleteVisible; }
    bool ProcessKeyPressCommand (const juce::KeyPress& key) override { return key == commandKey; }
    void CloseSearchInterface (bool) override { searchOpen = false; }
    bool IsSearchInterfaceOpen() const override { return searchOpen; }
    juce::String GetCurrentSearchText() const override { return searchText; }
    bool ShouldEditorDisplayTypeTooltips() const override { return typeTooltips; }
    bool ShouldEditorDisplayDebuggerTooltips() const override { return debuggerTooltips; }
    bool ShouldAutoUpdateExternallyEditedSourceFiles() const override { return autoUpdate; }

    bool IsDebuggingUnderway() const override { return debugging; }
    bool IsDebugExecutionPaused() const override { return debugging; }
    CCodeEditorDebugLink* GetDebugComm() override { return debugLink; }
    bool GetLocalVariables (const TLocation*, TMemberVariables* locals, bool) override;
    bool GetValueOfLocalVariable (const TLocation&, juce::int64, CJavaVariable* v) override;
    bool GetVariablesForClass (juce::int64, juce::OwnedArray<CJavaVariable>& out, bool) override;
    bool UpdateVariableValues (juce::int64, juce::OwnedArray<CJavaVariable>&, bool) override { return true; }
    bool RetrieveVariableValue (juce::int64, CJavaVariable* v) override;
    bool GetCallStack (juce::int64, TCallStack* stack) override;

    int hideTooltipCalls = 0;
    bool autoCompleteVisible = false;
    juce::KeyPress commandKey;
    bool searchOpen = false;
    juce::String searchText;
    bool typeTooltips = false, debuggerTooltips = false, autoUpdate = true, debugging = false;
    CCodeEditorDebugLink* debugLink = nullptr;

    /** Debugger state: locals with values, fields of this. */
    juce::StringPairArray localValues, fieldValues;
};

/** Records what a code editor reports to the source pane. */
struct RecordingEditorListener : public CCodeEditor::Listener
{
    void OnBreakpointChanged (int line, bool isSet, CCodeEditor*) override { breakpoints.add ({ line, isSet }); }
    void OnCodeEditorInactivityTimerTriggered (CCodeEditor*) override { ++inactivity; }
    void OnCodeEditorCharacterTyped (CKorvaleCodeEditorComponent*, wchar_t c) override
    {
        typed << juce::String::charToString (c);
    }
    void CloseAutoCompleteWindow() override { ++closes; }
    void ProcessAutoCompleteKeyPress (const juce::KeyPress& key, CKorvaleCodeEditorComponent*) override
    {
        autoCompleteKeys.add (key.getKeyCode());
    }

    juce::Array<std::pair<int, bool>> breakpoints;
    int inactivity = 0, closes = 0;
    juce::String typed;
    juce::Array<int> autoCompleteKeys;
};

/** A real code editor on the desktop, driven through its window's key and mouse handling. */
class EditorTest : public KorvaleTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    CKorvaleCodeEditorComponent& Comp() { return *editor->component; }
    CKorvaleCodeDocument& Doc() { return editor->document; }

    void Load (const juce::String& text);
    void SetReadOnly (std::initializer_list<int> lines);

    /** Gives the editor the keyboard focus, retrying while another window on the shared test
        display holds it; focus changes only arrive while the message loop runs. */
    void EnsureFocus();

    /** Delivers a key press through the window, as the system would. */
    bool Key (int keyCode, int modifiers = 0, juce::juce_wchar character = 0);
    void Type (const juce::String& text);

    /** Presses and releases a mouse button at a point of the editor component. */
    void Click (juce::Point<int> point, juce::ModifierKeys buttonAndModifiers = juce::ModifierKeys::leftButtonModifier);
    void Drag (juce::Point<int> from, juce::Point<int> to);

    /** The middle of a character cell. */
    juce::Point<int> PointAt (int line, int index);

    void CaretTo (int line, int index, bool selecting = false);
    void Select (int line1, int index1, int line2, int index2);
    juce::String Text() { return Doc().getAllContent(); }
    int CaretLine() { return Comp().getCaretPos().getLineNumber(); }
    int CaretIndex() { return Comp().getCaretPos().getIndexInLine(); }

    TestGlobals globals;
    std::unique_ptr<CCodeEditor> editor;
    RecordingEditorListener listener;
    juce::int64 eventTime = 0;
};
