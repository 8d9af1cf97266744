// Caret, selection, keys, write protection, commands and clipboard of the code editor.
#include "korvaleCodeEditorComponent.h"
#include "korvaleCodeDocumentActions.h"

namespace
{
const int allModifiers = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier |
                         juce::ModifierKeys::altModifier | juce::ModifierKeys::commandModifier;

int RawModifiers (const juce::KeyPress& key)
{
    return key.getModifiers().getRawFlags() & allModifiers;
}

bool IsNavigationKey (int keyCode)
{
    return keyCode == juce::KeyPress::upKey || keyCode == juce::KeyPress::downKey ||
           keyCode == juce::KeyPress::leftKey || keyCode == juce::KeyPress::rightKey ||
           keyCode == juce::KeyPress::homeKey || keyCode == juce::KeyPress::endKey ||
           keyCode == juce::KeyPress::pageUpKey || keyCode == juce::KeyPress::pageDownKey ||
           keyCode == juce::KeyPress::insertKey;
}

bool IsLetterKey (int keyCode)
{
    return (keyCode >= 'a' && keyCode <= 'z') || (keyCode >= 'A' && keyCode <= 'Z');
}

/** The number of white-space characters at the start of a text, line breaks included. */
int CountLeadingWhitespace (const juce::String& text)
{
    int count = 0;

    for (auto t = text.getCharPointer(); !t.isEmpty() && t.isWhitespace(); ++t)
        ++count;

    return count;
}

/** Index of the first non-white-space character; 0 when the line has none. */
int FindFirstNonWhitespaceChar (const juce::String& line)
{
    int i = 0;

    for (auto t = line.getCharPointer(); !t.isEmpty(); ++t, ++i)
        if (!t.isWhitespace())
            return i;

    return 0;
}

bool IsBefore (const CKorvaleCodeDocument::Position& a, const CKorvaleCodeDocument::Position& b)
{
    return a.getLineNumber() < b.getLineNumber() ||
           (a.getLineNumber() == b.getLineNumber() && a.getIndexInLine() < b.getIndexInLine());
}
} // namespace

//==============================================================================
bool CKorvaleCodeEditorComponent::keyPressed (const juce::KeyPress& key)
{
    mousePositionAtLastKeyPress = getMouseXYRelative();

    if (globals != nullptr)
        globals->tooltipsArmed = false;

    setTooltip ({});

    if (globals != nullptr)
        globals->HideTooltip();

    popupMenuLine = -1;

    auto mods = key.getModifiers();
    auto keyCode = key.getKeyCode();

    if (mods.isCtrlDown() || mods.isCommandDown())
    {
        RestartInactivityTimer();
    }
    else if (IsNavigationKey (keyCode) || (mods.isAltDown() && IsLetterKey (keyCode)))
    {
        // Moving about postpones a due notification but never creates one.
        stopTimer();

        if (inactivityTimerPending)
            startTimer (1000);
    }
    else
    {
        RestartInactivityTimer();
    }

    if (globals != nullptr && globals->IsAutoCompleteWindowVisible() &&
        (keyCode == juce::KeyPress::upKey || keyCode == juce::KeyPress::downKey ||
         keyCode == juce::KeyPress::escapeKey || keyCode == juce::KeyPress::returnKey))
    {
        listeners.call ([&] (Listener& l) { l.HandleAutoCompleteKeyPress (key, this); });
        return true;
    }

    if (juce::TextEditorKeyMapper<CKorvaleCodeEditorComponent>::invokeKeyFunction (*this, key))
    {
        FinishKeyPress (key, true);
        return true;
    }

    if (globals != nullptr && globals->ProcessKeyPressCommand (key))
    {
        listeners.call ([] (Listener& l) { l.ShouldCloseAutoCompleteWindow(); });
        return true;
    }

    auto raw = RawModifiers (key);
    auto commandAlone = raw == juce::ModifierKeys::commandModifier;
    auto tabWidth = document.getSpacesPerTab();

    if ((keyCode == juce::KeyPress::tabKey && raw == 0) || key.getTextCharacter() == '\t')
    {
        handleTabKey();
    }
    else if (keyCode == juce::KeyPress::escapeKey && raw == 0)
    {
        handleEscapeKey();
    }
    else if (keyCode == juce::KeyPress::returnKey && raw == 0)
    {
        handleReturnKey();
    }
    else if (commandAlone && keyCode == '[')
    {
        indentSelectedLines (-tabWidth);
    }
    else if (commandAlone && keyCode == ']')
    {
        indentSelectedLines (tabWidth);
    }
    else if (keyCode == '}' && mods.isCtrlDown() && !mods.isAltDown())
    {
        // The brace needs Shift on most layouts, so Shift is allowed with it.
        CKorvaleCodeDocument::Position match;

        if (FindMatchingBracket (caretPos, match))
        {
            moveCaretTo (match, false);
        }
        else
        {
            auto c = caretPos.getCharacter();

            if (c != '(' && c != ')' && c != '{' && c != '}' && caretPos.getIndexInLine() > 0 &&
                FindMatchingBracket (caretPos.movedBy (-1), match))
                moveCaretTo (match, false);
        }
    }
    else
    {
        auto character = key.getTextCharacter();

        if (character < 0x20)
        {
            listeners.call ([] (Listener& l) { l.ShouldCloseAutoCompleteWindow(); });
            return false;
        }

        insertTextAtCaret (juce::String::charToString (character));
        listeners.call ([&] (Listener& l) { l.OnCharacterTyped (this, (wchar_t)character); });
        FinishKeyPress (key, false);
        return true;
    }

    FinishKeyPress (key, true);
    return true;
}

