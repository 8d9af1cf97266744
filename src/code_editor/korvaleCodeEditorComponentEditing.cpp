// Caret, selection, keys, write protection, commands and clipboard of the code editor.
#include "korvaleCodeEditorComponent.h"
#include "korvaleCodeDocumentActions.h"

namespace
{
// The mask covers the four keyboard modifiers and leaves out the mouse-button flags that JUCE
// keeps in the same raw value.
const int allModifiers = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier |
                         juce::ModifierKeys::altModifier | juce::ModifierKeys::commandModifier;

// Exact comparisons depend on this masking: a result of 0 means no modifier key is held, and a
// result equal to commandModifier means that one and no other. With Shift+Return the result is not
// 0, so the plain Return branch in keyPressed does not take it.
int RawModifiers (const juce::KeyPress& key)
{
    return key.getModifiers().getRawFlags() & allModifiers;
}

// Insert counts as navigation here, but Backspace and Delete do not, since those change the text
// and must restart the inactivity timer in full.
bool IsNavigationKey (int keyCode)
{
    return keyCode == juce::KeyPress::upKey || keyCode == juce::KeyPress::downKey ||
           keyCode == juce::KeyPress::leftKey || keyCode == juce::KeyPress::rightKey ||
           keyCode == juce::KeyPress::homeKey || keyCode == juce::KeyPress::endKey ||
           keyCode == juce::KeyPress::pageUpKey || keyCode == juce::KeyPress::pageDownKey ||
           keyCode == juce::KeyPress::insertKey;
}

// ASCII letters only, in either case, because the key code may carry the upper or the lower form.
bool IsLetterKey (int keyCode)
{
    return (keyCode >= 'a' && keyCode <= 'z') || (keyCode >= 'A' && keyCode <= 'Z');
}

/** The number of white-space characters at the start of a text, line breaks included. */
int CountLeadingWhitespace (const juce::String& text)
{
    int count = 0;

    for (auto t = text.getCharPointer(); ! t.isEmpty() && t.isWhitespace(); ++t)
        ++count;

    return count;
}

// Orders by line first and by index only within the same line. Two equal positions are not before
// each other, so a caret sitting exactly on a bound passes both checks in
// PrepForEditAtCurrentPosition unchanged.
bool IsBefore (const CKorvaleCodeDocument::Position& a, const CKorvaleCodeDocument::Position& b)
{
    return a.getLineNumber() < b.getLineNumber() ||
           (a.getLineNumber() == b.getLineNumber() && a.getIndexInLine() < b.getIndexInLine());
}
} // namespace

//==============================================================================
bool CKorvaleCodeEditorComponent::keyPressed (const juce::KeyPress& key)
{
    mousePositionAtLastKeyPress = lastMousePosition;

    // globals may be null, so each use of it in this class is guarded.
    if (globals != nullptr)
        globals->tooltipsArmed = false;

    setTooltip ({});

    if (globals != nullptr)
        globals->HideTooltip();

    popupMenuLine = -1;

    auto mods = key.getModifiers();
    auto keyCode = key.getKeyCode();

    // Ctrl and Command are tested before the navigation keys, so Ctrl+Left restarts the timer like
    // an edit, while a plain Left only postpones a notification already pending.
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

    // While the completion window is open these four keys belong to it. The test has to come
    // before the key mapper, which would otherwise move the caret on Up and Down. Modifiers are
    // not looked at, so Shift+Down goes to the window as well.
    if (globals != nullptr && globals->IsAutoCompleteWindowVisible() &&
        (keyCode == juce::KeyPress::upKey || keyCode == juce::KeyPress::downKey ||
         keyCode == juce::KeyPress::escapeKey || keyCode == juce::KeyPress::returnKey))
    {
        listeners.call ([&] (Listener& l) { l.HandleAutoCompleteKeyPress (key, this); });
        return true;
    }

    // JUCE's mapper turns the platform's standard editing keys into calls of this class's own
    // methods, such as moveCaretLeft, deleteBackwards or pasteFromClipboard. Their return value
    // tells it whether the key was used, which is why those methods return true even if nothing
    // moved or changed.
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

    // The branches below compare the whole set of modifiers, so Shift+Escape is not Escape, and
    // Command+[ with Shift added is not the outdent key. On Windows and Linux JUCE's command
    // modifier is Ctrl.
    auto raw = RawModifiers (key);
    auto commandAlone = raw == juce::ModifierKeys::commandModifier;
    auto tabWidth = document.getSpacesPerTab();

    // The second half accepts any key event that yields a tab character, whatever its modifiers.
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
    else if (keyCode == '}' && mods.isCtrlDown() && ! mods.isAltDown())
    {
        // The brace needs Shift on most layouts, so Shift is allowed with it.
        CKorvaleCodeDocument::Position match;

        if (FindMatchingBracket (caretPos, match))
        {
            moveCaretTo (match, false);
        }
        else
        {
            // With no match at the caret, the character to its left gets a try, so the jump also
            // works just behind a bracket, as in "f()|;". This is skipped when the caret already
            // stands on a bracket, which then simply has no match, and at index 0, where a step
            // left would leave the line.
            auto c = caretPos.getCharacter();

            if (c != '(' && c != ')' && c != '{' && c != '}' && caretPos.getIndexInLine() > 0 &&
                FindMatchingBracket (caretPos.movedBy (-1), match))
                moveCaretTo (match, false);
        }
    }
    else
    {
        auto character = key.getTextCharacter();

        // Keys without text, such as function keys, give 0 and land here with the other control
        // characters. Returning false tells JUCE that the key was not used, so it can be offered
        // to parent components.
        if (character < 0x20)
        {
            listeners.call ([] (Listener& l) { l.ShouldCloseAutoCompleteWindow(); });
            return false;
        }

        // The text goes in before the listeners are told, so they find the typed character already
        // in the document.
        insertTextAtCaret (juce::String::charToString (character));
        listeners.call ([&] (Listener& l) { l.OnCharacterTyped (this, (wchar_t) character); });
        // Passing false keeps the completion window open while text is being typed; the other
        // branches pass true, which closes it.
        FinishKeyPress (key, false);
        return true;
    }

    FinishKeyPress (key, true);
    return true;
}

