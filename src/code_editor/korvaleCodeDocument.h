#pragma once

#include <juce_data_structures/juce_data_structures.h>

class ValueTreeWriter;

/**
    One line of a code document: its text with the line break, where it starts, and the
    attributes the designer keeps per line (generated code is read-only, breakpoints, the
    debugger's execution mark, a line key tree and the hits of the current search text).
*/
class CKorvaleCodeDocumentLine
{
public:
    CKorvaleCodeDocumentLine() = default;
    CKorvaleCodeDocumentLine (const juce::String& lineText, int start);

    /** Recounts length and lengthWithoutLineBreak from text. */
    void UpdateLength();

    bool EndsWithLineBreak() const noexcept { return length != lengthWithoutLineBreak; }

    /** Recomputes both hit lists for a search text (case-insensitive, no overlaps). */
    void SetSearchText (const juce::String& searchFor, int spacesPerTab);

    juce::String text;
    int startPosition = 0;
    int length = 0;
    int lengthWithoutLineBreak = 0;
    bool readOnly = false;
    bool hasBreakpoint = false;
    bool isExecutionLine = false;
    std::unique_ptr<juce::ValueTree> properties;
    juce::Array<juce::Range<int>> searchHitRanges;
    juce::Array<juce::Range<int>> searchHitColumns;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CKorvaleCodeDocumentLine)
};

/**
    The text of one Java source file as lines, with positions that move with edits, a
    character iterator for the tokenizer, undoable edits and listener notifications, plus
    the per-line attributes and the whole-line operations the code generators use.
*/
class CKorvaleCodeDocument
{
public:
    CKorvaleCodeDocument();
    ~CKorvaleCodeDocument();

    //==============================================================================
    /** A place in the document: line, index in line and character position. A maintained
        position moves with every edit. Positions are clamped into the document: before the
        start is line 0 index 0, past the end is the end of the last line's text, and an index
        never lies inside a line break. */
    class Position
    {
    public:
        Position() noexcept = default;
        Position (const CKorvaleCodeDocument& document, int line, int indexInLine) noexcept;
        Position (const CKorvaleCodeDocument& document, int characterPosition) noexcept;
        Position (const Position&) noexcept;
        ~Position();

        Position& operator= (const Position&);
        bool operator== (const Position&) const noexcept;
        bool operator!= (const Position& other) const noexcept { return ! operator== (other); }

        void setPosition (int characterPosition);
        void setLineAndIndex (int line, int indexInLine);
        void setPositionMaintained (bool isMaintained);

        int getPosition() const noexcept { return characterPos; }
        int getLineNumber() const noexcept { return line; }
        int getIndexInLine() const noexcept { return indexInLine; }
        CKorvaleCodeDocument* getOwner() const noexcept { return owner; }

        /** Moves by characters; one step forwards passes a carriage return and line feed together. */
        void moveBy (int characterDelta);

        Position movedBy (int characterDelta) const
        {
            auto moved = *this;
            moved.moveBy (characterDelta);
            return moved;
        }

        Position movedByLines (int deltaLines) const { return { *owner, line + deltaLines, indexInLine }; }

        /** The character at the position, 0 past the end. */
        juce::juce_wchar getCharacter() const;
        juce::String getLineText() const;

    private:
        friend class CKorvaleCodeDocument;

        CKorvaleCodeDocument* owner = nullptr;
        int characterPos = 0, line = 0, indexInLine = 0;
        bool positionMaintained = false;
    };

    //==============================================================================
    /** Walks the document's characters; the tokenizer reads documents only through it. The
        line number moves on as soon as a line's last character has been read. */
    class Iterator
    {
    public:
        Iterator() noexcept = default;
        explicit Iterator (const CKorvaleCodeDocument& document) noexcept;
        explicit Iterator (const Position& position) noexcept;
        Iterator (const Iterator&) = default;
        Iterator& operator= (const Iterator&) = default;

        /** Returns the next character and moves past it; 0 at the end. */
        juce::juce_wchar nextChar() noexcept;
        juce::juce_wchar peekNextChar() const noexcept;
        void skip() noexcept;
        void skipWhitespace() noexcept;
        void skipToEndOfLine() noexcept;
        bool isEOF() const noexcept;

