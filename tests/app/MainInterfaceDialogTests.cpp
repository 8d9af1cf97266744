/*
 * Shows a message box through DialogLayer while no responder is set, and checks that it appears as
 * a SafeMsgDialog inside the main interface and that clicking its first button hands 1 to the
 * callback.
 */
#include "app/MainInterface.h"
#include "host_ui/SafeMsgDialog.h"
#include "prefs/KorvalePrefs.h"
#include "store/KorvaleWeb.h"
#include "support/MessagePump.h"
#include "support/TestHome.h"

namespace
{
// Searches depth first, testing each child before its own children; the root itself is not tested.
SafeMsgDialog* FindBox (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* box = dynamic_cast<SafeMsgDialog*> (child))
            return box;

        if (auto* box = FindBox (*child))
            return box;
    }

    return nullptr;
}
} // namespace

TEST_F (KorvaleTest, MainInterfaceShowsLayerMessageBoxesInItsWindow)
{
    auto* responder = DialogLayer::GetResponder();
    DialogLayer::SetResponder (nullptr);

    {
        CMainInterface mainInterface ("");
        int answer = -1;
        DialogLayer::Show (DialogLayer::MakeMessageBox (DialogLayer::Icon::warning, "Build", "The build failed."),
                           [&] (const DialogLayer::Answer& a) { answer = a.result; });

        auto* box = FindBox (mainInterface);
        ASSERT_NE (box, nullptr);
        ASSERT_NE (box->GetDialog(), nullptr);
        EXPECT_EQ (box->GetDialog()->GetHost(), &mainInterface);
        EXPECT_EQ (box->mMessage.getText(), "The build failed.");

        box->mButtons[0]->triggerClick();
        // triggerClick posts the click as a message, so the answer arrives after messages are
        // pumped.
        ASSERT_TRUE (PumpUntil ([&] { return answer != -1; }));
        EXPECT_EQ (answer, 1);
    }

    DialogLayer::SetResponder (responder);
    KorvalePrefs::DeleteInstance();
    KorvaleWeb::DeleteInstance();
    juce::Logger::setCurrentLogger (nullptr);
}