// Common end of the key presses handled by the editor itself. Backspace reaches it as a handled
// command through the key mapper, so it is tested first: with the completion window open, the
// listeners get the key instead of the request to close.
void CKorvaleCodeEditorComponent::FinishKeyPress (const juce::KeyPress& key, bool handledAsCommand)
{
    if (key.getKeyCode() == juce::KeyPress::backspaceKey && globals != nullptr &&
        globals->IsAutoCompleteWindowVisible())
        listeners.call ([&] (Listener& l) { l.HandleAutoCompleteKeyPress (key, this); });
    else if (handledAsCommand)
        listeners.call ([] (Listener& l) { l.ShouldCloseAutoCompleteWindow(); });

    // The edit methods leave the range of lines they touched in the document, with -1 meaning no
    // edit. Only those lines are searched again, which spares a scan of the whole text on each
    // key.
    auto first = document.firstChangedLine, last = document.lastChangedLine;

    if (first >= 0 && first <= last)
    {
        if (document.getSearchText().isNotEmpty())
            document.UpdateSearchHits (first, last);

        // Without this reset, the next key press that edits nothing would search the same lines
        // again.
        SetEditedLineRange (-1, -1);
    }

    // Runs a pending asynchronous update now instead of waiting for the message loop, so the key's
    // effect shows without delay.
    handleUpdateNowIfNeeded();
}

// Both line numbers are inclusive. FinishKeyPress reads the pair and clears it with -1, -1.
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
        // A line without a line object counts as editable.
        auto* l = document.getLineObject (line);
        return l != nullptr && l->readOnly;
    };

    if (isReadOnly (startLine))
    {
        auto line = startLine;

        while (isReadOnly (line))
        {
            // The check against endLine bounds the loop; reaching it here means that no editable
            // line was found.
            if (line == endLine)
                return false;

            ++line;
        }

        start.setLineAndIndex (line, 0);
        startLine = line;
    }

    // The search starts one line later because startLine is known to be editable by now, so line -
    // 1 below is an editable line within the range.
    for (int line = startLine + 1; line <= endLine; ++line)
    {
        if (isReadOnly (line))
        {
            auto* previous = document.getLineObject (line - 1);
            // The end goes in front of the line break, not behind it. Deleting the break would
            // join the read-only line to the editable one above.
            end.setLineAndIndex (line - 1, previous != nullptr ? previous->lengthWithoutLineBreak : 0);
            break;
        }
    }

    return true;
}

// The gate that edits pass before they touch the text. On true, the selection and the caret may
// have been narrowed to editable lines, so callers must read both after this call, not before. On
// false, nothing has changed and the edit must be dropped.
bool CKorvaleCodeEditorComponent::PrepForEditAtCurrentPosition()
{
    auto numLines = document.getNumLines();
    auto startLine = selectionStart.getLineNumber(), endLine = selectionEnd.getLineNumber();

    if (startLine < 0 || startLine > endLine || startLine >= numLines || endLine >= numLines)
        return true;

    // The caret's line is checked apart from the selection, since text is inserted at the caret
    // and not at the selection's start.
    auto* caretLine = document.getLineObject (caretPos.getLineNumber());
    bool anyReadOnly = caretLine != nullptr && caretLine->readOnly;

    for (int line = startLine; line <= endLine && ! anyReadOnly; ++line)
        if (auto* l = document.getLineObject (line))
            anyReadOnly = l->readOnly;

    if (! anyReadOnly)
        return true;

    CKorvaleCodeDocument::Position start (selectionStart), end (selectionEnd);

    if (! RemoveReadOnlyCodeFromSelection (start, end))
        return false;

    setSelection (start, end);

    // The caret is pulled into the narrowed range; left outside, it would make insertText write
    // into a read-only line.
    if (IsBefore (caretPos, start))
        caretPos = start;
    else if (IsBefore (end, caretPos))
        caretPos = end;

    return true;
}

