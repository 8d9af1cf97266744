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

    // Each tick closes the undo transaction, so edits are grouped by time.
    void timerCallback() override { owner.newTransaction(); }

    void handleAsyncUpdate() override { owner.rebuildLineTokens (nullptr, true); }

    // A dragged bar scrolls without setting the bars again.
    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override
    {
        if (bar == &owner.horizontalScrollBar)
            owner.scrollToColumnInternal (newRangeStart);
        else
            owner.scrollToLineInternal ((int) newRangeStart);
    }

    void codeDocumentTextInserted (const juce::String& newText, int position) override
    {
        owner.codeDocumentChanged (position, position + newText.length());
    }

    void codeDocumentTextDeleted (int start, int end) override { owner.codeDocumentChanged (start, end); }

    void codeDocumentTextChanged (int start, int end) override { owner.codeDocumentChanged (start, end); }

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
        auto numberFont = editor->getFont().withHeight (juce::jmin (13.0f, (float) h * 0.8f));
        auto w = (float) getWidth() - 2.0f;
        auto markerSize = (float) (h - 4);
        juce::GlyphArrangement numbers;

        for (int i = firstRow; i < endRow; ++i)
        {
            auto lineNumber = editor->firstLineOnScreen + i;
            auto top = (float) (i * h);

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
                    arrow.addTriangle (4.0f, top + 2.0f, (float) h, top + 2.0f + markerSize / 2.0f, 4.0f,
                                       top + (float) h - 2.0f);
                    g.setColour (editor->FindEditorColour (executionMarkerColourId));
                    g.fillPath (arrow);
                }
            }

            numbers.addFittedText (numberFont, juce::String (lineNumber + 1), 0.0f, top, w, (float) h,
                                   juce::Justification::centredRight, 1, 0.2f);
        }

        g.setColour (editor->FindEditorColour (lineNumberTextId));
        numbers.draw (g);
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        auto* editor = dynamic_cast<CKorvaleCodeEditorComponent*> (getParentComponent());

        if (editor == nullptr || ! e.mods.isLeftButtonDown())
            return;

        auto h = editor->lineHeight;

        if (h < 1)
            return;

        auto line = editor->firstLineOnScreen + juce::roundToInt (e.position.y) / h;

        if (auto* documentLine = editor->document.getLineObject (line))
        {
            documentLine->hasBreakpoint = ! documentLine->hasBreakpoint;
            auto isSet = documentLine->hasBreakpoint;
            editor->repaint();
            editor->listeners.call ([=] (Listener& l) { l.OnBreakpointChanged (line, isSet); });
        }
    }

    /** Takes the document's line count and the first line shown after a rebuild of the rows; no
        number is drawn past the last line. A scroll repaints every number; otherwise only the rows
        between the old and the new last line are repainted. */
    void ShowLineCount (int numDocumentLines, int firstLineOnScreen, int lineHeight)
    {
        if (firstLineOnScreen != lastFirstLine)
        {
            lastFirstLine = firstLineOnScreen;
            lastNumLines = numDocumentLines;
            repaint();
            return;
        }

        if (numDocumentLines == lastNumLines)
            return;

        const auto firstRow = juce::jmin (numDocumentLines, lastNumLines) - firstLineOnScreen;
        const auto endRow = juce::jmax (numDocumentLines, lastNumLines) - firstLineOnScreen;
        lastNumLines = numDocumentLines;

        if (endRow > 0 && lineHeight > 0)
            repaint (juce::Rectangle<int> (0, firstRow * lineHeight, getWidth(), (endRow - firstRow) * lineHeight)
                         .getIntersection (getLocalBounds()));
    }

    /** Repaints the cells whose breakpoint dot or execution arrow is not the one they showed at
        the last call, as when lines were put in or taken out above them. */
    void ShowMarkers (CKorvaleCodeDocument& document, int firstLineOnScreen, int numRows, int lineHeight)
    {
        if (rowMarkers.size() != numRows)
        {
            rowMarkers.clearQuick();
            rowMarkers.insertMultiple (0, -1, numRows);
        }

        for (int row = 0; row < numRows; ++row)
        {
            auto* line = document.getLineObject (firstLineOnScreen + row);
            const auto markers = line == nullptr ? 0 : (line->hasBreakpoint ? 1 : 0) | (line->isExecutionLine ? 2 : 0);

            if (markers != rowMarkers.getUnchecked (row))
            {
                rowMarkers.set (row, markers);
                repaint (0, row * lineHeight - 1, getWidth(), lineHeight + 2);
            }
        }
    }

