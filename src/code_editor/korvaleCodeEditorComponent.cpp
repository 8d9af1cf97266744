#include "korvaleCodeEditorComponent.h"

//==============================================================================
/** The undo-transaction timer, the asynchronous token rebuild, the scroll-bar listener and
    the document listener of the editor. */
class CKorvaleCodeEditorComponent::Pimpl : public juce::Timer,
                                           public juce::AsyncUpdater,
                                           public juce::ScrollBar::Listener,
                                           public CKorvaleCodeDocument::Listener
{
public:
    explicit Pimpl (CKorvaleCodeEditorComponent& ownerComponent) : owner (ownerComponent) {}

    void timerCallback() override { owner.newTransaction(); }
    void handleAsyncUpdate() override { owner.rebuildLineTokens (nullptr, true); }

    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override
    {
        if (bar->isVertical())
            owner.scrollToLineInternal ((int)newRangeStart);
        else
            owner.scrollToColumnInternal (newRangeStart);
    }

    void codeDocumentTextInserted (const juce::String& newText, int position) override
    {
        owner.codeDocumentChanged (position, position + newText.length());
    }

    void codeDocumentTextDeleted (int start, int end) override { owner.codeDocumentChanged (start, end); }

private:
    CKorvaleCodeEditorComponent& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pimpl)
};

//==============================================================================
/** The left margin: line numbers, breakpoint dots and the execution arrow; a left click
    toggles the breakpoint of the clicked line. */
class CKorvaleCodeEditorComponent::GutterComponent : public juce::Component
{
public:
    GutterComponent() = default;

    void paint (juce::Graphics& g) override
    {
        auto* editor = dynamic_cast<CKorvaleCodeEditorComponent*> (getParentComponent());

        if (editor == nullptr)
            return;

        g.fillAll (editor->FindEditorColour (backgroundColourId)
                       .overlaidWith (editor->FindEditorColour (lineNumberBackgroundId)));

        auto clip = g.getClipBounds();
        auto h = editor->lineHeight;

        if (h < 1)
            return;

        auto firstRow = juce::jmax (0, clip.getY() / h);
        auto endRow =
            juce::jmin (editor->lines.size(), clip.getBottom() / h + 1, lastNumLines - editor->firstLineOnScreen);
        auto numberFont = editor->getFont().withHeight (juce::jmin (13.0f, (float)h * 0.8f));
        auto w = (float)getWidth() - 2.0f;
        auto markerSize = (float)(h - 4);
        juce::GlyphArrangement numbers;

        for (int i = firstRow; i < endRow; ++i)
        {
            auto lineNumber = editor->firstLineOnScreen + i;
            auto top = (float)(i * h);

            if (auto* line = editor->document.getLineObject (lineNumber))
            {
                if (line->hasBreakpoint)
                {
                    g.setColour (editor->FindEditorColour (breakpointMarkerColourId));
                    g.fillEllipse (4.0f, top + 2.0f, markerSize, markerSize);
                }

                if (line->isExecutionLine)
                {
                    juce::Path arrow;
                    arrow.addTriangle (4.0f, top + 2.0f, (float)h, top + 2.0f + markerSize / 2.0f, 4.0f,
                                       top + (float)h - 2.0f);
                    g.setColour (editor->FindEditorColour (executionMarkerColourId));
                    g.fillPath (arrow);
                }
            }

            numbers.addFittedText (numberFont, juce::String (lineNumber + 1), 0.0f, top, w, (float)h,
                                   juce::Justification::centredRight, 1, 0.2f);
        }

        g.setColour (editor->FindEditorColour (lineNumberTextId));
        numbers.draw (g);
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        auto* editor = dynamic_cast<CKorvaleCodeEditorComponent*> (getParentComponent());

        if (editor == nullptr || !e.mods.isLeftButtonDown())
            return;

        auto h = editor->lineHeight;

        if (h < 1)
            return;

        auto line = editor->firstLineOnScreen + juce::roundToInt (e.position.y) / h;

        if (auto* documentLine = editor->document.getLineObject (line))
        {
            documentLine->hasBreakpoint = !documentLine->hasBreakpoint;
            auto isSet = documentLine->hasBreakpoint;
            editor->repaint();
            editor->listeners.call ([=] (Listener& l) { l.OnBreakpointChanged (line, isSet); });
        }
    }

