// Debugging from the real main window while another user of the machine tries to reach the
// debug agent first.
#include "MainWindowDesktopFixture.h"
#include "source/SourcePane.h"
#include "support/OtherUser.h"
#include "support/ScreenTargets.h"

namespace
{
class DebugAgentDesktopTest : public MainWindowDesktopTest
{
};
} // namespace

TEST_F (DebugAgentDesktopTest, AnotherUserConnectingFirstEndsTheDebugRunAndTheOutputPaneSaysSo)
{
    juce::String whyNot;
    const auto otherUid = OtherUser::GetUid (whyNot);

    if (otherUid < 0)
        GTEST_SKIP() << whyNot.toStdString();

    auto* debugComm = mi->GetSourceCodePane()->GetDebugComm();
    const auto notice = juce::translate ("dbg.agentRefused");
    OtherUser::TAttempt stranger;

    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });
            user.WaitUntil (
                "the compiler's version", [&] { return mi->javacVersion.isNotEmpty(); }, 60000);
            user.OpenMenuBarMenu (*window, juce::translate ("menu:build"));
            user.ChooseMenuItem (juce::translate ("menu:debugger"));

            const auto no = juce::translate ("no");
            user.WaitUntil ("the save question", [&] { return ! ScreenTargets::DialogButton (no).isEmpty(); });
            user.ClickDialogButton (no);

            // The build ends and the client starts: the stranger connects to the debugger's port
            // as soon as it listens, before the client's virtual machine is up.
            user.WaitUntil (
                "the debugger's port", [&] { return debugComm->GetAgentLinkPort() > 0; }, 180000);
            stranger =
                OtherUser::TryHandshake (user.OnMessageThread ([&] { return debugComm->GetAgentLinkPort(); }), 3000);

            user.WaitUntil (
                "the notice in the output pane",
                [&] { return mi->GetOutputPane()->GetOutputLines().joinIntoString ("\n").contains (notice); }, 30000);
            user.WaitUntil ("the end of the run", [&] { return RunState() == 2 && ! mi->IsDebuggingUnderway(); });
            user.WaitUntil (
                "the client's end", [&] { return ! mi->IsClientProcessRunning(); }, 30000);
        });

    EXPECT_TRUE (stranger.connected);
    EXPECT_EQ (stranger.replyBytes, 0);
    EXPECT_TRUE (Messages (DesignerLog())
                     .contains ("The debugger refused a connection that was not the debug client's: the peer belongs "
                                "to user " +
                                juce::String (otherUid)));
}