private:
    int lastNumLines = 0, lastFirstLine = -1;

    /** The markers each row showed at the last ShowMarkers: 1 a breakpoint, 2 the execution arrow. */
    juce::Array<int> rowMarkers;
};

//==============================================================================
CKorvaleCodeEditorComponent::CKorvaleCodeEditorComponent (CKorvaleCodeDocument& doc, CJavaCodeTokenizer* tokenizer,
                                                          CCodeEditorGlobals* globalsHub)
    : document (doc), globals (globalsHub), caretPos (doc, 0, 0), selectionStart (doc, 0, 0), selectionEnd (doc, 0, 0),
      codeTokeniser (tokenizer)
{
    for (auto* p : { &caretPos, &selectionStart, &selectionEnd })
        p->setPositionMaintained (true);

    if (globals != nullptr)
        classParser.debugComm = globals->GetDebugComm();

    pimpl = std::make_unique<Pimpl> (*this);

    setOpaque (true);
    setMouseCursor (juce::MouseCursor::IBeamCursor);
    setWantsKeyboardFocus (true);

    caret.reset (getLookAndFeel().createCaretComponent (this));
    addAndMakeVisible (caret.get());

    for (auto* bar : { &verticalScrollBar, &horizontalScrollBar })
    {
        bar->setSingleStepSize (1.0);
        addAndMakeVisible (bar);
    }

    setFont ({ juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::plain });

    if (codeTokeniser != nullptr)
    {
        colourScheme = TJavaColourScheme (codeTokeniser->getDefaultColourScheme());
        repaint();
    }

    gutter = std::make_unique<GutterComponent>();
    addAndMakeVisible (gutter.get());
    resized();

    for (auto* bar : { &verticalScrollBar, &horizontalScrollBar })
        bar->addListener (pimpl.get());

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
    if (! juce::isPositiveAndBelow (tokenType, colourScheme.types.size()))
        return FindEditorColour (defaultTextColourId);

    return colourScheme.types.getReference (tokenType).colour;
}

double CKorvaleCodeEditorComponent::TextOriginX() const noexcept
{
    return gutterWidth - xOffset * charWidth;
}