// Answers without side effects what PrepForEditAtCurrentPosition settles by changing the
// selection, so that command states can be queried at any time. It looks at the selected lines
// only, not at the caret's line.
bool CKorvaleCodeEditorComponent::IsSelectionEditable() const
{
    auto numLines = document.getNumLines();
    auto startLine = selectionStart.getLineNumber(), endLine = selectionEnd.getLineNumber();

    if (startLine < 0 || startLine > endLine || startLine >= numLines || endLine >= numLines)
        return true;

    bool anyReadOnly = false;

    for (int line = startLine; line <= endLine && ! anyReadOnly; ++line)
        if (auto* l = document.getLineObject (line))
            anyReadOnly = l->readOnly;

    if (! anyReadOnly)
        return true;

    // The narrowing works on copies, so the real selection stays as it is and only the result
    // counts.
    CKorvaleCodeDocument::Position start (selectionStart), end (selectionEnd);
    return RemoveReadOnlyCodeFromSelection (start, end);
}

//==============================================================================
void CKorvaleCodeEditorComponent::insertTextAtCaret (const juce::String& text)
{
    insertText (text);
}

// Typing, pasting, cutting and deleting all end up here, which makes this the place where write
// protection is enforced for them. The selection is removed first, then the text goes in at the
// caret; an empty text therefore just deletes the selection.
void CKorvaleCodeEditorComponent::insertText (const juce::String& text)
{
    const juce::ScopedLock tokenScope (tokenLock);

    if (! PrepForEditAtCurrentPosition())
        return;

    auto lastLine = selectionEnd.getLineNumber();

    if (selectionEnd.getIndexInLine() == 0 && lastLine > selectionStart.getLineNumber())
        --lastLine;

    // Only "\n" is counted, so a "\r\n" pair adds one line and not two. The range is taken while
    // the selection still spans the text to be deleted.
    SetEditedLineRange (selectionStart.getLineNumber(), lastLine + text.retainCharacters ("\n").length());

    // The undo manager takes ownership of the action. An empty selection is skipped, so plain
    // typing records no empty deletion.
    if (selectionStart.getPosition() < selectionEnd.getPosition())
        document.getUndoManager().perform (
            new CKorvaleCodeDocumentDeleteAction (document, selectionStart.getPosition(), selectionEnd.getPosition()));

    if (text.isNotEmpty())
        document.insert (text, caretPos.getPosition(), true, false, nullptr);

    scrollToKeepCaretOnScreen();

    // Text filled in while a project is opening is not the user's work and does not start the
    // inactivity timer.
    if (globals == nullptr || ! globals->openingProject)
        RestartInactivityTimer();
}

// Deletes the selection and leaves the clipboard alone; cutToClipboard is the version that copies
// first.
void CKorvaleCodeEditorComponent::cut()
{
    insertText ({});
}

//==============================================================================
CKorvaleCodeDocument::Position CKorvaleCodeEditorComponent::DocumentStart() const
{
    return { document, 0, 0 };
}

CKorvaleCodeDocument::Position CKorvaleCodeEditorComponent::DocumentEnd() const
{
    // The largest int stands for the last line and its end, and relies on Position limiting both
    // values to the text.
    return { document, std::numeric_limits<int>::max(), std::numeric_limits<int>::max() };
}

// Stores the two ends as given. Callers pass them in text order, and the caret, the drag state and
// the display are left for them to bring in line.
void CKorvaleCodeEditorComponent::setSelection (const CKorvaleCodeDocument::Position& start,
                                                const CKorvaleCodeDocument::Position& end)
{
    selectionStart = start;
    selectionEnd = end;
}

// Collapses the selection onto the caret, so afterwards both of its ends equal caretPos. Code that
// moves selectionStart or selectionEnd by hand for Backspace and Delete counts on that. Clearing
// dragType makes the next selecting move choose its moving end afresh.
void CKorvaleCodeEditorComponent::deselectAll()
{
    if (isHighlightActive())
        rebuildLineTokensAsync();

    setSelection (caretPos, caretPos);
    dragType = notDragging;
}

// The first move drops the old selection and plants the fixed end; the second extends from there.
// The caret finishes at the second argument, which may lie before the first, as selectAll uses it.
void CKorvaleCodeEditorComponent::selectRegion (const CKorvaleCodeDocument::Position& start,
                                                const CKorvaleCodeDocument::Position& end)
{
    moveCaretTo (start, false);
    moveCaretTo (end, true);
}

