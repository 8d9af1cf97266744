/*
 * Exercises the layer through which message boxes, menus and file choosers are asked for and
 * answered. A request is built by a Make function and passed to Show, which answers through a
 * callback, or to ShowModal, which returns the answer. Depending on the test, the answer comes
 * from a scripted responder, a registered presenter or the framework's own window. Responder and
 * presenter are shared by the whole layer, so a test that changes them has to put them back. Where
 * an answer or window arrives later, the test pumps messages until it is there.
 */
#include "TestDialogWindow.h"
#include "host_ui/DialogLayer.h"
#include "support/MessagePump.h"
#include "support/ScriptedResponder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace
{
// The item IDs are what a menu answers with, so they are distinct across levels: 21 can only mean
// the item in the sub-menu. 0 is left out because it stands for no pick.
juce::PopupMenu MakeMenu()
{
    juce::PopupMenu sub;
    sub.addItem (21, "Deep");

    juce::PopupMenu menu;
    menu.addItem (1, "First");
    menu.addSubMenu ("More", sub);
    menu.addItem (2, "Second");
    return menu;
}

/** Lets the framework's real windows show for the length of a test. */
struct NoResponder
{
    // The initialiser runs before the constructor body, so this saves the old responder before it
    // is cleared. The destructor restores it even when a failed ASSERT leaves the test early.
    DialogLayer::Responder* previous = DialogLayer::GetResponder();
    NoResponder() { DialogLayer::SetResponder (nullptr); }
    ~NoResponder() { DialogLayer::SetResponder (previous); }
};
} // namespace

TEST (DialogLayer, ResponderAnswersAfterShowReturns)
{
    ScriptedResponder responder (true);
    responder.PushButton ("No");

    // -1 marks "not answered yet"; 0 would not do, since a dismissed window answers 0.
    int answer = -1;
    DialogLayer::Show (DialogLayer::MakeMessageBox (DialogLayer::Icon::question, "Save?", "Save the project?",
                                                    { "Yes", "No", "Cancel" }, "save question"),
                       [&] (const DialogLayer::Answer& a) { answer = a.result; });

    // Show must return before the callback runs; the answer may only arrive once messages are
    // pumped.
    EXPECT_EQ (answer, -1);
    ASSERT_TRUE (PumpUntil ([&] { return answer != -1; }));
    // Buttons answer with their position counted from 1, so "No", second of three, gives 2.
    EXPECT_EQ (answer, 2);

    ASSERT_EQ (responder.GetNumRequests(), 1);
    EXPECT_EQ (responder.GetLastRequest().tag, "save question");
    EXPECT_EQ (responder.GetLastRequest().message, "Save the project?");
}

TEST (DialogLayer, ScriptedAnswersForEveryKind)
{
    ScriptedResponder responder (true);
    juce::File chosen ("/tmp/x.kmod");
    responder.PushMenuItem ("Deep");
    responder.PushFiles ({ chosen });

    // The scripted name is looked up in sub-menus too: "Deep" sits inside "More" and yields its
    // own ID, 21.
    EXPECT_EQ (DialogLayer::ShowModal (DialogLayer::MakePopupMenu (MakeMenu())).result, 21);

    auto files = DialogLayer::ShowModal (DialogLayer::MakeFileChooser ("Open", {}, "*.kmod", false));
    EXPECT_EQ (files.result, 1);
    ASSERT_EQ (files.files.size(), 1);
    EXPECT_EQ (files.files[0], chosen);

    // The menu and file scripts are used up by now and no button was pushed, so the box falls back
    // to 0.
    EXPECT_EQ (DialogLayer::ShowModal (DialogLayer::MakeMessageBox (DialogLayer::Icon::info, "t", "m")).result, 0);

    // Nothing scripted: the default answer (Escape, no pick, no file).
    EXPECT_EQ (DialogLayer::ShowModal (DialogLayer::MakePopupMenu (MakeMenu())).result, 0);
    // Requests answered by default count as well: two menus, one chooser and one box.
    EXPECT_EQ (responder.GetNumRequests(), 4);
}