//==============================================================================
void CKorvaleCodeEditorComponent::resized()
{
    auto visibleWidth = getWidth() - scrollbarThickness - gutterWidth;
    linesOnScreen = juce::jmax (1, (getHeight() - scrollbarThickness) / juce::jmax (1, lineHeight));
    columnsOnScreen = juce::jmax (1, (int) ((float) visibleWidth / charWidth));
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

    const auto clip = g.getClipBounds();
    const auto firstRow = juce::jmax (0, clip.getY() / lineHeight);
    const auto endRow = juce::jmin (lines.size(), clip.getBottom() / lineHeight + 1);
    const auto x0 = (float) TextOriginX();
    auto rowTop = [this] (int row) { return (float) (row * lineHeight); };

    // Search hits and the selection share one geometry: a column range of a row, a little widened.
    auto columnArea = [&] (int row, int fromColumn, int toColumn)
    {
        return juce::Rectangle<float> (x0 + (float) fromColumn * charWidth - 1.0f, rowTop (row) - 0.5f,
                                       (float) (toColumn - fromColumn) * charWidth + 1.5f, (float) lineHeight + 1.0f);
    };

    // The document lines on screen hold the search hits and the debugger's paused line.
    juce::RectangleList<float> searchRects, selectionRects;
    int executionRow = -1;
    const auto lastScanned = juce::jmin (firstLineOnScreen + getHeight() / lineHeight + 1, document.getNumLines() - 1);

    for (auto lineIndex = firstLineOnScreen; lineIndex <= lastScanned; ++lineIndex)
    {
        if (auto* line = document.getLineObject (lineIndex))
        {
            const auto row = lineIndex - firstLineOnScreen;

            for (auto& hit : line->searchHitColumns)
                searchRects.add (columnArea (row, hit.getStart(), hit.getEnd()));

            if (line->isExecutionLine)
                executionRow = row;
        }
    }

    // Row shading: the paused line wins over the caret row, which wins over read-only shading.
    const auto caretRow = caretPos.getLineNumber() - firstLineOnScreen;

    for (auto row = firstRow; row < endRow; ++row)
    {
        const auto& displayLine = *lines.getUnchecked (row);
        const auto shading = row == executionRow    ? executionLineColourId
                             : row == caretRow      ? caretLineColourId
                             : displayLine.readOnly ? readOnlyLineColourId
                                                    : 0;

        if (shading != 0)
        {
            g.setColour (FindEditorColour (shading));
            g.fillRect (juce::Rectangle<float> (x0, rowTop (row), (float) getWidth() - x0, (float) lineHeight));
        }

        if (displayLine.highlightColumnStart < displayLine.highlightColumnEnd)
            selectionRects.add (columnArea (row, displayLine.highlightColumnStart, displayLine.highlightColumnEnd));
    }

    // Hits show only while the find bar is open with a text; the selection lies over them.
    if (globals != nullptr && globals->IsSearchInterfaceOpen() && globals->GetCurrentSearchText().isNotEmpty())
    {
        g.setColour (FindEditorColour (searchHitColourId));
        g.fillRectList (searchRects);
    }

    g.setColour (FindEditorColour (highlightColourId));
    g.fillRectList (selectionRects);

    // The text on top: each token up to its line break, none that starts right of the clip.
    const auto rightClip = (float) clip.getRight();
    const auto textColour = FindEditorColour (defaultTextColourId);

    if (textColour != paintedTextColour)
    {
        paintedTextColour = textColour;
        ++textStyleGeneration;
    }

    for (auto row = firstRow; row < endRow; ++row)
    {
        auto& line = *lines.getUnchecked (row);
        int numTokens = 0, columns = 0;

        for (auto& token : line.tokens)
        {
            if (x0 + (float) columns * charWidth > rightClip)
                break;

            columns += token.length;
            ++numTokens;
        }

        const juce::Rectangle<float> area (x0, rowTop (row), (float) columns * charWidth + 10.0f, (float) lineHeight);

        if (g.clipRegionIntersects (area.getSmallestIntegerContainer()))
            if (auto* layout = GetRowLayout (line, numTokens, area.getWidth()))
                DrawRowText (g, *layout, area);
    }
}

void CKorvaleCodeEditorComponent::DrawRowText (juce::Graphics& g, const juce::TextLayout& layout,
                                               juce::Rectangle<float> area)
{
    auto& context = g.getInternalContext();

    // Where device pixels are not component pixels the ink boxes would not hold.
    if (context.getPhysicalPixelScaleFactor() != 1.0f || font.isUnderlined())
    {
        layout.draw (g, area);
        return;
    }

    const auto origin = juce::Justification (juce::Justification::centredLeft)
                            .appliedToRectangle (juce::Rectangle<float> (layout.getWidth(), layout.getHeight()), area)
                            .getPosition();
    const auto clip = context.getClipBounds();

    context.saveState();

    for (auto& line : layout)
    {
        const auto lineOrigin = origin + line.lineOrigin;

        for (auto* run : line.runs)
        {
            context.setFont (run->font);
            context.setFill (run->colour);

            // The ink boxes are those of the editor's font.
            const auto mayLeaveOut = run->font == font;

            for (auto& glyph : run->glyphs)
            {
                const auto x = lineOrigin.x + glyph.anchor.x, y = lineOrigin.y + glyph.anchor.y;

                if (! mayLeaveOut || GlyphInkBounds (glyph.glyphCode)
                                         .translated ((int) std::floor (x), juce::roundToInt (y))
                                         .intersects (clip))
                    context.drawGlyph (glyph.glyphCode, juce::AffineTransform::translation (x, y));
            }
        }
    }

    context.restoreState();
}

juce::Rectangle<int> CKorvaleCodeEditorComponent::GlyphInkBounds (int glyphCode)
{
    if (glyphInkStyleGeneration != textStyleGeneration)
    {
        glyphInkBounds.clear();
        glyphInkStyleGeneration = textStyleGeneration;
    }

    auto found = glyphInkBounds.find (glyphCode);

    if (found == glyphInkBounds.end())
    {
        // The glyph's pixels as the renderer makes them, widened for the snapping and the sub-pixel
        // shift of its position; a glyph without an outline paints nothing.
        const auto height = font.getHeight();
        const std::unique_ptr<juce::EdgeTable> pixels (font.getTypefacePtr()->getEdgeTableForGlyph (
            glyphCode, juce::AffineTransform::scale (height * font.getHorizontalScale(), height), height));
        const auto bounds = pixels != nullptr && ! pixels->isEmpty() ? pixels->getMaximumBounds().expanded (2, 1)
                                                                     : juce::Rectangle<int>();
        found = glyphInkBounds.emplace (glyphCode, bounds).first;
    }

    return found->second;
}

