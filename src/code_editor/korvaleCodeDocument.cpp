/*
 * Holds a text as a list of line records, each with its text, line break included, and the
 * character position where it starts. Positions and iterators turn a character position into a
 * line and an index by way of those starts. An edit rebuilds the records it touches under the edit
 * lock, then brings the starts up to date, then moves the maintained positions, which depends on
 * the starts being right. Listeners are called after the lock is released, or once at the end of a
 * bulk edit. Undoable insertions and removals go to the undo manager as actions instead.
 */
#include "korvaleCodeDocument.h"
#include "core/ValueTreeWriter.h"

#include "designer_ui/mdUtilities.h"
#include "korvaleCodeDocumentActions.h"

#include <algorithm>
#include <numeric>
#include <tuple>
#include <utility>

namespace
{
bool IsLineBreak (juce::juce_wchar c) noexcept
{
    return c == '\n' || c == '\r';
}

/** Splits a text after each line feed, lone carriage return and CR-LF pair; the last piece
    may have no line break. Walked byte by byte: a line break is a single byte, never part of
    another character, and the framework's character steps trust a sequence's first byte, so a
    damaged or cut-short sequence would step over a line break or past the end of the text. */
juce::StringArray SplitIntoLines (const juce::String& text)
{
    juce::StringArray pieces;
    const auto* pieceStart = text.toRawUTF8();

    // An empty text gives no pieces at all. "a\r\nb" gives "a\r\n" and "b", and a text that ends
    // with a line break gets no empty piece after it; checkLastLineStatus adds that line.
    while (*pieceStart != 0)
    {
        auto* pieceEnd = pieceStart;

        while (*pieceEnd != 0 && ! IsLineBreak ((juce::juce_wchar) (juce::uint8) *pieceEnd))
            ++pieceEnd;

        // The two tests in this order cover all three line breaks: CR-LF passes both, a lone
        // carriage return just the first, a line feed just the second. "\n\r" therefore counts as
        // two breaks.
        if (*pieceEnd == '\r')
            ++pieceEnd;

        if (*pieceEnd == '\n')
            ++pieceEnd;

        // The bytes are copied as they are, without a character step.
        pieces.add (juce::String (juce::CharPointer_UTF8 (pieceStart), juce::CharPointer_UTF8 (pieceEnd)));
        pieceStart = pieceEnd;
    }

    return pieces;
}

/** The number of characters of a text that holds no line break, or -1 when it holds one. */
int LengthOfSingleLine (const juce::String& text) noexcept
{
    // Counted as the framework's strings count: a byte with its top bit set and the continuation
    // bytes after it are one character, also where they form no valid sequence. A line break is
    // a single byte, never part of another character.
    int length = 0;

    // The header counts characters while the body moves the pointer. In "aé" the first round
    // passes one byte and the second passes two, which makes 2.
    for (auto* byte = text.toRawUTF8(); *byte != 0; ++length)
    {
        if (*byte == '\n' || *byte == '\r')
            return -1;

        if ((*byte++ & 0x80) != 0)
            while ((*byte & 0xc0) == 0x80)
                ++byte;
    }

    return length;
}

/** Word-break classes: 2 for letters, digits and the underscore, 0 for white space, 1 else. */
int GetCharacterType (juce::juce_wchar character) noexcept
{
    if (juce::CharacterFunctions::isLetterOrDigit (character) || character == '_')
        return 2;

    // The null character read at the end of the text is neither a letter nor white space, so it
    // falls into class 1 together with punctuation.
    return juce::CharacterFunctions::isWhitespace (character) ? 0 : 1;
}

/** How far the word-break searches look before they give up. */
constexpr int maxWordBreakDistance = 256;
} // namespace

//==============================================================================
CKorvaleCodeDocumentLine::CKorvaleCodeDocumentLine (const juce::String& lineText, int start)
    : text (lineText), startPosition (start)
{
    UpdateLength();
}

// Both lengths are derived from the text, so this has to run after each change of it. For "ab\r\n"
// the length is 4 and the length without the line break is 2.
void CKorvaleCodeDocumentLine::UpdateLength()
{
    length = text.length();

    // The line break is the run of carriage returns and line feeds that ends the text.
    auto end = text.getCharPointer().findTerminatingNull();
    int breakLength = 0;

    // The count is tested before the pointer steps back, so a line made up of nothing but its line
    // break is not read past its front.
    while (breakLength < length && IsLineBreak (*--end))
        ++breakLength;

    lengthWithoutLineBreak = length - breakLength;
}

// Rebuilds the hit lists from nothing, so it must be called again when the text, the search text
// or the tab width changes. The ranges count characters, while a hit's first column comes from
// IndexToColumn with tabs taken into account.
void CKorvaleCodeDocumentLine::SetSearchText (const juce::String& searchFor, int spacesPerTab)
{
    searchHitRanges.clearQuick();
    searchHitColumns.clearQuick();

    // The old hits are already gone here, so an empty search text is the way to clear them.
    if (searchFor.isEmpty())
        return;

    auto hitLength = searchFor.length();
    int from = 0;

    for (;;)
    {
        auto index = text.indexOfIgnoreCase (from, searchFor);

        if (index < 0)
            break;

        auto column = IndexToColumn (index, text, spacesPerTab);
        searchHitColumns.add ({ column, column + hitLength });
        searchHitRanges.add ({ index, index + hitLength });
        // The search goes on behind the hit, so hits do not overlap: "aa" in "aaaa" gives 0 to 2
        // and 2 to 4. It also makes sure that each round moves forward.
        from = index + hitLength;
    }
}

//==============================================================================
CKorvaleCodeDocument::Position::Position (const CKorvaleCodeDocument& document, int lineNum, int index) noexcept
    : owner (const_cast<CKorvaleCodeDocument*> (&document))
{
    setLineAndIndex (lineNum, index);
}

CKorvaleCodeDocument::Position::Position (const CKorvaleCodeDocument& document, int characterPosition) noexcept
    : owner (const_cast<CKorvaleCodeDocument*> (&document))
{
    setPosition (characterPosition);
}

