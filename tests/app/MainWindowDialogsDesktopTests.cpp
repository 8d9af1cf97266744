// The module's dialog windows, their file choosers and the boxes they raise, used as a user uses
// them on a desktop with a window manager: every window that is up in front of the one that
// opened it, every answer given with the mouse.
#include "MainWindowDesktopFixture.h"
#include "assets/NewResourcesDlg.h"
#include "core/GlobalsServer.h"
#include "designer_controls/EditableAnimation.h"
#include "designer_ui/mdUtilities.h"
#include "document/EditableModule.h"
#include "support/ScreenTargets.h"
#include "support/TestImages.h"

#include <X11/keysym.h>

namespace
{
/** The dialog window that shows the content, or null. Message thread. */
juce::DialogWindow* WindowOf (juce::Component* content)
{
    // The search goes up the parents at the moment of the call, so null means either no content or
    // content that sits in no dialog window at present. The first test uses both meanings: not
    // null says the dialog is up, null again says it has closed.
    return content != nullptr ? content->findParentComponentOfClass<juce::DialogWindow>() : nullptr;
}
} // namespace

using MainWindowDialogsDesktopTest = MainWindowDesktopTest;

// Picks the same file twice with different contents in between, so the second pick must raise the
// question. The sizes tell the two versions apart: the row count shows that nothing was added
// twice, the size that the new contents won.
TEST_F (MainWindowDialogsDesktopTest, TheDuplicateResourceQuestionIsAnsweredWithTheMouseAndTheDialogKeepsItsEdits)
{
    auto* module = mi->GetModule();
    ASSERT_NE (module, nullptr);
    auto folder = home.GetFolder().getChildFile ("resources");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    auto resource = folder.getChildFile ("notes.txt");
    ASSERT_TRUE (resource.replaceWithText ("first"));
    // The size text of the second version: "second, a bit longer now" is 24 characters, one byte
    // each, against 5 for "first". Changing that text further down means changing this number too.
    const auto replacedSize = juce::File::descriptionOfSizeInBytes (24);

    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });
            // The button is looked up by the translated row name, the text the user sees, and not
            // by the key.
            auto edit =
                user.WaitFor ("the Extra Resources button",
                              [&] { return ScreenTargets::PropertyEditor (*mi, juce::translate ("extra resources")); });
            user.Click (edit.getCentre());
            // The pointer is taken before the window is known to be up. Were it null, WindowOf
            // would give null as well, so the wait below would not be met and dialog->isShowing()
            // would not be reached.
            auto* dialog = user.OnMessageThread ([&] { return module->extraResourcesDialog.get(); });
            user.WaitUntil ("the resources dialog",
                            [&] { return WindowOf (dialog) != nullptr && dialog->isShowing(); });
            // Kept to tell the question's own window from the dialog's further down.
            auto* dialogWindow = user.OnMessageThread ([&] { return WindowOf (dialog); });

            // The file picked in the folder that Return in the folder box went to.
            user.ClickDialogButton (juce::translate ("+"));
            PickInChooser (user, resource);
            user.WaitUntil ("notes.txt in the dialog", [&] { return dialog->table.model.rows.size() == 1; });

            // Picked again, changed: the question shows in front of the dialog and Yes replaces it.
            user.OnMessageThread ([&] { resource.replaceWithText ("second, a bit longer now"); });
            // The file has to be rewritten before this second pick, as the row's size is what
            // later proves the replacement.
            user.ClickDialogButton (juce::translate ("+"));
            PickInChooser (user, resource);

            auto yes = user.WaitFor ("the question's Yes", [] { return ScreenTargets::DialogButton ("Yes"); });
            // Read after the Yes button is on the screen, so the modal component is the question
            // by now and no longer the file chooser.
            auto* box = user.OnMessageThread ([] { return juce::Component::getCurrentlyModalComponent(); });
            // A box drawn inside the dialog would have the dialog's window as its top-level
            // component; the comparison rules that out.
            user.Require (box != nullptr && box->getTopLevelComponent() != dialogWindow,
                          "the question is not a window of its own in front of the dialog");
            // The stacking is tested at the centre of Yes, the spot the mouse has to reach, since
            // a box can be partly covered and still count as showing.
            user.Require (user.IsInFrontAt (*box, yes.getCentre()), "the question is behind another window");
            user.ClickDialogButton ("Yes");

            user.WaitUntil ("the replaced notes.txt in the dialog",
                            [&]
                            {
                                // One row still, not two, means replaced and not added. Column 3
                                // holds the size, and isShowing() makes sure that answering the
                                // question did not take the dialog down with it.
                                return dialog->isShowing() && dialog->table.model.rows.size() == 1 &&
                                       dialog->table.model.GetItemText (0, 3) == replacedSize;
                            });
            user.ClickDialogButton (juce::translate ("rezdlg.ok"));
            user.WaitUntil ("the dialog's edits in the module",
                            [&]
                            {
                                auto& resources = module->extraResourcesTree;
                                // The window must be gone and the module's own tree must hold the
                                // record. Until here only the dialog's table was looked at, which
                                // says nothing about what the module keeps.
                                return WindowOf (dialog) == nullptr && resources.getNumChildren() == 1 &&
                                       resources.getChild (0)[TExtraFileRecord::fileName].toString() == "notes.txt" &&
                                       resources.getChild (0)[TExtraFileRecord::size].toString() == replacedSize;
                            });
        });
}