const juce::TextLayout* CKorvaleCodeEditorComponent::GetRowLayout (CKorvaleCodeEditorLine& line, int numTokens,
                                                                   float width)
{
    auto& painted = line.paintedText;

    if (painted == nullptr || painted->numTokens != numTokens || painted->styleGeneration != textStyleGeneration)
    {
        juce::AttributedString text;
        text.setJustification (juce::Justification::centredLeft);

        for (int i = 0; i < numTokens; ++i)
        {
            const auto& token = line.tokens.getReference (i);
            text.append (token.text.initialSectionNotContaining ("\r\n"), font,
                         getColourForTokenType (token.tokenType));
        }

        if (painted == nullptr)
            painted = std::make_unique<CKorvaleCodeEditorLine::TPaintedText>();

        painted->numTokens = numTokens;
        painted->styleGeneration = textStyleGeneration;
        painted->isEmpty = text.getText().isEmpty();

        if (! painted->isEmpty)
            painted->layout.createLayout (text, width);
    }

    return painted->isEmpty ? nullptr : &painted->layout;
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
    const auto column = indexToColumn (pos.getLineNumber(), pos.getIndexInLine());
    const auto row = pos.getLineNumber() - firstLineOnScreen;
    return { juce::roundToInt (TextOriginX() + (float) column * charWidth), row * lineHeight,
             juce::roundToInt (charWidth), lineHeight };
}

CKorvaleCodeDocument::Position CKorvaleCodeEditorComponent::getPositionAt (int x, int y) const
{
    const auto line = firstLineOnScreen + y / lineHeight;
    const auto nearestColumn = juce::roundToInt ((x - TextOriginX()) / charWidth);
    return { document, line, columnToIndex (line, nearestColumn) };
}

namespace
{
/** The column after a character that starts at a column: a tab goes on to the next tab stop
    (back to column 0 when there is no tab width), anything else one column. */
int ColumnAfter (juce::juce_wchar c, int column, int tabSize) noexcept
{
    if (c != '\t')
        return column + 1;

    return tabSize > 0 ? (column / tabSize + 1) * tabSize : 0;
}
} // namespace

int CKorvaleCodeEditorComponent::indexToColumn (int line, int index) const noexcept
{
    const auto text = document.getLine (line);
    const auto tabSize = document.getSpacesPerTab();
    int column = 0;

    for (auto t = text.getCharPointer(); index > 0 && ! t.isEmpty(); --index)
        column = ColumnAfter (t.getAndAdvance(), column, tabSize);

    return column;
}

int CKorvaleCodeEditorComponent::columnToIndex (int line, int column) const noexcept
{
    const auto text = document.getLine (line);
    const auto tabSize = document.getSpacesPerTab();
    int index = 0, columnAfter = 0;

    // Every character whose end stays at or left of the column is passed.
    for (auto t = text.getCharPointer(); ! t.isEmpty(); ++index)
    {
        columnAfter = ColumnAfter (t.getAndAdvance(), columnAfter, tabSize);

        if (columnAfter > column)
            break;
    }

    return index;
}

juce::Rectangle<int> CKorvaleCodeEditorComponent::getCaretRectangleForCharIndex (int index) const
{
    return getCharacterBounds ({ document, index });
}

int CKorvaleCodeEditorComponent::getCharIndexForPoint (juce::Point<int> point) const
{
    return getPositionAt (point.x, point.y).getPosition();
}

juce::RectangleList<int> CKorvaleCodeEditorComponent::getTextBounds (juce::Range<int> textRange) const
{
    const CKorvaleCodeDocument::Position first (document, textRange.getStart()), last (document, textRange.getEnd());
    juce::RectangleList<int> rects;

    // One rectangle a line, from the range's start (or the line start) to its end (or the line end).
    for (auto line = first.getLineNumber(); line <= last.getLineNumber(); ++line)
    {
        const auto fromIndex = line == first.getLineNumber() ? first.getIndexInLine() : 0;
        const auto toIndex = line == last.getLineNumber() ? last.getIndexInLine() : document.getLine (line).length();
        const auto left = getCharacterBounds ({ document, line, fromIndex }).getX();
        const auto right = getCharacterBounds ({ document, line, toIndex }).getX();
        rects.add ({ left, (line - firstLineOnScreen) * lineHeight, juce::jmax (1, right - left), lineHeight });
    }

    return rects;
}

