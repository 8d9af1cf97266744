/*
 * Shows SafeMsgDialog boxes and checks what their listener hears, along two paths. The tests built
 * on InWindowTest put the box into a host window and drive it with keys and clicks; the plain
 * tests first create a ScriptedResponder, which takes the request in place of a window and answers
 * it from its script. On both paths a button arrives in OnSafeMsgButtonClicked with a result code,
 * while Escape or the close cross arrives in OnDialogClose. Answers come through the message loop,
 * so the tests wait before they look.
 */
#include "InWindowFixture.h"
#include "host_ui/SafeMsgDialog.h"
#include "patch/CabinetMgr.h"
#include "support/ScriptedResponder.h"

namespace
{
// Records what the box reports, in order of arrival. The box pointer has to be set before the
// first answer, because the button handler reads through it.
struct BoxListener : SafeDialogListener
{
    struct Answer
    {
        juce::String tag;
        int result;
        juce::String text;
        juce::String value;
    };

    SafeMsgDialog* box = nullptr;
    std::vector<Answer> answers;
    juce::StringArray closes;
    // Returned by the button handler: true lets the box close, false keeps it open with its text.
    bool accept = true;

    bool OnSafeMsgButtonClicked (juce::String tag, int result) override
    {
        // The text and user value are copied during the call, since the text field is gone once
        // the box has closed.
        answers.push_back ({ tag, result, box->GetTextResult(), box->mUserValue.toString() });
        return accept;
    }

    bool OnDialogClose (juce::String tag) override
    {
        closes.add (tag);
        return true;
    }
};

// mButtons also holds buttons the current showing doesn't use, so the visible ones are picked out
// in their stored order: in a yes/no/cancel box index 0 is Yes and index 2 is Cancel. A later
// showing doesn't update the returned list, so it has to be fetched again.
juce::Array<juce::TextButton*> VisibleButtons (SafeMsgDialog& box)
{
    juce::Array<juce::TextButton*> visible;

    for (auto* b : box.mButtons)
        if (b->isVisible())
            visible.add (b);

    return visible;
}

/** A box with its listener, shown centred in the fixture's window. */
struct BoxInWindow
{
    // The listener is declared before the box, so it is built first and destroyed last, and the
    // box's pointer to it holds for the box's whole life.
    explicit BoxInWindow (juce::Component& host) : box (&listener, &host) { listener.box = &box; }

    bool IsOpen() const { return box.GetDialog() != nullptr && box.isShowing(); }

    BoxListener listener;
    SafeMsgDialog box;
};
} // namespace

TEST_F (InWindowTest, MessageBoxShowsOkAnswersOneAndLogs)
{
    LogCapture log;
    BoxInWindow b (*host);
    b.box.showMessageBox ("saved", SafeMsgDialog::InfoIcon, "Note", "The project was saved.", {}, "value 1");

    ASSERT_TRUE (b.IsOpen());
    EXPECT_TRUE (log.Contains ("MsgDlg: Note. Body => The project was saved."));
    EXPECT_EQ (b.box.GetDialog()->GetTitle(), "Note");
    EXPECT_EQ (b.box.mMessage.getText(), "The project was saved.");
    // The text starts right of the icon: margin 10, icon 46 and gap 10 make 66. Without an icon,
    // as in the second showing below, it starts at 20.
    EXPECT_EQ (b.box.mMessage.getPosition(), juce::Point<int> (66, 10));
    EXPECT_EQ (b.box.GetIcon().getBounds(), juce::Rectangle<int> (10, 10, 46, 46));
    EXPECT_TRUE (b.box.GetIcon().getImage().isValid());

    auto buttons = VisibleButtons (b.box);
    ASSERT_EQ (buttons.size(), 1);
    EXPECT_EQ (buttons[0]->getButtonText(), "OK");
    EXPECT_EQ (buttons[0]->getX(), b.box.getWidth() / 2 - 35);
    EXPECT_EQ (buttons[0]->getY(), b.box.mContentBottom + 10);
    ASSERT_TRUE (WaitFor ([&] { return buttons[0]->hasKeyboardFocus (false); }));

    PressKey ('o');
    ASSERT_TRUE (WaitFor ([&] { return ! b.listener.answers.empty(); }));
    EXPECT_EQ (b.listener.answers[0].tag, "saved");
    EXPECT_EQ (b.listener.answers[0].result, 1);
    EXPECT_EQ (b.listener.answers[0].value, "value 1");
    EXPECT_FALSE (b.IsOpen());

    // Escape is no answer: the listener hears of the close only.
    b.box.showMessageBox ("second", SafeMsgDialog::NoIcon, "Note", "Again.", "Fine", {});
    EXPECT_EQ (VisibleButtons (b.box)[0]->getButtonText(), "Fine");
    EXPECT_EQ (b.box.mMessage.getPosition(), juce::Point<int> (20, 10));
    EXPECT_EQ (b.box.GetIcon().getWidth(), 0);
    PressKey (XEvents::escapeKey);
    ASSERT_TRUE (WaitFor ([&] { return b.listener.closes.contains ("second"); }));
    EXPECT_EQ (b.listener.answers.size(), 1u);
    EXPECT_FALSE (b.IsOpen());
}

