#include "korvaleCodeDocument.h"

#include "designer_ui/mdUtilities.h"
#include "korvaleCodeDocumentActions.h"

namespace
{
/** Splits a text after each line feed, lone carriage return and CR-LF pair. */
juce::StringArray SplitIntoLines (const juce::String& text)
{
    juce::StringArray pieces;
    auto t = text.getCharPointer();

    while (!t.isEmpty())
    {
        auto start = t;

        for (;;)
        {
            auto c = t.getAndAdvance();

            if (c == 0)
            {
                --t;
                break;
            }

            if (c == '\r')
            {
                if (*t == '\n')
                    ++t;

                break;
            }

            if (c == '\n')
                break;
        }

        pieces.add (juce::String (start, t));
    }

    return pieces;
}

int GetCharacterType (juce::juce_wchar character) noexcept
{
    return (juce::CharacterFunctions::isLetterOrDigit (character) || character == '_')
               ? 2
               : (juce::CharacterFunctions::isWhitespace (character) ? 0 : 1);
}
} // namespace

//==============================================================================
CKorvaleCodeDocumentLine::CKorvaleCodeDocumentLine (const juce::String& lineText, int start)
    : text (lineText), startPosition (start)
{
    UpdateLength();
}

void CKorvaleCodeDocumentLine::UpdateLength()
{
    length = 0;
    lengthWithoutLineBreak = 0;

    for (auto t = text.getCharPointer();;)
    {
        auto c = t.getAndAdvance();

        if (c == 0)
            break;

        ++length;

        if (c != '\n' && c != '\r')
            lengthWithoutLineBreak = length;
    }
}

void CKorvaleCodeDocumentLine::SetSearchText (const juce::String& searchFor, int spacesPerTab)
{
    searchHitRanges.clearQuick();
    searchHitColumns.clearQuick();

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
        searchHitColumns.add ({column, column + hitLength});
        searchHitRanges.add ({index, index + hitLength});
        from = index + hitLength;
    }
}

//==============================================================================
CKorvaleCodeDocument::Position::Position (const CKorvaleCodeDocument& document, int lineNum, int index) noexcept
    : owner (const_cast<CKorvaleCodeDocument*> (&document)), line (lineNum), indexInLine (index)
{
    setLineAndIndex (lineNum, index);
}

CKorvaleCodeDocument::Position::Position (const CKorvaleCodeDocument& document, int characterPosition) noexcept
    : owner (const_cast<CKorvaleCodeDocument*> (&document))
{
    setPosition (characterPosition);
}

CKorvaleCodeDocument::Position::Position (const Position& other) noexcept
    : owner (other.owner), characterPos (other.characterPos), line (other.line), indexInLine (other.indexInLine)
{
}

CKorvaleCodeDocument::Position::~Position()
{
    setPositionMaintained (false);
}

CKorvaleCodeDocument::Position& CKorvaleCodeDocument::Position::operator= (const Position& other)
{
    if (this != &other)
    {
        auto wasMaintained = positionMaintained;

        if (owner != other.owner)
            setPositionMaintained (false);

        owner = other.owner;
        line = other.line;
        indexInLine = other.indexInLine;
        characterPos = other.characterPos;
        setPositionMaintained (wasMaintained);
    }

    return *this;
}

bool CKorvaleCodeDocument::Position::operator== (const Position& other) const noexcept
{
    return characterPos == other.characterPos && line == other.line && indexInLine == other.indexInLine &&
           owner == other.owner;
}

void CKorvaleCodeDocument::Position::setLineAndIndex (int newLine, int newIndexInLine)
{
    jassert (owner != nullptr);
    auto numLines = owner->lines.size();

    if (numLines == 0)
    {
        line = indexInLine = characterPos = 0;
        return;
    }

    if (newLine >= numLines)
    {
        line = numLines - 1;
        auto& l = *owner->lines.getUnchecked (line);
        indexInLine = l.lengthWithoutLineBreak;
    }
    else
    {
        line = juce::jmax (0, newLine);
        auto& l = *owner->lines.getUnchecked (line);
        indexInLine = l.lengthWithoutLineBreak > 0 ? juce::jlimit (0, l.lengthWithoutLineBreak, newIndexInLine) : 0;
    }

    characterPos = owner->lines.getUnchecked (line)->startPosition + indexInLine;
}