//==============================================================================
void CKorvaleCodeEditorComponent::updateScrollBars()
{
    const auto visibleLines = juce::Range<double>::withStartAndLength (firstLineOnScreen, linesOnScreen);
    const auto visibleColumns = juce::Range<double>::withStartAndLength (xOffset, columnsOnScreen);

    // The bars reach at least as far as the view, so a view past the end is not pulled back.
    verticalScrollBar.setRangeLimits ({ 0.0, juce::jmax ((double) document.getNumLines(), visibleLines.getEnd()) },
                                      juce::sendNotificationAsync);
    verticalScrollBar.setCurrentRange (visibleLines, juce::sendNotificationAsync);
    horizontalScrollBar.setRangeLimits (
        { 0.0, juce::jmax ((double) document.getMaximumLineLength(), visibleColumns.getEnd()) },
        juce::sendNotificationAsync);
    horizontalScrollBar.setCurrentRange (visibleColumns, juce::sendNotificationAsync);
}

void CKorvaleCodeEditorComponent::scrollToLineInternal (int newFirstLine)
{
    const auto lastLine = juce::jmax (1, document.getNumLines()) - 1;
    newFirstLine = juce::jlimit (0, lastLine, newFirstLine);

    if (newFirstLine == firstLineOnScreen)
        return;

    firstLineOnScreen = newFirstLine;
    updateCaretPosition();
    updateCachedIterators (firstLineOnScreen);

    // The new rows are tokenized now rather than on the next message. Each row shows another
    // line, whose shading and search hits go with the line even where the tokens are alike.
    rebuildLineTokens (nullptr, true);
    repaint();
    editorViewportPositionChanged();
}

void CKorvaleCodeEditorComponent::scrollToColumnInternal (double column)
{
    const auto maxOffset = document.getMaximumLineLength() + 3.0;
    const auto newOffset = juce::jlimit (0.0, maxOffset, column);

    if (newOffset == xOffset)
        return;

    xOffset = newOffset;
    updateCaretPosition();
    repaint();
}

void CKorvaleCodeEditorComponent::scrollToKeepCaretOnScreen()
{
    if (getWidth() < 1 || getHeight() < 1)
        return;

    const auto caretLine = caretPos.getLineNumber();
    const auto caretColumn = indexToColumn (caretLine, caretPos.getIndexInLine());
    const auto firstHiddenLine = firstLineOnScreen + linesOnScreen;

    if (caretLine < firstLineOnScreen)
        scrollToLine (caretLine);
    else if (caretLine >= firstHiddenLine)
        scrollToLine (caretLine + 1 - linesOnScreen);

    // The column right of the caret stays visible too.
    if (caretColumn + 1 >= xOffset + columnsOnScreen)
        scrollToColumn (caretColumn + 1 - columnsOnScreen);
    else if (caretColumn < xOffset)
        scrollToColumn (caretColumn);
}

//==============================================================================
void CKorvaleCodeEditorComponent::clearCachedIterators (int firstLineToBeInvalid)
{
    // The restart points are in document order. Besides those from the changed line on, the
    // last two before it go too, since a token read from them may run into the change.
    auto isBefore = [firstLineToBeInvalid] (const CKorvaleCodeDocument::Iterator& it)
    { return it.getLine() < firstLineToBeInvalid; };
    const auto numBefore = (int) std::distance (
        cachedIterators.begin(), std::find_if_not (cachedIterators.begin(), cachedIterators.end(), isBefore));

    cachedIterators.removeRange (juce::jmax (0, numBefore - 2), cachedIterators.size());
}