void CKorvaleCodeEditorComponent::moveCaretTo (const CKorvaleCodeDocument::Position& newPosition, bool selecting)
{
    const auto previousLine = caretPos.getLineNumber();
    // The new position has to be stored before the selection is updated, since deselectAll and
    // ExtendSelectionToCaret both read caretPos.
    caretPos = newPosition;
    columnToTryToMaintain = -1;

    if (selecting)
        ExtendSelectionToCaret();
    else
        deselectAll();

    updateCaretPosition();
    scrollToKeepCaretOnScreen();
    updateScrollBars();

    // The caret's row is shaded.
    if (const auto newLine = caretPos.getLineNumber(); newLine != previousLine)
    {
        // Rows count from the first visible line, so they are worked out after
        // scrollToKeepCaretOnScreen, which may have changed it.
        RepaintRows (previousLine - firstLineOnScreen, previousLine - firstLineOnScreen);
        RepaintRows (newLine - firstLineOnScreen, newLine - firstLineOnScreen);
    }
}

void CKorvaleCodeEditorComponent::ExtendSelectionToCaret()
{
    const CKorvaleCodeDocument::Position caret (caretPos);

    // A new drag moves whichever end of the selection lies nearer to the caret.
    if (dragType == notDragging)
    {
        const auto toStart = std::abs (caret.getPosition() - selectionStart.getPosition());
        const auto toEnd = std::abs (caret.getPosition() - selectionEnd.getPosition());
        // With 10 to 20 selected and the caret moved to 12, the distances are 2 and 8, so the
        // start moves and 12 to 20 remains. An empty selection at 10 with the caret moved to 7
        // ties at 3 and 3, which picks the end; the comparison with the anchor below then swaps
        // the roles and selects 7 to 10.
        dragType = toStart < toEnd ? draggingSelectionStart : draggingSelectionEnd;
    }

    // The other end stays; once the caret passes it, the caret becomes the other end.
    const CKorvaleCodeDocument::Position anchor (dragType == draggingSelectionStart ? selectionEnd : selectionStart);

    if (caret.getPosition() < anchor.getPosition())
    {
        setSelection (caret, anchor);
        dragType = draggingSelectionStart;
    }
    else
    {
        setSelection (anchor, caret);

        // With the caret exactly on the anchor the selection is empty and the drag direction stays
        // as it was.
        if (caret.getPosition() > anchor.getPosition())
            dragType = draggingSelectionEnd;
    }

    rebuildLineTokensAsync();
}

// Works in display columns, not character indices, because a tab takes several columns. From
// column 30, a step onto a line of 10 characters and another onto a longer one brings the caret
// back to column 30.
void CKorvaleCodeEditorComponent::moveLineDelta (int delta, bool selecting)
{
    // Up and down keep to the column the vertical movement started from.
    if (columnToTryToMaintain < 0)
        columnToTryToMaintain = indexToColumn (caretPos.getLineNumber(), caretPos.getIndexInLine());

    const auto column = columnToTryToMaintain;
    const auto targetLine = caretPos.getLineNumber() + delta;
    moveCaretTo ({ document, targetLine, columnToIndex (targetLine, column) }, selecting);

    // moveCaretTo forgets the column; the next vertical step needs it.
    columnToTryToMaintain = column;
}

// Opens a new undo transaction before moving, so text typed before and after a caret move is
// undone separately.
bool CKorvaleCodeEditorComponent::MoveCaretByKey (const CKorvaleCodeDocument::Position& target, bool selecting)
{
    newTransaction();
    moveCaretTo (target, selecting);
    return true;
}

bool CKorvaleCodeEditorComponent::moveCaretToStartOfLine (bool selecting)
{
    // The count runs through the line break on a line of blanks.
    const auto indentation = CountLeadingWhitespace (caretPos.getLineText());
    // For "    foo" the indentation is 4: from index 6 Home goes to 4, from 4 to 0, and from 0
    // back to 4, so repeated presses alternate.
    const auto index = caretPos.getIndexInLine();

    // From inside the indentation Home goes to the line start, from anywhere else to the text.
    const auto target = index > 0 && index <= indentation ? 0 : indentation;
    return MoveCaretByKey ({ document, caretPos.getLineNumber(), target }, selecting);
}

bool CKorvaleCodeEditorComponent::moveCaretToTop (bool selecting)
{
    return MoveCaretByKey (DocumentStart(), selecting);
}

bool CKorvaleCodeEditorComponent::moveCaretToEnd (bool selecting)
{
    return MoveCaretByKey (DocumentEnd(), selecting);
}

bool CKorvaleCodeEditorComponent::moveCaretToEndOfLine (bool selecting)
{
    return MoveCaretByKey ({ document, caretPos.getLineNumber(), std::numeric_limits<int>::max() }, selecting);
}

bool CKorvaleCodeEditorComponent::moveCaretLeft (bool moveInWholeWordSteps, bool selecting)
{
    return MoveCaretSideways (false, moveInWholeWordSteps, selecting);
}

bool CKorvaleCodeEditorComponent::moveCaretRight (bool moveInWholeWordSteps, bool selecting)
{
    return MoveCaretSideways (true, moveInWholeWordSteps, selecting);
}

