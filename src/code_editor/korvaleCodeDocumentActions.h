#pragma once

#include "korvaleCodeDocument.h"

/** Undo record of one insertion into a code document. Restored text never gets back a
    read-only flag or a line key. */
class CKorvaleCodeDocumentInsertAction : public juce::UndoableAction
{
public:
    CKorvaleCodeDocumentInsertAction (CKorvaleCodeDocument& document, const juce::String& text, int position);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

private:
    CKorvaleCodeDocument& document;
    const juce::String text;
    const int position;

    JUCE_DECLARE_NON_COPYABLE (CKorvaleCodeDocumentInsertAction)
};

/** Undo record of one removal from a code document; it copies the removed text when made. */
class CKorvaleCodeDocumentDeleteAction : public juce::UndoableAction
{
public:
    CKorvaleCodeDocumentDeleteAction (CKorvaleCodeDocument& document, int start, int end);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

private:
    CKorvaleCodeDocument& document;
    const int start, end;
    const juce::String removedText;

    JUCE_DECLARE_NON_COPYABLE (CKorvaleCodeDocumentDeleteAction)
};
