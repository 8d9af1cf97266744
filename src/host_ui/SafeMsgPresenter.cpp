/*
 * Turns a message box request of the dialog layer into a Showing, which owns a SafeMsgDialog and
 * the callback that waits for the answer. Present picks the parent, then hands the request to the
 * framework or lists a Showing and opens its box. The click or close arrives later at the listener
 * methods, which end in Finish: it calls the callback once and posts Remove. An answered Showing
 * therefore stays in mShowings until the message loop runs, and code that walks the list must
 * check IsAnswered.
 */
#include "SafeMsgPresenter.h"

namespace
{
// SafeMsgDialog has no error icon, so an error shares the warning icon.
SafeMsgDialog::AlertIconType ToAlertIcon (DialogLayer::Icon icon)
{
    switch (icon)
    {
        case DialogLayer::Icon::question:
            return SafeMsgDialog::QuestionIcon;
        case DialogLayer::Icon::warning:
        case DialogLayer::Icon::error:
            return SafeMsgDialog::WarningIcon;
        case DialogLayer::Icon::info:
            return SafeMsgDialog::InfoIcon;
        case DialogLayer::Icon::none:
            break;
    }

    return SafeMsgDialog::NoIcon;
}
} // namespace

/** One request on screen: its box, and the answer it owes the dialog layer. */
class SafeMsgPresenter::Showing : public SafeDialogListener
{
public:
    Showing (SafeMsgPresenter& presenter, const DialogLayer::Request& r, DialogLayer::Callback callback,
             juce::Component* parent)
        : owner (presenter), request (r), onAnswer (std::move (callback)), box (this, parent)
    {
    }

    // The first match decides: list items win over textInput, and textInput wins over the number
    // of buttons. A text request passes on only its first button text.
    void Show()
    {
        const auto icon = ToAlertIcon (request.icon);
        const auto& b = request.buttons;

        if (! request.listItems.isEmpty())
            ShowList (icon);
        else if (request.textInput)
            box.showGetTextBox (request.tag, icon, request.title, request.message, b[0], {}, request.initialText);
        else if (b.size() == 2)
            box.showYesNoBox (request.tag, icon, request.title, request.message, b[0], b[1], {});
        else if (b.size() == 3)
            box.showYesNoCancelBox (request.tag, icon, request.title, request.message, b[0], b[1], b[2], {});
        else
            box.showMessageBox (request.tag, icon, request.title, request.message, b[0], {});
    }

    // Turns the box's result number back into the button's position in the request, relying on
    // component IDs that end in the result number. In a list box OK has ID "1" and Cancel "0", so
    // result 0 passes OK and stops at index 1.
    bool OnSafeMsgButtonClicked (juce::String, int result) override
    {
        int index = 0;

        for (auto* button : box.mButtons)
        {
            // Buttons that the current box does not use stay in mButtons hidden, and counting them
            // would shift the index.
            if (! button->isVisible())
                continue;

            if (button->getComponentID().getTrailingIntValue() == result)
                break;

            ++index;
        }

        DialogLayer::Answer answer;
        answer.result = DialogLayer::GetButtonResult (request, index);
        answer.text = box.GetTextResult();
        Finish (answer);
        return true;
    }

    bool OnDialogClose (juce::String) override
    {
        DialogLayer::Answer answer;
        answer.closed = true;
        Finish (answer);
        return true;
    }

    SafeMsgDialog& GetBox() { return box; }
    bool IsAnswered() const { return answered; }

private:
    // Composed from the box's open members, the way a list of choices is always put together.
    void ShowList (SafeMsgDialog::AlertIconType icon)
    {
        box.mUserValue = juce::var();
        box.SetIcon (icon);
        box.mMessage.setText (request.message, juce::dontSendNotification);

        for (auto* button : box.mButtons)
            button->setVisible (false);

        delete box.mListModel;
        box.mListModel = new StringListModel (request.listItems);

        if (box.mListBox != nullptr)
        {
            box.mListBox->setModel (box.mListModel);
        }
        else
        {
            box.mListBox = new juce::ListBox ("Listbox", box.mListModel);
        }

        // updateContent reads the row count from the model, and selectRow ignores a row beyond
        // that count, so the order matters. Selecting the first row gives GetTextResult a choice
        // even if the user goes straight to OK.
        box.mListBox->updateContent();
        box.mListBox->selectRow (0);
        box.addAndMakeVisible (box.mListBox);
        box.UpdateCommonStuff();

        // UpdateCommonStuff has to run first, because the button row hangs below mContentBottom
        // and is placed from the right edge. In a box 400 wide, Cancel starts at 400 - 10 - 70 =
        // 320 and OK at 400 - 2 * 80 = 240, which leaves a gap of 10.
        const int y = box.mContentBottom + box.mPadding;
        const int w = box.getWidth();
        const juce::String okText = request.buttons[0].isNotEmpty() ? request.buttons[0] : TRANS ("OK");
        const juce::String cancelText = request.buttons[1].isNotEmpty() ? request.buttons[1] : TRANS ("Cancel");

        auto* cancel = box.mButtons[1];
        cancel->setButtonText (cancelText);
        cancel->clearShortcuts();
        cancel->setComponentID ("0");
        cancel->setBounds (w - box.mPadding - box.mButtonWidth, y, box.mButtonWidth, box.mButtonHeight);
        box.addAndMakeVisible (cancel);

        auto* ok = box.mButtons[0];
        ok->setButtonText (okText);
        ok->clearShortcuts();
        ok->addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
        ok->setComponentID ("1");
        ok->setWantsKeyboardFocus (true);
        ok->setBounds (w - 2 * (box.mPadding + box.mButtonWidth), y, box.mButtonWidth, box.mButtonHeight);
        box.addAndMakeVisible (ok);

        box.mDefaultComponent = box.mListBox;
        box.ShowInDialog (request.title, request.tag);
        box.triggerAsyncUpdate();
    }

