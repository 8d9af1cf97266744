/*
 * Runs a text property row: a label that edits in place, and the row that checks, commits and
 * mirrors a bound value. Each edit opens a fresh, filtered editor. Return sends its text through
 * the row's check before the label takes it; an accepted text then reaches the bound value through
 * textWasEdited, and a refused one gives way to lastAcceptedText. Changes to the value come back
 * through the row's valueChanged. The label's lastText and the row's lastAcceptedText must move
 * together, which is why texts set from code go through the row's setText.
 */
#include "DerivedPropertyComponents.h"

#include "designer_ui/DesignerColourIds.h"
#include "host_ui/DialogLayer.h"

//==============================================================================
CLabelComp::CLabelComp (CTextPropertyComponent& ownerRow, int maxLength, bool isMultiLine, const juce::String& allowed)
    : juce::Label ({}, {}), owner (ownerRow), maximumLength (maxLength), multiLine (isMultiLine),
      allowedCharacters (allowed)
{
}

// The label calls this for each new edit and deletes the editor afterwards, so limits and
// multi-line settings are applied here every time.
juce::TextEditor* CLabelComp::createEditorComponent()
{
    auto* editor = juce::Label::createEditorComponent();
    // The editor takes ownership of the filter (true). A maximum length of zero or less means no
    // length limit.
    editor->setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (maximumLength, allowedCharacters),
                            true);

    if (multiLine)
    {
        editor->setMultiLine (true, true);
        // Return then adds a line instead of committing. A click elsewhere still commits, because
        // the label is modal while it edits and CreateLabel tells it to keep changes on loss of
        // focus.
        editor->setReturnKeyStartsNewLine (true);
    }

    return editor;
}

void CLabelComp::textWasEdited()
{
    owner.textWasEdited();
}

void CLabelComp::editorShown (juce::TextEditor* editor)
{
    juce::Label::editorShown (editor);
    // createEditorComponent is too early for this: getCurrentTextEditor finds the editor only once
    // the label has stored it.
    updateColours();
}

// This handler and the Escape and focus-lost handlers below do not call the label's own versions;
// they just run the row's hooks, which are empty unless a derived row overrides them.
void CLabelComp::textEditorTextChanged (juce::TextEditor& editor)
{
    owner.textEditorTextChanged (editor);
}

void CLabelComp::textEditorEscapeKeyPressed (juce::TextEditor& editor)
{
    owner.textEditorEscapeKeyPressed (editor);
}

void CLabelComp::textEditorFocusLost (juce::TextEditor& editor)
{
    owner.textEditorFocusLost (editor);
}

void CLabelComp::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    // Committing runs listeners that may delete the row and this label with it, so the members are
    // touched afterwards only if this reference is still set.
    juce::WeakReference<juce::Component> self (this);
    auto text = editor.getText();

    // An unchanged text skips the check and the commit, so it neither writes the bound value nor
    // raises a warning.
    if (text == lastText)
    {
        hideEditor (true);
    }
    else
    {
        juce::String title, message;

        // The check comes before the label takes the text, so a refused text does not reach the
        // label or the bound value.
        if (owner.CheckCommittedText (text, title, message))
        {
            owner.lastAcceptedText = text;
            juce::Label::textEditorReturnKeyPressed (editor);

            if (self == nullptr)
                return;

            lastText = text;
        }
        else
        {
            // The row's setText also resets lastText, so the next Return compares with the
            // restored text.
            owner.setText (owner.lastAcceptedText, false);
            hideEditor (true);

            // Without both a title and a message the old text comes back silently.
            if (title.isNotEmpty() && message.isNotEmpty())
                DialogLayer::Show (DialogLayer::MakeMessageBox (DialogLayer::Icon::warning, title, message,
                                                                { juce::translate ("OK") }),
                                   nullptr);
        }
    }

    if (self != nullptr)
        owner.textEditorReturnKeyPressed (editor);
}

void CLabelComp::valueChanged (juce::Value& value)
{
    juce::Label::valueChanged (value);
    // This callback arrives later, as a message, and has the last word on lastText. If "200" is
    // committed and the value's owner puts back "100", the Return handler still stores "200"; this
    // then sets "100", the text shown.
    lastText = getTextValue().toString();
}

void CLabelComp::updateColours()
{
    auto background = owner.findColour (juce::TextPropertyComponent::backgroundColourId);
    auto outline = owner.findColour (juce::TextPropertyComponent::outlineColourId);
    auto text = owner.findColour (juce::TextPropertyComponent::textColourId);

    setColour (juce::Label::backgroundColourId, background);
    setColour (juce::Label::outlineColourId, outline);
    setColour (juce::Label::textColourId, text);

    if (auto* editor = getCurrentTextEditor())
    {
        editor->setColour (juce::TextEditor::backgroundColourId, background);
        editor->setColour (juce::TextEditor::outlineColourId, outline);
        // Text already in the editor keeps the colour it was inserted with, so it is recoloured
        // here; the colour id set next serves text typed later.
        editor->applyColourToAllText (text);
        editor->setColour (juce::TextEditor::textColourId, text);
    }

    repaint();
}

void CLabelComp::paintOverChildren (juce::Graphics& g)
{
    if (placeholderText.isEmpty() || getText().isNotEmpty() || isBeingEdited())
        return;

    g.setColour (owner.findColour (juce::TextPropertyComponent::textColourId).withMultipliedAlpha (placeholderAlpha));
    g.setFont (getLookAndFeel().getLabelFont (*this));
    g.drawFittedText (placeholderText, getBorderSize().subtractedFrom (getLocalBounds()), getJustificationType(),
                      juce::jmax (1, (int) ((float) getHeight() / getFont().getHeight())));
}

