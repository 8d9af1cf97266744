/*
 * Runs a message box whose content is an icon, a wrapped message, up to three buttons and
 * optionally a text field or list. The show methods store the message, measure the content, set up
 * and place the buttons, then hand over to ShowInDialog, in that order, because each step uses
 * what the one before left behind. ShowInDialog offers the box to DialogLayer first and otherwise
 * puts it in a modal SafeDialog frame. Button answers from both routes meet in AnswerButton, which
 * lets the listener refuse, and FinishShowing then drops the text field and list.
 */
#include "SafeMsgDialog.h"
#include "HostPictures.h"
#include "prefs/LogLine.h"

namespace
{
DialogLayer::Icon ToLayerIcon (int icon)
{
    switch (icon)
    {
        case SafeMsgDialog::QuestionIcon:
            return DialogLayer::Icon::question;
        case SafeMsgDialog::WarningIcon:
            return DialogLayer::Icon::warning;
        case SafeMsgDialog::InfoIcon:
            return DialogLayer::Icon::info;
        default:
            return DialogLayer::Icon::none;
    }
}

// Only the fallback key goes through translation; text given by the caller is used as it stands.
juce::String OrTranslated (const juce::String& text, const char* key)
{
    return text.isEmpty() ? TRANS (key) : text;
}
} // namespace

SafeMsgDialog::SafeMsgDialog (SafeDialogListener* listener, juce::Component* parent)
    : mListener (listener), mParent (parent)
{
    // The three buttons live as long as the box and are reused by later showings, so SetUpButton
    // has to reset what an earlier one left on them.
    for (int i = 0; i < 3; ++i)
    {
        auto* button = mButtons.add (new juce::TextButton());
        button->addListener (this);
        button->setWantsKeyboardFocus (true);
        button->setExplicitFocusOrder (i);
    }

    addAndMakeVisible (mMessage);
    mMessage.setJustificationType (juce::Justification::topLeft);
    mMessage.setWantsKeyboardFocus (false);
    mMessage.getProperties().set ("multiLine", "on");

    // Added hidden: UpdateCommonStuff makes room for the toggle only while it is visible, and
    // FinishShowing hides it again.
    addChildComponent (mToggle);
    mToggle.setSize (500, 24);

    addAndMakeVisible (mIcon);
    mIcon.setWantsKeyboardFocus (false);
}

// The safe pointers do not own what they point to, so the parts are deleted by hand; deleting a
// null one does nothing. The list goes before its model because a ListBox keeps a plain pointer to
// the model.
SafeMsgDialog::~SafeMsgDialog()
{
    cancelPendingUpdate();
    delete mTextEditor.getComponent();
    delete mDialog.getComponent();
    delete mListBox.getComponent();
    delete mListModel;
}

// Must come first in a showing: the layout measures the text and icon set here. Hiding all buttons
// matters because visibility is what later marks a button as part of this box; one left over from
// a three-button box would be offered as an answer.
void SafeMsgDialog::BeginShowing (AlertIconType icon, const juce::String& message, const juce::var& userValue)
{
    mUserValue = userValue;
    SetIcon (icon);
    mMessage.setText (message, juce::dontSendNotification);

    for (auto* button : mButtons)
        button->setVisible (false);
}

// The index must be 0 to 2. An invalid key leaves the button without a shortcut, and old shortcuts
// are cleared so that a "y" from an earlier question cannot press a reused button.
void SafeMsgDialog::SetUpButton (int index, const juce::String& text, int result, juce::KeyPress key)
{
    auto* button = mButtons[index];
    button->setButtonText (text);
    button->clearShortcuts();

    if (key.isValid())
        button->addShortcut (key);

    // The component ID carries the answer: 3 is stored as "3" and read back with
    // getTrailingIntValue when the button is pressed or the request is built.
    button->setComponentID (juce::String (result));
    addAndMakeVisible (button);
}

// Needs the width and mContentBottom from UpdateCommonStuff, and may widen the box but leaves its
// height alone. With a padding of 10 and two buttons 80 wide, total is 10 + 90 + 90 = 190.
void SafeMsgDialog::PlaceButtons (int count)
{
    // Each button is wide enough for its whole text, never narrower than the usual width.
    juce::Array<int> widths;
    int total = mPadding;

    for (int i = 0; i < count; ++i)
    {
        widths.add (juce::jmax (mButtonWidth, mButtons[i]->getBestWidthForHeight (mButtonHeight)));
        total += widths.getLast() + mPadding;
    }

    // A short question would otherwise leave its leftmost buttons outside the box.
    if (count > 1 || total > getWidth())
        setSize (juce::jmax (getWidth(), total), getHeight());

    const int y = mContentBottom + mPadding;
    // Read after the possible widening, so the buttons are aligned to the final width.
    const int w = getWidth();

    if (count == 1)
    {
        mButtons[0]->setBounds (w / 2 - widths[0] / 2, y, widths[0], mButtonHeight);
        return;
    }

    // Right to left from the box's right edge, one padding apart.
    int right = w - mPadding;

    // The last index ends up rightmost. In a box 250 wide with padding 10 and two buttons 80 wide,
    // button 1 starts at 160 and button 0 at 70.
    for (int i = count; --i >= 0;)
    {
        mButtons[i]->setBounds (right - widths[i], y, widths[i], mButtonHeight);
        right -= widths[i] + mPadding;
    }
}