// Buttons whose texts are longer than the usual width grow to show them whole, left to right in
// the box, one padding apart, whether the box has one, two or three of them.
TEST_F (InWindowTest, LongButtonTextsShowWhole)
{
    BoxInWindow b (*host);
    const juce::String longText = "Keep My Edits and Carry On";

    // Each pass shows one box and answers it once, so after pass number count the listener holds
    // count answers in total; the wait at the end relies on this.
    for (int count = 1; count <= 3; ++count)
    {
        SCOPED_TRACE (count);

        if (count == 1)
            b.box.showMessageBox ("long", SafeMsgDialog::InfoIcon, "Changed", "Hm?", longText, {});
        else if (count == 2)
            b.box.showYesNoBox ("long", SafeMsgDialog::QuestionIcon, "Changed", "Hm?", "Reload", longText, {});
        else
            b.box.showYesNoCancelBox ("long", SafeMsgDialog::QuestionIcon, "Changed", "Hm?", longText, longText, {},
                                      {});

        auto buttons = VisibleButtons (b.box);
        ASSERT_EQ (buttons.size(), count);

        for (int i = 0; i < count; ++i)
        {
            auto* button = buttons[i];
            EXPECT_GE (button->getWidth(), juce::jmax (70, button->getBestWidthForHeight (button->getHeight())))
                << button->getButtonText();
            EXPECT_GE (button->getX(), i == 0 ? 10 : buttons[i - 1]->getRight() + 10);
            // A lone button is centred, so it only has to stay inside the box; a row of two or
            // three must also leave the padding of 10 on the right.
            EXPECT_LE (button->getRight(), b.box.getWidth() - (count == 1 ? 0 : 10));
        }

        b.box.mButtons[0]->triggerClick();
        ASSERT_TRUE (WaitFor ([&] { return (int) b.listener.answers.size() == count; }));
    }
}