// A copy is never maintained, whatever the original is.
CKorvaleCodeDocument::Position::Position (const Position& other) noexcept
    : owner (other.owner), characterPos (other.characterPos), line (other.line), indexInLine (other.indexInLine)
{
}

CKorvaleCodeDocument::Position::~Position()
{
    // The document keeps plain pointers to its maintained positions, so one that dies must take
    // itself off the list first.
    setPositionMaintained (false);
}

CKorvaleCodeDocument::Position& CKorvaleCodeDocument::Position::operator= (const Position& other)
{
    if (this == &other)
        return *this;

    // The target keeps its own maintained flag; when it changes documents, so does its registration.
    const auto keepMaintained = positionMaintained;

    // The registration is undone while owner still names the old document, since
    // setPositionMaintained works on the owner's list. After the members are copied, the call
    // below registers with the new document. With the same owner the flag has not changed and that
    // call does nothing.
    if (other.owner != owner)
        setPositionMaintained (false);

    std::tie (owner, characterPos, line, indexInLine) =
        std::tie (other.owner, other.characterPos, other.line, other.indexInLine);
    setPositionMaintained (keepMaintained);
    return *this;
}

bool CKorvaleCodeDocument::Position::operator== (const Position& other) const noexcept
{
    return std::tie (owner, characterPos, line, indexInLine) ==
           std::tie (other.owner, other.characterPos, other.line, other.indexInLine);
}

// Out-of-range arguments are clamped, and the index stops before the line break. With a line
// "ab\n" that starts at 10, index 9 becomes 2 and the position 12. A document without lines gives
// 0 for all three values.
void CKorvaleCodeDocument::Position::setLineAndIndex (int newLine, int newIndexInLine)
{
    jassert (owner != nullptr);
    const auto& all = owner->lines;
    line = indexInLine = characterPos = 0;

    if (all.isEmpty())
        return;

    const auto lastLine = all.size() - 1;
    line = juce::jlimit (0, lastLine, newLine);
    const auto& target = *all.getUnchecked (line);

    // A line past the last one means the end of the text.
    indexInLine = newLine > lastLine ? target.lengthWithoutLineBreak
                                     : juce::jlimit (0, target.lengthWithoutLineBreak, newIndexInLine);
    characterPos = target.startPosition + indexInLine;
}

void CKorvaleCodeDocument::Position::setPosition (int newPosition)
{
    jassert (owner != nullptr);
    const auto& all = owner->lines;
    line = indexInLine = characterPos = 0;

    if (newPosition <= 0 || all.isEmpty())
        return;

    // The line is the last one that starts at or before the position; line 0 starts at 0.
    auto after =
        std::upper_bound (all.begin(), all.end(), newPosition,
                          [] (int position, const CKorvaleCodeDocumentLine* l) { return position < l->startPosition; });
    line = (int) std::distance (all.begin(), after) - 1;

    const auto& target = *all.getUnchecked (line);
    // A position inside a line break, or past the end of the text, is pulled back to the end of
    // the line's text. In "abc\r\n" position 4 becomes 3.
    indexInLine = juce::jmin (newPosition - target.startPosition, target.lengthWithoutLineBreak);
    characterPos = target.startPosition + indexInLine;
}

void CKorvaleCodeDocument::Position::moveBy (int characterDelta)
{
    jassert (owner != nullptr);

    if (characterDelta == 1)
    {
        // The line and index are worked out again from the character position, because an edit may
        // have changed the lines since they were set.
        setPosition (characterPos);

        // At the end of a line's text a CR-LF pair is passed in one step, so a position never
        // rests between the carriage return and its line feed.
        auto* l = owner->lines[line];

        if (l != nullptr && indexInLine == l->lengthWithoutLineBreak && l->length - l->lengthWithoutLineBreak == 2)
            characterDelta = 2;
    }

    // Going forward from index 2 of "ab\r\n" needs the step of 2: position 3 would be clamped back
    // to 2 and a walk would stay there. Going back from 4 needs no such case, as 3 is clamped to
    // 2, in front of the whole pair.
    setPosition (characterPos + characterDelta);
}

// Gives the first character of the line break at the end of a line's text, and 0 at the end of the
// document.
juce::juce_wchar CKorvaleCodeDocument::Position::getCharacter() const
{
    return owner->getLine (line)[indexInLine];
}

juce::String CKorvaleCodeDocument::Position::getLineText() const
{
    return owner->getLine (line);
}

void CKorvaleCodeDocument::Position::setPositionMaintained (bool isMaintained)
{
    const auto wasMaintained = std::exchange (positionMaintained, isMaintained);

    // Without an owner there is no list to join, so just the flag is remembered. Assigning from a
    // position that has an owner registers it then.
    if (owner == nullptr || wasMaintained == isMaintained)
        return;

    auto& registered = owner->positionsToMaintain;

    if (isMaintained)
        registered.addIfNotAlreadyThere (this);
    else
        registered.removeFirstMatchingValue (this);
}

//==============================================================================
CKorvaleCodeDocument::Iterator::Iterator (const CKorvaleCodeDocument& doc) noexcept : document (&doc)
{
    EnterLine (0);
}

CKorvaleCodeDocument::Iterator::Iterator (const Position& start) noexcept : document (start.getOwner())
{
    EnterLine (start.getLineNumber());
    // The cursor steps by characters, not bytes, to match an index that counts characters.
    cursor += start.getIndexInLine();
    position = start.getPosition();
}

// Sets the line and the cursor but leaves the position count to the caller. An index past the last
// line gives an empty cursor, and such a line number is what marks the end of the text.
void CKorvaleCodeDocument::Iterator::EnterLine (int lineIndex) noexcept
{
    jassert (document != nullptr);
    line = lineIndex;
    auto* entered = document->lines[lineIndex];
    cursor = entered != nullptr ? entered->text.getCharPointer() : juce::String().getCharPointer();
}