    void documentChanged (CKorvaleCodeDocument& document, int newFirstLine)
    {
        auto newNumLines = document.getNumLines();

        if (newNumLines != lastNumLines || firstLine != newFirstLine)
        {
            firstLine = newFirstLine;
            lastNumLines = newNumLines;
        }

        repaint();
    }

private:
    int firstLine = 0, lastNumLines = 0;
};

//==============================================================================
CKorvaleCodeEditorComponent::CKorvaleCodeEditorComponent (CKorvaleCodeDocument& doc, CJavaCodeTokenizer* tokenizer,
                                                          CCodeEditorGlobals* globalsHub)
    : document (doc), globals (globalsHub), caretPos (doc, 0, 0), selectionStart (doc, 0, 0), selectionEnd (doc, 0, 0),
      codeTokeniser (tokenizer)
{
    caretPos.setPositionMaintained (true);
    selectionStart.setPositionMaintained (true);
    selectionEnd.setPositionMaintained (true);

    if (globals != nullptr)
        debugComm = globals->GetDebugComm();

    pimpl = std::make_unique<Pimpl> (*this);

    setOpaque (true);
    setMouseCursor (juce::MouseCursor::IBeamCursor);
    setWantsKeyboardFocus (true);

    caret.reset (getLookAndFeel().createCaretComponent (this));
    addAndMakeVisible (caret.get());

    addAndMakeVisible (verticalScrollBar);
    verticalScrollBar.setSingleStepSize (1.0);
    addAndMakeVisible (horizontalScrollBar);
    horizontalScrollBar.setSingleStepSize (1.0);

    juce::Font f (12.0f);
    f.setTypefaceName (juce::Font::getDefaultMonospacedFontName());
    setFont (f);

    if (codeTokeniser != nullptr)
    {
        colourScheme = TJavaColourScheme (codeTokeniser->getDefaultColourScheme());
        repaint();
    }

    gutter = std::make_unique<GutterComponent>();
    addAndMakeVisible (gutter.get());
    resized();

    verticalScrollBar.addListener (pimpl.get());
    horizontalScrollBar.addListener (pimpl.get());
    document.addListener (pimpl.get());
}

CKorvaleCodeEditorComponent::~CKorvaleCodeEditorComponent()
{
    document.removeListener (pimpl.get());
    thisFieldCache.clear();
    caret.reset();
    pimpl.reset();
    gutter.reset();
}

juce::Component* CKorvaleCodeEditorComponent::getGutterComponent() const noexcept
{
    return gutter.get();
}

juce::Colour CKorvaleCodeEditorComponent::FindEditorColour (int colourID) const
{
    if (isColourSpecified (colourID) || getLookAndFeel().isColourSpecified (colourID))
        return findColour (colourID);

    return juce::Colours::black;
}

juce::Colour CKorvaleCodeEditorComponent::getColourForTokenType (int tokenType) const
{
    return juce::isPositiveAndBelow (tokenType, colourScheme.types.size())
               ? colourScheme.types.getReference (tokenType).colour
               : FindEditorColour (defaultTextColourId);
}

//==============================================================================
void CKorvaleCodeEditorComponent::resized()
{
    auto visibleWidth = getWidth() - scrollbarThickness - gutterWidth;
    linesOnScreen = juce::jmax (1, (getHeight() - scrollbarThickness) / juce::jmax (1, lineHeight));
    columnsOnScreen = juce::jmax (1, (int)((float)visibleWidth / charWidth));
    lines.clear();
    rebuildLineTokens (nullptr, true);
    updateCaretPosition();

    if (gutter != nullptr)
        gutter->setBounds (0, 0, gutterWidth - 2, getHeight());

    verticalScrollBar.setBounds (getWidth() - scrollbarThickness, 0, scrollbarThickness,
                                 getHeight() - scrollbarThickness);
    horizontalScrollBar.setBounds (gutterWidth, getHeight() - scrollbarThickness, visibleWidth, scrollbarThickness);
    updateScrollBars();
}