void CKorvaleCodeDocument::Position::setPosition (int newPosition)
{
    jassert (owner != nullptr);
    line = indexInLine = characterPos = 0;

    if (newPosition <= 0)
        return;

    int lineStart = 0;
    auto lineEnd = owner->lines.size();

    for (;;)
    {
        if (lineEnd - lineStart < 4)
        {
            for (int i = lineStart; i < lineEnd; ++i)
            {
                auto& l = *owner->lines.getUnchecked (i);
                auto index = newPosition - l.startPosition;

                if (index >= 0 && (index < l.length || i == lineEnd - 1))
                {
                    line = i;
                    indexInLine = juce::jmin (l.lengthWithoutLineBreak, index);
                    characterPos = l.startPosition + indexInLine;
                }
            }

            return;
        }

        auto mid = (lineStart + lineEnd + 1) / 2;

        if (newPosition >= owner->lines.getUnchecked (mid)->startPosition)
            lineStart = mid;
        else
            lineEnd = mid;
    }
}

void CKorvaleCodeDocument::Position::moveBy (int characterDelta)
{
    jassert (owner != nullptr);

    if (characterDelta == 1)
    {
        setPosition (getPosition());

        // Never stop between a carriage return and its line feed.
        if (auto* l = owner->lines[line])
            if (indexInLine + characterDelta < l->length &&
                indexInLine + characterDelta >= l->lengthWithoutLineBreak + 1)
                ++characterDelta;
    }

    setPosition (characterPos + characterDelta);
}

CKorvaleCodeDocument::Position CKorvaleCodeDocument::Position::movedBy (int characterDelta) const
{
    Position p (*this);
    p.moveBy (characterDelta);
    return p;
}

CKorvaleCodeDocument::Position CKorvaleCodeDocument::Position::movedByLines (int deltaLines) const
{
    Position p (*this);
    p.setLineAndIndex (line + deltaLines, indexInLine);
    return p;
}

juce::juce_wchar CKorvaleCodeDocument::Position::getCharacter() const
{
    if (auto* l = owner->lines[line])
        return l->text[indexInLine];

    return 0;
}

juce::String CKorvaleCodeDocument::Position::getLineText() const
{
    return owner->getLine (line);
}

void CKorvaleCodeDocument::Position::setPositionMaintained (bool isMaintained)
{
    if (isMaintained == positionMaintained)
        return;

    positionMaintained = isMaintained;

    if (owner == nullptr)
        return;

    if (isMaintained)
        owner->positionsToMaintain.addIfNotAlreadyThere (this);
    else
        owner->positionsToMaintain.removeFirstMatchingValue (this);
}

//==============================================================================
CKorvaleCodeDocument::Iterator::Iterator (const CKorvaleCodeDocument& doc) noexcept : document (&doc) {}

CKorvaleCodeDocument::Iterator::Iterator (const Position& p) noexcept
    : document (p.getOwner()), line (p.getLineNumber()), position (p.getPosition())
{
    reinitialiseCharPtr();

    for (int i = 0; i < p.getIndexInLine(); ++i)
    {
        charPointer.getAndAdvance();

        if (charPointer.isEmpty())
        {
            position -= (p.getIndexInLine() - i);
            break;
        }
    }
}

bool CKorvaleCodeDocument::Iterator::reinitialiseCharPtr() const
{
    jassert (document != nullptr);

    if (charPointer.getAddress() == nullptr)
    {
        if (auto* l = document->lines[line])
            charPointer = l->text.getCharPointer();
        else
            return false;
    }

    return true;
}

juce::juce_wchar CKorvaleCodeDocument::Iterator::nextChar() noexcept
{
    for (;;)
    {
        if (!reinitialiseCharPtr())
            return 0;

        if (auto result = charPointer.getAndAdvance())
        {
            if (charPointer.isEmpty())
            {
                ++line;
                charPointer = juce::String::CharPointerType (nullptr);
            }

            ++position;
            return result;
        }

        ++line;
        charPointer = juce::String::CharPointerType (nullptr);
    }
}