void CKorvaleCodeEditorComponent::FinishKeyPress (const juce::KeyPress& key, bool handledAsCommand)
{
    if (key.getKeyCode() == juce::KeyPress::backspaceKey && globals != nullptr &&
        globals->IsAutoCompleteWindowVisible())
        listeners.call ([&] (Listener& l) { l.HandleAutoCompleteKeyPress (key, this); });
    else if (handledAsCommand)
        listeners.call ([] (Listener& l) { l.ShouldCloseAutoCompleteWindow(); });

    auto first = document.firstChangedLine, last = document.lastChangedLine;

    if (first >= 0 && first <= last)
    {
        if (document.getSearchText().isNotEmpty())
            document.UpdateSearchHits (first, last);

        SetEditedLineRange (-1, -1);
    }

    handleUpdateNowIfNeeded();
}

void CKorvaleCodeEditorComponent::SetEditedLineRange (int first, int last)
{
    document.firstChangedLine = first;
    document.lastChangedLine = last;
}

//==============================================================================
bool CKorvaleCodeEditorComponent::RemoveReadOnlyCodeFromSelection (CKorvaleCodeDocument::Position& start,
                                                                   CKorvaleCodeDocument::Position& end) const
{
    auto numLines = document.getNumLines();
    auto startLine = start.getLineNumber(), endLine = end.getLineNumber();

    if (startLine < 0 || endLine < 0 || startLine >= numLines || startLine > endLine || endLine >= numLines)
        return false;

    auto isReadOnly = [this] (int line)
    {
        auto* l = document.getLineObject (line);
        return l != nullptr && l->readOnly;
    };

    if (isReadOnly (startLine))
    {
        auto line = startLine;

        while (isReadOnly (line))
        {
            if (line == endLine)
                return false;

            ++line;
        }

        start.setLineAndIndex (line, 0);
        startLine = line;
    }

    for (int line = startLine + 1; line <= endLine; ++line)
    {
        if (isReadOnly (line))
        {
            auto* previous = document.getLineObject (line - 1);
            end.setLineAndIndex (line - 1, previous != nullptr ? previous->lengthWithoutLineBreak : 0);
            break;
        }
    }

    return true;
}

bool CKorvaleCodeEditorComponent::PrepForEditAtCurrentPosition()
{
    auto numLines = document.getNumLines();
    auto startLine = selectionStart.getLineNumber(), endLine = selectionEnd.getLineNumber();

    if (startLine < 0 || startLine > endLine || startLine >= numLines || endLine >= numLines)
        return true;

    auto* caretLine = document.getLineObject (caretPos.getLineNumber());
    bool anyReadOnly = caretLine != nullptr && caretLine->readOnly;

    for (int line = startLine; line <= endLine && !anyReadOnly; ++line)
        if (auto* l = document.getLineObject (line))
            anyReadOnly = l->readOnly;

    if (!anyReadOnly)
        return true;

    CKorvaleCodeDocument::Position start (selectionStart), end (selectionEnd);

    if (!RemoveReadOnlyCodeFromSelection (start, end))
        return false;

    setSelection (start, end);

    if (IsBefore (caretPos, start))
        caretPos = start;
    else if (IsBefore (end, caretPos))
        caretPos = end;

    return true;
}