juce::juce_wchar CKorvaleCodeDocument::Iterator::nextChar() noexcept
{
    // A used-up line is left only when another character is asked for.
    while (cursor.isEmpty())
    {
        // Once the end is reached, further calls keep giving 0 and leave the position as it is.
        if (line >= document->getNumLines())
            return 0;

        EnterLine (line + 1);
    }

    const auto c = cursor.getAndAdvance();
    ++position;

    // Moving on at once makes the line number belong to the character that comes next, so after
    // the last character of a text without a final line break isEOF is already true.
    if (cursor.isEmpty())
        EnterLine (line + 1);

    return c;
}

// Moves nothing. On a used-up or empty line it looks at the start of the line after it, and gives
// 0 when there is none.
juce::juce_wchar CKorvaleCodeDocument::Iterator::peekNextChar() const noexcept
{
    if (! cursor.isEmpty())
        return *cursor;

    auto* next = document->lines[line + 1];
    return next != nullptr ? *next->text.getCharPointer() : 0;
}

void CKorvaleCodeDocument::Iterator::skip() noexcept
{
    nextChar();
}

void CKorvaleCodeDocument::Iterator::skipWhitespace() noexcept
{
    // Line breaks are white space too, so this can cross several lines. The 0 given at the end of
    // the text is not, which ends the loop.
    while (juce::CharacterFunctions::isWhitespace (peekNextChar()))
        nextChar();
}

void CKorvaleCodeDocument::Iterator::skipToEndOfLine() noexcept
{
    if (line >= document->getNumLines())
        return;

    // The rest of the line includes its line break, so the iterator lands on the start of the next
    // line. After the "a" of "ab\n" two characters remain, and the position goes from 1 to 3.
    position += (int) cursor.length();
    EnterLine (line + 1);
}

bool CKorvaleCodeDocument::Iterator::isEOF() const noexcept
{
    // A text that ends with a line break has an empty last line. After the final line feed the
    // iterator stands on that line and this is still false; one more nextChar gives 0 and makes it
    // true.
    return line >= document->getNumLines();
}

//==============================================================================
CKorvaleCodeDocument::CKorvaleCodeDocument() : undoManager (std::numeric_limits<int>::max(), 10000) {}

CKorvaleCodeDocument::~CKorvaleCodeDocument()
{
    // Positions still maintained must not point back into a dead document.
    jassert (positionsToMaintain.isEmpty());
}

void CKorvaleCodeDocument::addListener (Listener* listener)
{
    listeners.add (listener);
}

void CKorvaleCodeDocument::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

template <typename Callback> void CKorvaleCodeDocument::Notify (int firstChanged, Callback&& callback)
{
    // During a bulk edit the callback is dropped and just the lowest changed position is kept,
    // which is all the closing notification needs besides the length of the text.
    if (bulkEditDepth > 0)
        bulkFirstChange = juce::jmin (bulkFirstChange, firstChanged);
    else
        listeners.call (callback);
}

CKorvaleCodeDocument::ScopedBulkEdit::ScopedBulkEdit (CKorvaleCodeDocument& documentToEdit) : document (documentToEdit)
{
    // A depth and not a flag, so that bulk edits can nest; the outermost one alone notifies the
    // listeners when it ends.
    ++document.bulkEditDepth;
}

CKorvaleCodeDocument::ScopedBulkEdit::~ScopedBulkEdit()
{
    if (--document.bulkEditDepth > 0)
        return;

    // The marker is reset before the listeners are called, so a listener that starts a bulk edit
    // of its own begins with a clean record.
    const auto first = std::exchange (document.bulkFirstChange, std::numeric_limits<int>::max());

    // The largest integer means that nothing was changed, and then nobody is called. The end of
    // the reported range is held at or above its start, since the lowest changed position can lie
    // past the end of the text that is left.
    if (first != std::numeric_limits<int>::max())
        document.listeners.call ([first, end = document.getNumCharacters()] (Listener& l)
                                 { l.codeDocumentTextChanged (first, juce::jmax (first, end)); });
}

int CKorvaleCodeDocument::getNumCharacters() const noexcept
{
    // The last line knows where the text ends, so no line has to be counted, provided that the
    // start positions are up to date.
    if (auto* last = lines.getLast())
        return last->startPosition + last->length;

    return 0;
}

juce::String CKorvaleCodeDocument::getLine (int lineIndex) const noexcept
{
    if (auto* l = lines[lineIndex])
        return l->text;

    return {};
}

juce::String CKorvaleCodeDocument::getAllContent() const
{
    // A line number one past the last stands for the end of the text, so the two positions span
    // all of it.
    return getTextBetween (Position (*this, 0), Position (*this, lines.size(), 0));
}

juce::String CKorvaleCodeDocument::getTextBetween (const Position& start, const Position& end) const
{
    // Ends in the wrong order give an empty text; they are not swapped.
    if (end.getPosition() <= start.getPosition())
        return {};

    // Every line from the first to the last contributes the part of it between the two ends.
    juce::StringArray pieces;
    const auto firstLine = start.getLineNumber(), lastLine = end.getLineNumber();

    for (auto i = juce::jmax (0, firstLine); i <= juce::jmin (lastLine, lines.size() - 1); ++i)
    {
        const auto& l = *lines.getUnchecked (i);
        pieces.add (l.text.substring (i == firstLine ? start.getIndexInLine() : 0,
                                      i == lastLine ? end.getIndexInLine() : l.length));
    }

    return pieces.joinIntoString ({});
}

// Counted when asked for and then kept; a negative value means unknown. The length includes the
// line break. Edits either carry the value along or set it back to unknown.
int CKorvaleCodeDocument::getMaximumLineLength() noexcept
{
    if (maximumLineLength < 0)
        maximumLineLength = std::accumulate (lines.begin(), lines.end(), 0,
                                             [] (int longest, const CKorvaleCodeDocumentLine* l)
                                             { return juce::jmax (longest, l->length); });

    return maximumLineLength;
}