// A scripted answer must be one the real window could give, or a test passes on a path no user
// can take.
TEST (DialogLayer, ScriptedResponderRefusesAnswersTheRealWindowCouldNotGive)
{
    auto oneFile = DialogLayer::MakeFileChooser ("Open", {}, "*.png", false);
    auto severalFiles = oneFile;
    // Copied from oneFile first, so the two requests differ in this flag alone.
    severalFiles.multipleFiles = true;
    auto saving = DialogLayer::MakeFileChooser ("Save", {}, "*.png", true);
    // Set on purpose: a save chooser takes a single file even when the flag asks for several.
    saving.multipleFiles = true;
    auto box = DialogLayer::MakeMessageBox (DialogLayer::Icon::question, "Replace?", "m", { "Yes", "No" });
    auto codedBox = box;
    // Codes replace positions: "Yes" now answers 3 and "No" answers 2. Result 3 is therefore
    // possible here but not for the plain two-button box, while 1 is possible only for the plain
    // one.
    codedBox.buttonResults = { 3, 2 };
    auto menu = DialogLayer::MakePopupMenu (MakeMenu());
    menu.menu.addItem (5, "Greyed", false);

    const juce::Array<juce::File> three{ juce::File ("/tmp/a.png"), juce::File ("/tmp/b.png"),
                                         juce::File ("/tmp/c.png") };
    auto files = [] (const juce::Array<juce::File>& chosen) {
        // Follows the rule for choosers: result 1 goes with at least one file, 0 with none.
        return DialogLayer::Answer{ chosen.isEmpty() ? 0 : 1, chosen };
    };
    auto result = [] (int r) { return DialogLayer::Answer{ r, {} }; };

    struct Case
    {
        const char* what;
        // A reference, so the requests built above have to outlive the table.
        const DialogLayer::Request& request;
        DialogLayer::Answer answer;
        bool possible;
    };

    const Case cases[] = {
        { "three files from a one-file chooser", oneFile, files (three), false },
        { "one file from a one-file chooser", oneFile, files ({ three[0] }), true },
        { "three files from a chooser that takes several", severalFiles, files (three), true },
        { "three files from a save chooser", saving, files (three), false },
        { "a confirmed chooser without a file", oneFile, result (1), false },
        { "a cancelled chooser", oneFile, files ({}), true },
        { "a button code the box has", codedBox, result (3), true },
        { "a button position the box has not", box, result (3), false },
        { "a position where the buttons answer with codes", codedBox, result (1), false },
        { "files from a box", box, files ({ three[0] }), false },
        { "an item in a sub-menu", menu, result (21), true },
        { "an item the menu has not", menu, result (9), false },
        { "a disabled item", menu, result (5), false },
    };

    for (auto& c : cases)
        EXPECT_EQ (ScriptedResponder::FindImpossibleAnswer (c.request, c.answer).isEmpty(), c.possible) << c.what;

    // Given anyway, such an answer fails the test, and the asker hears the window dismissed.
    ScriptedResponder responder (true);
    DialogLayer::Answer answer;
    responder.PushButton ("Maybe");
    // The macro swallows the expected failure and itself fails if none is raised or the text does
    // not match. Its statement may use locals, which the fatal variant does not allow.
    EXPECT_NONFATAL_FAILURE (answer = DialogLayer::ShowModal (box), "has no button \"Maybe\"");
    EXPECT_TRUE (answer.closed);
    EXPECT_EQ (answer.result, 0);

    responder.PushFiles (three);
    EXPECT_NONFATAL_FAILURE (answer = DialogLayer::ShowModal (oneFile), "takes one file, not 3");
    EXPECT_TRUE (answer.files.isEmpty());

    responder.PushMenuItem ("Greyed");
    EXPECT_NONFATAL_FAILURE (answer = DialogLayer::ShowModal (menu), "no item \"Greyed\"");
    EXPECT_EQ (answer.result, 0);

    responder.PushText ("typed");
    EXPECT_NONFATAL_FAILURE (answer = DialogLayer::ShowModal (box), "has no text field");
}

// A box or chooser asked for without a parent belongs to the dialog window in front; a menu is
// shown where its target is.
TEST (DialogLayer, RequestsWithoutAParentBelongToTheFrontmostModalWindow)
{
    NoResponder noResponder;
    // With no dialog open there is nothing to belong to, so the parent stays null.
    auto box = DialogLayer::MakeMessageBox (DialogLayer::Icon::info, "t", "m");
    EXPECT_EQ (DialogLayer::WithParent (box).parent, nullptr);

    // Declared before the dialog that shows it, and the test waits at its end for the dialog to
    // go, so the content outlives it.
    juce::Component content;
    auto dialog = LaunchTestDialogWindow (content, "Dialog");
    ASSERT_NE (dialog, nullptr);

    EXPECT_EQ (DialogLayer::WithParent (box).parent, dialog.getComponent());
    EXPECT_EQ (DialogLayer::WithParent (DialogLayer::MakeFileChooser ("Open", {}, "*", false)).parent,
               dialog.getComponent());
    EXPECT_EQ (DialogLayer::WithParent (DialogLayer::MakePopupMenu (MakeMenu())).parent, nullptr);

    juce::Component given;
    // A parent given by the caller wins over the dialog in front, which is still open here.
    box.parent = &given;
    EXPECT_EQ (DialogLayer::WithParent (box).parent, &given);

    // The window is deleted later, from the message loop; the pointer turns null by itself when
    // that happens.
    dialog->exitModalState (0);
    ASSERT_TRUE (PumpUntil ([&] { return dialog == nullptr; }));
}

TEST (DialogLayer, MessageBoxWithoutButtonsGetsOK)
{
    auto request = DialogLayer::MakeMessageBox (DialogLayer::Icon::warning, "t", "m");
    EXPECT_EQ (request.buttons, juce::StringArray ({ "OK" }));
}

