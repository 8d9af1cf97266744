/*
 * Replays one recorded insertion or removal on a code document, forwards or backwards. Each step
 * also moves currentActionIndex, which the document compares with its save point to tell unsaved
 * edits.
 */
#include "korvaleCodeDocumentActions.h"

CKorvaleCodeDocumentInsertAction::CKorvaleCodeDocumentInsertAction (CKorvaleCodeDocument& doc, const juce::String& t,
                                                                    int pos)
    : document (doc), text (t), position (pos)
{
}

bool CKorvaleCodeDocumentInsertAction::perform()
{
    ++document.currentActionIndex;
    // Passed as not undoable, since this call is itself the recorded step.
    document.insert (text, position, false, false, nullptr);
    return true;
}

bool CKorvaleCodeDocumentInsertAction::undo()
{
    --document.currentActionIndex;
    // Relies on the text being as perform() left it: 3 characters inserted at 10 go as 10 to 13.
    document.remove (position, position + text.length(), false, false);
    return true;
}

int CKorvaleCodeDocumentInsertAction::getSizeInUnits()
{
    return text.length() + 32;
}

//==============================================================================
CKorvaleCodeDocumentDeleteAction::CKorvaleCodeDocumentDeleteAction (CKorvaleCodeDocument& doc, int startPos, int endPos)
    : document (doc), start (startPos), end (endPos),
      removedText (doc.getTextBetween (CKorvaleCodeDocument::Position (doc, startPos),
                                       CKorvaleCodeDocument::Position (doc, endPos)))
{
}

bool CKorvaleCodeDocumentDeleteAction::perform()
{
    ++document.currentActionIndex;
    document.remove (start, end, false, false);
    return true;
}

bool CKorvaleCodeDocumentDeleteAction::undo()
{
    --document.currentActionIndex;
    // The removal left everything before start in place, so the index still fits.
    document.insert (removedText, start, false, false, nullptr);
    return true;
}

int CKorvaleCodeDocumentDeleteAction::getSizeInUnits()
{
    // The 32 makes a one-character removal weigh 33 in the undo manager's size limit.
    return (end - start) + 32;
}