void CKorvaleCodeEditorComponent::paint (juce::Graphics& g)
{
    g.fillAll (FindEditorColour (backgroundColourId));

    g.reduceClipRegion (gutterWidth, 0, verticalScrollBar.getX() - gutterWidth, horizontalScrollBar.getY());
    g.setFont (font);

    auto clip = g.getClipBounds();
    auto firstRow = juce::jmax (0, clip.getY() / lineHeight);
    auto endRow = juce::jmin (lines.size(), clip.getBottom() / lineHeight + 1);
    auto x0 = (float)(gutterWidth - xOffset * charWidth);
    auto rightClip = (float)clip.getRight();

    bool searchHighlighting =
        globals != nullptr && globals->IsSearchInterfaceOpen() && globals->GetCurrentSearchText().isNotEmpty();

    juce::RectangleList<float> searchRects, selectionRects;
    int executionRow = -1;
    auto lastScanned = juce::jmin (firstLineOnScreen + getHeight() / lineHeight + 1, document.getNumLines() - 1);

    for (int lineIndex = firstLineOnScreen; lineIndex <= lastScanned; ++lineIndex)
    {
        auto* line = document.getLineObject (lineIndex);

        if (line == nullptr)
            continue;

        auto y = (float)((lineIndex - firstLineOnScreen) * lineHeight);

        for (auto& hit : line->searchHitColumns)
            searchRects.add (x0 + (float)hit.getStart() * charWidth - 1.0f, y - 0.5f,
                             (float)hit.getLength() * charWidth + 1.5f, (float)lineHeight + 1.0f);

        if (line->isExecutionLine)
            executionRow = lineIndex - firstLineOnScreen;
    }

    auto caretRow = caretPos.getLineNumber() - firstLineOnScreen;

    for (int r = firstRow; r < endRow; ++r)
    {
        auto* row = lines.getUnchecked (r);
        juce::Rectangle<float> rowArea (x0, (float)(r * lineHeight), (float)getWidth() - x0, (float)lineHeight);

        if (r == executionRow)
            g.setColour (FindEditorColour (executionLineColourId)), g.fillRect (rowArea);
        else if (row->readOnly)
            g.setColour (FindEditorColour (r == caretRow ? caretLineColourId : readOnlyLineColourId)),
                g.fillRect (rowArea);
        else if (r == caretRow)
            g.setColour (FindEditorColour (caretLineColourId)), g.fillRect (rowArea);

        if (row->highlightColumnStart < row->highlightColumnEnd)
            selectionRects.add (x0 + (float)row->highlightColumnStart * charWidth - 1.0f,
                                (float)(r * lineHeight) - 0.5f,
                                (float)(row->highlightColumnEnd - row->highlightColumnStart) * charWidth + 1.5f,
                                (float)lineHeight + 1.0f);
    }

    if (searchHighlighting)
    {
        g.setColour (FindEditorColour (searchHitColourId));
        g.fillRectList (searchRects);
    }

    g.setColour (FindEditorColour (highlightColourId));
    g.fillRectList (selectionRects);

    for (int r = firstRow; r < endRow; ++r)
    {
        juce::AttributedString text;
        text.setJustification (juce::Justification::centredLeft);
        int column = 0;

        for (auto& token : lines.getUnchecked (r)->tokens)
        {
            if (x0 + (float)column * charWidth > rightClip)
                break;

            text.append (token.text.initialSectionNotContaining ("\r\n"), font,
                         getColourForTokenType (token.tokenType));
            column += token.length;
        }

        text.draw (g, {x0, (float)(r * lineHeight), (float)column * charWidth + 10.0f, (float)lineHeight});
    }
}

void CKorvaleCodeEditorComponent::focusGained (FocusChangeType)
{
    updateCaretPosition();
    repaint();
}

void CKorvaleCodeEditorComponent::focusLost (FocusChangeType)
{
    updateCaretPosition();
    repaint();
    listeners.call ([this] (Listener& l) { l.OnFocusLost (this); });
}

juce::Rectangle<int> CKorvaleCodeEditorComponent::getCaretRectangle()
{
    if (caret == nullptr)
        return {};

    return getLocalArea (caret.get(), caret->getLocalBounds());
}

void CKorvaleCodeEditorComponent::updateCaretPosition()
{
    if (caret != nullptr)
        caret->setCaretPosition (getCharacterBounds (caretPos));
}

//==============================================================================
juce::Rectangle<int> CKorvaleCodeEditorComponent::getCharacterBounds (const CKorvaleCodeDocument::Position& pos) const
{
    return {juce::roundToInt ((gutterWidth - xOffset * charWidth) +
                              (float)indexToColumn (pos.getLineNumber(), pos.getIndexInLine()) * charWidth),
            (pos.getLineNumber() - firstLineOnScreen) * lineHeight, juce::roundToInt (charWidth), lineHeight};
}