void CKorvaleCodeEditorComponent::updateCachedIterators (int maxLineNumber)
{
    if (cachedIterators.isEmpty())
        cachedIterators.add (CKorvaleCodeDocument::Iterator (document));

    if (codeTokeniser == nullptr)
        return;

    // At most 5000 restart points, and never closer than ten lines.
    const auto spacing = juce::jmax (10, document.getNumLines() / 5000);

    while (cachedIterators.getReference (cachedIterators.size() - 1).getLine() < maxLineNumber)
    {
        auto next = cachedIterators.getLast();
        const auto targetLine = juce::jmin (maxLineNumber, next.getLine() + spacing);

        while (next.getLine() < targetLine)
        {
            const auto before = next.getPosition();
            codeTokeniser->readNextToken (next);

            // The text ran out before the target line.
            if (next.getLine() < targetLine && (next.isEOF() || next.getPosition() == before))
                return;
        }

        cachedIterators.add (next);
    }
}

CKorvaleCodeDocument::Iterator CKorvaleCodeEditorComponent::IteratorAtLineStart (int line) const
{
    const auto lineStart = CKorvaleCodeDocument::Position (document, line, 0).getPosition();

    // The last restart point at or before the line start...
    auto atOrBefore = [lineStart] (const CKorvaleCodeDocument::Iterator& it) { return it.getPosition() <= lineStart; };
    auto firstAfter = std::find_if_not (cachedIterators.begin(), cachedIterators.end(), atOrBefore);
    auto source = firstAfter == cachedIterators.begin() ? CKorvaleCodeDocument::Iterator (document) : *(firstAfter - 1);

    // ...then whole tokens, as long as the next one still ends at or before the line start.
    for (auto next = source; source.getPosition() < lineStart; source = next)
    {
        codeTokeniser->readNextToken (next);

        if (next.getPosition() > lineStart || next.isEOF())
            break;
    }

    return source;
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

    const auto forDisplay = destination == nullptr;

    // Only a rebuild of the visible rows makes a pending one unnecessary; cancelling it for a
    // whole-document list would leave the display stale.
    if (forDisplay && pimpl != nullptr)
        pimpl->cancelPendingUpdate();

    auto& rows = forDisplay ? lines : *destination;
    const auto firstLine = forDisplay ? firstLineOnScreen : 0;
    const auto numRows = forDisplay ? linesOnScreen + 1 : document.getNumLines();
    const auto rowsRemade = rows.size() != numRows;

    if (rowsRemade)
    {
        rows.clear();

        while (rows.size() < numRows)
            rows.add (new CKorvaleCodeEditorLine());
    }

    // Whole-document rows carry no selection, so they never read the caret state.
    const CKorvaleCodeDocument::Position noSelection (document, 0, 0);
    const auto& rowSelectionStart = forDisplay ? selectionStart : noSelection;
    const auto& rowSelectionEnd = forDisplay ? selectionEnd : noSelection;
    const auto tabWidth = expandTabs ? document.getSpacesPerTab() : 1;

    // Display rows above the first edited line keep their tokens when they show the same lines
    // as before, except the rows holding a piece of the token that reaches into the edited line:
    // white space belongs to the token after it, and a comment's pieces carry the whole comment's
    // length. That token starts where the edited line's row began reading, which only the text
    // before it decides.
    const auto& state = displayRowsState;
    const auto rowsStillHold = forDisplay && codeTokeniser != nullptr && ! rowsRemade && state.firstLine == firstLine &&
                               state.tabWidth == tabWidth && state.tokenizer == codeTokeniser;
    auto firstRowToRead = 0;

    if (rowsStillHold)
    {
        const auto edited = state.firstEditedLine;
        auto* editedRow =
            juce::isPositiveAndBelow (edited - firstLine, rows.size()) ? rows[edited - firstLine] : nullptr;
        auto* editedLine = document.getLineObject (edited);

        if (editedRow != nullptr && editedLine != nullptr &&
            editedRow->sourceOffset != CKorvaleCodeEditorLine::noOffset)
        {
            const auto tokenStart = editedLine->startPosition + editedRow->sourceOffset;
            auto line = juce::jmax (firstLine, edited - 1);

            while (line > firstLine && tokenStart < document.getLineObject (line)->startPosition)
                --line;

            firstRowToRead = line - firstLine;
        }
    }

    const auto rowsBelowMayHold = rowsStillHold && state.numEdits == 1 && state.numLines == document.getNumLines();
    auto rowsBelowHold = false;

    // A whole-document rebuild starts at the document start and touches no shared state, so
    // the parse thread can run it.
    auto source = CKorvaleCodeDocument::Iterator (document);

    if (forDisplay && codeTokeniser != nullptr)
    {
        // Every edit drops the restart points from just before the edited line; putting them
        // back here keeps repeated typing in a long file from tokenizing further back each time.
        updateCachedIterators (firstLine + firstRowToRead);
        source = IteratorAtLineStart (firstLine + firstRowToRead);
    }

    // Remade rows all count as changed.
    auto firstChanged = rowsRemade ? 0 : numRows, lastChanged = rowsRemade ? numRows - 1 : -1;

    for (int i = 0; i < numRows; ++i)
    {
        auto* row = rows.getUnchecked (i);
        const auto lineNumber = firstLine + i;
        auto* documentLine = document.getLineObject (lineNumber);
        const auto offset = documentLine != nullptr ? source.getPosition() - documentLine->startPosition : 0;

        if (rowsBelowMayHold && ! rowsBelowHold && i >= firstRowToRead && lineNumber > state.lastEditedLine)
            rowsBelowHold = documentLine != nullptr && offset == row->sourceOffset;

        const auto keepTokens = i < firstRowToRead || rowsBelowHold;

        if (forDisplay && ! keepTokens)
            row->sourceOffset = offset;

        const auto changed =
            keepTokens ? row->updateSelection (document, lineNumber, tabWidth, rowSelectionStart, rowSelectionEnd)
                       : row->update (document, lineNumber, source, codeTokeniser, tabWidth, rowSelectionStart,
                                      rowSelectionEnd);

        if (changed)
        {
            firstChanged = juce::jmin (firstChanged, i);
            lastChanged = juce::jmax (lastChanged, i);
        }
    }

    if (! forDisplay)
        return;

    displayRowsState = { firstLine, tabWidth, document.getNumLines(), codeTokeniser, std::numeric_limits<int>::max(),
                         0,         0 };

    if (firstChanged <= lastChanged)
        RepaintRows (firstChanged, lastChanged);

    if (gutter != nullptr)
    {
        gutter->ShowLineCount (document.getNumLines(), firstLineOnScreen, lineHeight);
        gutter->ShowMarkers (document, firstLineOnScreen, numRows, lineHeight);
    }

    listeners.call ([] (Listener& l) { l.OnLocalTokensRebuilt(); });
}