TEST_F (InWindowTest, QuestionBoxesAnswerWithTheirCodes)
{
    BoxInWindow b (*host);
    b.box.showYesNoBox ("save", SafeMsgDialog::QuestionIcon, "Save?", "Save the project first?", {}, {}, {});

    auto buttons = VisibleButtons (b.box);
    ASSERT_EQ (buttons.size(), 2);
    EXPECT_EQ (buttons[0]->getButtonText(), "Yes");
    EXPECT_EQ (buttons[1]->getButtonText(), "No");
    // The row is laid out from the right edge at 80 pixels a button, 70 of width and 10 of
    // padding. In a box 300 wide Yes starts at 140 and No at 220, ending at 290.
    EXPECT_EQ (buttons[0]->getX(), b.box.getWidth() - 160);
    EXPECT_EQ (buttons[1]->getX(), b.box.getWidth() - 80);
    // Focus starts on the last button, No here and Cancel in the three-button box below.
    ASSERT_TRUE (WaitFor ([&] { return buttons[1]->hasKeyboardFocus (false); }));

    PressKey ('y');
    ASSERT_TRUE (WaitFor ([&] { return b.listener.answers.size() == 1; }));
    // The codes belong to the buttons, not to their positions: Yes is 3, No is 2, Cancel is 0 and
    // the OK of a message box is 1.
    EXPECT_EQ (b.listener.answers[0].result, 3);

    b.box.showYesNoBox ("save", SafeMsgDialog::QuestionIcon, "Save?", "Save the project first?", {}, {}, {});
    PressKey ('n');
    ASSERT_TRUE (WaitFor ([&] { return b.listener.answers.size() == 2; }));
    EXPECT_EQ (b.listener.answers[1].result, 2);

    b.box.showYesNoCancelBox ("quit", SafeMsgDialog::QuestionIcon, "Quit", "Save before quitting?", {}, {}, {}, {});
    buttons = VisibleButtons (b.box);
    ASSERT_EQ (buttons.size(), 3);
    // Three buttons take 3 * 80 = 240 pixels, so the next check holds only if the box is at least
    // 250 wide, however little room the question needs.
    EXPECT_EQ (buttons[0]->getX(), b.box.getWidth() - 240);
    EXPECT_GE (buttons[0]->getX(), 10); // a short question still shows all its buttons
    EXPECT_EQ (buttons[2]->getButtonText(), "Cancel");
    ASSERT_TRUE (WaitFor ([&] { return buttons[2]->hasKeyboardFocus (false); }));

    PressKey ('c');
    ASSERT_TRUE (WaitFor ([&] { return b.listener.answers.size() == 3; }));
    EXPECT_EQ (b.listener.answers[2].tag, "quit");
    EXPECT_EQ (b.listener.answers[2].result, 0);

    b.box.showYesNoCancelBox ("quit", SafeMsgDialog::QuestionIcon, "Quit", "Save before quitting?", {}, {}, {}, {});
    Click (*VisibleButtons (b.box)[0], { 10, 10 });
    ASSERT_TRUE (WaitFor ([&] { return b.listener.answers.size() == 4; }));
    EXPECT_EQ (b.listener.answers[3].result, 3);
}

TEST_F (InWindowTest, TextBoxTypesReplacesAndAnswersOnReturn)
{
    BoxInWindow b (*host);
    b.box.showGetTextBox ("rename", SafeMsgDialog::NoIcon, "Rename", "New name:", {}, {}, "old name");

    ASSERT_NE (b.box.mTextEditor, nullptr);
    auto* editor = b.box.mTextEditor.getComponent();
    EXPECT_GE (b.box.getWidth(), 250);
    // The field starts at 20 and leaves 10 on the right: in a box 250 wide it is 220 wide and ends
    // at 240.
    EXPECT_EQ (editor->getBounds(),
               juce::Rectangle<int> (20, b.box.mMessage.getBottom() + 10, b.box.getWidth() - 30, 24));
    // The initial text comes up wholly selected, "old name" being 8 characters, so the first typed
    // letter replaces it. Typing has to wait for this, or the result might not be plain "abc".
    ASSERT_TRUE (WaitFor (
        [&] { return editor->hasKeyboardFocus (false) && editor->getHighlightedRegion() == juce::Range<int> (0, 8); }));
    EXPECT_EQ (editor->getCaretPosition(), 8);

    XEvents::TypeText (*host, "abc");
    ASSERT_TRUE (WaitFor ([&] { return editor->getText() == "abc"; }));

    PressKey (XEvents::returnKey);
    ASSERT_TRUE (WaitFor ([&] { return ! b.listener.answers.empty(); }));
    EXPECT_EQ (b.listener.answers[0].result, 1);
    EXPECT_EQ (b.listener.answers[0].text, "abc");

    // The text field goes with the box it belonged to.
    EXPECT_EQ (b.box.mTextEditor, nullptr);
    b.box.showMessageBox ("plain", SafeMsgDialog::NoIcon, "Plain", "No field here.", {}, {});
    EXPECT_EQ (b.box.mTextEditor, nullptr);
    EXPECT_EQ (b.box.GetTextResult(), "");
}

