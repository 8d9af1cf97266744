/*
 * Opens real modal dialogs, ends them in different ways and checks which result and id reach the
 * listener. Launching returns at once and the result arrives later through the message loop, so
 * the tests wait in PumpUntil before they read what was recorded. Contents and listeners are
 * locals handed over by pointer, and must outlive the dialogs that use them. Yes/no boxes are
 * answered by a responder, which must be told its answer before the blocking call.
 */
#include "DesignerUiTest.h"

#include "designer_ui/ModalDialogLauncher.h"

namespace
{
// Keeps the reports in the order they arrive, which is the order in which dialogs end and not the
// order of launching.
struct Results : public CModalKnowAbouter::Listener
{
    void OnModalStateFinished (int result, juce::Uuid dialogId) override { seen.push_back ({ result, dialogId }); }

    std::vector<std::pair<int, juce::Uuid>> seen;
};

class ModalDialogTest : public DesignerUiTest
{
};

// The window owns the button, so the pointer must not be used once the dialog has closed.
juce::Button* FindCloseButton (juce::DialogWindow& window)
{
    return window.getCloseButton();
}
} // namespace

TEST_F (ModalDialogTest, EachDialogReportsItsOwnIdAndResult)
{
    juce::Component first, second;
    first.setSize (200, 100);
    second.setSize (200, 100);
    Results results;
    // A default-constructed juce::Uuid is a new random id, so the two dialogs can be told apart.
    juce::Uuid firstId, secondId;

    auto* w1 = LaunchModalDialogAsync ("First", &first, nullptr, &results, firstId);
    auto* w2 = LaunchModalDialogAsync ("Second", &second, nullptr, &results, secondId);
    ASSERT_NE (w1, nullptr);
    ASSERT_NE (w2, nullptr);

    // With false, a dialog underneath another modal one still counts as modal. The first window is
    // already covered by the second here.
    EXPECT_TRUE (w1->isCurrentlyModal (false));
    EXPECT_FALSE (w1->isResizable());
    EXPECT_FALSE (w1->isUsingNativeTitleBar());
    EXPECT_EQ (w1->getName(), "First");

    // Content ends its own dialog.
    second.findParentComponentOfClass<juce::DialogWindow>()->exitModalState (7);
    // exitModalState returns before the callback has run. Waiting for this report before ending
    // the other dialog fixes the order in the list.
    ASSERT_TRUE (PumpUntil ([&] { return results.seen.size() == 1; }));
    first.findParentComponentOfClass<juce::DialogWindow>()->exitModalState (1);
    ASSERT_TRUE (PumpUntil ([&] { return results.seen.size() == 2; }));

    EXPECT_EQ (results.seen[0], std::make_pair (7, secondId));
    EXPECT_EQ (results.seen[1], std::make_pair (1, firstId));

    // The content is not owned by the windows, which are gone.
    EXPECT_EQ (first.getParentComponent(), nullptr);
}

TEST_F (ModalDialogTest, CloseButtonAndEscapeReportZero)
{
    juce::Component content;
    content.setSize (200, 100);
    Results results;
    juce::Uuid id;

    auto* window = LaunchModalDialogAsync ("Close me", &content, nullptr, &results, id);
    ASSERT_NE (FindCloseButton (*window), nullptr);
    // Gives the window time to appear before the click is sent to its close button.
    PumpFor (30);
    UiDriver::Click (*FindCloseButton (*window), { 3, 3 });
    ASSERT_TRUE (PumpUntil ([&] { return results.seen.size() == 1; }));
    EXPECT_EQ (results.seen[0], std::make_pair (0, id));

    // The same content is launched again, which works because closing the first dialog did not
    // delete it. The earlier window pointer is stale by now and is replaced.
    window = LaunchModalDialogAsync ("Escape me", &content, nullptr, &results, id);
    EXPECT_TRUE (window->escapeKeyPressed());
    ASSERT_TRUE (PumpUntil ([&] { return results.seen.size() == 2; }));
    EXPECT_EQ (results.seen[1].first, 0);
}

TEST_F (ModalDialogTest, WithoutListenerNothingIsReported)
{
    juce::Component content;
    content.setSize (200, 100);
    Results results;

    auto* window = LaunchModalDialogAsync ("Quiet", &content, nullptr, nullptr, {});
    ASSERT_NE (window, nullptr);
    // With no listener, the deletion of the window is the only sign that the dialog has ended. A
    // SafePointer turns null at that moment, whereas the plain pointer would dangle.
    juce::Component::SafePointer<juce::DialogWindow> watch (window);
    window->exitModalState (3);
    ASSERT_TRUE (PumpUntil ([&] { return watch == nullptr; }));
    EXPECT_TRUE (results.seen.empty());
}

TEST_F (ModalDialogTest, TrackerTellsEachListenerOnceNewestFirst)
{
    CModalKnowAbouter tracker;
    juce::Uuid id;
    tracker.SetDialogId (id);

    // Declared before the listeners, because they hold a reference to it.
    std::vector<int> order;
    struct Named : public CModalKnowAbouter::Listener
    {
        Named (std::vector<int>& o, int n) : order (o), number (n) {}
        void OnModalStateFinished (int, juce::Uuid) override { order.push_back (number); }
        std::vector<int>& order;
        int number;
    } one (order, 1), two (order, 2);

    tracker.AddListener (&one);
    tracker.AddListener (&two);
    tracker.AddListener (&one);
    tracker.modalStateFinished (2);

    // The listeners were added as 1, 2, 1. The repeated add neither causes a second call nor moves
    // listener 1 to the end, which would have given 1, 2.
    EXPECT_EQ (order, (std::vector<int>{ 2, 1 }));
}

TEST_F (ModalDialogTest, YesNoQuestionAnswersTrueOnlyForYes)
{
    // The answer is set beforehand because the message box call does not return until it has one.
    responder.PushButton ("no");
    EXPECT_FALSE (ShowYesNoMessageBox (juce::MessageBoxIconType::QuestionIcon, "Title", "Really?"));

    // Inspected before the next box is opened, since that one becomes the last request.
    const auto& request = responder.GetLastRequest();
    EXPECT_EQ (request.kind, DialogLayer::Kind::messageBox);
    EXPECT_EQ (request.buttons, juce::StringArray ("yes", "no"));
    EXPECT_EQ (request.icon, DialogLayer::Icon::question);
    EXPECT_EQ (request.title, "Title");
    EXPECT_EQ (request.message, "Really?");

    responder.PushButton ("yes");
    EXPECT_TRUE (ShowYesNoMessageBox (juce::MessageBoxIconType::WarningIcon, "Title", "Sure?"));

    // Closing the box without choosing a button counts as no.
    responder.PushClose();
    EXPECT_FALSE (ShowYesNoMessageBox (juce::MessageBoxIconType::NoIcon, "Title", "Closed"));
}