void CKorvaleCodeEditorComponent::RepaintRows (int firstRow, int lastRow)
{
    // A pixel more above and below: the selection and search hits of a row reach half a pixel into
    // its neighbours. The gutter's cells repaint themselves when they change.
    repaint (gutterWidth, firstRow * lineHeight - 1, verticalScrollBar.getX() - gutterWidth,
             (lastRow - firstRow + 1) * lineHeight + 2);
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
    const CKorvaleCodeDocument::Position changeStart (document, startIndex), changeEnd (document, endIndex);
    const auto first = changeStart.getPosition(), last = changeEnd.getPosition();

    clearCachedIterators (changeStart.getLineNumber());
    displayRowsState.firstEditedLine = juce::jmin (displayRowsState.firstEditedLine, changeStart.getLineNumber());
    displayRowsState.lastEditedLine = changeEnd.getLineNumber();
    ++displayRowsState.numEdits;
    rebuildLineTokensAsync();
    updateCaretPosition();
    columnToTryToMaintain = -1;

    // A selection that meets the changed text is dropped.
    if (first <= selectionEnd.getPosition() && last >= selectionStart.getPosition())
        deselectAll();

    // While undoing or redoing, the caret goes to the changed text unless it is already in it.
    const auto caretIndex = caretPos.getPosition();

    if (shouldFollowDocumentChanges && (caretIndex < first || caretIndex > last))
        moveCaretTo (changeStart, false);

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
    ++textStyleGeneration;
    charWidth = font.getStringWidthFloat ("0");
    lineHeight = juce::roundToInt (font.getHeight());
    resized();

    // Every row and line number moves, the gutter's below the last row too.
    repaint();
}

void CKorvaleCodeEditorComponent::loadContent (const juce::String& text, bool resetUndoHistory)
{
    cachedIterators.clear();

    // Without resetUndoHistory the replacement is not recorded, and earlier history stays.
    document.remove (0, document.getNumCharacters(), resetUndoHistory, false);
    document.insert (text, 0, resetUndoHistory, false, nullptr);

    if (resetUndoHistory)
        document.clearUndoHistory();

    document.setSavePoint();

    for (auto* p : { &caretPos, &selectionStart, &selectionEnd })
        p->setPosition (0);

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