void SafeMsgDialog::showMessageBox (juce::String tag, AlertIconType icon, const juce::String& title,
                                    const juce::String& message, const juce::String& buttonText, juce::var userValue)
{
    BeginShowing (icon, message, userValue);
    UpdateCommonStuff();
    SetUpButton (0, OrTranslated (buttonText, "OK"), 1, juce::KeyPress ('o'));
    PlaceButtons (1);
    mDefaultComponent = mButtons[0];
    ShowInDialog (title, tag);
}

void SafeMsgDialog::showYesNoBox (juce::String tag, AlertIconType icon, const juce::String& title,
                                  const juce::String& message, const juce::String& yesText, const juce::String& noText,
                                  juce::var userValue, bool focusOnYes)
{
    BeginShowing (icon, message, userValue);
    UpdateCommonStuff();
    SetUpButton (0, OrTranslated (yesText, "Yes"), 3, juce::KeyPress ('y'));
    SetUpButton (1, OrTranslated (noText, "No"), 2, juce::KeyPress ('n'));
    PlaceButtons (2);
    // Remembered here but focused in ShowInDialog, once the box is on screen.
    mDefaultComponent = mButtons[focusOnYes ? 0 : 1];
    ShowInDialog (title, tag);
}

void SafeMsgDialog::showYesNoCancelBox (juce::String tag, AlertIconType icon, const juce::String& title,
                                        const juce::String& message, const juce::String& yesText,
                                        const juce::String& noText, const juce::String& cancelText, juce::var userValue)
{
    BeginShowing (icon, message, userValue);
    UpdateCommonStuff();
    SetUpButton (0, OrTranslated (yesText, "Yes"), 3, juce::KeyPress ('y'));
    SetUpButton (1, OrTranslated (noText, "No"), 2, juce::KeyPress ('n'));
    SetUpButton (2, OrTranslated (cancelText, "Cancel"), 0, juce::KeyPress ('c'));
    PlaceButtons (3);
    // Cancel, the rightmost button, starts with the focus.
    mDefaultComponent = mButtons[2];
    ShowInDialog (title, tag);
}

void SafeMsgDialog::showGetTextBox (juce::String tag, AlertIconType icon, const juce::String& title,
                                    const juce::String& message, const juce::String& buttonText, juce::var userValue,
                                    juce::String initialText)
{
    BeginShowing (icon, message, userValue);

    // The field must exist before UpdateCommonStuff runs, since the layout reserves its row only
    // when it finds one. A field still there from before is reused with the new text.
    if (mTextEditor == nullptr)
    {
        auto* editor = new juce::TextEditor ("Text Input", 0);
        mTextEditor = editor;
        editor->setMultiLine (false, true);
        editor->setReturnKeyStartsNewLine (false);
        editor->setReadOnly (false);
        editor->setCaretVisible (true);
        editor->setPopupMenuEnabled (true);

        // Escape and Return go on to the frame's cross and the accept button.
        editor->setEscapeAndReturnKeysConsumed (false);
    }

    addAndMakeVisible (mTextEditor);
    mTextEditor->setText (initialText, true);

    UpdateCommonStuff();
    SetUpButton (0, OrTranslated (buttonText, "OK"), 1, juce::KeyPress (juce::KeyPress::returnKey));
    // Cancel has no shortcut; Escape goes through the frame's cross and so reaches the listener as
    // OnDialogClose, not as result 0.
    SetUpButton (1, TRANS ("Cancel"), 0, {});
    PlaceButtons (2);
    mDefaultComponent = mTextEditor;
    ShowInDialog (title, tag);
    // Selecting the text waits for the message loop; handleAsyncUpdate copes with the field being
    // gone by then.
    triggerAsyncUpdate();
}

// The text field takes precedence over the list; without either, or with no row selected, the
// result is empty. The listener has to read it inside OnSafeMsgButtonClicked, because
// FinishShowing deletes both sources after an accepted answer.
juce::String SafeMsgDialog::GetTextResult()
{
    if (mTextEditor != nullptr)
        return mTextEditor->getText();

    if (mListBox != nullptr && mListModel != nullptr)
    {
        auto row = mListBox->getSelectedRow (0);

        if (row >= 0)
            return mListModel->mTexts[row];
    }

    return {};
}