bool CKorvaleCodeEditorComponent::MoveCaretSideways (bool forwards, bool wholeWords, bool selecting)
{
    newTransaction();
    // Copies are needed because the moves below overwrite selectionStart and selectionEnd before
    // both values have been used.
    const CKorvaleCodeDocument::Position start (selectionStart), end (selectionEnd);

    // Shift at the start of a drag takes up the selection with its moving end on the side of
    // the arrow.
    if (selecting && dragType == notDragging)
    {
        // With 5 to 9 selected and the caret at 5, Shift+Right first puts the caret at 9 and then
        // steps on, extending the end instead of shrinking the start.
        selectRegion (forwards ? start : end, forwards ? end : start);
        dragType = forwards ? draggingSelectionEnd : draggingSelectionStart;
    }

    // A plain arrow collapses a selection to the side it points to.
    if (isHighlightActive() && ! selecting && ! wholeWords)
    {
        moveCaretTo (forwards ? end : start, false);
        return true;
    }

    if (wholeWords)
        moveCaretTo (forwards ? document.findWordBreakAfter (caretPos) : document.findWordBreakBefore (caretPos),
                     selecting);
    else
        moveCaretTo (caretPos.movedBy (forwards ? 1 : -1), selecting);

    return true;
}

bool CKorvaleCodeEditorComponent::moveCaretUp (bool selecting)
{
    // Up on the first line goes to the start of the text.
    if (caretPos.getLineNumber() == 0)
        return MoveCaretByKey (DocumentStart(), selecting);

    newTransaction();
    moveLineDelta (-1, selecting);
    return true;
}

bool CKorvaleCodeEditorComponent::moveCaretDown (bool selecting)
{
    // Down on the last line goes to the end of the text.
    if (caretPos.getLineNumber() == document.getNumLines() - 1)
        return MoveCaretByKey (DocumentEnd(), selecting);

    newTransaction();
    moveLineDelta (1, selecting);
    return true;
}

bool CKorvaleCodeEditorComponent::pageUp (bool selecting)
{
    return MovePage (-1, selecting);
}

bool CKorvaleCodeEditorComponent::pageDown (bool selecting)
{
    return MovePage (1, selecting);
}

bool CKorvaleCodeEditorComponent::MovePage (int direction, bool selecting)
{
    newTransaction();

    // Down, the view moves a page at most, and no further than the end of the text allows.
    const auto linesBelowView = 1 + document.getNumLines() - firstLineOnScreen - linesOnScreen;
    const auto viewStep = direction < 0 ? -linesOnScreen : juce::jlimit (0, linesOnScreen, linesBelowView);

    scrollToLine (firstLineOnScreen + viewStep);
    moveLineDelta (direction * linesOnScreen, selecting);
    return true;
}

// Named for the way the text moves: the lines go up, so the view advances towards the end and the
// direction is 1.
bool CKorvaleCodeEditorComponent::scrollUp()
{
    return ScrollViewByLine (1);
}

bool CKorvaleCodeEditorComponent::scrollDown()
{
    return ScrollViewByLine (-1);
}

bool CKorvaleCodeEditorComponent::ScrollViewByLine (int direction)
{
    newTransaction();
    scrollToLine (firstLineOnScreen + direction);

    // A caret that the view leaves behind follows it by one line.
    const auto caretLine = caretPos.getLineNumber();
    const auto leftAbove = direction > 0 && caretLine < firstLineOnScreen;
    const auto leftBelow = direction < 0 && caretLine >= firstLineOnScreen + linesOnScreen;

    if (leftAbove || leftBelow)
        moveLineDelta (direction, false);

    return true;
}

bool CKorvaleCodeEditorComponent::deleteBackwards (bool moveInWholeWordSteps)
{
    return DeleteBesideCaret (false, moveInWholeWordSteps);
}

bool CKorvaleCodeEditorComponent::deleteForwards (bool moveInWholeWordSteps)
{
    return DeleteBesideCaret (true, moveInWholeWordSteps);
}

// Rather than deleting by itself, it stretches the selection over what has to go and lets cut
// remove it. An existing selection is taken as it is, without the character beside the caret.
bool CKorvaleCodeEditorComponent::DeleteBesideCaret (bool forwards, bool wholeWords)
{
    if (wholeWords)
    {
        // What is selected goes first, then the word beside the caret.
        cut();
        moveCaretTo (forwards ? document.findWordBreakAfter (caretPos) : document.findWordBreakBefore (caretPos), true);
    }
    else if (isHighlightActive())
    {
        if (forwards)
            newTransaction();
    }
    else if (forwards)
    {
        // If the step crosses a line break onto a read-only line, the narrowing in
        // PrepForEditAtCurrentPosition brings the end back in front of the break. The selection is
        // then empty and nothing is deleted.
        selectionEnd.moveBy (1);
    }
    else
    {
        selectionStart = BackspaceTarget();
    }

    // The cut obeys the write protection of read-only lines.
    cut();
    return true;
}

