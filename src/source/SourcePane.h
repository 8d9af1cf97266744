#pragma once

#include "code_editor/CodeEditor.h"
#include "debugger/DebugComm.h"
#include "debugger/DebuggerRecords.h"
#include "designer_ui/OruListbox.h"
#include "designer_ui/BasePane.h"
#include "document/EditableModule.h"
#include "build_run/ModuleBuilder.h"
#include "source/DebuggerClassLink.h"
#include "source/FunctionsAndVariablesPane.h"
#include "source/SearchInterface.h"

/**
    The source pane: the code editor of the module's Java source (always the first editor) and
    one per extra Java file, one shown at a time, with the functions column to their left. It
    keeps the generated lines of the module source in step with the module document and its
    controls, answers the generators' indentation questions and rewrites the indentation when
    the editor settings change.

    It owns the JDWP client and starts and stops its sessions, turns gutter breakpoints into
    breakpoint requests and shows where the debugged program stopped. The client's events
    arrive on whichever thread read them; the pane's own work goes to the message thread.

    It parses an editor's source on its own thread ("parser") one second after typing stops,
    rebuilds the module-functions tree from the result on the message thread, moves the caret to
    a row's source line, and offers completions of the word being typed.

    Message thread only, except the debugger events and the parse thread's run() and Reparse().
*/
class CSourcePane : public CBasePane,
                    public CEditableModule::Listener,
                    public CEditableControl::Listener,
                    public CFunctionsAndVariablesPane::Listener,
                    public juce::ComboBox::Listener,
                    public CSearchInterface::Listener,
                    public CCodeEditor::Listener,
                    public CDebugComm::Listener,
                    public juce::ActionListener,
                    public juce::ActionBroadcaster,
                    public COruListbox::Listener,
                    private juce::Thread
{
public:
    /** How the pane reports builds and debugger stops to the main interface; the debugger's
        callbacks arrive on whichever thread handled the event. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnBuildStarting() {}
        virtual void OnBuildFinished (bool, const juce::String&) {}
        virtual void OnBuildOutputReceived (const juce::String&) {}
        virtual void OnBreakpointHit (const TLocation&) {}
        virtual void OnStepCompleted (const TLocation&) {}
        virtual void OnExecutionPaused() {}
        virtual void OnExecutionResumed() {}
        virtual void OnCachedCallStackReply (juce::int64 threadID) {}
    };

    /** Which lines an indentation rewrite touches, by their read-only flag. */
    enum TCodeType
    {
        allLines = 0,
        readOnlyLines = 1,
        editableLines = 2
    };

    explicit CSourcePane (CGlobalsServer* server);
    ~CSourcePane() override;

    void AddListener (Listener* listener) { listeners.Add (listener); }
    void RemoveListener (Listener* listener) { listeners.Remove (listener); }

    //==============================================================================
    // Editors.

    /** The editor of the module source; null when there is none. */
    CCodeEditor* GetModuleCodeEditor() const;
    CCodeEditor* GetCurrentEditor() const { return currentEditor; }
    int GetNumEditors() const { return editors.size(); }
    CCodeEditor* GetEditor (int index) const { return editors[index]; }
    juce::ComboBox* GetFileChooser() const { return fileChooser.get(); }
    CFunctionsAndVariablesPane* GetFunctionsPane() const { return functionsPane.get(); }
    juce::Component* GetResizerBar() const { return resizerBar.get(); }

    //==============================================================================
    // Extra Java files: one editor each after the module editor, in case-insensitive name order.

    /** Makes an editor for an extra-file record from its stored text and breakpoints, and watches
        its file when it exists; false when the record has no name or its editor exists. */
    bool AddJavaFile (const juce::ValueTree& record);
    void RepopulateExtraFilesComboBox();
    void LoadExtraJavaFilesFromSavedProject (const juce::ValueTree& list);
    void HandleJavaFilesUpdate (const juce::ValueTree& previous, const juce::ValueTree& current);
    void OnJavaFileAdded (const juce::ValueTree& record);
    void OnJavaFileRemoved (const juce::ValueTree& record);

    /** Deletes the editors of every extra Java file, as a new project starts. */
    void RemoveExtraJavaFileEditors();

    /** The text of the extra file's editor; empty when no editor has the id. */
    juce::String GetSourceCodeForExtraJavaFile (juce::Uuid id) const;

    void OnSaveExternalJavaFilesStarting() override;
    void OnSaveExternalJavaFilesFinished() override;
    void OnAutoUpdateExternalCodeUpdatesFlagChanged (bool on);

    /** The id a record's "extra-file UUID" names (its first 16 bytes, missing ones zero). */
    static juce::Uuid GetExtraFileID (const juce::ValueTree& record);

    /** The editor with that id; null when none. */
    CCodeEditor* FindEditor (juce::Uuid id) const;

    /** Makes the editor the one shown; null changes nothing. */
    void BringEditorToTop (CCodeEditor* editor, bool grabFocus);

    /** The JNI signature of the module class, found when debugging started; empty before. */
    juce::String GetModuleFullClassName() const;

    //==============================================================================
    // Builds: the pane's builder reports to the pane's listeners.

    /** Starts a build of the module (queued behind a background build); message thread. */
    void Compile (bool debug, bool background);

    /** Asks java and javac for their versions, which builds need; once, at start-up. */
    void StartVersionProbes();

    /** Deletes the folder the last build ran in. */
    void ClearBuildProcessFolder();

    CModuleBuilder& GetModuleBuilder();

    //==============================================================================
    // The debugger.

    CDebugComm* GetDebugComm() const { return debugComm.get(); }

    /** The editors' view of the debugger's classes and the API classes. */
    CCodeEditorDebugLink* GetDebuggerClassLink() const { return debuggerClassLink.get(); }

    /** Starts a session (nothing in a client instance): the client's thread, a wait of up to
        2 s for the handshake, then the class, signature and ids of every editor's source.
        Message thread or a launcher thread. */
    void InitializeDebugging (bool);

    /** Ends the session and clears the execution marks. Message thread. */
    void StopDebugging();

    virtual bool IsDebuggingUnderway() const { return bDebuggingUnderway; }
    virtual bool IsRunningBrowseOnlyDebugger() const { return IsDebuggingUnderway() && bBrowseOnly; }
    virtual bool IsDebugExecutionUnderway() const { return IsDebuggingUnderway() && ! bExecutionPaused; }
    virtual bool IsDebugExecutionPaused() const { return IsDebuggingUnderway() && bExecutionPaused; }

    /** Marks the session that starts next as one that only gathers browse information. */
    void SetRunningBrowseOnlyDebugger (bool browseOnly) { bBrowseOnly = browseOnly; }

    int GetLineNumberInfoFromLocation (const TLocation& location, juce::String& className, juce::String& methodName,
                                       int& line, bool translate);

    /** Queues a breakpoint request for an editor line, unless the editor prohibits breakpoints
        there or its class is unknown; the outline names a nested class that holds the line. */
    void AddBreakpoint (CCodeEditor* editor, int line, const juce::Array<TParsedClassInfo>& outline);

    /** Restores the module source's breakpoints from a project's "line properties" (key
        "main source file"; other keys change nothing). */
    void UpdateBreakpointsFromSourceValueTree (const juce::String& fileKey, const juce::ValueTree& moduleCode);

    /** Writes each extra Java file's breakpoint lines into its node before a save. */
    void UpdateBreakpointsValueTreesForExtraJavaFiles (const juce::ValueTree& extraFiles);

    /** Where execution last stopped; an unset location after a pause. Any thread. */
    TLocation GetCurrentExecutionLocation() const;

    /** Marks another location as the one shown (a frame picked in the threads tab). Any thread. */
    void SetCurrentExecutionLocation (const TLocation& location);

    // CDebugComm::Listener (any thread)
    void OnBreakpointHit (const TLocation& location, juce::Uuid breakpointID) override;
    void OnStepCompleted (const TLocation& location) override;
    void OnExecutionPaused() override;
    void OnExecutionResumed() override;
    void OnCachedCallStackReplyReceived (juce::int64 threadID) override;

    // CCodeEditor::Listener
    void OnBreakpointChanged (int line, bool set, CCodeEditor* editor) override;

    //==============================================================================
    // Keeping the module source in step with the designer.

    void UpdateSourceForControl (CEditableControl* control);
    void UpdateConstructorSuperCall();

    /** The first line of the module source keyed "ID" = key; -1 when none. */
    int GetLineNumber (const juce::String& key) const;

    /** The first line keyed "ID" = key whose "Control ID" is the control's "UUID"; -1 when none. */
    int GetLineNumberForControl (const CEditableControl* control, const juce::String& key) const;

    /** The whole text of the module source; empty without a module editor. */
    juce::String GetModuleSourceCode() const;

    void FillLinePropertiesTree (juce::ValueTree& tree) const;

    /** Loads a project's stored module source with its line properties into the module editor. */
    void LoadModuleSourceFromValueTree (const juce::ValueTree& moduleCode);

    //==============================================================================
    // Background parse, navigation and the saved outlines.

    /** Parses the editor on the parse thread, after any parse still running has ended. */
    void OnCodeEditorInactivityTimerTriggered (CCodeEditor* editor) override;

    /** Parses the editor and hands the result over when its structure differs from the listed
        one; true then. Any thread. */
    bool Reparse (CCodeEditor* editor);

    /** Rebuilds the module-functions tree from the handed-over result, keeping its scroll position. */
    void OnParseComplete (bool changed);

    /** Moves the caret to the source line of a module-functions row. */
    void OnNewModulePaneItemSelected (juce::Uuid item) override;

    /** Lists the rows of the editor that came to the front: the sections for the module editor,
        then the editor's parsed methods and classes; nothing when its result is the listed one,
        unless forced. */
    void ResetModulePaneForEditor (CCodeEditor* editor, bool force);

    /** Empties the module-functions tree and lists the module's sections. */
    void AddBasicModuleFunctionsToModulePane();

    /** Replaces the rows of parsed methods and classes by those of results, which become the listed result. */
    void UpdateUserFunctionsList (CCodeEditor* editor, const CClassParser& results, bool force);

    /** Appends a row per record (and below it its children) declared at or after firstLine. */
    void AddChildrenToModuleTreeView (CModuleFunctionsTreeView* view, const std::vector<TParsedClassInfo>& children,
                                      juce::Uuid parentId, int firstLine);

    /** The outlines of every editor, one child per editor, appended to tree; and their restoring. */
    void AddSourceCodeParseInfoToValueTree (juce::ValueTree& tree) const;
    void InitializeSourceCodeParseInfoFromValueTree (const juce::ValueTree& tree);

    /** A copy of the result the module-functions tree was last built from. */
    CClassParser GetListedParseResults() const;

    /** The id of a module section's row, by section number (0 "User Imports" ... 13 "User Funcs"). */
    juce::Uuid GetSectionID (int section) const { return sectionIDs[section]; }

    static constexpr const char* parseCompleteMessage = "source:parse complete";

    /** Sent when the browse-information cache has been handed to the debugger. */
    static constexpr const char* browseInfoLoadedMessage = "browse info loaded";
    static constexpr const char* parseUnchangedMessage = "source:parse complete, no func/class def changes";

    /** Starts reading the browse-information cache on the loader thread when auto-completion is
        on; nothing while a load runs. Message thread. */
    void StartLoadingBrowseInfo();

    /** Waits for a running load of the browse-information cache to end. */
    void StopLoadingBrowseInfo();

    bool IsLoadingBrowseInfo() const { return browseInfoLoader.isThreadRunning(); }

    //==============================================================================
    // Auto-completion.

    void OnCodeEditorCharacterTyped (CKorvaleCodeEditorComponent* editor, wchar_t character) override;
    void OnCodeEditorFocusLost (CKorvaleCodeEditorComponent* editor) override;
    void OnCodeEditorLocalTokensRebuilt() override;
    void ProcessAutoCompleteKeyPress (const juce::KeyPress& key, CKorvaleCodeEditorComponent* editor) override;
    void CloseAutoCompleteWindow() override;

    /** Fills, places and shows the list for the character typed last, or hides it. */
    void ProcessCodeEditorTypedCharacter();

    /** Puts a chosen name in place of the word being typed, or after the dot. */
    void InsertAutoCompleteString (const juce::String& text, CKorvaleCodeEditorComponent* editor);

    bool IsAutoCompleteWindowVisible() const;
    COruListbox* GetAutoCompleteList() const { return autoCompleteList.get(); }

    // COruListbox::Listener
    void OnListBoxItemClicked (COruListbox* list, int row, const juce::MouseEvent& event) override;

    //==============================================================================
    // The code-update lock: while held, the designer's changes leave the source alone.

    void EnableCodeUpdates (bool enable, const juce::String& reason);
    bool IsCodeUpdatingDisabled() const { return codeUpdateCount > 0; }
    int GetCodeUpdateReferenceCount() const { return codeUpdateCount; }

    //==============================================================================
    // Indentation, tabs and code font.

    juce::String GetStandardCodeIndentation() const;
    juce::String GetCodeIndentation (int steps) const;
    juce::Font GetCodeEditorFont() const;
    void SetCodeEditorTypeface (const juce::String& typeface);
    void SetCodeEditorFontHeight (float height);
    bool IsCodeEditorUsingTabs() const { return bUsingTabs; }
    void SetCodeEditorUsingTabs (bool useTabs, bool rewriteCode);
    int GetNumSpacesPerTab() const;
    void SetNumSpacesPerTab (int spaces, bool rewriteCode);
    void SetCodeEditorIndentingClass (bool indent, bool rewriteCode);
    bool GetClassOpeningAndClosingBracketLineNumbers (int& opening, int& closing) const;
    void AddClassIndent (bool usingTabs, int spacesPerTab, TCodeType type);
    void RemoveClassIndent (bool usingTabs, int spacesPerTab, TCodeType type);
    void RewriteCodeSpacesPerTab (int oldSpaces, int newSpaces, TCodeType type);
    void ConvertTabsToSpaces (int spacesPerTab, TCodeType type);

    //==============================================================================
    // CBasePane
    void paint (juce::Graphics& g) override;
    void resized() override;
    void OnBodyResized() override { resized(); }
    void OnMinimized() override;
    void OnRestored() override;
    void SaveToPropertiesFile (juce::PropertiesFile& file, const juce::String& prefix) override;
    void LoadFromPropertiesFile (const juce::PropertiesFile& file, const juce::String& prefix) override;

    void actionListenerCallback (const juce::String& message) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    // CEditableModule::Listener
    void OnNewControlAdded (CEditableControl* control) override;
    void OnControlDeleted (const juce::String& id) override;
    void OnPackageNameChanged (const juce::String&) override;
    void OnClassNameChanged (const juce::String&) override;
    void OnModuleWidthChanged (int) override { UpdateConstructorSuperCall(); }
    void OnManufacturerChanged (const juce::String&) override { UpdateConstructorSuperCall(); }
    void OnModuleTypeChanged (const juce::String&) override { UpdateConstructorSuperCall(); }
    void OnModuleNameChanged (const juce::String&) override { UpdateConstructorSuperCall(); }
    void OnModuleBackgroundChanged (const juce::String&) override;
    void OnControlInitializationCodeRegenerated() override;

    // CEditableControl::Listener
    void OnLeftPositionChanged (CEditableControl* control, int) override { UpdateSourceForControl (control); }
    void OnTopPositionChanged (CEditableControl* control, int) override { UpdateSourceForControl (control); }
    void OnWidthChanged (CEditableControl* control, int) override { UpdateSourceForControl (control); }
    void OnHeightChanged (CEditableControl* control, int) override { UpdateSourceForControl (control); }
    void OnControlNameChanged (CEditableControl* control, const juce::String&) override
    {
        UpdateSourceForControl (control);
    }
    void OnControlVariableNameChanged (CEditableControl* control, const juce::String&) override
    {
        UpdateSourceForControl (control);
    }
    void OnSkinChanged (CEditableControl* control, const juce::String&) override { UpdateSourceForControl (control); }
    void OnOverlayChanged (CEditableControl* control) override { UpdateSourceForControl (control); }
    void OnPropertyChanged (CEditableControl* control, const juce::String& property) override;

    /** The width of the find bar's buttons with their margins and gaps. */
    static constexpr int findBarButtonsWidth = 3 * CSearchInterface::iconSize + 15 +
                                               4 * CSearchInterface::buttonMargin + CSearchInterface::textLeft +
                                               2 * CSearchInterface::clearGap;

    /** The find bar's least width, its buttons and room for the text, which the editor area keeps. */
    static constexpr int findBarMinimumWidth = findBarButtonsWidth + 75;

    //==============================================================================
    // The find bar: hits are marked in every editor; the current editor steps through them.

    /** Shows the bar (offering the last search text, or the editor's one-line selection) and
        gives its field the focus; an open bar only selects its text. */
    void LaunchFindInterface();

    /** Hides the bar, keeping its text for the next opening; clear also removes the hit marks. */
    void CloseSearchInterface (bool clear);
    juce::String GetCurrentSearchText() const { return searchBar.GetSearchField().getText(); }
    bool IsSearchInterfaceOpen() const { return searchBar.isVisible(); }
    CSearchInterface& GetSearchBar() { return searchBar; }

    void OnCloseSearchButtonClicked() override;
    void OnSearchEscapeButtonClicked() override { OnCloseSearchButtonClicked(); }
    void OnSearchEnterKeyPressed (bool backwards) override;
    void OnPrevSearchButtonClicked() override;
    void OnNextSearchButtonClicked() override;
    void OnClearSearchButtonClicked() override;
    void OnSearchTextChanged (const juce::String& text) override;

    static constexpr int findBarHeight = 24;

    /** What the pane sends itself: a stop to show, and a repaint after a pause or a resume. */
    static constexpr const char* executionStoppedMessage = "debugger execution stopped";
    static constexpr const char* repaintMessage = "Repaint Me";

    static constexpr const char* funcsAreaWidthKey = "source pane funcs area width";
    static constexpr const char* libraryHeightKey = "source pane library height";

private:
    /** The bar between the functions column and the editors. */
    class CResizerBar : public juce::StretchableLayoutResizerBar
    {
    public:
        using juce::StretchableLayoutResizerBar::StretchableLayoutResizerBar;
    };

    void ShowFileChooser (bool show);

    /** Takes an extra file's editor out of the list and deletes it, showing the module editor
        when it was in front. */
    void DeleteEditor (CCodeEditor* editor);

    /** Waits for a parse under way, which may read any editor. */
    void WaitForParse();

    /** Fills the library tree: the root classes, the class groups, the enumerations and the values. */
    void BuildLibrary();

    /** A closed top-level group of the library with translated name and tooltip. */
    CValueTreeItem* MakeLibraryGroup (const juce::String& nameKey, const juce::String& tooltipKey);

    /** Restarts the module editor's inactivity countdown, after which the source is parsed;
        nothing while a project is being opened. */
    void ScheduleParse();

    /** Replaces the line keyed key of the module source with the generated text. */
    void ReplaceKeyedLine (const juce::String& key, const std::function<juce::String (CEditableModule&)>& generate);

    /** Runs rewrite on the text (without line break) of every line that type selects in
        [first, last); rewrite answers false to leave the line alone. */
    void RewriteLines (int first, int last, TCodeType type, const std::function<bool (juce::String&)>& rewrite);

    bool IsOpeningProject() const { return globalsServer != nullptr && globalsServer->isOpeningProject; }

    /** Finds the class, package, signature and ids of one editor's source for a new session. */
    void ResolveEditorClass (CCodeEditor& editor);

    /** The signature of the class that holds the line: the editor's class, or the nested class
        the outline places the line in. */
    juce::String GetBreakpointClassSignature (const CCodeEditor& editor, int line,
                                              const juce::Array<TParsedClassInfo>& outline) const;

    /** The module's package; its classes are the fallback package of every source. */
    juce::String GetModulePackageName() const;

    /** Marks the line where execution stopped in the editor of its class and shows it. */
    void ShowExecutionLocation();

    void ClearExecutionMarks();
    CEditableModule* GetModule() const { return globalsServer != nullptr ? globalsServer->GetModule() : nullptr; }

    void run() override;

    /** Hides the list and forgets a dismissal. */
    void HideAutoCompleteList (bool forgetDismissal);

    /** The first token of a screen row with start < index and start + length >= index - slack. */
    static int FindTokenBefore (const CKorvaleCodeEditorLine& row, int index, int slack);

    void PlaceAutoCompleteList (CKorvaleCodeEditorComponent& editor, int screenRow, int line, int index);

    CCodeEditor* currentEditor = nullptr;
    mutable CSearchInterface searchBar;

    // The parse thread's hand-over; the pending result and editor are guarded by parseLock.
    CCodeEditor* editorToParse = nullptr;
    mutable juce::CriticalSection parseLock;
    CClassParser pendingParseResults, listedParseResults;
    CCodeEditor* pendingEditor = nullptr;
    juce::Uuid sectionIDs[14];

    // Auto-completion state.
    std::unique_ptr<COruListbox> autoCompleteList;
    CKorvaleCodeEditorComponent* typingEditor = nullptr;
    juce::juce_wchar typedCharacter = 0;
    bool bAfterDot = false, bCompletionPending = false;
    int dismissedLine = -1, dismissedTokenStart = -1;

    juce::OwnedArray<CCodeEditor> editors;
    std::unique_ptr<juce::ComboBox> fileChooser;
    std::unique_ptr<CFunctionsAndVariablesPane> functionsPane;
    juce::StretchableLayoutManager layout;
    std::unique_ptr<CResizerBar> resizerBar;
    CAnyThreadListenerList<Listener> listeners;
    juce::Uuid moduleEditorId;

    std::unique_ptr<CDebugComm> debugComm;
    std::unique_ptr<CDebuggerClassLink> debuggerClassLink;

    // Passes the builder's reports on to the pane's listeners.
    struct BuildForwarder : CModuleBuilder::Listener
    {
        explicit BuildForwarder (CSourcePane& p) : pane (p) {}
        void OnBuildStarting() override;
        void OnBuildOutputReceived (const juce::String& text) override;
        void OnBuildFinished (bool succeeded, const juce::String& jarPath) override;
        void OnJavaVersionKnown() override;
        CSourcePane& pane;
    };
    BuildForwarder buildForwarder{ *this };

    // Reads the browse-information cache through the hub, once per start, off the message thread.
    class CLoadBrowseInfoThread : public juce::Thread
    {
    public:
        explicit CLoadBrowseInfoThread (CSourcePane& owner) : juce::Thread ("Load Java Browse Info"), ownerPane (&owner)
        {
        }
        ~CLoadBrowseInfoThread() override { stopThread (-1); }
        void run() override;

    private:
        CSourcePane* ownerPane;
    };
    CLoadBrowseInfoThread browseInfoLoader{ *this };
    std::unique_ptr<CModuleBuilder> moduleBuilder;
    std::atomic<bool> bDebuggingUnderway{ false }, bExecutionPaused{ false }, bBrowseOnly{ false };

    // Written by the debugger's thread, read by the message thread.
    mutable juce::CriticalSection locationLock;
    TLocation currentExecutionLocation;
    int nextEditorNumber = 1;
    int codeUpdateCount = 0;
    bool bUsingTabs = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSourcePane)
};