TEST_F (InWindowTest, ListenerSayingNoKeepsTheBoxAndItsText)
{
    BoxInWindow b (*host);
    b.listener.accept = false;
    b.box.showGetTextBox ("name", SafeMsgDialog::WarningIcon, "Name", "A name, please:", "Save", {}, "");
    ASSERT_TRUE (WaitFor ([&] { return b.box.mTextEditor != nullptr && b.box.mTextEditor->hasKeyboardFocus (false); }));

    XEvents::TypeText (*host, "x1");
    ASSERT_TRUE (WaitFor ([&] { return b.box.mTextEditor->getText() == "x1"; }));
    Click (*VisibleButtons (b.box)[0], { 10, 10 });
    ASSERT_TRUE (WaitFor ([&] { return ! b.listener.answers.empty(); }));
    EXPECT_TRUE (b.IsOpen());
    ASSERT_NE (b.box.mTextEditor, nullptr);
    EXPECT_EQ (b.box.mTextEditor->getText(), "x1");

    // Cancel is put to the listener like the other button, so accept goes back to true before it
    // is clicked.
    b.listener.accept = true;
    Click (*VisibleButtons (b.box)[1], { 10, 10 });
    ASSERT_TRUE (WaitFor ([&] { return b.listener.answers.size() == 2; }));
    EXPECT_EQ (b.listener.answers[1].result, 0);
    EXPECT_FALSE (b.IsOpen());
}

TEST_F (InWindowTest, NewShowingReplacesTheOpenOneWithoutAnAnswer)
{
    BoxInWindow b (*host);
    b.box.showMessageBox ("first", SafeMsgDialog::NoIcon, "First", "One.", {}, {});
    // A SafePointer turns null when its component is deleted, so the check below can tell whether
    // the first frame has gone; a plain pointer would dangle.
    juce::Component::SafePointer<SafeDialog> firstFrame (b.box.GetDialog());
    b.box.showMessageBox ("second", SafeMsgDialog::NoIcon, "Second", "Two.", {}, {});

    // No wait has run the message loop since the second call, so the first frame must have been
    // deleted inside that call.
    EXPECT_EQ (firstFrame, nullptr);
    PressKey ('o');
    ASSERT_TRUE (WaitFor ([&] { return ! b.listener.answers.empty(); }));
    Settle();
    ASSERT_EQ (b.listener.answers.size(), 1u);
    EXPECT_EQ (b.listener.answers[0].tag, "second");
}

TEST (SafeMsgDialog, ShortMessageBoxHasTheMinimumSize)
{
    ScriptedResponder responder (true);
    BoxListener listener;
    juce::Component parent;
    SafeMsgDialog box (&listener, &parent);
    listener.box = &box;

    box.showMessageBox ("t", SafeMsgDialog::NoIcon, "T", "Hi", {}, {});
    EXPECT_EQ (box.getWidth(), 120);
    EXPECT_GE (box.getHeight(), 80);

    // A tick box shown by the box's user goes below the buttons and is hidden after the answer.
    box.mToggle.setVisible (true);
    // The tick box has to be visible before the showing, which works out the layout and gives it a
    // row.
    box.showYesNoBox ("ask", SafeMsgDialog::QuestionIcon, "Update", "Check for updates now?", {}, {}, {});
    EXPECT_EQ (box.mToggle.getPosition(), juce::Point<int> (10, box.mContentBottom + 34));
    // With a content bottom of 40 the buttons start at 50 and the tick box at 74; its 24 pixels
    // and a margin of 10 make the box 108 high.
    EXPECT_EQ (box.getHeight(), 24 + 10 + 24 + box.mContentBottom + 10);
    ASSERT_TRUE (PumpUntil ([&] { return listener.closes.contains ("ask"); }));
    EXPECT_FALSE (box.mToggle.isVisible());
}