void SafeMsgDialog::SetIcon (AlertIconType icon)
{
    mIconType = icon;
    auto picture = HostPictures::AlertIcon (icon);
    mIcon.setImage (picture);
    mIcon.setSize (picture.getWidth(), picture.getHeight());
}

// Stacks the content from the top: the message beside the icon, then the text field, then the
// list, with bottom moving down past each. The icon must already have its size, as everything else
// starts to the right of it.
void SafeMsgDialog::UpdateCommonStuff()
{
    const int p = mPadding;

    juce::AttributedString text;
    text.append (mMessage.getText(), juce::Font());
    text.setJustification (juce::Justification::left);
    text.setWordWrap (juce::AttributedString::byWord);

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (text, mMaxTextWidth);

    mMessage.setSize ((int) layout.getWidth(), juce::jmax (40, 3 * p + (int) layout.getHeight()));
    mIcon.setTopLeftPosition (p, p);
    const int besideIcon = mIcon.getRight() + p;
    mMessage.setTopLeftPosition (besideIcon, p);

    int bottom = mMessage.getBottom() + p;
    int width = juce::jmax (mMessage.getRight() + p, 120);

    if (mTextEditor != nullptr)
    {
        width = juce::jmax (width, 250);
        // Starts one padding right of the icon and ends one padding before the box's right edge.
        mTextEditor->setBounds (besideIcon, bottom, width - 2 * p - mIcon.getRight(), 24);
        bottom += 24;
    }

    if (mListBox != nullptr && mListModel != nullptr)
    {
        width = juce::jmax (width, 250);
        // Between two and six rows of 24 pixels are shown: one item still gets 48 pixels, ten
        // items get 144 and scroll.
        const int rows = juce::jlimit (2, 6, mListModel->getNumRows());
        mListBox->setBounds (besideIcon, bottom, width - 3 * p - mIcon.getRight(), 24 * rows);
        bottom += mListBox->getHeight();
    }

    // PlaceButtons puts the button row one padding below this.
    mContentBottom = bottom;
    int height = 24 + p + bottom + p;

    if (mToggle.isVisible())
    {
        // With bottom at 100, padding 10 and a toggle 24 high, the toggle starts at 134 and the
        // box becomes 168 high, which leaves one padding under it.
        mToggle.setTopLeftPosition (p, bottom + p + 24);
        height = 24 + p + mToggle.getHeight() + bottom + p;
    }

    setSize (width, juce::jmax (height, 80));
}

// Reads the request back from the components, so the buttons and any field or list must be set up
// first. Labels and results are added in pairs and share an index.
DialogLayer::Request SafeMsgDialog::MakeRequest (const juce::String& title, const juce::String& tag) const
{
    DialogLayer::Request request;
    request.kind = DialogLayer::Kind::messageBox;
    request.title = title;
    request.message = mMessage.getText();
    request.tag = tag;
    request.icon = ToLayerIcon (mIconType);
    request.parent = mParent;

    for (auto* button : mButtons)
    {
        if (button->isVisible())
        {
            request.buttons.add (button->getButtonText());
            request.buttonResults.add (button->getComponentID().getTrailingIntValue());
        }
    }

    if (mTextEditor != nullptr)
    {
        request.textInput = true;
        request.initialText = mTextEditor->getText();
    }

    if (mListBox != nullptr && mListModel != nullptr)
        request.listItems = mListModel->mTexts;

    return request;
}

void SafeMsgDialog::ShowInDialog (juce::String title, juce::String tag)
{
    WriteLogLine ("MsgDlg: " + title + ". Body => " + mMessage.getText());

    delete mDialog.getComponent();
    mDialog = nullptr;

    // Return belongs to the button that has it as its shortcut, also while the list has focus.
    if (mListModel != nullptr)
    {
        juce::Component::SafePointer<SafeMsgDialog> box (this);
        // triggerClick posts the click instead of running it at once, so the model is not deleted
        // by FinishShowing while its own callback is still running.
        mListModel->onReturnKey = [box]
        {
            if (box != nullptr)
                for (auto* button : box->mButtons)
                    if (button->isVisible() &&
                        button->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)))
                        button->triggerClick();
        };
    }

    // Numbers this showing so that OnLayerAnswer can drop an answer meant for an earlier one; the
    // safe pointer covers an answer that arrives after the box is deleted.
    const auto showing = ++mShowCount;
    juce::Component::SafePointer<SafeMsgDialog> safeThis (this);
    auto onAnswer = [safeThis, showing, tag] (const DialogLayer::Answer& answer)
    {
        if (safeThis != nullptr)
            safeThis->OnLayerAnswer (showing, tag, answer);
    };

    // On this route no frame is made and mDialog stays null, which AnswerButton later relies on.
    if (DialogLayer::AnsweredByResponder (MakeRequest (title, tag), onAnswer))
        return;

    auto* reference = mParent;

    // Without a parent, the first desktop window serves as the reference.
    if (reference == nullptr && juce::Desktop::getInstance().getNumComponents() > 0)
        reference = juce::Desktop::getInstance().getComponent (0);

    if (reference == nullptr)
    {
        WriteLogLine ("MsgDlg: no window to show \"" + title + "\" in");
        return;
    }

    auto* frame = new SafeDialog (true, false, false);
    mDialog = frame;
    // The box stands between frame and owner: the cross reaches OnDialogClose here, which asks
    // mListener.
    frame->listener = this;
    frame->ShowCentered (reference, this, title, tag);

    if (mDefaultComponent != nullptr && mDefaultComponent->isShowing())
        mDefaultComponent->grabKeyboardFocus();
}