// Keeps the rule that a text ending with a line break has one empty line after it: "a\n" is held
// as "a\n" and an empty line starting at 2. It reads the last line's start position, so
// RecomputeStartPositions has to run first.
void CKorvaleCodeDocument::checkLastLineStatus()
{
    // An empty last line is kept only when the line before it ends with a line break.
    auto emptyLineIsSurplus = [this]
    {
        auto count = lines.size();
        // A single empty line is surplus as well, so an empty document holds no lines, and other
        // methods have to expect that.
        return count > 0 && lines.getLast()->length == 0 &&
               (count == 1 || ! lines.getUnchecked (count - 2)->EndsWithLineBreak());
    };

    // A loop, because taking one empty line away can uncover another.
    while (emptyLineIsSurplus())
        lines.removeLast();

    // A text ending with a line break ends with an empty line.
    auto* last = lines.getLast();

    if (last != nullptr && last->EndsWithLineBreak())
        lines.add (new CKorvaleCodeDocumentLine ({}, last->startPosition + last->length))
            ->SetSearchText (searchText, spacesPerTab);
}

void CKorvaleCodeDocument::RecomputeStartPositions (int fromLine)
{
    fromLine = juce::jmax (0, fromLine);
    auto* previous = lines[fromLine - 1];
    auto nextStart = previous != nullptr ? previous->startPosition + previous->length : 0;

    std::for_each (lines.begin() + juce::jmin (fromLine, lines.size()), lines.end(),
                   [&nextStart] (CKorvaleCodeDocumentLine* l)
                   {
                       l->startPosition = nextStart;
                       nextStart += l->length;
                   });
}

template <typename Remap> void CKorvaleCodeDocument::MoveMaintainedPositions (Remap newPosition)
{
    // setPosition looks the line up again by start position, so this must come after the starts
    // and the last line have been put in order.
    for (auto* p : positionsToMaintain)
        p->setPosition (newPosition (p->getPosition()));
}

//==============================================================================
int CKorvaleCodeDocument::insert (const juce::String& text, int insertIndex, bool undoable, bool readOnly,
                                  juce::ValueTree* properties)
{
    // Nothing is changed and no listener is called; -1 tells the caller that no line was written.
    if (text.isEmpty())
        return -1;

    Position position (*this, insertIndex);
    auto firstLine = position.getLineNumber();

    if (undoable)
    {
        // The undoable call hands the edit to the undo manager and changes no line itself. The
        // line number was taken before, because the edit may change the lines.
        getUndoManager().perform (new CKorvaleCodeDocumentInsertAction (*this, text, insertIndex));
        return firstLine;
    }

    {
        // Held while the records are exchanged, and released before the listeners are called.
        const juce::ScopedLock editScope (editLock);
        // There is no old line when the document is empty, so what follows has to work without
        // one.
        auto* oldLine = lines[firstLine];
        auto oldBreakpoint = oldLine != nullptr && oldLine->hasBreakpoint;
        auto oldReadOnly = oldLine != nullptr && oldLine->readOnly;
        const juce::ValueTree* oldTree = oldLine != nullptr ? oldLine->properties.get() : nullptr;

        auto combined = text;

        if (oldLine != nullptr)
        {
            auto index = position.getIndexInLine();
            // The old line is rebuilt with the new text in it and then split afresh. "X\nY" put at
            // index 2 of "abcd\n" gives "abX\n" and "Ycd\n".
            combined = oldLine->text.substring (0, index) + text + oldLine->text.substring (index);
        }

        juce::OwnedArray<CKorvaleCodeDocumentLine> newLines;
        int offset = 0;
        const auto pieces = SplitIntoLines (combined);

        for (int i = 0; i < pieces.size(); ++i)
        {
            // The offset is counted from the first piece and is provisional;
            // RecomputeStartPositions sets the real starts once the records are in the list.
            auto* l = newLines.add (new CKorvaleCodeDocumentLine (pieces[i], offset));
            offset += l->length;
            l->readOnly = oldReadOnly;

            // The replaced line dies below: its last piece takes its tree over instead of a copy.
            if (oldTree != nullptr && i == pieces.size() - 1 && i > 0)
                l->properties = std::move (oldLine->properties);
            else if (oldTree != nullptr)
                l->properties = std::make_unique<juce::ValueTree> (oldTree->createCopy());

            l->SetSearchText (searchText, spacesPerTab);
        }

        // The inserted text is not empty, so the split gives at least one piece and the unchecked
        // access to the first one is valid.
        jassert (newLines.size() > 0);

        // The longest length stays known unless the replaced line may have been the longest:
        // counting every line again on each edit makes writing a file line by line quadratic.
        if (maximumLineLength >= 0 && oldLine != nullptr && oldLine->length < maximumLineLength)
            for (auto* l : newLines)
                maximumLineLength = juce::jmax (maximumLineLength, l->length);
        else
            maximumLineLength = -1;

        // The first piece is treated as the new line: it gets the caller's read-only flag and
        // tree, and it takes over the breakpoint. The later pieces keep the old line's flag and
        // tree. So a text with a line break put at a line start leaves the old line's data with
        // the old text, now further down.
        auto* newFirst = newLines.getUnchecked (0);
        newFirst->startPosition = oldLine != nullptr ? oldLine->startPosition : 0;
        newFirst->readOnly = readOnly;
        newFirst->hasBreakpoint = oldBreakpoint;
        newFirst->properties.reset (properties != nullptr ? new juce::ValueTree (properties->createCopy()) : nullptr);

        {
            // Hand the records over; the old line object dies here with its tree.
            juce::Array<CKorvaleCodeDocumentLine*> handedOver;

            for (int i = 0; i < newLines.size(); ++i)
                handedOver.add (newLines.getUnchecked (i));

            // Gives the records up without deleting them, since the document's list owns them from
            // here on.
            newLines.clear (false);

            if (oldLine != nullptr)
                lines.set (firstLine, handedOver.getUnchecked (0), true);
            else
                lines.add (handedOver.getUnchecked (0));

            lines.insertArray (firstLine + 1, handedOver.getRawDataPointer() + 1, handedOver.size() - 1);
        }

        // The order counts: the starts first, then the empty last line, which is placed by them,
        // then the positions, which are looked up in both.
        RecomputeStartPositions (firstLine);
        checkLastLineStatus();

        // A position right at the insertion point moves behind the new text. Three characters put
        // at 5 move position 5 to 8 and leave 4 alone.
        MoveMaintainedPositions ([insertIndex, textLength = text.length()] (int p)
                                 { return p >= insertIndex ? p + textLength : p; });
    }

    Notify (insertIndex, [&] (Listener& l) { l.codeDocumentTextInserted (text, insertIndex); });
    return firstLine;
}