// Saves a control set first with no name, which is refused, and then with one. The modal component
// is read at each stage, as it tells which of the two windows holds the user's input.
TEST_F (MainWindowDialogsDesktopTest, TheControlSetDialogsEmptyNameRefusalIsAnsweredWithTheMouseAndTheDialogStaysUp)
{
    auto* module = mi->GetModule();
    ASSERT_NE (module, nullptr);

    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });
            auto* knob = DropControl (user, juce::translate ("knob"), { 40, 80 });
            auto knobArea = user.WaitFor ("the knob", [&] { return ScreenTargets::Of (knob->component); });
            // Button 3 is the right one and opens the control's menu.
            user.Click (knobArea.getCentre(), 3);
            user.ChooseMenuItem (juce::translate ("menu_popup:save_set"));

            auto save =
                user.WaitFor ("the control set dialog's Save", [] { return ScreenTargets::DialogButton ("Save"); });
            // With Save on the screen the modal component is the control set dialog itself. It is
            // remembered to recognise the refusal as a different window and, later, the dialog's
            // return.
            auto* dialogWindow = user.OnMessageThread ([] { return juce::Component::getCurrentlyModalComponent(); });
            user.Click (save.getCentre());

            // The refusal of the empty name is in front of the dialog and takes the click.
            const auto ok = juce::translate ("OK");
            auto okArea = user.WaitFor ("the refusal's OK", [&] { return ScreenTargets::DialogButton (ok); });
            auto* box = user.OnMessageThread ([] { return juce::Component::getCurrentlyModalComponent(); });
            // Still the same modal component would mean that the OK found belongs to no new box.
            user.Require (box != nullptr && box != dialogWindow, "no refusal of the empty name");
            user.Require (user.IsInFrontAt (*box, okArea.getCentre()), "the refusal is behind another window");
            user.ClickDialogButton (ok);

            // The dialog is still up with its name field: a name typed there saves the set.
            user.WaitUntil ("the control set dialog back",
                            [&] { return juce::Component::getCurrentlyModalComponent() == dialogWindow; });
            // The field is looked up only after the dialog is modal again, because clicks and keys
            // sent while the refusal is up would not reach it.
            auto field = user.WaitFor ("the name field", [] { return ScreenTargets::DialogTextField(); });
            user.Click (field.getCentre());
            user.TypeText ("Knob Set");
            user.ClickDialogButton ("Save");
            user.WaitUntil ("the saved control set",
                            [&] { return mi->DoesControlSetExist (juce::String ("Knob Set")); });
        });
}

// Builds an animation from a multiple selection in the file chooser and checks that each picked
// file became a frame with an image of its own.
TEST_F (MainWindowDialogsDesktopTest, ThreeImagesCtrlClickedInTheAnimationDropsChooserBecomeThreeFrames)
{
    auto folder = home.GetFolder().getChildFile ("frames");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const juce::Array<juce::File> pictures{ WriteTestPng (folder, "one.png", 30, 20),
                                            WriteTestPng (folder, "two.png", 30, 20),
                                            WriteTestPng (folder, "three.png", 30, 20) };

    RunAsUser (
        [&] (DesktopUser& user)
        {
            user.WaitUntil ("the main window", [&] { return window->isShowing(); });
            // The last argument runs while the chooser raised by the drop is open; it has to leave
            // with the chooser answered.
            auto* added = DropControl (
                user, juce::translate ("animation"), { 30, 60 },
                [&] (DesktopUser& u)
                {
                    GoToChooserFolder (u, folder);
                    // Ctrl stays down across the three clicks, as a plain click would replace the
                    // selection and leave one file picked.
                    u.KeyDown (XK_Control_L);

                    for (auto& picture : pictures)
                        u.Click (u.WaitFor ("the row of " + picture.getFileName(), [&] { return ChooserRow (picture); })
                                     .getCentre());

                    // Released before Open, so that the button gets an ordinary click.
                    u.KeyUp (XK_Control_L);
                    u.WaitUntil ("three images picked",
                                 [] { return OpenChooserBrowser()->getNumSelectedFiles() == 3; });
                    u.ClickDialogButton ("Open");
                });

            user.OnMessageThread (
                [&]
                {
                    // ASSERT leaves this lambda only, not the test; that is enough here, as
                    // nothing follows it in the script.
                    auto* animation = dynamic_cast<CEditableAnimation*> (added);
                    ASSERT_NE (animation, nullptr);
                    auto frames = animation->GetFrames();
                    ASSERT_EQ (frames.getNumChildren(), 3);
                    juce::StringArray ids;

                    // Equal ids are collected once: three frames that share one image would give a
                    // count of 1, and so would three empty ids.
                    for (const auto& frame : frames)
                        ids.addIfNotAlreadyThere (frame[CEditableAnimation::ImageUUID].toString());

                    EXPECT_EQ (ids.size(), 3);
                });
        });
}