TEST (SafeMsgDialog, ResponderAnswersWithoutAWindow)
{
    ScriptedResponder responder (true);
    LogCapture log;
    BoxListener listener;
    juce::Component parent;
    SafeMsgDialog box (&listener, &parent);
    listener.box = &box;

    // Answers are scripted before the showing that uses them, and the button is named by its
    // visible text.
    responder.PushButton ("No");
    box.showYesNoBox ("q", SafeMsgDialog::QuestionIcon, "Quit?", "Really quit?", {}, {}, "uv");
    EXPECT_EQ (box.GetDialog(), nullptr);
    EXPECT_TRUE (log.Contains ("MsgDlg: Quit?. Body => Really quit?"));

    const auto& request = responder.GetLastRequest();
    EXPECT_EQ (request.kind, DialogLayer::Kind::messageBox);
    EXPECT_EQ (request.tag, "q");
    EXPECT_EQ (request.title, "Quit?");
    EXPECT_EQ (request.buttons, juce::StringArray ({ "Yes", "No" }));
    // The two arrays run in parallel: "No" is at index 1 of the buttons, index 1 of the results
    // holds 2, and 2 is what the listener gets.
    EXPECT_EQ (request.buttonResults, juce::Array<int> ({ 3, 2 }));
    EXPECT_EQ (request.icon, DialogLayer::Icon::question);
    EXPECT_EQ (request.parent, &parent);

    ASSERT_TRUE (PumpUntil ([&] { return listener.answers.size() == 1; }));
    EXPECT_EQ (listener.answers[0].tag, "q");
    EXPECT_EQ (listener.answers[0].result, 2);
    EXPECT_EQ (listener.answers[0].value, "uv");

    responder.PushText ("typed");
    box.showGetTextBox ("t", SafeMsgDialog::NoIcon, "Name", "Name:", {}, {}, "initial");
    EXPECT_TRUE (responder.GetLastRequest().textInput);
    EXPECT_EQ (responder.GetLastRequest().initialText, "initial");
    ASSERT_TRUE (PumpUntil ([&] { return listener.answers.size() == 2; }));
    EXPECT_EQ (listener.answers[1].result, 1);
    EXPECT_EQ (listener.answers[1].text, "typed");
    EXPECT_EQ (box.mTextEditor, nullptr);

    // The close cross, and a message box left unscripted (no button answers 0), are closes.
    responder.PushClose();
    box.showYesNoCancelBox ("c", SafeMsgDialog::QuestionIcon, "C", "Close?", {}, {}, {}, {});
    ASSERT_TRUE (PumpUntil ([&] { return listener.closes.contains ("c"); }));
    box.showMessageBox ("m", SafeMsgDialog::NoIcon, "M", "Message.", {}, {});
    ASSERT_TRUE (PumpUntil ([&] { return listener.closes.contains ("m"); }));
    EXPECT_EQ (listener.answers.size(), 2u);

    // A showing replaced before its answer came is never answered.
    responder.PushButton ("OK");
    responder.PushButton ("OK");
    box.showMessageBox ("old", SafeMsgDialog::NoIcon, "Old", "Old.", {}, {});
    box.showMessageBox ("new", SafeMsgDialog::NoIcon, "New", "New.", {}, {});
    ASSERT_TRUE (PumpUntil ([&] { return listener.answers.size() == 3; }));
    // Leaves time for a late answer to the replaced box; without it a fourth entry could go
    // unseen.
    PumpFor (50);
    ASSERT_EQ (listener.answers.size(), 3u);
    EXPECT_EQ (listener.answers[2].tag, "new");
}

TEST (SafeMsgDialog, CabinetManagerBoxGoesThroughTheDialogLayer)
{
    ScriptedResponder responder (true);
    CabinetMgr cabinets (nullptr, false);

    // The last argument chooses the buttons: false gives a lone OK with code 1, true gives Yes and
    // No.
    cabinets.DoMsgBox ("modBox", "Module", "Hello from Java.", SafeMsgDialog::InfoIcon, false);
    EXPECT_EQ (responder.GetLastRequest().tag, "modBox");
    EXPECT_EQ (responder.GetLastRequest().buttons, juce::StringArray ({ "OK" }));
    EXPECT_EQ (responder.GetLastRequest().buttonResults, juce::Array<int> ({ 1 }));
    EXPECT_EQ (responder.GetLastRequest().parent, &cabinets);

    cabinets.DoMsgBox ("ask", "Module", "Proceed?", SafeMsgDialog::QuestionIcon, true);
    EXPECT_EQ (responder.GetLastRequest().buttons, juce::StringArray ({ "Yes", "No" }));
    PumpFor (20);
}
