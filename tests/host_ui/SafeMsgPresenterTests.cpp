/*
 * Sends requests to DialogLayer while a SafeMsgPresenter for the host window exists, and checks
 * where each one comes up and what the caller's callback receives. Boxes with up to three buttons
 * appear inside the host as SafeMsgDialogs, listed by GetShowingBoxes(). A box with four buttons,
 * or one asked for while a dialog window is up, becomes a juce::AlertWindow instead. Either way a
 * button is answered by its 1-based position; a close sets closed and leaves the result 0.
 */
#include "InWindowFixture.h"
#include "TestDialogWindow.h"
#include "host_ui/SafeMsgPresenter.h"

namespace
{
// Collects answers in order of arrival. Add() hands out callbacks that keep a pointer to this
// object, so it has to stay alive and in place until the last answer is in.
struct Answers
{
    std::vector<DialogLayer::Answer> received;

    DialogLayer::Callback Add()
    {
        return [this] (const DialogLayer::Answer& a) { received.push_back (a); };
    }
};

// Hidden buttons are skipped, because mButtons also holds those the current box doesn't use.
// Returns null when no visible button has the text.
juce::TextButton* ButtonWithText (SafeMsgDialog& box, const juce::String& text)
{
    for (auto* b : box.mButtons)
        if (b->isVisible() && b->getButtonText() == text)
            return b;

    return nullptr;
}
} // namespace

TEST_F (InWindowTest, LayerMessageBoxesShowInTheWindow)
{
    SafeMsgPresenter presenter (host.get());
    Answers answers;

    DialogLayer::Show (DialogLayer::MakeMessageBox (DialogLayer::Icon::question, "Quit", "Really quit?",
                                                    { "Quit", "Stay" }, "quitTag"),
                       answers.Add());

    auto boxes = presenter.GetShowingBoxes();
    ASSERT_EQ (boxes.size(), 1);
    auto& box = *boxes[0];
    ASSERT_NE (box.GetDialog(), nullptr);
    EXPECT_EQ (box.GetDialog()->GetTitle(), "Quit");
    EXPECT_EQ (box.GetDialog()->GetTag(), "quitTag");
    EXPECT_EQ (box.GetDialog()->GetHost(), host.get());
    EXPECT_TRUE (box.GetIcon().getImage().isValid());

    auto* stay = ButtonWithText (box, "Stay");
    ASSERT_NE (stay, nullptr);
    Click (*stay, { 10, 10 });
    ASSERT_TRUE (WaitFor ([&] { return answers.received.size() == 1; }));
    EXPECT_EQ (answers.received[0].result, 2); // the 1-based position, as the layer answers
    EXPECT_FALSE (answers.received[0].closed);
    ASSERT_TRUE (WaitFor ([&] { return presenter.GetShowingBoxes().isEmpty(); }));

    // Escape is a close, not a button.
    DialogLayer::Show (DialogLayer::MakeMessageBox (DialogLayer::Icon::info, "Done", "Finished."), answers.Add());
    ASSERT_EQ (presenter.GetShowingBoxes().size(), 1);
    PressKey (XEvents::escapeKey);
    ASSERT_TRUE (WaitFor ([&] { return answers.received.size() == 2; }));
    EXPECT_TRUE (answers.received[1].closed);
    EXPECT_EQ (answers.received[1].result, 0);
}

TEST_F (InWindowTest, LayerTextAndListBoxesAnswerWithTheirText)
{
    SafeMsgPresenter presenter (host.get());
    Answers answers;

    auto request = DialogLayer::MakeMessageBox (DialogLayer::Icon::none, "Rename", "New name:", { "Rename" }, "ren");
    request.textInput = true;
    request.initialText = "Old";
    DialogLayer::Show (request, answers.Add());

    auto* box = presenter.GetShowingBoxes()[0];
    ASSERT_NE (box->mTextEditor, nullptr);
    ASSERT_TRUE (WaitFor ([&] { return box->mTextEditor->hasKeyboardFocus (false); }));
    XEvents::TypeText (*host, "new");
    ASSERT_TRUE (WaitFor ([&] { return box->mTextEditor->getText() == "new"; }));
    PressKey (XEvents::returnKey);
    ASSERT_TRUE (WaitFor ([&] { return answers.received.size() == 1; }));
    EXPECT_EQ (answers.received[0].result, 1);
    EXPECT_EQ (answers.received[0].text, "new");

    // Lists are two to six rows of 24 pixels.
    for (auto [count, height] : { std::pair{ 1, 48 }, std::pair{ 9, 144 } })
    {
        auto choose = DialogLayer::MakeMessageBox (DialogLayer::Icon::question, "Plug-in", "Choose one:", {}, "pick");
        choose.listItems.clear();

        for (int i = 0; i < count; ++i)
            choose.listItems.add ("Item " + juce::String (i));

        DialogLayer::Show (choose, answers.Add());
        auto* listBox = presenter.GetShowingBoxes().getLast();
        ASSERT_NE (listBox->mListBox, nullptr);
        // One item is raised to two rows, 2 * 24 = 48, and nine are cut to six, 6 * 24 = 144.
        EXPECT_EQ (listBox->mListBox->getHeight(), height);
        EXPECT_GE (listBox->getWidth(), 250);
        PressKey (XEvents::escapeKey);
        ASSERT_TRUE (WaitFor ([&] { return presenter.GetShowingBoxes().isEmpty(); }));
    }

    auto choose = DialogLayer::MakeMessageBox (DialogLayer::Icon::none, "Plug-in", "Choose one:", {}, "pick");
    choose.listItems = { "Alpha", "Beta", "Gamma" };
    DialogLayer::Show (choose, answers.Add());
    auto* listBox = presenter.GetShowingBoxes()[0];
    ASSERT_TRUE (WaitFor ([&] { return listBox->mListBox->hasKeyboardFocus (true); }));
    // One step down lands on "Beta", so the list has to come up with its first row, "Alpha",
    // selected.
    PressKey (0xff54); // down arrow
    PressKey (XEvents::returnKey);
    // The fourth answer: one came from the text box and one close from each of the two lists in
    // the loop, so this one is at index 3.
    ASSERT_TRUE (WaitFor ([&] { return answers.received.size() == 4; }));
    EXPECT_EQ (answers.received[3].result, 1);
    EXPECT_EQ (answers.received[3].text, "Beta");
}