        int getPosition() const noexcept { return position; }
        int getLine() const noexcept { return line; }

    private:
        void EnterLine (int lineIndex) noexcept;

        const CKorvaleCodeDocument* document = nullptr;

        // Points into the current line's text (an empty text past the last line). Like every
        // iterator it is valid only until the document changes that line.
        juce::String::CharPointerType cursor{ juce::String().getCharPointer() };
        int line = 0, position = 0;
    };

    //==============================================================================
    /** Told of every edit, after the lines and positions are consistent again. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void codeDocumentTextInserted (const juce::String& newText, int insertIndex) = 0;
        virtual void codeDocumentTextDeleted (int startIndex, int endIndex) = 0;

        /** Told once at the end of a bulk edit in place of its edits: the text from startIndex
            to endIndex, as it now stands, holds every change. */
        virtual void codeDocumentTextChanged (int startIndex, int endIndex) = 0;
    };

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** While one lives, edits tell the listeners nothing; when the outermost ends, they are
        told once of everything from the first changed character to the end of the text. Many
        lines written one after another cost the listeners one reaction instead of one each. */
    class ScopedBulkEdit
    {
    public:
        explicit ScopedBulkEdit (CKorvaleCodeDocument& documentToEdit);
        ~ScopedBulkEdit();

    private:
        CKorvaleCodeDocument& document;

        JUCE_DECLARE_NON_COPYABLE (ScopedBulkEdit)
    };

    //==============================================================================
    int getNumLines() const noexcept { return lines.size(); }
    int getNumCharacters() const noexcept;

    /** The line object at an index; null outside the document. */
    CKorvaleCodeDocumentLine* getLineObject (int lineIndex) const noexcept { return lines[lineIndex]; }

    /** A line's text with its line break; empty outside the document. */
    juce::String getLine (int lineIndex) const noexcept;

    juce::String getAllContent() const;
    juce::String getTextBetween (const Position& start, const Position& end) const;
    int getMaximumLineLength() noexcept;

    /** Drops empty last lines that follow no line break and adds one after a trailing break. */
    void checkLastLineStatus();

    //==============================================================================
    /** Inserts text before a character; returns the index of the line that held the
        position before the edit, or -1 when the text is empty. A direct insertion gives
        the receiving line readOnly and a copy of the tree, lines split off it keep its
        read-only flag and tree, and the breakpoint stays on the upper part. */
    int insert (const juce::String& text, int insertIndex, bool undoable, bool readOnly, juce::ValueTree* properties);

    /** Removes the characters from startIndex up to endIndex. In whole-line mode the line
        record after the removed range survives in its place. */
    void remove (int startIndex, int endIndex, bool undoable, bool wholeLines);

    Position findWordBreakAfter (const Position& position) const;
    Position findWordBreakBefore (const Position& position) const;

    /** Sets start and end around the letters, digits and underscores at a position. */
    void findTokenContaining (const Position& position, Position& start, Position& end) const;

    //==============================================================================
    // Whole-line operations of the code generators; none of them enters an undo history.

    int AddLine (const juce::String& text, int lineIndex, bool readOnly, juce::ValueTree* properties,
                 bool appendNewLine);

    /** As AddLine with a line break appended, but the new line takes the key tree itself rather
        than a copy of it; an invalid tree gives it none. */
    int AddGeneratedLine (const juce::String& text, int lineIndex, bool readOnly, juce::ValueTree properties);
    int GetLineNumberStartingWithText (const juce::String& text) const;
    int GetLineNumberContainingValue (const juce::Identifier& name, const juce::var& value) const;
    void ReplaceLine (int lineIndex, const juce::String& text, bool);
    void RemoveLine (int lineIndex, bool);
    void RemoveLines (int firstLine, int lastLine, bool);

    /** Moves every line of source but its last (the empty one after its final line break) in
        front of line lineIndex, leaving what adding them there one after another with AddLine
        would leave, in one edit: the first takes the breakpoint of the line it goes before, and
        that line keeps its text, flag and key but no breakpoint or execution mark. */
    void InsertLinesFrom (CKorvaleCodeDocument& source, int lineIndex);

    /** Appends a "line info" child per read-only, breakpoint or keyed line. */
    void FillLinePropertiesTree (juce::ValueTree& tree) const;

    /** Writes a tree of the type with the children FillLinePropertiesTree would append, in the
        framework's binary form, straight from the lines: no line gets a parent for it. */
    void WriteLinePropertiesTree (ValueTreeWriter& writer, const juce::Identifier& type) const;

    /** Writes the whole text as the text property name, from the lines as they are. */
    void WriteAllContent (ValueTreeWriter& writer, const juce::Identifier& name) const;

    //==============================================================================
    /** The undo manager edits use: the external one when set, else the document's own. */
    juce::UndoManager& getUndoManager() noexcept;
    void setExternalUndoManager (juce::UndoManager* manager) noexcept { externalUndoManager = manager; }
    juce::UndoManager* getExternalUndoManager() const noexcept { return externalUndoManager; }
    void clearUndoHistory();

    void setSavePoint() noexcept { indexOfSavedState = currentActionIndex; }
    bool hasChangedSinceSavePoint() const noexcept { return currentActionIndex != indexOfSavedState; }

    /** True when undoable edits were made since the save point; a document never saved
        counts from its empty start. */
    bool HasUnsavedEdits() const noexcept
    {
        return indexOfSavedState < 0 ? currentActionIndex != 0 : currentActionIndex != indexOfSavedState;
    }

    const juce::String& getNewLineCharacters() const noexcept { return newLineCharacters; }

    const juce::String& getSearchText() const noexcept { return searchText; }
    void setSearchText (const juce::String& text) { searchText = text; }

    /** Recomputes the search hits of lines first..last (clamped) with the current search text. */
    void UpdateSearchHits (int firstLine, int lastLine);

    int getSpacesPerTab() const noexcept { return spacesPerTab; }
    void setSpacesPerTab (int numSpaces) noexcept { spacesPerTab = numSpaces; }

    /** Held by every change of the lines; a reader on another thread (the background parse)
        holds it while it reads. Listeners are told after it is released. */
    juce::CriticalSection& getEditLock() noexcept { return editLock; }

    /** Makes this document hold another's lines (texts and read-only flags), without its other
        attributes or its undo history. The other's lines are taken under its edit lock, so a
        thread that is not the other's editor may take the copy. */
    void CopyTextFrom (CKorvaleCodeDocument& other);

    /** The lines touched by the last typed edit, -1 each when none. */
    int firstChangedLine = -1, lastChangedLine = -1;