bool CKorvaleCodeEditorComponent::IsSelectionEditable() const
{
    auto numLines = document.getNumLines();
    auto startLine = selectionStart.getLineNumber(), endLine = selectionEnd.getLineNumber();

    if (startLine < 0 || startLine > endLine || startLine >= numLines || endLine >= numLines)
        return true;

    bool anyReadOnly = false;

    for (int line = startLine; line <= endLine && !anyReadOnly; ++line)
        if (auto* l = document.getLineObject (line))
            anyReadOnly = l->readOnly;

    if (!anyReadOnly)
        return true;

    CKorvaleCodeDocument::Position start (selectionStart), end (selectionEnd);
    return RemoveReadOnlyCodeFromSelection (start, end);
}

//==============================================================================
void CKorvaleCodeEditorComponent::insertTextAtCaret (const juce::String& text)
{
    insertText (text);
}

void CKorvaleCodeEditorComponent::insertText (const juce::String& text)
{
    const juce::ScopedLock tokenScope (tokenLock);

    if (!PrepForEditAtCurrentPosition())
        return;

    auto lastLine = selectionEnd.getLineNumber();

    if (selectionEnd.getIndexInLine() == 0 && lastLine > selectionStart.getLineNumber())
        --lastLine;

    SetEditedLineRange (selectionStart.getLineNumber(), lastLine + text.retainCharacters ("\n").length());

    if (selectionStart.getPosition() < selectionEnd.getPosition())
        document.getUndoManager().perform (
            new CKorvaleCodeDocumentDeleteAction (document, selectionStart.getPosition(), selectionEnd.getPosition()));

    if (text.isNotEmpty())
        document.insert (text, caretPos.getPosition(), true, false, nullptr);

    scrollToKeepCaretOnScreen();

    if (globals == nullptr || !globals->openingProject)
        RestartInactivityTimer();
}

void CKorvaleCodeEditorComponent::cut()
{
    insertText ({});
}

//==============================================================================
void CKorvaleCodeEditorComponent::setSelection (const CKorvaleCodeDocument::Position& start,
                                                const CKorvaleCodeDocument::Position& end)
{
    selectionStart = start;
    selectionEnd = end;
}

void CKorvaleCodeEditorComponent::deselectAll()
{
    if (isHighlightActive())
        rebuildLineTokensAsync();

    setSelection (caretPos, caretPos);
    dragType = notDragging;
}

void CKorvaleCodeEditorComponent::selectRegion (const CKorvaleCodeDocument::Position& start,
                                                const CKorvaleCodeDocument::Position& end)
{
    moveCaretTo (start, false);
    moveCaretTo (end, true);
}

void CKorvaleCodeEditorComponent::moveCaretTo (const CKorvaleCodeDocument::Position& newPosition, bool selecting)
{
    auto oldLine = caretPos.getLineNumber();
    caretPos = newPosition;
    columnToTryToMaintain = -1;

    if (selecting)
    {
        if (dragType == notDragging)
        {
            auto caret = caretPos.getPosition();
            dragType = std::abs (caret - selectionStart.getPosition()) < std::abs (caret - selectionEnd.getPosition())
                           ? draggingSelectionStart
                           : draggingSelectionEnd;
        }

        if (dragType == draggingSelectionStart)
        {
            if (selectionEnd.getPosition() < caretPos.getPosition())
            {
                setSelection (CKorvaleCodeDocument::Position (selectionEnd), CKorvaleCodeDocument::Position (caretPos));
                dragType = draggingSelectionEnd;
            }
            else
            {
                setSelection (CKorvaleCodeDocument::Position (caretPos), CKorvaleCodeDocument::Position (selectionEnd));
            }
        }
        else
        {
            if (caretPos.getPosition() < selectionStart.getPosition())
            {
                setSelection (CKorvaleCodeDocument::Position (caretPos),
                              CKorvaleCodeDocument::Position (selectionStart));
                dragType = draggingSelectionStart;
            }
            else
            {
                setSelection (CKorvaleCodeDocument::Position (selectionStart),
                              CKorvaleCodeDocument::Position (caretPos));
            }
        }

        rebuildLineTokensAsync();
    }
    else
    {
        deselectAll();
    }

    updateCaretPosition();
    scrollToKeepCaretOnScreen();
    updateScrollBars();

    // The caret's row is shaded.
    if (caretPos.getLineNumber() != oldLine)
        repaint();
}