CKorvaleCodeDocument::Position CKorvaleCodeEditorComponent::BackspaceTarget() const
{
    // At the end of a line whose text before the caret ends in blanks back to the previous
    // tab stop, Backspace removes those blanks in one go.
    const auto line = caretPos.getLineNumber();
    const auto caretIndex = caretPos.getIndexInLine();
    // Line breaks are stripped so that the length can be compared with the caret index to
    // recognise the end of the line.
    const auto text = caretPos.getLineText().removeCharacters ("\r\n");

    if (text.isNotEmpty() && caretIndex == text.length())
    {
        const auto tabWidth = document.getSpacesPerTab();
        const auto caretColumn = indexToColumn (line, caretIndex);
        // Subtracting 1 first keeps a caret that is on a tab stop from finding that same stop.
        // With a tab width of 4, column 8 gives 7 / 4 * 4 = 4, and column 6 gives 5 / 4 * 4 = 4,
        // so 4 or 2 columns go.
        const auto previousStop = tabWidth > 0 ? (caretColumn - 1) / tabWidth * tabWidth : 0;
        const auto stopIndex = columnToIndex (line, previousStop);

        // The difference is negative or zero and is applied to selectionStart, which stands at the
        // caret because this method is used only without a selection.
        if (text.substring (stopIndex, caretIndex).trim().isEmpty())
            return selectionStart.movedBy (stopIndex - caretIndex);
    }

    return selectionStart.movedBy (-1);
}

bool CKorvaleCodeEditorComponent::selectAll()
{
    newTransaction();

    // The caret ends at the start, with everything selected.
    selectRegion (DocumentEnd(), DocumentStart());
    return true;
}

//==============================================================================
void CKorvaleCodeEditorComponent::handleReturnKey()
{
    // The new line starts with the blanks and tabs that start this one, as far as they lie
    // left of the caret.
    const auto lineText = caretPos.getLineText();
    const auto indentation = lineText.initialSectionContainingOnly (" \t");
    // With the caret at index 2 of "    foo", the new line gets 2 blanks rather than 4, and the 2
    // blanks right of the caret move down with the text, so the word keeps its place.
    insertTextAtCaret (document.getNewLineCharacters() + indentation.substring (0, caretPos.getIndexInLine()));
}

void CKorvaleCodeEditorComponent::handleEscapeKey()
{
    newTransaction();

    if (globals != nullptr)
        globals->CloseSearchInterface (false);
}

void CKorvaleCodeEditorComponent::handleTabKey()
{
    // Checked here although insertText checks again, because insertTabAtCaret may move the caret
    // before it inserts anything; on a read-only line the caret would otherwise jump with no tab
    // added.
    if (PrepForEditAtCurrentPosition())
        insertTabAtCaret();
}

void CKorvaleCodeEditorComponent::insertTabAtCaret()
{
    // On white space inside a line the tab goes in at the next word.
    const auto onBlank = juce::CharacterFunctions::isWhitespace (caretPos.getCharacter());

    // The line break is white space too. Comparing the line of the next position rules it out, so
    // a tab at the end of a line goes in there and not at a word further down.
    if (onBlank && caretPos.movedBy (1).getLineNumber() == caretPos.getLineNumber())
        moveCaretTo (document.findWordBreakAfter (caretPos), false);

    // With spaces, as many as reach the next tab stop.
    const auto tabWidth = document.getSpacesPerTab();

    if (! useSpacesForTabs)
        insertTextAtCaret ("\t");
    else if (tabWidth > 0)
        insertTextAtCaret (juce::String::repeatedString (
            " ", tabWidth - indexToColumn (caretPos.getLineNumber(), caretPos.getIndexInLine()) % tabWidth));
}

juce::String CKorvaleCodeEditorComponent::IndentationText (int columns) const
{
    if (useSpacesForTabs)
        return juce::String::repeatedString (" ", columns);

    // Tabs only: a remainder smaller than a tab is dropped.
    const auto tabWidth = document.getSpacesPerTab();
    // 10 columns at a tab width of 4 give two tabs. A width of 0 gives no indentation and avoids
    // dividing by zero.
    return juce::String::repeatedString ("\t", tabWidth > 0 ? columns / tabWidth : 0);
}

