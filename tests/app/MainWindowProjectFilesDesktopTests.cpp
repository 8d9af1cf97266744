// Project files that the designer refuses, met as a user meets them: chosen in the real file
// chooser, the refusal read in its box and answered with the mouse.
#include "MainWindowDesktopFixture.h"
#include "designer_controls/EditableControl.h"
#include "document/EditableModule.h"
#include "host_ui/SafeMsgDialog.h"

namespace
{
/** The text of the message box the window shows; empty when none is up. Message thread. */
juce::String ShownMessage()
{
    std::function<juce::String (juce::Component&)> find = [&find] (juce::Component& c) -> juce::String
    {
        if (auto* box = dynamic_cast<SafeMsgDialog*> (&c))
            return box->isShowing() ? box->mMessage.getText() : juce::String();

        for (auto* child : c.getChildren())
            if (auto text = find (*child); text.isNotEmpty())
                return text;

        return {};
    };

    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto text = find (*juce::Desktop::getInstance().getComponent (i)); text.isNotEmpty())
            return text;

    return {};
}
} // namespace

using ProjectFilesDesktopTest = MainWindowDesktopTest;

// A control of a kind this designer does not know used to vanish on open without a word, and was
// gone from the file after the next save.
TEST_F (ProjectFilesDesktopTest, AProjectWithAControlOfAnUnknownKindIsRefusedInABoxThatNamesIt)
{
    auto folder = home.GetFolder().getChildFile ("projects");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    auto kept = folder.getChildFile ("Kept.kmod");
    ASSERT_TRUE (mi->SaveAs (kept));

    // The same project with a control that a later version may write.
    auto tree = CEditableModule::ReadProjectFile (kept);
    ASSERT_TRUE (tree.isValid());
    juce::ValueTree future ("control");
    future.setProperty (CEditableControl::controlType, 99, nullptr);
    future.setProperty (CEditableControl::idVariableName, "future1", nullptr);
    tree.getOrCreateChildWithName ("controls", nullptr).appendChild (future, nullptr);
    auto later = folder.getChildFile ("Later.kmod");
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    ASSERT_TRUE (later.replaceWithData (out.getData(), out.getDataSize()));
    const auto bytes = later.loadFileAsString();
    auto* document = mi->GetModule();

    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });
            ChooseProjectFile (user, "menu:open", later, "Open");

            user.WaitUntil ("the refusal", [] { return ShownMessage().isNotEmpty(); });
            const auto message = user.OnMessageThread ([] { return ShownMessage(); });
            EXPECT_TRUE (message.contains (later.getFullPathName())) << message;
            EXPECT_TRUE (message.contains (
                juce::translate ("open control of unknown kind").replace ("%NUMBER%", "1").replace ("%KIND%", "99")))
                << message;

            user.ClickDialogButton (juce::translate ("OK"));
            user.WaitUntil ("the box answered", [] { return ShownMessage().isEmpty(); });

            // The open project stays as it was, and the refused file is not touched.
            EXPECT_EQ (user.OnMessageThread ([&] { return mi->GetModule(); }), document);
            EXPECT_EQ (user.OnMessageThread ([&] { return mi->GetCurrentProjectFile(); }), kept);
            EXPECT_FALSE (user.OnMessageThread ([&] { return mi->IsProjectDirty(); }));
            EXPECT_EQ (later.loadFileAsString(), bytes);
        });
}