TEST (DialogLayer, PresenterShowsItsKind)
{
    NoResponder noResponder;

    struct Recorder : DialogLayer::Presenter
    {
        juce::String shown;
        void Present (const DialogLayer::Request& request, DialogLayer::Callback onAnswer) override
        {
            shown = request.title;
            // Answers from within Present. 7 matches no button position of a box that has only
            // "OK", so it can only have come from this presenter.
            onAnswer ({ 7, {} });
        }
    } presenter;

    DialogLayer::SetPresenter (DialogLayer::Kind::messageBox, &presenter);
    auto answer = DialogLayer::ShowModal (DialogLayer::MakeMessageBox (DialogLayer::Icon::none, "In window", "m"));
    // The layer holds a pointer to a local object, so it is taken out before the test ends.
    DialogLayer::SetPresenter (DialogLayer::Kind::messageBox, nullptr);

    EXPECT_EQ (presenter.shown, "In window");
    EXPECT_EQ (answer.result, 7);
}

TEST (DialogLayer, FrameworkBoxAnswersWithThePressedButton)
{
    NoResponder noResponder;

    int answer = -1;
    DialogLayer::Show (
        DialogLayer::MakeMessageBox (DialogLayer::Icon::question, "Quit", "Really quit?", { "Quit", "Stay" }),
        [&] (const DialogLayer::Answer& a) { answer = a.result; });

    juce::AlertWindow* window = nullptr;
    // The window appears only after messages have run. The cast stays null for a modal component
    // of another type, so the wait goes on until an alert box is showing.
    ASSERT_TRUE (PumpUntil (
        [&]
        {
            window = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
            return window != nullptr && window->isShowing();
        }));

    juce::Button* stay = nullptr;
    for (auto* child : window->getChildren())
        if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getButtonText() == "Stay")
            stay = b;

    ASSERT_NE (stay, nullptr);
    // triggerClick() posts the click instead of running it at once, hence the wait that follows.
    stay->triggerClick();
    ASSERT_TRUE (PumpUntil ([&] { return answer != -1; }));
    EXPECT_EQ (answer, 2);
}

TEST (DialogLayer, FrameworkBoxAnswersZeroOnEscape)
{
    NoResponder noResponder;

    int answer = -1;
    DialogLayer::Show (DialogLayer::MakeMessageBox (DialogLayer::Icon::info, "Note", "Done."),
                       [&] (const DialogLayer::Answer& a) { answer = a.result; });

    juce::Component* window = nullptr;
    ASSERT_TRUE (PumpUntil (
        [&]
        {
            window = juce::Component::getCurrentlyModalComponent();
            return window != nullptr && window->isShowing();
        }));

    // Given straight to the window, so the test does not depend on which window has keyboard
    // focus.
    window->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (PumpUntil ([&] { return answer != -1; }));
    EXPECT_EQ (answer, 0);
}

// A quit may come while boxes and choosers are open: closing them answers their askers as if the
// user had dismissed them, and leaves nothing modal for the framework to tear down.
TEST (DialogLayer, CloseAllDismissesOpenChoosersAndBoxes)
{
    NoResponder noResponder;

    // Optional, so that "never answered" can be told from a dismissal, which is also an answer
    // with result 0 and no files.
    std::optional<DialogLayer::Answer> chosen, boxed;
    DialogLayer::Show (DialogLayer::MakeFileChooser ("Save it", {}, "*.kmod", true),
                       [&] (const DialogLayer::Answer& a) { chosen = a; });
    // Waiting for the chooser to become modal before asking for the box fixes the order, with the
    // box opened on top.
    ASSERT_TRUE (PumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 1; }));

    DialogLayer::Show (DialogLayer::MakeMessageBox (DialogLayer::Icon::question, "Quit", "Really?", { "Yes", "No" }),
                       [&] (const DialogLayer::Answer& a) { boxed = a; });
    ASSERT_TRUE (PumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 2; }));

    EXPECT_EQ (DialogLayer::CloseAll(), 2);
    // No pumping in between: CloseAll has to call the askers back before it returns.
    ASSERT_TRUE (chosen.has_value());
    EXPECT_TRUE (chosen->files.isEmpty());
    EXPECT_EQ (chosen->result, 0);
    ASSERT_TRUE (boxed.has_value());
    EXPECT_TRUE (boxed->closed);

    // The answers come at once, but the windows may leave the modal stack only after further
    // messages.
    EXPECT_TRUE (PumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
    EXPECT_EQ (DialogLayer::CloseAll(), 0);

    // A chooser answered by the user is no longer open.
    chosen.reset();
    DialogLayer::Show (DialogLayer::MakeFileChooser ("Open it", {}, "*", false),
                       [&] (const DialogLayer::Answer& a) { chosen = a; });
    juce::Component* window = nullptr;
    ASSERT_TRUE (PumpUntil ([&] { return (window = juce::Component::getCurrentlyModalComponent()) != nullptr; }));
    window->exitModalState (0);
    // The reset above makes this wait meaningful; with the earlier answer still in place it would
    // end at once.
    ASSERT_TRUE (PumpUntil ([&] { return chosen.has_value(); }));
    EXPECT_EQ (DialogLayer::CloseAll(), 0);
}
