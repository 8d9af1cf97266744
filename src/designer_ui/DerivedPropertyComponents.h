#pragma once

#include "designer_ui/PropertyPanel.h"

/** Checks a text typed into a property row before it is committed. */
class CInputChecker
{
public:
    virtual ~CInputChecker() = default;

    /** Returns false to refuse newText; may fill the message and the title of the warning shown. */
    virtual bool ValidateInput (const juce::Identifier& property, const juce::String& newText, juce::Uuid id,
                                juce::String& message, juce::String& title)
    {
        return true;
    }
};

class CTextPropertyComponent;

/**
    The label of a text row: it turns into a text editor on a single click, limits what can be
    typed, and checks the finished text with its row before committing it.
*/
class CLabelComp : public juce::Label, public juce::FileDragAndDropTarget
{
public:
    CLabelComp (CTextPropertyComponent& owner, int maxLength, bool isMultiLine, const juce::String& allowedCharacters);
    ~CLabelComp() override = default;

    /** Takes the row's text-property colours, for the label and an open editor. */
    void updateColours();

    void paintOverChildren (juce::Graphics& g) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    const juce::String& GetLastText() const { return lastText; }
    void SetLastText (const juce::String& text) { lastText = text; }
    bool IsMultiLine() const { return multiLine; }

protected:
    juce::TextEditor* createEditorComponent() override;
    void textWasEdited() override;
    void editorShown (juce::TextEditor* editor) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor& editor) override;
    void valueChanged (juce::Value& value) override;

private:
    CTextPropertyComponent& owner;
    int maximumLength = 0;
    bool multiLine = false;
    juce::String allowedCharacters;
    bool interestedInFileDrags = true;
    juce::String placeholderText;
    float placeholderAlpha = 0.0f;

    /** The text the label last showed as committed; an unchanged edit is discarded against it. */
    juce::String lastText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CLabelComp)
};

/**
    The property row for a text or number: a label that edits on a single click, with typing
    limits, a minimum length and an optional validator checked when the edit is committed.
    A refused text puts the last accepted text back and explains the refusal in a message box.

    The label keeps its own text: the bound value is written only when the user commits an edit,
    so a row that shows its value in another form (fewer decimals, a fixed text) never changes
    the document by being built or refreshed.
*/
class CTextPropertyComponent : public CPropertyComponentBase, private juce::Value::Listener
{
public:
    /** A row whose label keeps its own text. */
    CTextPropertyComponent (const juce::String& propertyName, int minLength, int maxLength,
                            juce::String allowedCharacters, bool isMultiLine, bool isEditable, juce::String tooltip);

    /** A row bound to a value. */
    CTextPropertyComponent (const juce::Value& valueToControl, const juce::String& propertyName, int minLength,
                            int maxLength, juce::String allowedCharacters, bool isMultiLine, bool isEditable,
                            const juce::String& tooltip, const juce::String& initialText);

    ~CTextPropertyComponent() override;

    void SetInputChecker (CInputChecker* checker, const juce::Identifier& property, juce::Uuid id,
                          const juce::String& title, const juce::String& message)
    {
        validator = checker;
        validationProperty = property;
        rowId = id;
        errorTitle = title;
        errorMessage = message;
    }

    /** A floating-point value the row is told of later shows with this many decimals (0: as it stands). */
    void SetNumDecimalPlaces (int places) { decimalPlaces = places; }

    void colourChanged() override;
    void refresh() override;
    void SetRowNumber (int newRowNumber) override;

    /** Hooks the label calls; a derived row may act on them. */
    virtual void textEditorTextChanged (juce::TextEditor&) {}
    virtual void textEditorReturnKeyPressed (juce::TextEditor&) {}
    virtual void textEditorEscapeKeyPressed (juce::TextEditor&) {}
    virtual void textEditorFocusLost (juce::TextEditor&) {}

    /** Shows a text; the bound value stays as it is until the user commits an edit. */
    virtual void setText (const juce::String& newText, bool notify);

    /** The text the row shows. */
    virtual juce::String getText() const;

    /** Called after each committed edit. */
    virtual void textWasEdited();

    CLabelComp& GetLabel() { return *labelEditor; }
    juce::Uuid GetRowId() const { return rowId; }
    const juce::String& GetLastAcceptedText() const { return lastAcceptedText; }

protected:
    /** The text a refused edit goes back to. */
    void SetLastAcceptedText (const juce::String& text) { lastAcceptedText = text; }

private:
    friend class CLabelComp;

    void CreateLabel (int maxLength, const juce::String& allowedCharacters, bool isMultiLine, bool isEditable);

    /** Checks a finished edit; fills the warning texts when it is refused. */
    bool CheckCommittedText (const juce::String& text, juce::String& title, juce::String& message);

    /** The bound value as the row shows it. */
    juce::String TextOfValue() const;

    void valueChanged (juce::Value&) override;

    std::unique_ptr<CLabelComp> labelEditor;
    juce::Value boundValue;
    bool isBound = false;
    juce::Identifier validationProperty;
    CInputChecker* validator = nullptr;
    juce::String errorTitle, errorMessage;
    juce::Uuid rowId;
    int decimalPlaces = 0;
    int minimumLength = 0;
    juce::String lastAcceptedText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CTextPropertyComponent)
};