private:
    friend class CKorvaleCodeDocumentInsertAction;
    friend class CKorvaleCodeDocumentDeleteAction;

    void RecomputeStartPositions (int fromLine);

    /** The line AddLine's text goes in front of when it lands at a line start, else -1. */
    int LineStartingAtAddLineIndex (int lineIndex) const noexcept;

    /** Puts a line whose text ends with its only line break, length characters long, in front
        of an existing line: what inserting that text at the line's start does, without cutting
        the text into lines and making the following line again. */
    int InsertWholeLine (int lineIndex, const juce::String& text, int length, bool readOnly,
                         std::unique_ptr<juce::ValueTree> properties);

    /** Tells the listeners of an edit starting at firstChanged, or keeps it for the end of a bulk edit. */
    template <typename Callback> void Notify (int firstChanged, Callback&& callback);

    /** Gives every maintained position the character position newPosition returns for it. */
    template <typename Remap> void MoveMaintainedPositions (Remap newPosition);

    juce::CriticalSection editLock;
    juce::OwnedArray<CKorvaleCodeDocumentLine> lines;
    juce::Array<Position*> positionsToMaintain;
    juce::UndoManager undoManager;
    juce::UndoManager* externalUndoManager = nullptr;
    int currentActionIndex = 0;
    int indexOfSavedState = -1;
    int maximumLineLength = -1;
    juce::ListenerList<Listener> listeners;
    int bulkEditDepth = 0;
    int bulkFirstChange = std::numeric_limits<int>::max();
    juce::String newLineCharacters{ "\r\n" };
    juce::String searchText;
    int spacesPerTab = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CKorvaleCodeDocument)
};
