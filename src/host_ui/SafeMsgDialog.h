#pragma once

#include "DialogLayer.h"
#include "SafeDialog.h"
#include "StringListModel.h"

/**
    The system's message box: an icon, a multi-line message and up to three buttons, optionally
    a text field, a list of choices or a tick box, shown in a modal in-window frame. A box is a
    long-lived member of its owner, shown again and again with a different tag; the show
    operations return at once and the answer arrives later as OnSafeMsgButtonClicked(tag, result)
    (OK or accept 1, Cancel 0, Yes 3, No 2) or, for the close cross and Escape, OnDialogClose(tag).

    Every showing goes through the dialog layer first, so that a responder (in tests) can answer
    it without a window. Message thread only.
*/
class SafeMsgDialog : public juce::Component,
                      public juce::Button::Listener,
                      public SafeDialogListener,
                      public juce::KeyboardFocusTraverser,
                      public juce::AsyncUpdater
{
public:
    enum AlertIconType
    {
        NoIcon = 0,
        QuestionIcon = 1,
        WarningIcon = 2,
        InfoIcon = 3
    };

    SafeMsgDialog (SafeDialogListener* listener, juce::Component* parent);
    ~SafeMsgDialog() override;

    /** One button; an empty text shows the translated "OK" (answers 1, key O). */
    void showMessageBox (juce::String tag, AlertIconType icon, const juce::String& title, const juce::String& message,
                         const juce::String& buttonText, juce::var userValue);

    /** Yes (3, key Y) and No (2, key N); empty texts show the translated "Yes" and "No". The
        keyboard focus starts on No unless focusOnYes. */
    void showYesNoBox (juce::String tag, AlertIconType icon, const juce::String& title, const juce::String& message,
                       const juce::String& yesText, const juce::String& noText, juce::var userValue,
                       bool focusOnYes = false);

    /** Yes (3), No (2) and Cancel (0, key C); empty texts show the translated words. */
    void showYesNoCancelBox (juce::String tag, AlertIconType icon, const juce::String& title,
                             const juce::String& message, const juce::String& yesText, const juce::String& noText,
                             const juce::String& cancelText, juce::var userValue);

    /** A text field holding initialText, an accept button (1, Return; the translated "OK" when
        buttonText is empty) and the translated "Cancel" (0). */
    void showGetTextBox (juce::String tag, AlertIconType icon, const juce::String& title, const juce::String& message,
                         const juce::String& buttonText, juce::var userValue, juce::String initialText);

    /** The text field's text, else the first selected choice of the list, else empty. */
    juce::String GetTextResult();

    void SetIcon (AlertIconType icon);

    /** Lays the box out around its message; every show operation calls it. */
    void UpdateCommonStuff();

    /** Logs the box and opens its frame. */
    void ShowInDialog (juce::String title, juce::String tag);

    /** The frame of the current showing, when it is open in a window. */
    SafeDialog* GetDialog() const { return mDialog.getComponent(); }

    juce::ImageComponent& GetIcon() { return mIcon; }

    void buttonClicked (juce::Button* button) override;
    bool OnDialogClose (juce::String tag) override;
    juce::Component* getDefaultComponent (juce::Component* parentComponent) override;
    void handleAsyncUpdate() override;

    const float mMaxTextWidth = 500.0f;
    const int mPadding = 10;
    const int mButtonWidth = 70;
    const int mButtonHeight = 24;

    // Open to the box's owners and users.
    juce::OwnedArray<juce::TextButton> mButtons;
    juce::Component::SafePointer<juce::TextEditor> mTextEditor; // owned
    juce::Label mMessage;
    int mContentBottom = 0;
    juce::ToggleButton mToggle;
    juce::var mUserValue;
    juce::Component* mDefaultComponent = nullptr;
    juce::Component::SafePointer<juce::ListBox> mListBox; // owned
    StringListModel* mListModel = nullptr;                // owned

private:
    juce::ImageComponent mIcon;
    juce::Component::SafePointer<SafeDialog> mDialog; // owned
    SafeDialogListener* mListener = nullptr;
    juce::Component* mParent = nullptr;

    void BeginShowing (AlertIconType icon, const juce::String& message, const juce::var& userValue);
    void SetUpButton (int index, const juce::String& text, int result, juce::KeyPress key);
    void PlaceButtons (int count);
    void FinishShowing();
    DialogLayer::Request MakeRequest (const juce::String& title, const juce::String& tag) const;
    void OnLayerAnswer (juce::uint32 showing, const juce::String& tag, const DialogLayer::Answer& answer);
    void AnswerButton (const juce::String& tag, int result, bool inWindow);

    AlertIconType mIconType = NoIcon;

    // Counts showings, so that an answer for a replaced showing is dropped.
    juce::uint32 mShowCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SafeMsgDialog)
};