juce::juce_wchar CKorvaleCodeDocument::Iterator::peekNextChar() const noexcept
{
    if (!reinitialiseCharPtr())
        return 0;

    if (auto c = *charPointer)
        return c;

    if (auto* l = document->lines[line + 1])
        return l->text[0];

    return 0;
}

void CKorvaleCodeDocument::Iterator::skip() noexcept
{
    nextChar();
}

void CKorvaleCodeDocument::Iterator::skipWhitespace() noexcept
{
    while (juce::CharacterFunctions::isWhitespace (peekNextChar()))
        skip();
}

void CKorvaleCodeDocument::Iterator::skipToEndOfLine() noexcept
{
    if (!reinitialiseCharPtr())
        return;

    position += (int)charPointer.length();
    ++line;
    charPointer = juce::String::CharPointerType (nullptr);
}

bool CKorvaleCodeDocument::Iterator::isEOF() const noexcept
{
    return charPointer.getAddress() == nullptr && line >= document->lines.size();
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

int CKorvaleCodeDocument::getNumCharacters() const noexcept
{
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
    return getTextBetween (Position (*this, 0), Position (*this, lines.size(), 0));
}

juce::String CKorvaleCodeDocument::getTextBetween (const Position& start, const Position& end) const
{
    if (end.getPosition() <= start.getPosition())
        return {};

    auto startLine = start.getLineNumber();
    auto endLine = end.getLineNumber();

    if (startLine == endLine)
    {
        if (auto* l = lines[startLine])
            return l->text.substring (start.getIndexInLine(), end.getIndexInLine());

        return {};
    }

    juce::MemoryOutputStream out;
    out.preallocate ((size_t)(end.getPosition() - start.getPosition() + 4));
    auto maxLine = juce::jmin (lines.size() - 1, endLine);

    for (int i = juce::jmax (0, startLine); i <= maxLine; ++i)
    {
        auto& l = *lines.getUnchecked (i);

        if (i == startLine)
            out << l.text.substring (start.getIndexInLine(), l.length);
        else if (i == endLine)
            out << l.text.substring (0, end.getIndexInLine());
        else
            out << l.text;
    }

    return out.toUTF8();
}

int CKorvaleCodeDocument::getMaximumLineLength() noexcept
{
    if (maximumLineLength < 0)
    {
        maximumLineLength = 0;

        for (auto* l : lines)
            maximumLineLength = juce::jmax (maximumLineLength, l->length);
    }

    return maximumLineLength;
}

void CKorvaleCodeDocument::checkLastLineStatus()
{
    while (lines.size() > 0 && lines.getLast()->length == 0 &&
           (lines.size() == 1 || !lines.getUnchecked (lines.size() - 2)->EndsWithLineBreak()))
        lines.removeLast();

    if (auto* last = lines.getLast())
    {
        if (last->EndsWithLineBreak())
        {
            auto* emptyLine = lines.add (new CKorvaleCodeDocumentLine ({}, last->startPosition + last->length));
            emptyLine->SetSearchText (searchText, spacesPerTab);
        }
    }
}

void CKorvaleCodeDocument::RecomputeStartPositions (int fromLine)
{
    fromLine = juce::jmax (0, fromLine);
    int start = 0;

    if (auto* previous = lines[fromLine - 1])
        start = previous->startPosition + previous->length;

    for (int i = fromLine; i < lines.size(); ++i)
    {
        auto& l = *lines.getUnchecked (i);
        l.startPosition = start;
        start += l.length;
    }
}

//==============================================================================
int CKorvaleCodeDocument::insert (const juce::String& text, int insertIndex, bool undoable, bool readOnly,
                                  juce::ValueTree* properties)
{
    if (text.isEmpty())
        return -1;

    Position position (*this, insertIndex);
    auto firstLine = position.getLineNumber();

    if (undoable)
    {
        getUndoManager().perform (new CKorvaleCodeDocumentInsertAction (*this, text, insertIndex));
        return firstLine;
    }

    {
        const juce::ScopedLock editScope (editLock);
        auto* oldLine = lines[firstLine];
        auto oldBreakpoint = oldLine != nullptr && oldLine->hasBreakpoint;
        auto oldReadOnly = oldLine != nullptr && oldLine->readOnly;
        const juce::ValueTree* oldTree = oldLine != nullptr ? oldLine->properties.get() : nullptr;

        auto combined = text;

        if (oldLine != nullptr)
        {
            auto index = position.getIndexInLine();
            combined = oldLine->text.substring (0, index) + text + oldLine->text.substring (index);
        }

        maximumLineLength = -1;

        juce::OwnedArray<CKorvaleCodeDocumentLine> newLines;
        int offset = 0;

        for (auto& piece : SplitIntoLines (combined))
        {
            auto* l = newLines.add (new CKorvaleCodeDocumentLine (piece, offset));
            offset += l->length;
            l->readOnly = oldReadOnly;

            if (oldTree != nullptr)
                l->properties = std::make_unique<juce::ValueTree> (oldTree->createCopy());

            l->SetSearchText (searchText, spacesPerTab);
        }

        jassert (newLines.size() > 0);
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

            newLines.clear (false);

            if (oldLine != nullptr)
                lines.set (firstLine, handedOver.getUnchecked (0), true);
            else
                lines.add (handedOver.getUnchecked (0));

            lines.insertArray (firstLine + 1, handedOver.getRawDataPointer() + 1, handedOver.size() - 1);
        }

        RecomputeStartPositions (firstLine);
        checkLastLineStatus();

        auto textLength = text.length();

        for (auto* p : positionsToMaintain)
            if (p->getPosition() >= insertIndex)
                p->setPosition (p->getPosition() + textLength);
    }

    listeners.call ([&] (Listener& l) { l.codeDocumentTextInserted (text, insertIndex); });
    return firstLine;
}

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

        maximumLineLength = -1;

        auto& first = *lines.getUnchecked (firstLine);
        auto& last = *lines.getUnchecked (lastLine);
        auto joined = first.text.substring (0, start.getIndexInLine()) + last.text.substring (end.getIndexInLine());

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

        RecomputeStartPositions (firstLine);
        checkLastLineStatus();

        auto totalCharacters = getNumCharacters();

        for (auto* p : positionsToMaintain)
        {
            if (p->getPosition() > start.getPosition())
                p->setPosition (juce::jmax (startIndex, p->getPosition() + startIndex - endIndex));

            if (p->getPosition() > totalCharacters)
                p->setPosition (totalCharacters);
        }
    }

    listeners.call ([=] (Listener& l) { l.codeDocumentTextDeleted (startIndex, endIndex); });
}