void CKorvaleCodeEditorComponent::moveLineDelta (int delta, bool selecting)
{
    CKorvaleCodeDocument::Position position (caretPos);
    auto newLine = position.getLineNumber() + delta;

    if (columnToTryToMaintain < 0)
        columnToTryToMaintain = indexToColumn (position.getLineNumber(), position.getIndexInLine());

    position.setLineAndIndex (newLine, columnToIndex (newLine, columnToTryToMaintain));

    auto columnToKeep = columnToTryToMaintain;
    moveCaretTo (position, selecting);
    columnToTryToMaintain = columnToKeep;
    repaint();
}

bool CKorvaleCodeEditorComponent::moveCaretToStartOfLine (bool selecting)
{
    newTransaction();

    // The count runs through the line break on a line of blanks.
    auto n = CountLeadingWhitespace (caretPos.getLineText());
    auto i = caretPos.getIndexInLine();
    auto target = (i > n || i == 0) ? n : 0;

    moveCaretTo (CKorvaleCodeDocument::Position (document, caretPos.getLineNumber(), target), selecting);
    return true;
}

bool CKorvaleCodeEditorComponent::moveCaretToTop (bool selecting)
{
    newTransaction();
    moveCaretTo (CKorvaleCodeDocument::Position (document, 0, 0), selecting);
    return true;
}

bool CKorvaleCodeEditorComponent::moveCaretToEnd (bool selecting)
{
    newTransaction();
    moveCaretTo (
        CKorvaleCodeDocument::Position (document, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()),
        selecting);
    return true;
}

bool CKorvaleCodeEditorComponent::moveCaretToEndOfLine (bool selecting)
{
    newTransaction();
    moveCaretTo (CKorvaleCodeDocument::Position (document, caretPos.getLineNumber(), std::numeric_limits<int>::max()),
                 selecting);
    return true;
}

bool CKorvaleCodeEditorComponent::moveCaretLeft (bool moveInWholeWordSteps, bool selecting)
{
    newTransaction();

    if (selecting && dragType == notDragging)
    {
        selectRegion (CKorvaleCodeDocument::Position (selectionEnd), CKorvaleCodeDocument::Position (selectionStart));
        dragType = draggingSelectionStart;
    }

    if (isHighlightActive() && !(selecting || moveInWholeWordSteps))
    {
        moveCaretTo (CKorvaleCodeDocument::Position (selectionStart), false);
        return true;
    }

    if (moveInWholeWordSteps)
        moveCaretTo (document.findWordBreakBefore (caretPos), selecting);
    else
        moveCaretTo (caretPos.movedBy (-1), selecting);

    return true;
}

bool CKorvaleCodeEditorComponent::moveCaretRight (bool moveInWholeWordSteps, bool selecting)
{
    newTransaction();

    if (selecting && dragType == notDragging)
    {
        selectRegion (CKorvaleCodeDocument::Position (selectionStart), CKorvaleCodeDocument::Position (selectionEnd));
        dragType = draggingSelectionEnd;
    }

    if (isHighlightActive() && !(selecting || moveInWholeWordSteps))
    {
        moveCaretTo (CKorvaleCodeDocument::Position (selectionEnd), false);
        return true;
    }

    if (moveInWholeWordSteps)
        moveCaretTo (document.findWordBreakAfter (caretPos), selecting);
    else
        moveCaretTo (caretPos.movedBy (1), selecting);

    return true;
}

bool CKorvaleCodeEditorComponent::moveCaretUp (bool selecting)
{
    newTransaction();

    if (caretPos.getLineNumber() == 0)
        moveCaretTo (CKorvaleCodeDocument::Position (document, 0, 0), selecting);
    else
        moveLineDelta (-1, selecting);

    return true;
}