// Takes out the characters from startIndex up to, but not including, endIndex. The lines at both
// ends are joined into one record, and wholeLines decides which of the two records, with its flags
// and its tree, lives on.
void CKorvaleCodeDocument::remove (int startIndex, int endIndex, bool undoable, bool wholeLines)
{
    if (endIndex <= startIndex)
        return;

    if (undoable)
    {
        getUndoManager().perform (new CKorvaleCodeDocumentDeleteAction (*this, startIndex, endIndex));
        return;
    }

    if (lines.isEmpty())
        return;

    {
        const juce::ScopedLock editScope (editLock);
        Position start (*this, startIndex);
        Position end (*this, endIndex);
        auto firstLine = start.getLineNumber();
        auto lastLine = end.getLineNumber();

        auto& first = *lines.getUnchecked (firstLine);
        auto& last = *lines.getUnchecked (lastLine);
        // Removing 2 to 5 from "abc\n" and "def\n" joins "ab" and "ef\n" into "abef\n".
        auto joined = first.text.substring (0, start.getIndexInLine()) + last.text.substring (end.getIndexInLine());

        // As for insertions: known unless one of the lines taken away may have been the longest.
        auto keepsLongest = maximumLineLength >= 0;

        // A line as long as the maximum may be the one that set it, so just strictly shorter lines
        // let the known value stand.
        for (int i = firstLine; i <= lastLine && keepsLongest; ++i)
            keepsLongest = lines.getUnchecked (i)->length < maximumLineLength;

        maximumLineLength = keepsLongest ? juce::jmax (maximumLineLength, joined.length()) : -1;

        // When whole lines go, the record behind them must keep its own breakpoint and tree, so it
        // survives and not the first one. If the range ends at a line start, its text does not
        // even change.
        if (lastLine > firstLine && wholeLines)
        {
            // The record after the range takes the place of the first removed line.
            if (last.text != joined)
            {
                last.text = joined;
                last.UpdateLength();
                last.SetSearchText (searchText, spacesPerTab);
            }

            lines.removeRange (firstLine, lastLine - firstLine);
        }
        else
        {
            first.text = joined;
            first.UpdateLength();
            first.SetSearchText (searchText, spacesPerTab);

            if (lastLine > firstLine)
                lines.removeRange (firstLine + 1, lastLine - firstLine);
        }

        // The surviving record may still carry the start it had further down, so the count begins
        // with it.
        RecomputeStartPositions (firstLine);
        checkLastLineStatus();

        // Positions after the start close up over the removed text, none beyond the new end.
        MoveMaintainedPositions (
            [startIndex, endIndex, after = start.getPosition(), textEnd = getNumCharacters()] (int p)
            {
                // After removing 4 to 9, position 12 becomes 7. Position 6 would become 1 and is
                // held at 4, and position 4 does not move.
                auto moved = p > after ? juce::jmax (startIndex, p + startIndex - endIndex) : p;
                return juce::jmin (moved, textEnd);
            });
    }

    Notify (startIndex, [=] (Listener& l) { l.codeDocumentTextDeleted (startIndex, endIndex); });
}

//==============================================================================
CKorvaleCodeDocument::Position CKorvaleCodeDocument::findWordBreakAfter (const Position& position) const
{
    auto p = position;
    // One count is shared by all the walks below, so together they take no more than the limit. It
    // also ends a walk at the end of the text, where the position no longer moves and the
    // character stays 0.
    int steps = 0;

    auto stepWhile = [&] (auto&& accepts)
    {
        for (; steps < maxWordBreakDistance && accepts (p.getCharacter()); ++steps)
            p.moveBy (1);
    };

    // White space, but a line break only as the very first step.
    auto isSpaceToSkip = [&steps] (juce::juce_wchar c)
    { return juce::CharacterFunctions::isWhitespace (c) && (steps == 0 || ! IsLineBreak (c)); };

    // From the end of a line this passes the line break and the next line's indentation, and the
    // search ends there. From index 3 of "foo  bar" it stops at 5.
    stepWhile (isSpaceToSkip);

    if (steps > 0)
        return p;

    // Not on white space, so the run of characters of one class is passed and then the space
    // behind it: from 0 in "foo  bar" the result is 5. Steps have been taken by then, so a line
    // break ends the walk.
    const auto wordType = GetCharacterType (p.getCharacter());
    stepWhile ([wordType] (juce::juce_wchar c) { return GetCharacterType (c) == wordType; });
    stepWhile (isSpaceToSkip);
    return p;
}

// The mirror of findWordBreakAfter: from index 5 of "foo  bar" it passes the two spaces and then
// the word, and ends at 0.
CKorvaleCodeDocument::Position CKorvaleCodeDocument::findWordBreakBefore (const Position& position) const
{
    auto p = position;
    auto characterBefore = [&p] { return p.movedBy (-1).getCharacter(); };
    int steps = 0;
    bool reachedLineStart = false;

    // Back over white space: a line break may be the first step, a later one ends the walk.
    for (; steps < maxWordBreakDistance; ++steps)
    {
        const auto c = characterBefore();
        const auto lineBreak = IsLineBreak (c);
        reachedLineStart = reachedLineStart || lineBreak;

        // A line break met after other white space leaves the position at the start of its line,
        // behind the indentation. As the first step it is passed, and the position comes to the
        // end of the line before; the word there is then left alone.
        if (! juce::CharacterFunctions::isWhitespace (c) || (lineBreak && steps > 0))
            break;

        p.moveBy (-1);
    }

    // Then over the word before, unless the walk came to the start of a line.
    if (! reachedLineStart)
    {
        const auto wordType = GetCharacterType (characterBefore());

        // A position cannot go below 0, so at the start of the text the step limit can be what
        // ends this loop.
        for (; steps < maxWordBreakDistance && GetCharacterType (characterBefore()) == wordType; ++steps)
            p.moveBy (-1);
    }

    return p;
}