//==============================================================================
CKorvaleCodeDocument::Position CKorvaleCodeDocument::findWordBreakAfter (const Position& position) const
{
    auto p = position;
    const int maxDistance = 256;
    int i = 0;

    auto skipWhitespace = [&]
    {
        while (i < maxDistance && juce::CharacterFunctions::isWhitespace (p.getCharacter()) &&
               (i == 0 || (p.getCharacter() != '\n' && p.getCharacter() != '\r')))
        {
            ++i;
            p.moveBy (1);
        }
    };

    skipWhitespace();

    if (i == 0)
    {
        auto type = GetCharacterType (p.getCharacter());

        while (i < maxDistance && type == GetCharacterType (p.getCharacter()))
        {
            ++i;
            p.moveBy (1);
        }

        skipWhitespace();
    }

    return p;
}

CKorvaleCodeDocument::Position CKorvaleCodeDocument::findWordBreakBefore (const Position& position) const
{
    auto p = position;
    const int maxDistance = 256;
    int i = 0;
    bool stoppedAtLineStart = false;

    while (i < maxDistance)
    {
        auto c = p.movedBy (-1).getCharacter();

        if (c == '\r' || c == '\n')
        {
            stoppedAtLineStart = true;

            if (i > 0)
                break;
        }

        if (!juce::CharacterFunctions::isWhitespace (c))
            break;

        p.moveBy (-1);
        ++i;
    }

    if (i < maxDistance && !stoppedAtLineStart)
    {
        auto type = GetCharacterType (p.movedBy (-1).getCharacter());

        while (i < maxDistance && type == GetCharacterType (p.movedBy (-1).getCharacter()))
        {
            p.moveBy (-1);
            ++i;
        }
    }

    return p;
}