bool CKorvaleCodeEditorComponent::moveCaretDown (bool selecting)
{
    newTransaction();

    if (caretPos.getLineNumber() == document.getNumLines() - 1)
        moveCaretTo (
            CKorvaleCodeDocument::Position (document, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()),
            selecting);
    else
        moveLineDelta (1, selecting);

    return true;
}

bool CKorvaleCodeEditorComponent::pageUp (bool selecting)
{
    newTransaction();
    scrollToLine (firstLineOnScreen - linesOnScreen);
    moveLineDelta (-linesOnScreen, selecting);
    return true;
}

bool CKorvaleCodeEditorComponent::pageDown (bool selecting)
{
    newTransaction();
    scrollToLine (firstLineOnScreen +
                  juce::jlimit (0, linesOnScreen, 1 + document.getNumLines() - firstLineOnScreen - linesOnScreen));
    moveLineDelta (linesOnScreen, selecting);
    return true;
}

bool CKorvaleCodeEditorComponent::scrollUp()
{
    newTransaction();
    scrollToLine (firstLineOnScreen + 1);

    if (caretPos.getLineNumber() < firstLineOnScreen)
        moveLineDelta (1, false);

    return true;
}

bool CKorvaleCodeEditorComponent::scrollDown()
{
    newTransaction();
    scrollToLine (firstLineOnScreen - 1);

    if (caretPos.getLineNumber() >= firstLineOnScreen + linesOnScreen)
        moveLineDelta (-1, false);

    return true;
}

bool CKorvaleCodeEditorComponent::deleteBackwards (bool moveInWholeWordSteps)
{
    if (moveInWholeWordSteps)
    {
        cut();
        moveCaretTo (document.findWordBreakBefore (caretPos), true);
    }
    else if (selectionStart == selectionEnd && !skipBackwardsToPreviousTab())
    {
        selectionStart.moveBy (-1);
    }

    cut();
    return true;
}

bool CKorvaleCodeEditorComponent::skipBackwardsToPreviousTab()
{
    auto lineText = caretPos.getLineText().removeCharacters ("\r\n");
    auto index = caretPos.getIndexInLine();

    if (lineText.isEmpty() || lineText.length() != index)
        return false;

    auto line = caretPos.getLineNumber();
    auto column = indexToColumn (line, index);
    auto tabWidth = document.getSpacesPerTab();
    auto previousStop = tabWidth > 0 ? ((column - 1) / tabWidth) * tabWidth : 0;
    auto previousIndex = columnToIndex (line, previousStop);

    if (lineText.substring (previousIndex, index).trim().isEmpty())
    {
        selectionStart.moveBy (previousIndex - index);
        return true;
    }

    return false;
}

bool CKorvaleCodeEditorComponent::deleteForwards (bool moveInWholeWordSteps)
{
    if (moveInWholeWordSteps)
    {
        cut();
        moveCaretTo (document.findWordBreakAfter (caretPos), true);
    }
    else if (selectionStart == selectionEnd)
    {
        selectionEnd.moveBy (1);
    }
    else
    {
        newTransaction();
    }

    cut();
    return true;
}

bool CKorvaleCodeEditorComponent::selectAll()
{
    newTransaction();
    selectRegion (
        CKorvaleCodeDocument::Position (document, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()),
        CKorvaleCodeDocument::Position (document, 0, 0));
    return true;
}

//==============================================================================
void CKorvaleCodeEditorComponent::handleReturnKey()
{
    auto lineText = caretPos.getLineText();
    int run = 0;

    while (run < lineText.length() && (lineText[run] == ' ' || lineText[run] == '\t'))
        ++run;

    auto indentation = lineText.substring (0, juce::jmin (run, caretPos.getIndexInLine()));
    insertTextAtCaret (document.getNewLineCharacters() + indentation);
    repaint();
}

void CKorvaleCodeEditorComponent::handleEscapeKey()
{
    newTransaction();

    if (globals != nullptr)
        globals->CloseSearchInterface (false);
}

void CKorvaleCodeEditorComponent::handleTabKey()
{
    if (!PrepForEditAtCurrentPosition())
        return;

    insertTabAtCaret();
}