void CKorvaleCodeDocument::findTokenContaining (const Position& position, Position& start, Position& end) const
{
    // A token never spans a line break, so the search stays within the position's line.
    juce::Array<juce::juce_wchar> characters;

    // The characters are copied out once, because indexing the framework's UTF-8 text walks from
    // its front each time.
    for (auto t = position.getLineText().getCharPointer(); ! t.isEmpty();)
        characters.add (t.getAndAdvance());

    auto isTokenCharacterAt = [&characters] (int index)
    {
        // An index outside the array gives 0, which is no token character, so both loops stop at
        // the ends of the line without a test of their own.
        auto c = characters[index];
        return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_';
    };

    auto tokenEnd = position.getIndexInLine();

    while (isTokenCharacterAt (tokenEnd))
        ++tokenEnd;

    // The start is searched backwards from the end, so a position just behind a token finds it
    // too. In "x = foo;" index 5 and index 7 both give 4 to 7. Where no token touches the
    // position, start and end are equal.
    auto tokenStart = tokenEnd;

    while (isTokenCharacterAt (tokenStart - 1))
        --tokenStart;

    end = Position (*this, position.getLineNumber(), tokenEnd);
    start = Position (*this, position.getLineNumber(), tokenStart);
}

//==============================================================================
int CKorvaleCodeDocument::AddLine (const juce::String& text, int lineIndex, bool readOnly, juce::ValueTree* properties,
                                   bool appendNewLine)
{
    // A whole line that lands at a line start goes in as it stands.
    if (appendNewLine)
        if (auto target = LineStartingAtAddLineIndex (lineIndex); target >= 0)
            if (auto length = LengthOfSingleLine (text); length >= 0)
                return InsertWholeLine (
                    target, text + "\n", length + 1, readOnly,
                    properties != nullptr ? std::make_unique<juce::ValueTree> (properties->createCopy()) : nullptr);

    // What is left for the general way: a text with line breaks of its own, one without a line
    // break added, or a place that is not the start of an existing line.
    auto numLines = lines.size();
    int position = 0;

    auto endOfText = [this]
    {
        auto* last = lines.getLast();
        return last != nullptr ? last->startPosition + last->lengthWithoutLineBreak : 0;
    };

    // Index 0 keeps position 0, an existing line means its start, and a negative index or one past
    // the last line means the end of the text.
    if (lineIndex >= 1)
    {
        if (numLines < 1)
            position = 0;
        else if (lineIndex < numLines)
            position = lines.getUnchecked (lineIndex)->startPosition;
        else
            position = endOfText();
    }
    else if (lineIndex < 0)
    {
        position = endOfText();
    }

    return insert (appendNewLine ? text + "\n" : text, position, false, readOnly, properties);
}

int CKorvaleCodeDocument::AddGeneratedLine (const juce::String& text, int lineIndex, bool readOnly,
                                            juce::ValueTree properties)
{
    // The tree is moved into the line here, not copied, so line and caller share one tree object.
    // It is moved only on the way out, so it is still whole when the call below is reached
    // instead.
    if (auto target = LineStartingAtAddLineIndex (lineIndex); target >= 0)
        if (auto length = LengthOfSingleLine (text); length >= 0)
            return InsertWholeLine (target, text + "\n", length + 1, readOnly,
                                    properties.isValid() ? std::make_unique<juce::ValueTree> (std::move (properties))
                                                         : nullptr);

    return AddLine (text, lineIndex, readOnly, properties.isValid() ? &properties : nullptr, true);
}

int CKorvaleCodeDocument::LineStartingAtAddLineIndex (int lineIndex) const noexcept
{
    const auto numLines = lines.size();

    // InsertWholeLine needs a line to put the new one in front of, and an empty document has none.
    if (numLines == 0)
        return -1;

    if (lineIndex >= 0 && lineIndex < numLines)
        return lineIndex;

    // Past the last line AddLine writes at the end of the text: a line start only after a final line break.
    return lines.getUnchecked (numLines - 1)->lengthWithoutLineBreak == 0 ? numLines - 1 : -1;
}

// Does what insert does for one whole line, without splitting or counting. The caller must pass a
// text with a single line feed at its very end, the length with that line feed included, and the
// index of an existing line.
int CKorvaleCodeDocument::InsertWholeLine (int lineIndex, const juce::String& text, int length, bool readOnly,
                                           std::unique_ptr<juce::ValueTree> properties)
{
    int insertIndex = 0;

    {
        const juce::ScopedLock editScope (editLock);
        auto& following = *lines.getUnchecked (lineIndex);
        insertIndex = following.startPosition;

        // The fields are set one by one because the lengths are already known; the constructor
        // that takes a text would count it again.
        auto* added = new CKorvaleCodeDocumentLine();
        added->text = text;
        added->startPosition = insertIndex;
        added->length = length;
        added->lengthWithoutLineBreak = length - 1;
        added->readOnly = readOnly;
        // As with insert, the breakpoint stays at the place in the list and so passes to the line
        // put in front.
        added->hasBreakpoint = following.hasBreakpoint;
        added->properties = std::move (properties);
        added->SetSearchText (searchText, spacesPerTab);

        if (maximumLineLength >= 0 && following.length < maximumLineLength)
            maximumLineLength = juce::jmax (maximumLineLength, length);
        else
            maximumLineLength = -1;

        // The following line ends as splitting it off the inserted text leaves it: without its
        // breakpoint and execution mark, and the empty last line without anything at all.
        following.hasBreakpoint = false;
        following.isExecutionLine = false;

        if (following.length == 0)
        {
            following.readOnly = false;
            following.properties.reset();
        }

        following.SetSearchText (searchText, spacesPerTab);
        lines.insert (lineIndex, added);
        // The new line's start is already set, so the count begins behind it.
        RecomputeStartPositions (lineIndex + 1);

        // A position from the line's start on moves down a line and keeps its place in it.
        for (auto* p : positionsToMaintain)
        {
            if (p->characterPos >= insertIndex)
            {
                p->characterPos += length;
                ++p->line;
            }
        }
    }

    Notify (insertIndex, [&] (Listener& l) { l.codeDocumentTextInserted (text, insertIndex); });
    return lineIndex;
}

