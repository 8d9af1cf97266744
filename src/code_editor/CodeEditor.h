#pragma once

#include "korvaleCodeEditorComponent.h"
#include "host_ui/DialogLayer.h"

/**
    The editor of one Java file: owns the file's document, tokenizer and editor component,
    passes the component's notifications on, keeps per-file data for the build and the
    debugger, restores breakpoints, and watches the file on disk when it is an external one.
*/
class CCodeEditor : public juce::Component,
                    public CKorvaleCodeEditorComponent::Listener,
                    public juce::Timer,
                    public juce::ActionBroadcaster,
                    public juce::ActionListener
{
public:
    /** The largest source file read into an editor. */
    static constexpr size_t maxFileBytes = (size_t) 64 << 20;

    explicit CCodeEditor (CCodeEditorGlobals* server);
    ~CCodeEditor() override;

    /** Told of what happens in the editor; implemented by the source pane. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnBreakpointChanged (int line, bool isSet, CCodeEditor* editor) {}
        virtual void OnCodeEditorInactivityTimerTriggered (CCodeEditor* editor) {}
        virtual void OnCodeEditorCharacterTyped (CKorvaleCodeEditorComponent* component, wchar_t character) {}
        virtual void OnCodeEditorFocusLost (CKorvaleCodeEditorComponent* component) {}
        virtual void CloseAutoCompleteWindow() {}
        virtual void ProcessAutoCompleteKeyPress (const juce::KeyPress& key, CKorvaleCodeEditorComponent* component) {}
        virtual void OnCodeEditorLocalTokensRebuilt() {}
    };

    void paint (juce::Graphics&) override;
    void resized() override;

    bool IsCodeEditorUsingTabs() const;
    int GetNumSpacesPerTab() const;
    void FillLinePropertiesTree (juce::ValueTree& tree) const;

    /** Replaces the text by a project's stored source ("MODULE.SOURCE" of the tree) and gives its
        lines the stored read-only flags, breakpoints and line keys of the child "line properties";
        without that child the lines keep what loading the text gave them. */
    void LoadSourceFromValueTree (const juce::ValueTree& source);

    /** Sets breakpoints from a stored line-properties tree, only on lines whose text is unchanged. */
    void UpdateBreakpointsFromSourceValueTree (const juce::ValueTree& source);

    /** Keep breakpoints of keyed control lines across a regeneration of code. */
    void SaveEditorState();
    void RestoreEditorState();

    void SetTypeface (const juce::String& typefaceName);
    void SetFontHeight (float height);

    /** Marks the hits of a text in every line and selects the next hit from the caret. */
    void SetSearchText (const juce::String& text);

    /** Loads a pending outside change of the external file. When the editor holds edits not
        yet saved, the user is asked first instead of losing them. */
    void QueryAndUpdateFromExternalFile();

    /** The question put before a file changed outside replaces typing not yet saved: its first
        button reloads the file, its second keeps the edits. */
    static DialogLayer::Request MakeExternalChangeQuestion (const juce::File& file, juce::Component* parent);

    void timerCallback() override;
    void actionListenerCallback (const juce::String& message) override;

    // CKorvaleCodeEditorComponent::Listener
    void OnBreakpointChanged (int line, bool isSet) override;
    void OnInactivityTimerTriggered (CKorvaleCodeEditorComponent*) override;
    void OnCharacterTyped (CKorvaleCodeEditorComponent*, wchar_t) override;
    void OnFocusLost (CKorvaleCodeEditorComponent*) override;
    void ShouldCloseAutoCompleteWindow() override;
    void HandleAutoCompleteKeyPress (const juce::KeyPress&, CKorvaleCodeEditorComponent*) override;
    void OnLocalTokensRebuilt() override;

    /** Base of the per-editor objects the debugger glue keeps. */
    class DebugRecord
    {
    public:
        virtual ~DebugRecord() = default;
    };

    struct TSavedBreakpoint
    {
        juce::String lineKey;
        juce::String controlID;
        int lineIndex = 0;
    };

    static const juce::String fileUpdatedExternallyMessage;

    CKorvaleCodeDocument document;
    CJavaCodeTokenizer tokenizer;
    std::unique_ptr<CKorvaleCodeEditorComponent> component;
    juce::ListenerList<Listener> listeners;
    juce::Uuid editorId;
    int editorNumber = -1;
    juce::String displayName;
    juce::String fileName;
    juce::String className;
    juce::String packageName;

    /** The JNI signature of the file's top-level class ("Lpkg/Name;"), found when debugging starts. */
    juce::String classSignature;

    /** The class's ids in the debugged program, blank until debugging finds them; at the module
        constructor's breakpoint the module editor's class object id becomes the module object's. */
    juce::int64 classObjectID = 0;
    juce::int64 referenceTypeID = 0;

    /** The class's fields as the debugger read them. */
    juce::OwnedArray<CJavaVariable> cachedClassVariables;

    /** Debugger and build data: written when a breakpoint is hit, emptied when debugging starts. */
    juce::int64 breakpointHitData = 0;
    juce::int64 debugSessionData = 0;
    juce::OwnedArray<DebugRecord> debugRecords;
    juce::ChildProcess* childProcess = nullptr;
    juce::StringArray buildTexts;

    juce::Array<TSavedBreakpoint> savedBreakpoints;
    int savedLineCount = 0;

    juce::String externalFile;
    juce::int64 externalFileTime = 0;
    bool externalUpdatePending = false;
    bool externalWatchSuspended = false;

private:
    void LoadExternalText (const juce::String& text);

    CCodeEditorGlobals* globals = nullptr;
    bool externalQuestionOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CCodeEditor)
};