TEST_F (InWindowTest, LayerBoxWithManyButtonsFallsBackToTheFrameworkWindow)
{
    SafeMsgPresenter presenter (host.get());
    Answers answers;

    DialogLayer::Show (DialogLayer::MakeMessageBox (DialogLayer::Icon::none, "Many", "Pick.", { "A", "B", "C", "D" }),
                       answers.Add());
    EXPECT_TRUE (presenter.GetShowingBoxes().isEmpty());

    juce::Component* window = nullptr;
    // The condition stores the modal component as it looks, so window holds the one found when the
    // wait ends.
    ASSERT_TRUE (WaitFor ([&] { return (window = juce::Component::getCurrentlyModalComponent()) != nullptr; }));
    EXPECT_NE (dynamic_cast<juce::AlertWindow*> (window), nullptr);
    // Ends the alert window as its fourth button, "D", would; the layer passes the 4 on.
    window->exitModalState (4);
    ASSERT_TRUE (WaitFor ([&] { return answers.received.size() == 1; }));
    EXPECT_EQ (answers.received[0].result, 4);
}

TEST_F (InWindowTest, CloseAllAnswersTheBoxesInTheWindowAsClosed)
{
    SafeMsgPresenter presenter (host.get());
    Answers answers;

    DialogLayer::Show (
        DialogLayer::MakeMessageBox (DialogLayer::Icon::question, "Save?", "Save first?", { "Yes", "No", "Cancel" }),
        answers.Add());
    ASSERT_EQ (presenter.GetShowingBoxes().size(), 1);

    EXPECT_EQ (DialogLayer::CloseAll(), 1);
    // Checked without waiting, since CloseAll() has to call the callbacks before it returns. The
    // box itself may leave the presenter's list later.
    ASSERT_EQ (answers.received.size(), 1u);
    EXPECT_TRUE (answers.received[0].closed);
    EXPECT_EQ (answers.received[0].result, 0);
    ASSERT_TRUE (WaitFor ([&] { return presenter.GetShowingBoxes().isEmpty(); }));
    // A box already closed is neither counted nor answered a second time.
    EXPECT_EQ (DialogLayer::CloseAll(), 0);
    EXPECT_EQ (answers.received.size(), 1u);
}

// A box asked for while a dialog window is up (no parent given) is not drawn inside the host
// window behind that dialog: it is a box window of its own, in front of the dialog, and answers.
TEST_F (InWindowTest, ABoxRaisedWhileADialogWindowIsUpIsAWindowInFrontOfIt)
{
    SafeMsgPresenter presenter (host.get());
    Answers answers;

    juce::Component content;
    auto dialog = LaunchTestDialogWindow (content, "Resources");
    ASSERT_NE (dialog, nullptr);

    DialogLayer::Show (
        DialogLayer::MakeMessageBox (DialogLayer::Icon::question, "Replace?", "Replace it?", { "Yes", "No" }),
        answers.Add());

    EXPECT_TRUE (presenter.GetShowingBoxes().isEmpty());
    juce::AlertWindow* box = nullptr;
    ASSERT_TRUE (PumpUntil (
        [&]
        {
            box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
            return box != nullptr && box->isShowing();
        }));
    EXPECT_TRUE (box->isOnDesktop());
    EXPECT_FALSE (dialog->isParentOf (box));

    // 2 is the position of "No". Ending the box must leave the dialog beneath it modal.
    box->exitModalState (2);
    ASSERT_TRUE (PumpUntil ([&] { return answers.received.size() == 1; }));
    EXPECT_EQ (answers.received[0].result, 2);
    EXPECT_TRUE (dialog != nullptr && dialog->isCurrentlyModal());

    // Once the dialog has gone, boxes are drawn in the host again, also while a modal editor
    // inside the host is in front.
    dialog->exitModalState (0);
    // Waits until the dialog is deleted, which turns the pointer null, so that it can't influence
    // where the next box goes.
    ASSERT_TRUE (PumpUntil ([&] { return dialog == nullptr; }));
    juce::Component editor;
    host->addAndMakeVisible (editor);
    editor.setBounds (10, 10, 50, 20);
    // This editor is modal too, but as a child of the host it doesn't count as a dialog window, so
    // the box still goes into the host. It leaves its modal state once the request has been
    // placed.
    editor.enterModalState (false);
    DialogLayer::Show (DialogLayer::MakeMessageBox (DialogLayer::Icon::info, "Done", "Finished."), answers.Add());
    editor.exitModalState (0);
    ASSERT_EQ (presenter.GetShowingBoxes().size(), 1);
    EXPECT_EQ (presenter.GetShowingBoxes()[0]->GetDialog()->GetHost(), host.get());
    // Closes the open box while answers still exists: locals go in reverse order, so answers is
    // destroyed before the presenter, and the callback writes into it.
    presenter.CloseAll();
}