// Gives the first match, or -1. Leading spaces and tabs of the line are ignored, those of the
// searched text are not.
int CKorvaleCodeDocument::GetLineNumberStartingWithText (const juce::String& text) const
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines.getUnchecked (i)->text.trimCharactersAtStart (" \t").startsWith (text))
            return i;

    return -1;
}

int CKorvaleCodeDocument::GetLineNumberContainingValue (const juce::Identifier& name, const juce::var& value) const
{
    // A tree without the property counts as holding an empty text. Read in place: a copy of
    // each line's value made the generators' many searches the bulk of writing a source.
    const juce::var absent (juce::String{});

    for (int i = 0; i < lines.size(); ++i)
    {
        if (auto* tree = lines.getUnchecked (i)->properties.get())
        {
            // A line without a tree is passed over, even when an empty text is searched for. The
            // comparison below also wants the same type, so the number 1 does not match the text
            // "1".
            auto* found = tree->getPropertyPointer (name);

            if ((found != nullptr ? *found : absent).equalsWithSameType (value))
                return i;
        }
    }

    return -1;
}

void CKorvaleCodeDocument::ReplaceLine (int lineIndex, const juce::String& text, bool)
{
    auto* l = lines[lineIndex];

    if (l == nullptr)
        return;

    // Start and length are read now because insert replaces the record, after which l must not be
    // used.
    auto start = l->startPosition;
    auto oldLength = l->lengthWithoutLineBreak;
    std::unique_ptr<juce::ValueTree> ownTree;

    // Copied first, since the line's own tree belongs to the record that insert replaces.
    if (l->properties != nullptr)
        ownTree = std::make_unique<juce::ValueTree> (l->properties->createCopy());

    // The new text goes in front of the old, which is then taken out, so the line break is
    // untouched. For "abc\n" at 10 and the text "xy" the line becomes "xyabc\n", and removing 12
    // to 15 leaves "xy\n". Outside a bulk edit listeners hear of both steps. An empty text skips
    // the first step and just clears the line.
    insert (text, start, false, l->readOnly, ownTree.get());

    auto textLength = text.length();
    remove (start + textLength, start + textLength + oldLength, false, false);
}

void CKorvaleCodeDocument::RemoveLine (int lineIndex, bool)
{
    auto* l = lines[lineIndex];

    if (l == nullptr)
        return;

    // Removing up to the next line's start takes the line break along. The last line has no next
    // one, so just its text goes; the empty line that remains is kept if the line before ends with
    // a line break.
    if (auto* next = lines[lineIndex + 1])
        remove (l->startPosition, next->startPosition, false, true);
    else
        remove (l->startPosition, l->startPosition + l->lengthWithoutLineBreak, false, true);
}

// Both ends are included. A range that does not fit the document is ignored, not clipped, and the
// whole range goes in one removal with one notification.
void CKorvaleCodeDocument::RemoveLines (int firstLine, int lastLine, bool)
{
    auto numLines = lines.size();

    if (firstLine < 0 || lastLine < 0 || firstLine >= numLines || lastLine >= numLines || firstLine > lastLine)
        return;

    auto start = lines.getUnchecked (firstLine)->startPosition;

    if (auto* next = lines[lastLine + 1])
    {
        remove (start, next->startPosition, false, true);
    }
    else
    {
        auto& last = *lines.getUnchecked (lastLine);
        remove (start, last.startPosition + last.lengthWithoutLineBreak, false, true);
    }
}

// Moves the source's line records into this document in front of the given line, trees and flags
// included, so no text is split or counted again. It leaves the source with just its last line.
void CKorvaleCodeDocument::InsertLinesFrom (CKorvaleCodeDocument& source, int lineIndex)
{
    // The source's last line stays behind. "a\nb\n" has three records, the last one empty, and two
    // are moved.
    const auto count = source.lines.size() - 1;

    if (count < 1 || lineIndex < 0 || lineIndex >= lines.size())
        return;

    juce::StringArray pieces;
    int insertIndex = 0;

    {
        const juce::ScopedLock editScope (editLock);
        const juce::ScopedLock sourceScope (source.editLock);
        auto& following = *lines.getUnchecked (lineIndex);
        insertIndex = following.startPosition;

        // The line that was there is made again, as an insertion in front of it makes it.
        auto* remade = new CKorvaleCodeDocumentLine (following.text, insertIndex);
        remade->readOnly = following.readOnly;

        if (following.properties != nullptr)
            remade->properties = std::make_unique<juce::ValueTree> (following.properties->createCopy());

        // Read before the next statement, which deletes the old record; following must not be used
        // after that.
        const auto breakpoint = following.hasBreakpoint;
        lines.set (lineIndex, remade, true);

        juce::Array<CKorvaleCodeDocumentLine*> moved;

        for (int i = 0; i < count; ++i)
        {
            auto* l = source.lines.getUnchecked (i);
            jassert (l->EndsWithLineBreak());
            l->SetSearchText (searchText, spacesPerTab);
            pieces.add (l->text);
            moved.add (l);

            // No line goes away here, so a known maximum can just grow, and an unknown one stays
            // unknown.
            if (maximumLineLength >= 0)
                maximumLineLength = juce::jmax (maximumLineLength, l->length);
        }

        // The false keeps the records alive: they are about to belong to this document's list.
        source.lines.removeRange (0, count, false);
        source.RecomputeStartPositions (0);
        moved.getFirst()->hasBreakpoint = breakpoint;
        remade->SetSearchText (searchText, spacesPerTab);
        lines.insertArray (lineIndex, moved.getRawDataPointer(), count);
        RecomputeStartPositions (lineIndex);

        MoveMaintainedPositions ([insertIndex, textLength = pieces.joinIntoString ({}).length()] (int p)
                                 { return p >= insertIndex ? p + textLength : p; });
    }

    // Listeners are told of one insertion of the joined text, the same as if it had been inserted
    // as a single piece.
    const auto text = pieces.joinIntoString ({});
    Notify (insertIndex, [&] (Listener& l) { l.codeDocumentTextInserted (text, insertIndex); });
}