void CKorvaleCodeEditorComponent::insertTabAtCaret()
{
    if (juce::CharacterFunctions::isWhitespace (caretPos.getCharacter()) &&
        caretPos.getLineNumber() == caretPos.movedBy (1).getLineNumber())
        moveCaretTo (document.findWordBreakAfter (caretPos), false);

    if (!useSpacesForTabs)
    {
        insertTextAtCaret ("\t");
        return;
    }

    auto tabWidth = document.getSpacesPerTab();

    if (tabWidth <= 0)
        return;

    auto column = indexToColumn (caretPos.getLineNumber(), caretPos.getIndexInLine());
    insertTextAtCaret (juce::String::repeatedString (" ", tabWidth - (column % tabWidth)));
}

void CKorvaleCodeEditorComponent::indentSelectedLines (int spacesToAdd)
{
    if (!PrepForEditAtCurrentPosition())
        return;

    newTransaction();

    CKorvaleCodeDocument::Position oldStart (selectionStart), oldEnd (selectionEnd), oldCaret (caretPos);
    oldStart.setPositionMaintained (true);
    oldEnd.setPositionMaintained (true);
    oldCaret.setPositionMaintained (true);

    auto firstLine = selectionStart.getLineNumber();
    auto lastLine = selectionEnd.getLineNumber();

    if (lastLine > firstLine && selectionEnd.getIndexInLine() == 0)
        --lastLine;

    SetEditedLineRange (firstLine, lastLine);
    auto tabWidth = document.getSpacesPerTab();

    for (int line = firstLine; line <= lastLine; ++line)
    {
        auto lineText = document.getLine (line);
        auto n = FindFirstNonWhitespaceChar (lineText);

        // Lines of white space only are left alone.
        if (n == 0 && lineText.trimStart().isEmpty())
            continue;

        auto oldColumns = indexToColumn (line, n);
        auto newColumns = juce::jmax (0, oldColumns + spacesToAdd);

        if (oldColumns == newColumns)
            continue;

        auto lineStart = CKorvaleCodeDocument::Position (document, line, 0).getPosition();

        if (n > 0)
            document.getUndoManager().perform (
                new CKorvaleCodeDocumentDeleteAction (document, lineStart, lineStart + n));

        auto indentation = useSpacesForTabs
                               ? juce::String::repeatedString (" ", newColumns)
                               : juce::String::repeatedString ("\t", tabWidth > 0 ? newColumns / tabWidth : 0);
        document.insert (indentation, lineStart, true, false, nullptr);
    }

    setSelection (oldStart, oldEnd);
    caretPos = oldCaret;
    updateCaretPosition();
}

//==============================================================================
bool CKorvaleCodeEditorComponent::copyToClipboard()
{
    newTransaction();
    auto selection = document.getTextBetween (selectionStart, selectionEnd);

    if (selection.isNotEmpty())
        juce::SystemClipboard::copyTextToClipboard (selection);

    return true;
}

bool CKorvaleCodeEditorComponent::cutToClipboard()
{
    copyToClipboard();
    cut();
    newTransaction();
    RestartInactivityTimer();
    return true;
}

bool CKorvaleCodeEditorComponent::pasteFromClipboard()
{
    newTransaction();
    auto text = juce::SystemClipboard::getTextFromClipboard().removeCharacters (juce::String::charToString (0x200b));

    if (text.isNotEmpty())
    {
        insertText (text);
        RestartInactivityTimer();
    }

    newTransaction();
    return true;
}

bool CKorvaleCodeEditorComponent::undo()
{
    shouldFollowDocumentChanges = true;
    document.getUndoManager().beginNewTransaction (TRANS ("edit source"));
    document.getUndoManager().undo();
    document.UpdateSearchHits (0, document.getNumLines() - 1);
    scrollToKeepCaretOnScreen();
    shouldFollowDocumentChanges = false;
    return true;
}

bool CKorvaleCodeEditorComponent::redo()
{
    shouldFollowDocumentChanges = true;
    document.getUndoManager().redo();
    document.UpdateSearchHits (0, document.getNumLines() - 1);
    scrollToKeepCaretOnScreen();
    shouldFollowDocumentChanges = false;
    return true;
}

//==============================================================================
juce::Range<int> CKorvaleCodeEditorComponent::getHighlightedRegion() const
{
    return {selectionStart.getPosition(), juce::jmax (selectionStart.getPosition(), selectionEnd.getPosition())};
}

void CKorvaleCodeEditorComponent::setHighlightedRegion (const juce::Range<int>& range)
{
    selectRegion (CKorvaleCodeDocument::Position (document, range.getStart()),
                  CKorvaleCodeDocument::Position (document, range.getEnd()));
}