CKorvaleCodeDocument::Position CKorvaleCodeEditorComponent::getPositionAt (int x, int y) const
{
    auto line = y / lineHeight + firstLineOnScreen;
    auto column = juce::roundToInt ((x - (gutterWidth - xOffset * charWidth)) / charWidth);
    return CKorvaleCodeDocument::Position (document, line, columnToIndex (line, column));
}

int CKorvaleCodeEditorComponent::indexToColumn (int line, int index) const noexcept
{
    auto text = document.getLine (line);
    auto tabSize = document.getSpacesPerTab();
    auto t = text.getCharPointer();
    int column = 0;

    for (int i = 0; i < index && !t.isEmpty(); ++i)
    {
        if (t.getAndAdvance() != '\t')
            ++column;
        else
            column = tabSize > 0 ? tabSize * (column / tabSize + 1) : 0;
    }

    return column;
}

int CKorvaleCodeEditorComponent::columnToIndex (int line, int column) const noexcept
{
    auto text = document.getLine (line);
    auto tabSize = document.getSpacesPerTab();
    auto t = text.getCharPointer();
    int index = 0, col = 0;

    while (!t.isEmpty())
    {
        if (t.getAndAdvance() != '\t')
            ++col;
        else
            col = tabSize > 0 ? tabSize * (col / tabSize + 1) : 0;

        if (col > column)
            break;

        ++index;
    }

    return index;
}

juce::Rectangle<int> CKorvaleCodeEditorComponent::getCaretRectangleForCharIndex (int index) const
{
    return getCharacterBounds (CKorvaleCodeDocument::Position (document, index));
}

int CKorvaleCodeEditorComponent::getCharIndexForPoint (juce::Point<int> point) const
{
    return getPositionAt (point.x, point.y).getPosition();
}

juce::RectangleList<int> CKorvaleCodeEditorComponent::getTextBounds (juce::Range<int> textRange) const
{
    juce::RectangleList<int> rects;
    CKorvaleCodeDocument::Position start (document, textRange.getStart()), end (document, textRange.getEnd());

    for (int line = start.getLineNumber(); line <= end.getLineNumber(); ++line)
    {
        CKorvaleCodeDocument::Position from (document, line,
                                             line == start.getLineNumber() ? start.getIndexInLine() : 0);
        CKorvaleCodeDocument::Position to (
            document, line, line == end.getLineNumber() ? end.getIndexInLine() : document.getLine (line).length());
        auto a = getCharacterBounds (from).getTopLeft();
        auto b = getCharacterBounds (to).getTopLeft();
        rects.add (a.x, a.y, juce::jmax (1, b.x - a.x), lineHeight);
    }

    return rects;
}

//==============================================================================
void CKorvaleCodeEditorComponent::updateScrollBars()
{
    verticalScrollBar.setRangeLimits (0, juce::jmax (document.getNumLines(), firstLineOnScreen + linesOnScreen),
                                      juce::sendNotificationAsync);
    verticalScrollBar.setCurrentRange (firstLineOnScreen, linesOnScreen, juce::sendNotificationAsync);

    horizontalScrollBar.setRangeLimits (0,
                                        juce::jmax ((double)document.getMaximumLineLength(), xOffset + columnsOnScreen),
                                        juce::sendNotificationAsync);
    horizontalScrollBar.setCurrentRange (xOffset, columnsOnScreen, juce::sendNotificationAsync);
}

void CKorvaleCodeEditorComponent::scrollToLineInternal (int newFirstLine)
{
    newFirstLine = juce::jlimit (0, juce::jmax (1, document.getNumLines()) - 1, newFirstLine);

    if (newFirstLine != firstLineOnScreen)
    {
        firstLineOnScreen = newFirstLine;
        updateCaretPosition();
        updateCachedIterators (firstLineOnScreen);
        rebuildLineTokensAsync();
        handleUpdateNowIfNeeded();
        editorViewportPositionChanged();
    }
}

void CKorvaleCodeEditorComponent::scrollToColumnInternal (double column)
{
    auto newOffset = juce::jlimit (0.0, document.getMaximumLineLength() + 3.0, column);

    if (newOffset != xOffset)
    {
        xOffset = newOffset;
        updateCaretPosition();
        repaint();
    }
}

void CKorvaleCodeEditorComponent::scrollToLine (int line)
{
    scrollToLineInternal (line);
    updateScrollBars();
}