namespace
{
namespace LineInfoKeys
{
// Used both for the tree that is built and for the one that is written directly, so that the two
// come out with the same names.
const juce::Identifier type ("line info"), number ("line number"), readOnly ("read only"), breakpoint ("breakpoint"),
    text ("line text");
} // namespace LineInfoKeys

bool IsNoteworthyLine (const CKorvaleCodeDocumentLine& l)
{
    return l.properties != nullptr || l.readOnly || l.hasBreakpoint;
}
} // namespace

void CKorvaleCodeDocument::FillLinePropertiesTree (juce::ValueTree& tree) const
{
    for (int i = 0; i < lines.size(); ++i)
    {
        auto& l = *lines.getUnchecked (i);

        if (! IsNoteworthyLine (l))
            continue;

        juce::ValueTree info (LineInfoKeys::type);
        info.setProperty (LineInfoKeys::number, i, nullptr);
        info.setProperty (LineInfoKeys::readOnly, l.readOnly ? 1 : 0, nullptr);

        if (l.hasBreakpoint)
        {
            info.setProperty (LineInfoKeys::breakpoint, 1, nullptr);
            info.setProperty (LineInfoKeys::text, l.text, nullptr);
        }

        // The entry refers to the line's own tree object, not a copy.
        if (l.properties != nullptr)
        {
            // A value tree has one parent at most, so it is first taken out of the entry it may
            // still hang in, such as one made by an earlier call.
            auto previousParent = l.properties->getParent();

            if (previousParent.isValid())
                previousParent.removeChild (*l.properties, nullptr);

            info.appendChild (*l.properties, nullptr);
        }

        tree.appendChild (info, nullptr);
    }
}

// Writes the same entries as FillLinePropertiesTree, in the same order, but straight to the
// writer, so the lines' trees keep their parents.
void CKorvaleCodeDocument::WriteLinePropertiesTree (ValueTreeWriter& writer, const juce::Identifier& type) const
{
    int entries = 0;

    // The number of children goes out before the children, so the lines are counted in a pass of
    // their own, with the same test as in the loop below.
    for (auto* l : lines)
        entries += IsNoteworthyLine (*l) ? 1 : 0;

    writer.BeginTree (type, 0);
    writer.Children (entries);

    for (int i = 0; i < lines.size(); ++i)
    {
        auto& l = *lines.getUnchecked (i);

        if (! IsNoteworthyLine (l))
            continue;

        // The property count is announced up front and has to match the calls that follow: two for
        // each entry, and two more with a breakpoint.
        writer.BeginTree (LineInfoKeys::type, l.hasBreakpoint ? 4 : 2);
        writer.Property (LineInfoKeys::number, i);
        writer.Property (LineInfoKeys::readOnly, l.readOnly ? 1 : 0);

        if (l.hasBreakpoint)
        {
            writer.Property (LineInfoKeys::breakpoint, 1);
            writer.Property (LineInfoKeys::text, l.text);
        }

        writer.Children (l.properties != nullptr ? 1 : 0);

        if (l.properties != nullptr)
            writer.Tree (*l.properties);
    }
}

void CKorvaleCodeDocument::WriteAllContent (ValueTreeWriter& writer, const juce::Identifier& name) const
{
    // The size is written ahead of the text, so it is added up first. Both passes use NumBytesOf,
    // which keeps the announced and the written size equal.
    size_t bytes = 0;

    for (auto* l : lines)
        bytes += ValueTreeWriter::NumBytesOf (l->text);

    writer.BeginText (name, bytes);

    // Each line carries its own line break, so writing them one after the other gives the whole
    // text without joining it in memory.
    for (auto* l : lines)
        writer.GetStream().write (l->text.toRawUTF8(), ValueTreeWriter::NumBytesOf (l->text));

    writer.EndText();
}

//==============================================================================
juce::UndoManager& CKorvaleCodeDocument::getUndoManager() noexcept
{
    return externalUndoManager != nullptr ? *externalUndoManager : undoManager;
}

void CKorvaleCodeDocument::clearUndoHistory()
{
    // Clears whichever manager is in use, so with an external one its entire history goes.
    getUndoManager().clearUndoHistory();
}

void CKorvaleCodeDocument::UpdateSearchHits (int firstLine, int lastLine)
{
    // The last line is included, and both ends are limited to lines that exist, so a caller may
    // pass a range larger than the document.
    lastLine = juce::jmin (lastLine, lines.size() - 1);

    for (int i = juce::jmax (0, firstLine); i <= lastLine; ++i)
        lines.getUnchecked (i)->SetSearchText (searchText, spacesPerTab);
}

//==============================================================================
void CKorvaleCodeDocument::CopyTextFrom (CKorvaleCodeDocument& other)
{
    // Texts are shared, not copied, so the other's lock is held only for the walk.
    juce::StringArray texts;
    // Texts and flags go into two lists with the same index, which lets the other's lock be
    // released before this document's is taken. The two are not held together, so copies in
    // opposite directions cannot block each other.
    juce::Array<bool> readOnlyFlags;

    {
        const juce::ScopedLock editScope (other.editLock);
        texts.ensureStorageAllocated (other.lines.size());
        readOnlyFlags.ensureStorageAllocated (other.lines.size());

        for (auto* l : other.lines)
        {
            texts.add (l->text);
            readOnlyFlags.add (l->readOnly);
        }

        spacesPerTab = other.spacesPerTab;
        newLineCharacters = other.newLineCharacters;
    }

    const juce::ScopedLock editScope (editLock);
    // The old records go with their trees and breakpoints. The new ones get text and read-only
    // flag, and this method calls no listener.
    lines.clear();
    lines.ensureStorageAllocated (texts.size());
    maximumLineLength = -1;
    int start = 0;

    for (int i = 0; i < texts.size(); ++i)
    {
        // The starts are added up along the way, so RecomputeStartPositions is not needed. The
        // other's empty last line comes over like the rest.
        auto* l = lines.add (new CKorvaleCodeDocumentLine (texts[i], start));
        l->readOnly = readOnlyFlags.getUnchecked (i);
        start += l->length;
    }
}