// Shifts each line by a number of columns, negative to outdent. It edits the document directly and
// not through insertText, so it has to pass the write protection and record the edited range
// itself.
void CKorvaleCodeEditorComponent::indentSelectedLines (int spacesToAdd)
{
    if (! PrepForEditAtCurrentPosition())
        return;

    // All lines are changed within one transaction, so a single undo restores the whole block.
    newTransaction();

    // The selection and caret come back where they were, moved along with the edits.
    CKorvaleCodeDocument::Position keptStart (selectionStart), keptEnd (selectionEnd), keptCaret (caretPos);

    // Maintained positions are adjusted by the document as text before them is inserted or
    // deleted.
    for (auto* p : { &keptStart, &keptEnd, &keptCaret })
        p->setPositionMaintained (true);

    // A selection ending at the start of a line leaves that line alone.
    const auto firstLine = selectionStart.getLineNumber();
    auto lastLine = selectionEnd.getLineNumber();

    if (lastLine > firstLine && selectionEnd.getIndexInLine() == 0)
        --lastLine;

    SetEditedLineRange (firstLine, lastLine);

    for (auto line = firstLine; line <= lastLine; ++line)
    {
        const auto text = document.getLine (line);

        // Lines of white space only are left alone.
        if (text.trimStart().isEmpty())
            continue;

        // What trimStart removes is the indentation. The line break cannot be part of it, since
        // lines without other text were skipped above.
        const auto indentationLength = text.length() - text.trimStart().length();
        const auto oldColumns = indexToColumn (line, indentationLength);
        // Outdenting takes off a fixed amount and does not snap to a tab stop: at -4, 6 columns
        // become 2, and 2 columns become 0 rather than -2.
        const auto newColumns = juce::jmax (0, oldColumns + spacesToAdd);

        // A line at column 0 that is outdented again is not touched and adds nothing to the undo
        // history.
        if (newColumns != oldColumns)
        {
            // The whole indentation is rewritten, in the current style.
            const auto lineStart = CKorvaleCodeDocument::Position (document, line, 0).getPosition();

            if (indentationLength > 0)
                document.getUndoManager().perform (
                    new CKorvaleCodeDocumentDeleteAction (document, lineStart, lineStart + indentationLength));

            document.insert (IndentationText (newColumns), lineStart, true, false, nullptr);
        }
    }

    setSelection (keptStart, keptEnd);
    caretPos = keptCaret;
    updateCaretPosition();
}

//==============================================================================
bool CKorvaleCodeEditorComponent::copyToClipboard()
{
    newTransaction();

    // Copying is never restricted by read-only lines.
    const auto selectedText = document.getTextBetween (selectionStart, selectionEnd);

    // Without a selection the clipboard keeps what it held.
    if (selectedText.isNotEmpty())
        juce::SystemClipboard::copyTextToClipboard (selectedText);

    return true;
}

bool CKorvaleCodeEditorComponent::cutToClipboard()
{
    // All of the selection goes to the clipboard; the cut removes only its editable part.
    copyToClipboard();
    cut();
    // Together with the transaction opened by copyToClipboard, this makes the cut an undo step of
    // its own.
    newTransaction();
    RestartInactivityTimer();
    return true;
}

bool CKorvaleCodeEditorComponent::pasteFromClipboard()
{
    newTransaction();

    // Zero-width spaces, as text copied from web pages carries, are left out.
    const auto zeroWidthSpace = juce::String::charToString (0x200b);

    // An empty clipboard must not reach insertText, which would delete the selection and put
    // nothing in its place.
    if (const auto text = juce::SystemClipboard::getTextFromClipboard().removeCharacters (zeroWidthSpace);
        text.isNotEmpty())
    {
        insertText (text);
        RestartInactivityTimer();
    }

    // Closes the paste as an undo step, so that text typed next is not undone along with it.
    newTransaction();
    return true;
}

bool CKorvaleCodeEditorComponent::undo()
{
    return StepThroughHistory (true);
}

bool CKorvaleCodeEditorComponent::redo()
{
    return StepThroughHistory (false);
}

bool CKorvaleCodeEditorComponent::StepThroughHistory (bool backwards)
{
    // The caret follows the text that is put back or taken away.
    const juce::ScopedValueSetter<bool> followChanges (shouldFollowDocumentChanges, true, false);
    auto& history = document.getUndoManager();

    if (backwards)
    {
        history.beginNewTransaction (TRANS ("edit source"));
        history.undo();
    }
    else
    {
        history.redo();
    }

    // A history step can change lines anywhere, so the whole text is searched again instead of an
    // edited range.
    document.UpdateSearchHits (0, document.getNumLines() - 1);
    scrollToKeepCaretOnScreen();
    return true;
}

//==============================================================================
juce::Range<int> CKorvaleCodeEditorComponent::getHighlightedRegion() const
{
    const auto start = selectionStart.getPosition();
    // The end is raised to the start if it lies before it, so the range never has a negative
    // length.
    return { start, juce::jmax (start, selectionEnd.getPosition()) };
}

void CKorvaleCodeEditorComponent::setHighlightedRegion (const juce::Range<int>& range)
{
    // The caret ends up at the end of the range.
    selectRegion ({ document, range.getStart() }, { document, range.getEnd() });
}

juce::String CKorvaleCodeEditorComponent::getTextInRange (const juce::Range<int>& range) const
{
    return document.getTextBetween ({ document, range.getStart() }, { document, range.getEnd() });
}