void CKorvaleCodeEditorComponent::scrollToColumn (int column)
{
    scrollToColumnInternal (column);
    updateScrollBars();
}

void CKorvaleCodeEditorComponent::scrollToKeepCaretOnScreen()
{
    if (getWidth() < 1 || getHeight() < 1)
        return;

    auto caretLine = caretPos.getLineNumber();

    if (caretLine < firstLineOnScreen)
        scrollToLine (caretLine);
    else if (caretLine >= firstLineOnScreen + linesOnScreen)
        scrollToLine (caretLine - linesOnScreen + 1);

    auto column = indexToColumn (caretPos.getLineNumber(), caretPos.getIndexInLine());

    if (column >= xOffset + columnsOnScreen - 1)
        scrollToColumn (column + 1 - columnsOnScreen);
    else if (column < xOffset)
        scrollToColumn (column);
}

//==============================================================================
void CKorvaleCodeEditorComponent::clearCachedIterators (int firstLineToBeInvalid)
{
    int i;

    for (i = cachedIterators.size(); --i >= 0;)
        if (cachedIterators.getReference (i).getLine() < firstLineToBeInvalid)
            break;

    cachedIterators.removeRange (juce::jmax (0, i - 1), cachedIterators.size());
}

void CKorvaleCodeEditorComponent::updateCachedIterators (int maxLineNumber)
{
    auto spacing = juce::jmax (10, document.getNumLines() / 5000);

    if (cachedIterators.isEmpty())
        cachedIterators.add (CKorvaleCodeDocument::Iterator (document));

    if (codeTokeniser == nullptr)
        return;

    for (;;)
    {
        auto last = cachedIterators.getLast();

        if (last.getLine() >= maxLineNumber)
            break;

        auto targetLine = juce::jmin (maxLineNumber, last.getLine() + spacing);
        auto next = last;

        for (;;)
        {
            codeTokeniser->readNextToken (next);

            if (next.getLine() >= targetLine)
                break;

            if (next.isEOF())
                return;
        }

        cachedIterators.add (next);
    }
}

void CKorvaleCodeEditorComponent::rebuildLineTokensAsync()
{
    if (pimpl != nullptr)
        pimpl->triggerAsyncUpdate();
}

void CKorvaleCodeEditorComponent::handleUpdateNowIfNeeded()
{
    if (pimpl != nullptr)
        pimpl->handleUpdateNowIfNeeded();
}

void CKorvaleCodeEditorComponent::rebuildLineTokens (juce::OwnedArray<CKorvaleCodeEditorLine>* destination,
                                                     bool expandTabs)
{
    const juce::ScopedLock tokenScope (tokenLock);
    const juce::ScopedLock documentScope (document.getEditLock());

    auto forDisplay = destination == nullptr;

    // Only a rebuild of the visible rows makes a pending one unnecessary; cancelling it for a
    // whole-document list would leave the display stale.
    if (forDisplay && pimpl != nullptr)
        pimpl->cancelPendingUpdate();

    auto& rows = forDisplay ? lines : *destination;
    auto numNeeded = forDisplay ? linesOnScreen + 1 : document.getNumLines();
    auto firstLine = forDisplay ? firstLineOnScreen : 0;
    auto minChanged = numNeeded;
    auto maxChanged = -1;

    if (rows.size() != numNeeded)
    {
        rows.clear();

        for (int i = 0; i < numNeeded; ++i)
            rows.add (new CKorvaleCodeEditorLine());

        if (forDisplay)
        {
            minChanged = 0;
            maxChanged = numNeeded - 1;
        }
    }

    // A whole-document rebuild starts at the document start and touches no shared state, so
    // the parse thread can run it.
    CKorvaleCodeDocument::Iterator source (document);

    if (forDisplay && codeTokeniser != nullptr)
    {
        // Every edit drops the restart points from just before the edited line; putting them
        // back here keeps repeated typing in a long file from tokenizing further back each time.
        updateCachedIterators (firstLine);

        auto position = CKorvaleCodeDocument::Position (document, firstLine, 0).getPosition();

        for (int i = cachedIterators.size(); --i >= 0;)
        {
            auto& t = cachedIterators.getReference (i);

            if (t.getPosition() <= position)
            {
                source = t;
                break;
            }
        }

        while (source.getPosition() < position)
        {
            auto original = source;
            codeTokeniser->readNextToken (source);

            if (source.getPosition() > position || source.isEOF())
            {
                source = original;
                break;
            }
        }
    }

    auto tabWidth = expandTabs ? document.getSpacesPerTab() : 1;

    // Whole-document rows carry no selection, so they never read the caret state.
    CKorvaleCodeDocument::Position noSelection (document, 0, 0);
    auto& rowSelectionStart = forDisplay ? selectionStart : noSelection;
    auto& rowSelectionEnd = forDisplay ? selectionEnd : noSelection;

    for (int i = 0; i < numNeeded; ++i)
    {
        if (rows.getUnchecked (i)->update (document, firstLine + i, source, codeTokeniser, tabWidth, rowSelectionStart,
                                           rowSelectionEnd))
        {
            minChanged = juce::jmin (minChanged, i);
            maxChanged = juce::jmax (maxChanged, i);
        }
    }

    if (!forDisplay)
        return;

    if (minChanged <= maxChanged)
        repaint (0, lineHeight * minChanged - 1, verticalScrollBar.getX(),
                 lineHeight * (1 + maxChanged - minChanged) + 2);

    if (gutter != nullptr)
        gutter->documentChanged (document, firstLineOnScreen);

    listeners.call ([] (Listener& l) { l.OnLocalTokensRebuilt(); });
}