    void Finish (const DialogLayer::Answer& answer)
    {
        if (answered)
            return;

        // Set before the callback runs, so that a click or close arriving from inside it finds the
        // box answered and is dropped.
        answered = true;

        if (onAnswer)
            onAnswer (answer);

        // The box is still inside its own callback: let it close before it goes.
        juce::WeakReference<SafeMsgPresenter> presenter (&owner);
        // A Showing leaves mShowings only through this Remove or together with the presenter, and
        // the weak reference covers the second case.
        auto* self = this;
        juce::MessageManager::callAsync (
            [presenter, self]
            {
                if (auto* p = presenter.get())
                    p->Remove (self);
            });
    }

    SafeMsgPresenter& owner;
    DialogLayer::Request request;
    DialogLayer::Callback onAnswer;
    SafeMsgDialog box;
    bool answered = false;
};

SafeMsgPresenter::SafeMsgPresenter (juce::Component* defaultParent) : mDefaultParent (defaultParent)
{
    DialogLayer::SetPresenter (DialogLayer::Kind::messageBox, this);
}

SafeMsgPresenter::~SafeMsgPresenter()
{
    // Unregistered first, so that the layer sends no request here while the boxes are being
    // destroyed.
    DialogLayer::SetPresenter (DialogLayer::Kind::messageBox, nullptr);
    mShowings.clear();
}

void SafeMsgPresenter::Present (const DialogLayer::Request& request, DialogLayer::Callback onAnswer)
{
    auto* parent = request.parent != nullptr ? request.parent : mDefaultParent.getComponent();

    // A box raised while another window (a dialog window) is in front belongs in front of that
    // window, not inside the main window behind it: the framework's box window is put there.
    const bool inAnotherWindow = parent != nullptr && mDefaultParent != nullptr &&
                                 parent->getTopLevelComponent() != mDefaultParent->getTopLevelComponent();

    // The host's own window (a modal editor inside it was in front) shows its boxes in the host.
    if (! inAnotherWindow && parent != nullptr && parent == parent->getTopLevelComponent() && mDefaultParent != nullptr)
        parent = mDefaultParent.getComponent();

    if (parent == nullptr || inAnotherWindow || request.buttons.size() > 3)
    {
        DialogLayer::PresentWithFramework (request, std::move (onAnswer));
        return;
    }

    // Listed before Show, so that CloseAll can find it once the box appears. The request is copied
    // because the answer is worked out from it after Present has returned.
    auto* showing = mShowings.add (new Showing (*this, request, std::move (onAnswer), parent));
    showing->Show();
}

int SafeMsgPresenter::CloseAll()
{
    int closed = 0;

    // Walks a copy of the pointers, since a callback may raise a new box and so change mShowings;
    // that new box is not closed here. Finish posts the removal instead of deleting the Showing
    // itself.
    for (auto* showing : juce::Array<Showing*> (mShowings.begin(), mShowings.size()))
        if (! showing->IsAnswered())
        {
            showing->OnDialogClose ({});
            ++closed;
        }

    return closed;
}

juce::Array<SafeMsgDialog*> SafeMsgPresenter::GetShowingBoxes() const
{
    juce::Array<SafeMsgDialog*> boxes;

    for (auto* showing : mShowings)
        if (! showing->IsAnswered())
            boxes.add (&showing->GetBox());

    return boxes;
}

void SafeMsgPresenter::Remove (Showing* showing)
{
    mShowings.removeObject (showing);
}