//==============================================================================
namespace
{
/** The standard editing commands: one row each, in the order the command table lists them. */
struct TEditingCommand
{
    juce::CommandID id;
    // Kept untranslated and translated when read, since this static table exists before any
    // translation can be chosen.
    const char* name;
    const char* description;
    juce::juce_wchar key; // with the command modifier; 0 for none
    // Added to the command modifier, and without effect when key is 0.
    int extraModifiers;
};

// Names, command info and the list of commands all come from this table. A new command needs a row
// here and an action in performCommand, and also a case in IsCommandEnabled unless it is always
// available.
const TEditingCommand editingCommands[] = {
    // clang-format off
    { juce::StandardApplicationCommandIDs::cut,       "Cut",        "Copies the currently selected text to the clipboard and deletes it.", 'x', 0 },
    { juce::StandardApplicationCommandIDs::copy,      "Copy",       "Copies the currently selected text to the clipboard.",                'c', 0 },
    { juce::StandardApplicationCommandIDs::paste,     "Paste",      "Inserts text from the clipboard.",                                    'v', 0 },
    { juce::StandardApplicationCommandIDs::del,       "Delete",     "Deletes any selected text.",                                           0,  0 },
    { juce::StandardApplicationCommandIDs::selectAll, "Select All", "Selects all the text in the editor.",                                 'a', 0 },
    { juce::StandardApplicationCommandIDs::undo,      "Undo",       "Undo",                                                                'z', 0 },
    { juce::StandardApplicationCommandIDs::redo,      "Redo",       "Redo",                                                                'z', juce::ModifierKeys::shiftModifier },
    // clang-format on
};
// The pointer leads into the static table and stays valid for the life of the program; an unknown
// ID gives null.
const TEditingCommand* FindEditingCommand (juce::CommandID id)
{
    for (auto& command : editingCommands)
        if (command.id == id)
            return &command;

    return nullptr;
}
} // namespace

// An ID outside the table, such as that of the breakpoint command, gives an empty string.
juce::String CKorvaleCodeEditorComponent::GetEditingCommandName (juce::CommandID commandID)
{
    auto* row = FindEditingCommand (commandID);
    return row != nullptr ? juce::translate (row->name) : juce::String();
}

// A command that this editor does not offer is passed on to the nearest parent component that is a
// command target.
juce::ApplicationCommandTarget* CKorvaleCodeEditorComponent::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

void CKorvaleCodeEditorComponent::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    for (auto& command : editingCommands)
        commands.add (command.id);
}

void CKorvaleCodeEditorComponent::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    auto* row = FindEditingCommand (commandID);

    // An unknown ID leaves the result as it came in.
    if (row == nullptr)
        return;

    result.setInfo (juce::translate (row->name), juce::translate (row->description), "Editing", 0);

    if (row->key != 0)
        result.defaultKeypresses.add (
            juce::KeyPress ((int) row->key, juce::ModifierKeys::commandModifier | row->extraModifiers, 0));

    result.setActive (IsCommandEnabled (commandID));
}

// Cutting and deleting need both a selection and at least one editable line in it. Copying needs
// only the selection, and pasting only the editable line, since it may also insert at a bare
// caret.
bool CKorvaleCodeEditorComponent::IsCommandEnabled (juce::CommandID commandID) const
{
    switch (commandID)
    {
        case juce::StandardApplicationCommandIDs::del:
        case juce::StandardApplicationCommandIDs::cut:
            return isHighlightActive() && IsSelectionEditable();
        case juce::StandardApplicationCommandIDs::copy:
            return isHighlightActive();
        case juce::StandardApplicationCommandIDs::paste:
            return IsSelectionEditable();
        case juce::StandardApplicationCommandIDs::undo:
            return document.getUndoManager().canUndo();
        case juce::StandardApplicationCommandIDs::redo:
            return document.getUndoManager().canRedo();
        default:
            return true;
    }
}

bool CKorvaleCodeEditorComponent::perform (const InvocationInfo& info)
{
    return performCommand (info.commandID);
}

// Does not ask IsCommandEnabled; cut and paste stay within the editable lines because they go
// through insertText. An ID without an action gives false.
bool CKorvaleCodeEditorComponent::performCommand (int commandID)
{
    // The context menu runs its items through here too.
    const std::pair<juce::CommandID, std::function<void()>> actions[] = {
        { juce::StandardApplicationCommandIDs::del, [this] { cut(); } },
        { juce::StandardApplicationCommandIDs::cut, [this] { cutToClipboard(); } },
        { juce::StandardApplicationCommandIDs::copy, [this] { copyToClipboard(); } },
        { juce::StandardApplicationCommandIDs::paste, [this] { pasteFromClipboard(); } },
        { juce::StandardApplicationCommandIDs::selectAll, [this] { selectAll(); } },
        { juce::StandardApplicationCommandIDs::undo, [this] { undo(); } },
        { juce::StandardApplicationCommandIDs::redo, [this] { redo(); } },
        { toggleBreakpointCommandID, [this] { ToggleBreakpointAtCaretLine(); } },
    };

    for (auto& [id, action] : actions)
    {
        if (id == commandID)
        {
            action();
            return true;
        }
    }

    return false;
}