void CKorvaleCodeEditorComponent::SetSpacesPerTab (int numSpaces)
{
    if (document.getSpacesPerTab() != numSpaces)
    {
        document.setSpacesPerTab (numSpaces);
        rebuildLineTokensAsync();
        updateCaretPosition();
        repaint();
    }
}

//==============================================================================
void CKorvaleCodeEditorComponent::codeDocumentChanged (int startIndex, int endIndex)
{
    CKorvaleCodeDocument::Position affectedStart (document, startIndex), affectedEnd (document, endIndex);

    clearCachedIterators (affectedStart.getLineNumber());
    rebuildLineTokensAsync();

    updateCaretPosition();
    columnToTryToMaintain = -1;

    if (affectedEnd.getPosition() >= selectionStart.getPosition() &&
        affectedStart.getPosition() <= selectionEnd.getPosition())
        deselectAll();

    if (shouldFollowDocumentChanges)
        if (caretPos.getPosition() > affectedEnd.getPosition() || caretPos.getPosition() < affectedStart.getPosition())
            moveCaretTo (affectedStart, false);

    updateScrollBars();
}

//==============================================================================
void CKorvaleCodeEditorComponent::newTransaction()
{
    document.getUndoManager().beginNewTransaction (TRANS ("edit source"));

    if (pimpl != nullptr)
        pimpl->startTimer (600);
}

void CKorvaleCodeEditorComponent::RestartInactivityTimer()
{
    stopTimer();
    inactivityTimerPending = true;
    startTimer (1000);
}

void CKorvaleCodeEditorComponent::RestartInactivityCountdown()
{
    stopTimer();

    if (inactivityTimerPending)
        startTimer (1000);
}

void CKorvaleCodeEditorComponent::timerCallback()
{
    stopTimer();
    inactivityTimerPending = false;
    listeners.call ([this] (Listener& l) { l.OnInactivityTimerTriggered (this); });
}

//==============================================================================
void CKorvaleCodeEditorComponent::setFont (const juce::Font& newFont)
{
    font = newFont;
    charWidth = font.getStringWidthFloat ("0");
    lineHeight = juce::roundToInt (font.getHeight());
    resized();
}

void CKorvaleCodeEditorComponent::loadContent (const juce::String& text, bool resetUndoHistory)
{
    cachedIterators.clear();
    document.remove (0, document.getNumCharacters(), resetUndoHistory, false);
    document.insert (text, 0, resetUndoHistory, false, nullptr);

    if (resetUndoHistory)
        document.clearUndoHistory();

    document.setSavePoint();
    caretPos.setPosition (0);
    selectionStart.setPosition (0);
    selectionEnd.setPosition (0);
    scrollToLine (0);
}

void CKorvaleCodeEditorComponent::MoveCaretToLineNumber (int line)
{
    if (line < 0 || line >= document.getNumLines())
        return;

    grabKeyboardFocus();
    moveCaretTo (CKorvaleCodeDocument::Position (document, line, 0), false);
    scrollToKeepCaretOnScreen();
    repaint();
}