void CKorvaleCodeDocument::findTokenContaining (const Position& position, Position& start, Position& end) const
{
    auto isTokenCharacter = [] (juce::juce_wchar c)
    { return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_'; };

    end = position;

    while (isTokenCharacter (end.getCharacter()))
        end.moveBy (1);

    start = end;

    while (start.getIndexInLine() > 0 && isTokenCharacter (start.movedBy (-1).getCharacter()))
        start.moveBy (-1);
}

//==============================================================================
int CKorvaleCodeDocument::AddLine (const juce::String& text, int lineIndex, bool readOnly, juce::ValueTree* properties,
                                   bool appendNewLine)
{
    auto numLines = lines.size();
    int position = 0;

    auto endOfText = [this]
    {
        auto* last = lines.getLast();
        return last != nullptr ? last->startPosition + last->lengthWithoutLineBreak : 0;
    };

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

int CKorvaleCodeDocument::GetLineNumberStartingWithText (const juce::String& text) const
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines.getUnchecked (i)->text.trimCharactersAtStart (" \t").startsWith (text))
            return i;

    return -1;
}

int CKorvaleCodeDocument::GetLineNumberContainingValue (const juce::Identifier& name, const juce::var& value) const
{
    for (int i = 0; i < lines.size(); ++i)
    {
        if (auto* tree = lines.getUnchecked (i)->properties.get())
        {
            auto found = tree->getProperty (name, juce::String());

            if (found.equalsWithSameType (value))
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

    auto start = l->startPosition;
    auto oldLength = l->lengthWithoutLineBreak;
    std::unique_ptr<juce::ValueTree> ownTree;

    if (l->properties != nullptr)
        ownTree = std::make_unique<juce::ValueTree> (l->properties->createCopy());

    insert (text, start, false, l->readOnly, ownTree.get());

    auto textLength = text.length();
    remove (start + textLength, start + textLength + oldLength, false, false);
}

void CKorvaleCodeDocument::RemoveLine (int lineIndex, bool)
{
    auto* l = lines[lineIndex];

    if (l == nullptr)
        return;

    if (auto* next = lines[lineIndex + 1])
        remove (l->startPosition, next->startPosition, false, true);
    else
        remove (l->startPosition, l->startPosition + l->lengthWithoutLineBreak, false, true);
}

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

void CKorvaleCodeDocument::FillLinePropertiesTree (juce::ValueTree& tree) const
{
    static const juce::Identifier lineInfo ("line info"), lineNumber ("line number"), readOnlyId ("read only"),
        breakpoint ("breakpoint"), lineText ("line text");

    for (int i = 0; i < lines.size(); ++i)
    {
        auto& l = *lines.getUnchecked (i);

        if (l.properties == nullptr && !l.readOnly && !l.hasBreakpoint)
            continue;

        juce::ValueTree info (lineInfo);
        info.setProperty (lineNumber, i, nullptr);
        info.setProperty (readOnlyId, l.readOnly ? 1 : 0, nullptr);

        if (l.hasBreakpoint)
        {
            info.setProperty (breakpoint, 1, nullptr);
            info.setProperty (lineText, l.text, nullptr);
        }

        // The entry refers to the line's own tree object, not a copy.
        if (l.properties != nullptr)
        {
            auto previousParent = l.properties->getParent();

            if (previousParent.isValid())
                previousParent.removeChild (*l.properties, nullptr);

            info.appendChild (*l.properties, nullptr);
        }

        tree.appendChild (info, nullptr);
    }
}

//==============================================================================
juce::UndoManager& CKorvaleCodeDocument::getUndoManager() noexcept
{
    return externalUndoManager != nullptr ? *externalUndoManager : undoManager;
}

void CKorvaleCodeDocument::clearUndoHistory()
{
    getUndoManager().clearUndoHistory();
}

void CKorvaleCodeDocument::UpdateSearchHits (int firstLine, int lastLine)
{
    lastLine = juce::jmin (lastLine, lines.size() - 1);

    for (int i = juce::jmax (0, firstLine); i <= lastLine; ++i)
        lines.getUnchecked (i)->SetSearchText (searchText, spacesPerTab);
}
