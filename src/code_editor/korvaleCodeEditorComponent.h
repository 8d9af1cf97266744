#pragma once

#include "CodeEditorGlobals.h"
#include "JavaCodeTokenizer.h"
#include "TJavaColourScheme.h"
#include "korvaleCodeDocument.h"
#include "korvaleCodeEditorLine.h"
#include "source/ClassParser.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <unordered_map>

/**
    The visible Java code editor of one file: text with syntax colours, a gutter with line
    numbers, breakpoints and the debugger's execution arrow, shading of the caret line,
    read-only (generated) lines and the paused line, the find bar's hits, per-line write
    protection of every keyboard, clipboard, command and drop edit, bracket matching,
    tooltips and drops from the library tree. Its owner (CCodeEditor) owns the document
    and the tokenizer.
*/
class CKorvaleCodeEditorComponent : public juce::Component,
                                    public juce::ApplicationCommandTarget,
                                    public juce::TextInputTarget,
                                    public juce::DragAndDropTarget,
                                    public juce::Timer,
                                    public juce::SettableTooltipClient
{
public:
    CKorvaleCodeEditorComponent (CKorvaleCodeDocument& document, CJavaCodeTokenizer* tokenizer,
                                 CCodeEditorGlobals* globals);
    ~CKorvaleCodeEditorComponent() override;

    enum ColourIds
    {
        backgroundColourId = 0x1004500,
        highlightColourId = 0x1004502,
        defaultTextColourId = 0x1004503,
        lineNumberBackgroundId = 0x1004504,
        lineNumberTextId = 0x1004505,
        readOnlyLineColourId = 0x1004506,
        caretLineColourId = 0x1004507,
        breakpointMarkerColourId = 0x1004508,
        executionLineColourId = 0x1004509,
        executionMarkerColourId = 0x100450a,
        searchHitColourId = 0x103e807
    };

    /** The application command that toggles the breakpoint of the caret line. */
    static constexpr int toggleBreakpointCommandID = 10010;
    static constexpr int gutterWidth = 44;

    /** Told of breakpoints, typing, focus, auto-completion keys, inactivity and rebuilt tokens. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnBreakpointChanged (int line, bool isSet) {}
        virtual void OnInactivityTimerTriggered (CKorvaleCodeEditorComponent*) {}
        virtual void OnCharacterTyped (CKorvaleCodeEditorComponent*, wchar_t) {}
        virtual void OnFocusLost (CKorvaleCodeEditorComponent*) {}
        virtual void ShouldCloseAutoCompleteWindow() {}
        virtual void HandleAutoCompleteKeyPress (const juce::KeyPress&, CKorvaleCodeEditorComponent*) {}
        virtual void OnLocalTokensRebuilt() {}
    };

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    //==============================================================================
    // Layout, painting and scrolling

    void paint (juce::Graphics&) override;
    void resized() override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;

    virtual juce::Rectangle<int> getCaretRectangle();
    virtual void updateCaretPosition();

    /** Makes a line the first visible one (clamped into the document) and updates the bars. */
    void scrollToLine (int line)
    {
        scrollToLineInternal (line);
        updateScrollBars();
    }

    /** Scrolls horizontally to a column (clamped) and updates the bars. */
    void scrollToColumn (int column)
    {
        scrollToColumnInternal (column);
        updateScrollBars();
    }

    void scrollToKeepCaretOnScreen();

    int indexToColumn (int line, int index) const noexcept;
    int columnToIndex (int line, int column) const noexcept;

    juce::Rectangle<int> getCharacterBounds (const CKorvaleCodeDocument::Position& position) const;
    CKorvaleCodeDocument::Position getPositionAt (int x, int y) const;

    void updateCachedIterators (int maxLineNumber);
    void codeDocumentChanged (int startIndex, int endIndex);

    void setFont (const juce::Font& newFont);
    const juce::Font& getFont() const noexcept { return font; }

    /** Replaces the whole text; with resetUndoHistory the edit is recorded and the history then cleared. */
    void loadContent (const juce::String& text, bool resetUndoHistory);

    /** Puts the caret at the start of a line, takes the focus and shows the line. */
    void MoveCaretToLineNumber (int line);

    /** Rebuilds the visible rows (destination null) or one row per document line into destination. */
    void rebuildLineTokens (juce::OwnedArray<CKorvaleCodeEditorLine>* destination, bool expandTabs);

    /** Sets the tab width of the document and redraws. */
    void SetSpacesPerTab (int numSpaces);
    void SetUseSpacesForTabs (bool useSpaces) noexcept { useSpacesForTabs = useSpaces; }
    bool IsUsingSpacesForTabs() const noexcept { return useSpacesForTabs; }

    //==============================================================================
    // Caret, selection, keys, commands and clipboard

    bool keyPressed (const juce::KeyPress& key) override;
    void insertText (const juce::String& text);

    /** Trims the selection out of read-only lines before an edit; false refuses the edit. */
    bool PrepForEditAtCurrentPosition();

    /** Trims a range to its first run of editable lines; false when nothing editable is left. */
    bool RemoveReadOnlyCodeFromSelection (CKorvaleCodeDocument::Position& start,
                                          CKorvaleCodeDocument::Position& end) const;

    void moveCaretTo (const CKorvaleCodeDocument::Position& position, bool selecting);
    void moveLineDelta (int delta, bool selecting);
    bool moveCaretToStartOfLine (bool selecting);
    bool selectAll();
    bool undo();
    bool redo();
    virtual void handleReturnKey();
    virtual void handleTabKey();
    virtual void handleEscapeKey();
    void indentSelectedLines (int spacesToAdd);
    virtual bool copyToClipboard();
    virtual bool cutToClipboard();
    virtual bool pasteFromClipboard();

    // The framework's key table (juce::TextEditorKeyMapper) calls these by name.
    bool moveCaretLeft (bool moveInWholeWordSteps, bool selecting);
    bool moveCaretRight (bool moveInWholeWordSteps, bool selecting);
    bool deleteBackwards (bool moveInWholeWordSteps);
    bool deleteForwards (bool moveInWholeWordSteps);
    bool moveCaretUp (bool selecting);
    bool moveCaretDown (bool selecting);
    bool moveCaretToTop (bool selecting);
    bool moveCaretToEnd (bool selecting);
    bool moveCaretToEndOfLine (bool selecting);
    bool pageUp (bool selecting);
    bool pageDown (bool selecting);
    bool scrollUp();
    bool scrollDown();

    // juce::TextInputTarget
    bool isTextInputActive() const override { return true; }
    juce::Range<int> getHighlightedRegion() const override;
    void setHighlightedRegion (const juce::Range<int>& range) override;
    void setTemporaryUnderlining (const juce::Array<juce::Range<int>>&) override {}
    juce::String getTextInRange (const juce::Range<int>& range) const override;
    void insertTextAtCaret (const juce::String& text) override;
    int getCaretPosition() const override { return caretPos.getPosition(); }
    juce::Rectangle<int> getCaretRectangleForCharIndex (int index) const override;
    int getTotalNumChars() const override { return document.getNumCharacters(); }
    int getCharIndexForPoint (juce::Point<int> point) const override;
    juce::RectangleList<int> getTextBounds (juce::Range<int> textRange) const override;

    // juce::ApplicationCommandTarget
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;
    bool performCommand (int commandID);

    //==============================================================================
    // Mouse, menu, gutter, brackets and search hits

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    virtual void addPopupMenuItems (juce::PopupMenu& menu, const juce::MouseEvent*);
    virtual void performPopupMenuAction (int menuItemID);

    void ToggleBreakpointAtCaretLine();

    bool FindMatchingBracket (CKorvaleCodeDocument::Position position, CKorvaleCodeDocument::Position& result);
    static bool FindMatchingCharForwards (const juce::OwnedArray<CKorvaleCodeEditorLine>& lines,
                                          const juce::String& matchText, const juce::String& nestText,
                                          CKorvaleCodeDocument::Position start, CKorvaleCodeDocument::Position& result);
    static bool FindMatchingCharBackwards (const juce::OwnedArray<CKorvaleCodeEditorLine>& lines,
                                           const juce::String& matchText, const juce::String& nestText,
                                           CKorvaleCodeDocument::Position start,
                                           CKorvaleCodeDocument::Position& result);

    void IncrementSearchResultSelection (bool forwards, bool grabFocus, bool restartAtCaretLine);
    void SelectSearchResult (int line, int startIndex, int endIndex, bool grabFocus);

    /** True for lines where the debugger cannot stop (case labels and what directly follows them). */
    bool ShouldProhibitBreakpointsAtLine (int line, const juce::OwnedArray<CKorvaleCodeEditorLine>* lines) const;

    //==============================================================================
    // Tooltips, drops and the debugger position

    juce::String getTooltip() override;
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    /** Rebuilds the whole-document token lines and parses them, with the given parser or into
        the editor's own parse results (which keep what the debugger taught the last ones).
        Any thread: the text is copied under the document's edit lock and the results are
        swapped in under the token lock, so the message thread never waits for the parse. */
    void ParseClassesAndFunctions (CClassParser* parser, CCodeEditorDebugLink* debugLink);

    /** A copy of the editor's own parse results, and their replacement; any thread. */
    CClassParser GetParseResults() const;
    void SetParseResults (const CClassParser& results);

    void UpdateDebugInfo (const TLocation& location, const juce::String& text, int line);

    //==============================================================================
    void timerCallback() override;
    virtual void editorViewportPositionChanged() {}

    /** Begins a named undo transaction and restarts the 600 ms grouping timer. */
    void newTransaction();

    CKorvaleCodeDocument& getDocument() noexcept { return document; }
    const CKorvaleCodeDocument::Position& getCaretPos() const noexcept { return caretPos; }
    const CKorvaleCodeDocument::Position& getSelectionStart() const noexcept { return selectionStart; }
    const CKorvaleCodeDocument::Position& getSelectionEnd() const noexcept { return selectionEnd; }
    int getFirstLineOnScreen() const noexcept { return firstLineOnScreen; }
    int getNumLinesOnScreen() const noexcept { return linesOnScreen; }
    int getNumColumnsOnScreen() const noexcept { return columnsOnScreen; }
    int getLineHeight() const noexcept { return lineHeight; }
    float getCharWidth() const noexcept { return charWidth; }
    double getXOffset() const noexcept { return xOffset; }
    int getPopupMenuLine() const noexcept { return popupMenuLine; }
    bool IsInactivityTimerPending() const noexcept { return inactivityTimerPending; }

    /** Starts the 1000 ms inactivity countdown again, as an edit does. */
    void RestartInactivityTimer();
    juce::CriticalSection& getTokenLock() noexcept { return tokenLock; }
    juce::OwnedArray<CKorvaleCodeEditorLine>& getParseLines() noexcept { return parseLines; }
    const juce::OwnedArray<CKorvaleCodeEditorLine>& getDisplayLines() const noexcept { return lines; }
    const TJavaColourScheme& getColourScheme() const noexcept { return colourScheme; }

    /** The editor's own parse results; read or change them only while holding the token lock. */
    CClassParser& getClassParser() noexcept { return classParser; }
    juce::Component* getGutterComponent() const noexcept;
    juce::ScrollBar& getVerticalScrollBar() noexcept { return verticalScrollBar; }
    juce::ScrollBar& getHorizontalScrollBar() noexcept { return horizontalScrollBar; }

    /** The colour of a token type, or the default text colour when the scheme has none. */
    juce::Colour getColourForTokenType (int tokenType) const;

    /** findColour, falling back to black for ids neither the component nor its look-and-feel sets. */
    juce::Colour FindEditorColour (int colourID) const;

private:
    class Pimpl;
    class GutterComponent;

    enum DragType
    {
        notDragging = 0,
        draggingSelectionStart = 1,
        draggingSelectionEnd = 2
    };

    void scrollToLineInternal (int line);
    void scrollToColumnInternal (double column);
    void updateScrollBars();
    void deselectAll();
    void setSelection (const CKorvaleCodeDocument::Position& start, const CKorvaleCodeDocument::Position& end);
    void selectRegion (const CKorvaleCodeDocument::Position& start, const CKorvaleCodeDocument::Position& end);
    bool isHighlightActive() const noexcept { return selectionStart != selectionEnd; }
    void cut();
    void clearCachedIterators (int firstLineToBeInvalid);
    void rebuildLineTokensAsync();
    void handleUpdateNowIfNeeded();

    /** An iterator at a line's start, read on from the nearest restart point before it. */
    CKorvaleCodeDocument::Iterator IteratorAtLineStart (int line) const;

    /** The laid-out text of a row's first tokens, made anew only when the row's tokens, their
        number or the text style changed since the last time; null when there is no text. */
    const juce::TextLayout* GetRowLayout (CKorvaleCodeEditorLine& line, int numTokens, float width);

    /** Draws a row's laid-out text at an area as the layout itself would, leaving out the glyphs
        whose pixels lie wholly outside the clip (a repaint reaches a pixel into the rows beside it). */
    void DrawRowText (juce::Graphics& g, const juce::TextLayout& layout, juce::Rectangle<float> area);

    /** The pixels a glyph of the editor's font covers, relative to the point it is drawn at; empty
        for a glyph that paints nothing. */
    juce::Rectangle<int> GlyphInkBounds (int glyphCode);

    /** Repaints the text area of a range of rows. */
    void RepaintRows (int firstRow, int lastRow);

    /** The x of column 0 of the text, after horizontal scrolling. */
    double TextOriginX() const noexcept;

    void insertTabAtCaret();
    bool IsSelectionEditable() const;
    bool IsCommandEnabled (juce::CommandID commandID) const;

    /** The translated name of one of the standard editing commands. */
    static juce::String GetEditingCommandName (juce::CommandID commandID);

    CKorvaleCodeDocument::Position DocumentStart() const;
    CKorvaleCodeDocument::Position DocumentEnd() const;

    /** Moves the end of the selection that follows the caret (dragType) to the caret. */
    void ExtendSelectionToCaret();

    /** The key table's caret moves: each starts a new undo transaction first. */
    bool MoveCaretByKey (const CKorvaleCodeDocument::Position& target, bool selecting);
    bool MoveCaretSideways (bool forwards, bool wholeWords, bool selecting);
    bool MovePage (int direction, bool selecting);
    bool ScrollViewByLine (int direction);

    bool DeleteBesideCaret (bool forwards, bool wholeWords);

    /** Where Backspace deletes back to when nothing is selected. */
    CKorvaleCodeDocument::Position BackspaceTarget() const;

    /** Leading white space for a number of columns, in the current tab style. */
    juce::String IndentationText (int columns) const;

    bool StepThroughHistory (bool backwards);
    void RestartInactivityCountdown();
    void SetEditedLineRange (int first, int last);
    void FinishKeyPress (const juce::KeyPress& key, bool handledAsCommand);
    juce::String GetTooltipInternal();
    juce::String GetDebuggerValueTooltip (const TFullVariableInfo& info,
                                          const juce::Array<TParsedClassInfo>& classChain,
                                          const juce::StringArray& nameChain);
    bool FillThisFieldCache (CJavaVariable*& thisVariable);

    bool inactivityTimerPending = false;
    CKorvaleCodeDocument& document;
    CCodeEditorGlobals* globals = nullptr;
    juce::ListenerList<Listener> listeners;
    juce::Font font;
    int firstLineOnScreen = 0;
    float charWidth = 0;
    int lineHeight = 0;
    int linesOnScreen = 0;
    int columnsOnScreen = 0;
    int scrollbarThickness = 16;
    int columnToTryToMaintain = -1;
    bool useSpacesForTabs = true;
    bool shouldFollowDocumentChanges = false;
    double xOffset = 0;
    CKorvaleCodeDocument::Position caretPos, selectionStart, selectionEnd;
    int popupMenuLine = -1;
    std::unique_ptr<juce::CaretComponent> caret;
    juce::ScrollBar verticalScrollBar{ true }, horizontalScrollBar{ false };
    std::unique_ptr<Pimpl> pimpl;
    std::unique_ptr<GutterComponent> gutter;
    mutable juce::CriticalSection tokenLock;
    int dragType = notDragging;
    CJavaCodeTokenizer* codeTokeniser = nullptr;
    TJavaColourScheme colourScheme;
    juce::OwnedArray<CKorvaleCodeEditorLine> lines;
    juce::Array<CKorvaleCodeDocument::Iterator> cachedIterators;

    /** Counts the changes of the font and of the default text colour, which outdate every
        row's laid-out text. */
    int textStyleGeneration = 0;
    juce::Colour paintedTextColour;
    std::unordered_map<int, juce::Rectangle<int>> glyphInkBounds;
    int glyphInkStyleGeneration = -1;

    /** What the display rows were last tokenized for, and the edits since. Rows above the first
        edited line keep their tokens unless a token of theirs runs on into the edit. After a single edit that kept
        the number of lines, the rows below it keep theirs once reading meets a row at the place
        it was read from before: the text from there on is as it was. */
    struct TDisplayRowsState
    {
        int firstLine = -1, tabWidth = -1, numLines = -1;
        const CJavaCodeTokenizer* tokenizer = nullptr;
        int firstEditedLine = 0, lastEditedLine = 0, numEdits = 0;
    };

    TDisplayRowsState displayRowsState;
    juce::OwnedArray<CKorvaleCodeEditorLine> parseLines;
    CClassParser classParser;
    /** Where the pointer was last seen over the editor, and where it was at the last key press:
        tooltips come back once it moves from there. Taken from mouse events, so that a key press
        asks the display server nothing. */
    juce::Point<int> lastMousePosition, mousePositionAtLastKeyPress;
    juce::OwnedArray<CJavaVariable> thisFieldCache;
    TMemberVariables pausedLocals;
    TLocation pausedLocation;
    juce::String pausedLocationText;
    int pausedLine = -1;
    TCallStack pausedCallStack;
    int selectedFrame = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CKorvaleCodeEditorComponent)
};