void SafeMsgDialog::OnLayerAnswer (juce::uint32 showing, const juce::String& tag, const DialogLayer::Answer& answer)
{
    if (showing != mShowCount)
        return;

    bool pressed = false;

    for (auto* button : mButtons)
        pressed = pressed || (button->isVisible() && button->getComponentID().getTrailingIntValue() == answer.result);

    // A result that no button of the box gives is a close with the cross.
    if (answer.closed || ! pressed)
    {
        if (mListener != nullptr && ! mListener->OnDialogClose (tag))
            return;

        FinishShowing();
        return;
    }

    // The answer is put into the field or list before the listener is called, so GetTextResult
    // works as it does for a box on screen. Text that matches no list item clears the selection
    // and gives an empty result.
    if (mTextEditor != nullptr)
        mTextEditor->setText (answer.text, true);

    if (mListBox != nullptr && mListModel != nullptr)
    {
        auto row = mListModel->mTexts.indexOf (answer.text);

        if (row >= 0)
            mListBox->selectRow (row);
        else
            mListBox->deselectAllRows();
    }

    AnswerButton (tag, answer.result, false);
}

// Clicks count only while a frame exists, since the tag comes from it.
void SafeMsgDialog::buttonClicked (juce::Button* button)
{
    if (mListener == nullptr || mDialog == nullptr)
        return;

    AnswerButton (mDialog->GetTag(), button->getComponentID().getTrailingIntValue(), true);
}

void SafeMsgDialog::AnswerButton (const juce::String& tag, int result, bool inWindow)
{
    if (mListener == nullptr)
        return;

    juce::Component::SafePointer<SafeMsgDialog> safeThis (this);
    const auto showing = mShowCount;

    // The listener may refuse, or delete this box during the call; in both cases no member may be
    // touched afterwards.
    if (! mListener->OnSafeMsgButtonClicked (tag, result) || safeThis == nullptr)
        return;

    // Whatever showing is current now closes: a listener that opens another box on this one
    // from inside the callback must answer false to keep it.
    if (mDialog != nullptr)
        mDialog->CloseDialog();
    else if (! inWindow && showing != mShowCount)
        ++mShowCount;

    FinishShowing();
}

bool SafeMsgDialog::OnDialogClose (juce::String)
{
    if (mListener != nullptr && mDialog != nullptr && ! mListener->OnDialogClose (mDialog->GetTag()))
        return false;

    FinishShowing();
    return true;
}

// Leaves the frame alone, because OnDialogClose gets here from a call made by that frame; the next
// ShowInDialog or the destructor deletes it.
void SafeMsgDialog::FinishShowing()
{
    // Cleared before the deletions so that the default component does not go on pointing at a
    // deleted field or list.
    if (mDefaultComponent == mTextEditor.getComponent() || mDefaultComponent == mListBox.getComponent())
        mDefaultComponent = nullptr;

    delete mTextEditor.getComponent();
    mTextEditor = nullptr;
    delete mListBox.getComponent();
    mListBox = nullptr;
    delete mListModel;
    mListModel = nullptr;
    mToggle.setVisible (false);
    mContentBottom = 0;
}

juce::Component* SafeMsgDialog::getDefaultComponent (juce::Component*)
{
    return mDefaultComponent;
}

void SafeMsgDialog::handleAsyncUpdate()
{
    if (mTextEditor != nullptr && mTextEditor->isShowing())
    {
        // The whole text selected with the caret at its end: typing replaces it.
        mTextEditor->grabKeyboardFocus();
        mTextEditor->setCaretPosition (0);
        mTextEditor->moveCaretToEnd (true);
    }

    // Makes the list read its row count from the model again.
    if (mListBox != nullptr)
        mListBox->updateContent();
}