juce::String CKorvaleCodeEditorComponent::getTextInRange (const juce::Range<int>& range) const
{
    return document.getTextBetween (CKorvaleCodeDocument::Position (document, range.getStart()),
                                    CKorvaleCodeDocument::Position (document, range.getEnd()));
}

//==============================================================================
juce::ApplicationCommandTarget* CKorvaleCodeEditorComponent::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

void CKorvaleCodeEditorComponent::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.addArray ({juce::StandardApplicationCommandIDs::cut, juce::StandardApplicationCommandIDs::copy,
                        juce::StandardApplicationCommandIDs::paste, juce::StandardApplicationCommandIDs::del,
                        juce::StandardApplicationCommandIDs::selectAll, juce::StandardApplicationCommandIDs::undo,
                        juce::StandardApplicationCommandIDs::redo});
}

void CKorvaleCodeEditorComponent::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    auto command = juce::ModifierKeys::commandModifier;

    switch (commandID)
    {
        case juce::StandardApplicationCommandIDs::del:
            result.setInfo (TRANS ("Delete"), TRANS ("Deletes any selected text."), "Editing", 0);
            result.setActive (isHighlightActive() && IsSelectionEditable());
            break;

        case juce::StandardApplicationCommandIDs::cut:
            result.setInfo (TRANS ("Cut"),
                            TRANS ("Copies the currently selected text to the clipboard and deletes it."), "Editing",
                            0);
            result.defaultKeypresses.add (juce::KeyPress ('x', command, 0));
            result.setActive (isHighlightActive() && IsSelectionEditable());
            break;

        case juce::StandardApplicationCommandIDs::copy:
            result.setInfo (TRANS ("Copy"), TRANS ("Copies the currently selected text to the clipboard."), "Editing",
                            0);
            result.defaultKeypresses.add (juce::KeyPress ('c', command, 0));
            result.setActive (isHighlightActive());
            break;

        case juce::StandardApplicationCommandIDs::paste:
            result.setInfo (TRANS ("Paste"), TRANS ("Inserts text from the clipboard."), "Editing", 0);
            result.defaultKeypresses.add (juce::KeyPress ('v', command, 0));
            result.setActive (IsSelectionEditable());
            break;

        case juce::StandardApplicationCommandIDs::selectAll:
            result.setInfo (TRANS ("Select All"), TRANS ("Selects all the text in the editor."), "Editing", 0);
            result.defaultKeypresses.add (juce::KeyPress ('a', command, 0));
            result.setActive (true);
            break;

        case juce::StandardApplicationCommandIDs::undo:
            result.setInfo (TRANS ("Undo"), TRANS ("Undo"), "Editing", 0);
            result.defaultKeypresses.add (juce::KeyPress ('z', command, 0));
            result.setActive (document.getUndoManager().canUndo());
            break;

        case juce::StandardApplicationCommandIDs::redo:
            result.setInfo (TRANS ("Redo"), TRANS ("Redo"), "Editing", 0);
            result.defaultKeypresses.add (juce::KeyPress ('z', command | juce::ModifierKeys::shiftModifier, 0));
            result.setActive (document.getUndoManager().canRedo());
            break;

        default:
            break;
    }
}

bool CKorvaleCodeEditorComponent::perform (const InvocationInfo& info)
{
    return performCommand (info.commandID);
}

bool CKorvaleCodeEditorComponent::performCommand (int commandID)
{
    switch (commandID)
    {
        case juce::StandardApplicationCommandIDs::del:
            cut();
            break;
        case juce::StandardApplicationCommandIDs::cut:
            cutToClipboard();
            break;
        case juce::StandardApplicationCommandIDs::copy:
            copyToClipboard();
            break;
        case juce::StandardApplicationCommandIDs::paste:
            pasteFromClipboard();
            break;
        case juce::StandardApplicationCommandIDs::selectAll:
            selectAll();
            break;
        case juce::StandardApplicationCommandIDs::undo:
            undo();
            break;
        case juce::StandardApplicationCommandIDs::redo:
            redo();
            break;
        case toggleBreakpointCommandID:
            ToggleBreakpointAtCaretLine();
            break;
        default:
            return false;
    }

    return true;
}