bool CLabelComp::isInterestedInFileDrag (const juce::StringArray&)
{
    return interestedInFileDrags;
}

void CLabelComp::filesDropped (const juce::StringArray& files, int, int)
{
    // The names go into the editor, so that they become the row's text only when the edit is committed.
    auto text = getText() + files.joinIntoString (multiLine ? "\n" : ", ");
    showEditor();

    if (auto* editor = getCurrentTextEditor())
        editor->setText (text, false);
}

//==============================================================================
CTextPropertyComponent::CTextPropertyComponent (const juce::String& propertyName, int minLength, int maxLength,
                                                juce::String allowedCharacters, bool isMultiLine, bool isEditable,
                                                juce::String tooltip)
    : CPropertyComponentBase (propertyName), minimumLength (minLength)
{
    tooltipText = tooltip;
    CreateLabel (maxLength, allowedCharacters, isMultiLine, isEditable);
}

CTextPropertyComponent::CTextPropertyComponent (const juce::Value& valueToControl, const juce::String& propertyName,
                                                int minLength, int maxLength, juce::String allowedCharacters,
                                                bool isMultiLine, bool isEditable, const juce::String& tooltip,
                                                const juce::String& initialText)
    : CPropertyComponentBase (propertyName), minimumLength (minLength)
{
    CreateLabel (maxLength, allowedCharacters, isMultiLine, isEditable);
    tooltipText = tooltip;

    boundValue.referTo (valueToControl);
    // Added after referTo, which notifies listeners already registered. The first text is set
    // below instead.
    boundValue.addListener (this);
    isBound = true;

    // An initial text replaces the value's text on screen without being written to the value.
    setText (initialText.isNotEmpty() ? initialText : valueToControl.toString(), false);
}

// The listener list belongs to boundValue and dies with it, so no removeListener is needed.
CTextPropertyComponent::~CTextPropertyComponent() = default;

void CTextPropertyComponent::CreateLabel (int maxLength, const juce::String& allowedCharacters, bool isMultiLine,
                                          bool isEditable)
{
    // Later calls use labelEditor without a null test, so both constructors must come through
    // here.
    labelEditor = std::make_unique<CLabelComp> (*this, maxLength, isMultiLine, allowedCharacters);

    // A row built read-only shows its text and never opens an editor.
    labelEditor->setEditable (isEditable, isEditable, false);
    labelEditor->updateColours();
    addAndMakeVisible (*labelEditor);

    if (isMultiLine)
    {
        labelEditor->setJustificationType (juce::Justification::topLeft);
        preferredHeight = 150;
    }
}

bool CTextPropertyComponent::CheckCommittedText (const juce::String& text, juce::String& title, juce::String& message)
{
    auto refuse = [&]
    {
        // The validator's own words are used only if it filled both texts; otherwise both are
        // replaced with the row's.
        if (title.isEmpty() || message.isEmpty())
        {
            title = errorTitle;
            message = errorMessage;
        }

        return false;
    };

    if (text.length() < minimumLength)
        return refuse();

    // The validator takes the message before the title, the reverse of this method's order. Both
    // are strings, so a swap would compile unnoticed.
    if (validator != nullptr && ! validator->ValidateInput (validationProperty, text, rowId, message, title))
        return refuse();

    return true;
}

void CTextPropertyComponent::colourChanged()
{
    labelEditor->updateColours();
}

void CTextPropertyComponent::setText (const juce::String& newText, bool notify)
{
    labelEditor->setText (newText, notify ? juce::sendNotificationSync : juce::dontSendNotification);
    labelEditor->SetLastText (newText);
    lastAcceptedText = newText;
}

juce::String CTextPropertyComponent::getText() const
{
    return labelEditor->getText();
}

juce::String CTextPropertyComponent::TextOfValue() const
{
    auto v = boundValue.getValue();

    // With 2 places a double 3.14159 shows as "3.14"; an integer or a string passes unchanged.
    if (v.isDouble() && decimalPlaces >= 1)
        return juce::String ((double) v, decimalPlaces);

    return v.toString();
}

void CTextPropertyComponent::valueChanged (juce::Value&)
{
    // Setting the label's text closes an open editor and would throw away what the user is typing.
    if (labelEditor->isBeingEdited())
        return;

    setText (TextOfValue(), false);
}

void CTextPropertyComponent::refresh()
{
    // The row follows its value through its listener; what it shows now stands.
}

void CTextPropertyComponent::textWasEdited()
{
    if (! isBound)
        return;

    auto text = getText();
    // The value receives a string, and its source may store something else. If "007" reads back as
    // "7", the row shows "7".
    boundValue = text;

    // The owner of the value may refuse the text and put its own value back at once.
    if (boundValue.toString() != text)
        setText (TextOfValue(), false);
}

void CTextPropertyComponent::SetRowNumber (int newRowNumber)
{
    // Comparing with 0 rather than 1 also handles negative numbers: -1 % 2 is -1, which counts as
    // odd.
    auto isOdd = (newRowNumber % 2) != 0;
    auto rowColour = findColour (isOdd ? (int) juce::PropertyComponent::backgroundColourId
                                       : (int) propertyRowEvenBackgroundColourId);

    CPropertyComponentBase::SetRowNumber (newRowNumber);

    // Odd rows keep the text background from updateColours; the outline takes the row's colour in
    // both cases and so blends in.
    if (! isOdd)
        labelEditor->setColour (juce::Label::backgroundColourId, rowColour);

    labelEditor->setColour (juce::Label::outlineColourId, rowColour);
}
