/*
 * Follows an animation from its stored frames to the Java block it writes and the images it shows.
 * The frames are children of one subtree, and the block, the control's size and the array of
 * loaded frames are all checked against it. Image tests append a frame first and then set its
 * picture by id. Dialog tests must run the message loop after closing the window, because the new
 * frames reach the control only then.
 */
#include "ControlSourceTest.h"
#include "assets/AnimationsDlg.h"
#include "designer_controls/EditableAnimation.h"
#include "support/MessagePump.h"
#include "support/TestImages.h"

using C = CEditableControl;
using A = CEditableAnimation;

namespace
{
/** Appends a frame that names a file, without an image. */
void AppendNamedFrame (A& animation, const juce::String& fileName)
{
    juce::Uuid id;
    // The id is both the child's type and a property. The tests that load pictures build their
    // frames in the same form.
    juce::ValueTree frame (id.toString());
    frame.setProperty (A::ImageUUID, id.toString(), nullptr);
    frame.setProperty (A::imageFileName, fileName, nullptr);
    // GetFrames returns a handle to the control's own data, so appending here changes the control.
    // The null undo manager keeps the step out of the history.
    animation.GetFrames().appendChild (frame, nullptr);
}

// Keeps the notices in the order they arrive, so a test can look for one among others.
struct AnimationNotices : CEditableControl::Listener
{
    void OnPropertyChanged (CEditableControl*, const juce::String& what) override { heard.add (what); }
    juce::StringArray heard;
};
} // namespace

TEST_F (ControlSourceTest, AnimationBlockCoversSeveralFramesAutoPlayAndASingleFrame)
{
    auto* animation = dynamic_cast<A*> (Add (kControlTypeAnimation));
    ASSERT_NE (animation, nullptr);
    EXPECT_EQ (animation->getBounds(), juce::Rectangle<int> (10, 10, 50, 50));
    EXPECT_EQ ((int) animation->controlTree[A::frameRate], 15);
    EXPECT_TRUE ((bool) animation->controlTree[A::autoPlay]);
    EXPECT_TRUE ((bool) animation->controlTree[A::loopMode]);
    // Without frames there is no block, and the given line comes back unchanged.
    EXPECT_EQ (animation->AddCustomInitializationCodeToEditor (hub.codeEditor.get(), 0), 0);
    EXPECT_TRUE (animation->GenerateNewStatement().endsWith ("this, true );"));

    animation->controlTree.setProperty (C::idVariableName, "anim", nullptr);
    AppendNamedFrame (*animation, "a.png");

    // One frame without auto play closes the block with an empty line.
    animation->controlTree.setProperty (A::autoPlay, false, nullptr);
    hub.codeEditor = std::make_unique<CCodeEditor> (nullptr);
    EXPECT_EQ (animation->AddCustomInitializationCodeToEditor (hub.codeEditor.get(), 0), 3);
    EXPECT_EQ (TaggedLine (*animation, "animation code start"), "anim.SetCurrentImage( \"a.png\" );");
    EXPECT_EQ (TaggedLine (*animation, "animation speed"), "anim.SetAnimationSpeed( 15, true );");
    // TaggedLine also returns empty text for a missing tag, so it is the index check below that
    // proves the end line exists.
    EXPECT_EQ (TaggedLine (*animation, "animation code end"), "");
    EXPECT_EQ (hub.GetSourceCodeLineNumberForControl (animation, "animation code end"), 2);

    AppendNamedFrame (*animation, "b.png");
    AppendNamedFrame (*animation, "c.png");
    EXPECT_EQ (CustomLines (*animation),
               juce::StringArray ({ "anim.SetCurrentImage( \"a.png\" );", "anim.SetAnimationSpeed( 15, true );",
                                    "anim.AddNewImage( \"b.png\" );", "anim.AddNewImage( \"c.png\" );" }));
    // With more frames no empty line is needed: the last image line carries the end tag in place
    // of a numbered one. The numbered tags count from the second frame, so "b.png" is image1.
    EXPECT_EQ (TaggedLine (*animation, "animation code end"), "anim.AddNewImage( \"c.png\" );");
    EXPECT_EQ (TaggedLine (*animation, "animation image1"), "anim.AddNewImage( \"b.png\" );");

    animation->controlTree.setProperty (A::autoPlay, true, nullptr);
    animation->controlTree.setProperty (A::loopMode, false, nullptr);
    auto lines = CustomLines (*animation);
    // One line for the first image, one for the speed, two for the added images and one for the
    // start.
    ASSERT_EQ (lines.size(), 5);
    EXPECT_EQ (lines[4], "anim.StartAnimation( KorvaleImage.AnimationMode.Forward, false, 15, 0 );");
    // Now that the start statement follows, "c.png" is no longer the last line and gets its
    // numbered tag.
    EXPECT_EQ (TaggedLine (*animation, "animation image2"), "anim.AddNewImage( \"c.png\" );");

    // Removing the block takes exactly its lines; without its end line nothing goes.
    hub.codeEditor->document.AddLine ("// after", -1, false, nullptr, true);
    animation->DeleteCustomInitializationCode (hub.codeEditor.get());
    EXPECT_EQ (SourceLines(), juce::StringArray ("// after"));
}

// Covers the check on typed intervals, the undo step of an edit and the use of the new value in
// the generated speed line.
TEST_F (ControlSourceTest, FrameIntervalIsCheckedAndEachEditIsOneStep)
{
    auto* animation = dynamic_cast<A*> (Add (kControlTypeAnimation));
    juce::String title, body;

    // The value must consist of digits and be above zero. "000" passes the first condition and
    // fails the second, while "-5" fails on its sign.
    for (auto* bad : { "", "0", "1a", "-5", "000" })
    {
        SCOPED_TRACE (bad);
        EXPECT_FALSE (animation->ValidateInput (A::frameRate, bad, {}, body, title));
        EXPECT_EQ (title, "badFrameRate.title");
        EXPECT_EQ (body, "badFrameRate.body");
    }

    // Spaces around the number are accepted.
    EXPECT_TRUE (animation->ValidateInput (A::frameRate, " 25 ", {}, body, title));

    // Adding the control may have left steps of its own, and the list below must hold just the
    // edit.
    hub.undoManager.clearUndoHistory();
    Edit (animation, A::frameRate, "120");
    EXPECT_EQ (animation->controlTree[A::frameRate].toString(), "120");
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("animation.frameRate.1"));
    // Ends the current step, so that the auto play edit gets one of its own.
    hub.CloseTransaction();
    Edit (animation, A::autoPlay, false);
    EXPECT_EQ (hub.GetUndoName(), "animation.autoPlay.1");

    animation->controlTree.setProperty (C::idVariableName, "anim", nullptr);
    AppendNamedFrame (*animation, "a.png");
    AppendNamedFrame (*animation, "b.png");
    // Index 1 is the speed line, after the line that sets the first image.
    EXPECT_EQ (CustomLines (*animation)[1], "anim.SetAnimationSpeed( 120, true );");
}

TEST_F (ControlSourceTest, FirstFrameImageSizesTheAnimationAndLaterFramesDoNot)
{
    // The module's size limits the animation. The first picture is 600 by 300, twice the module's
    // width, so it is halved to 300 by 150.
    module->setSize (300, 400);
    auto* animation = dynamic_cast<A*> (Add (kControlTypeAnimation));
    auto folder = home.GetFolder().getChildFile ("frames");
    auto big = WriteTestPng (folder, "big.png", 600, 300);
    auto tall = WriteTestPng (folder, "tall.png", 10, 40);

    for (auto& file : { big, tall })
    {
        juce::Uuid id;
        juce::ValueTree frame (id.toString());
        frame.setProperty (A::ImageUUID, id.toString(), nullptr);
        // The frame has to be in the tree before its image is set, because the id is what finds
        // it.
        animation->GetFrames().appendChild (frame, nullptr);
        animation->SetAnimationImage (id.toString(), file.getFullPathName(), true);
        hub.CloseTransaction();
    }

    auto frames = animation->GetFrames();
    EXPECT_EQ (animation->controlTree[C::idWidth].toString(), "300");
    EXPECT_EQ (animation->controlTree[C::idHeight].toString(), "150");
    EXPECT_EQ ((double) frames.getChild (0)[A::aspectRatioKey], 2.0);
    // The second picture would give a ratio of 0.25, but only the first frame sets the size, so no
    // ratio is stored here.
    EXPECT_FALSE (frames.getChild (1).hasProperty (A::aspectRatioKey));
    EXPECT_TRUE (frames.getChild (1).hasProperty (A::imageBuffer));
    EXPECT_EQ (frames.getChild (1)[A::imageFileName].toString(), "tall.png");
    EXPECT_EQ (animation->frames.size(), 2);
    EXPECT_EQ (hub.GetUndoName(), "change.animation.image.1");

    // A path from another platform is not loaded: ratio 1, no bytes.
    animation->SetAnimationImage (frames.getChild (1)[A::ImageUUID].toString(), "C:\\pics\\x.png", true);
    EXPECT_EQ ((double) frames.getChild (1)[A::aspectRatioKey], 1.0);
    // The bytes of "tall.png" must go as well, or the frame would keep showing a picture that no
    // longer belongs to its path.
    EXPECT_FALSE (frames.getChild (1).hasProperty (A::imageBuffer));
}

TEST_F (ControlSourceTest, FramesDialogChangesAreOneUndoStepAndAnUndoShowsTheFirstFrameAgain)
{
    auto* animation = dynamic_cast<A*> (Add (kControlTypeAnimation));
    animation->controlTree.setProperty (C::idVariableName, "anim", nullptr);
    // The translation brings in the %NAME% placeholder, so the undo name can show that the
    // variable name was filled in. JUCE takes ownership of the mappings.
    juce::LocalisedStrings::setCurrentMappings (
        new juce::LocalisedStrings ("language: test\n\"animation.edit\" = \"Edit Frames of %NAME%\"\n", false));
    auto folder = home.GetFolder().getChildFile ("frames");
    auto one = WriteTestPng (folder, "one.png", 20, 20, juce::Colours::red);
    auto two = WriteTestPng (folder, "two.png", 20, 20, juce::Colours::blue);
    hub.undoManager.clearUndoHistory();

    // Closing the dialog without a change changes nothing.
    animation->OnButtonComponentClicked (nullptr, animation->framesButtonRowId);
    ASSERT_NE (animation->framesDialog, nullptr);
    animation->framesDialog->dialogWindow->exitModalState (0);
    // exitModalState only posts the result, so messages must run before it can be said that
    // nothing happened.
    PumpFor (20);
    EXPECT_EQ (hub.GetUndoNames().size(), 0);

    // Two files added in the dialog, then the window closed: one step replaces the frames.
    animation->OnButtonComponentClicked (nullptr, animation->framesButtonRowId);
    // The answer for the file chooser has to be queued before AddFiles opens it.
    responder.PushFiles ({ one, two });
    animation->framesDialog->AddFiles();
    EXPECT_EQ (animation->framesDialog->listBox.GetModel()->rows.size(), 2);
    // The dialog works on its own rows, and the control keeps its frames until the window is
    // closed.
    EXPECT_EQ (animation->GetFrames().getNumChildren(), 0);
    animation->framesDialog->dialogWindow->exitModalState (0);
    ASSERT_TRUE (PumpUntil ([&] { return animation->GetFrames().getNumChildren() == 2; }));
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("Edit Frames of anim"));
    EXPECT_EQ (animation->frames.size(), 2);
    EXPECT_EQ (animation->GetFrames().getChild (1)[A::imageFileName].toString(), "two.png");

    // The first frame's row moved down in the dialog: the frames follow the rows.
    animation->OnButtonComponentClicked (nullptr, animation->framesButtonRowId);
    animation->framesDialog->listBox.MoveItem (0, 1, true);
    // Moving the row and reporting the move are two calls; a real drag is imitated by making both
    // in this order.
    animation->framesDialog->OnItemDraggedToNewPosition (0, 1);
    animation->framesDialog->dialogWindow->exitModalState (0);
    ASSERT_TRUE (
        PumpUntil ([&] { return animation->GetFrames().getChild (0)[A::imageFileName].toString() == "two.png"; }));

    AnimationNotices notices;
    // The listener is added after the reordering, so what it hears comes from the undo.
    animation->CEditableControl::AddListener (&notices);
    ASSERT_TRUE (hub.Undo());
    EXPECT_EQ (animation->GetFrames().getChild (0)[A::imageFileName].toString(), "one.png");
    EXPECT_TRUE (notices.heard.contains ("image changed"));
    // Restoring the tree is not enough: the loaded frames have to follow it, so the first drawing
    // must carry the id of "one.png" again.
    EXPECT_EQ (animation->frames[0]->mainDrawings[StateImage::stateNormal].resourceID,
               juce::Uuid (animation->GetFrames().getChild (0)[A::ImageUUID].toString()));
    // The listener is a local object, so it has to be removed before the test ends and destroys
    // it.
    animation->CEditableControl::RemoveListener (&notices);
}

TEST_F (ControlSourceTest, StoredAnimationReadsItsFramesFromTheirBytes)
{
    auto folder = home.GetFolder().getChildFile ("frames");
    juce::ValueTree saved ("control"), frames (A::imagesSubTreeName);
    saved.setProperty (C::controlType, (int) kControlTypeAnimation, nullptr);
    saved.appendChild (frames, nullptr);

    // "none.png" is stored with a name but no bytes. Such a frame is dropped on reading, which
    // leaves two of the three.
    for (auto* name : { "one.png", "none.png", "two.png" })
    {
        juce::Uuid id;
        juce::ValueTree frame (id.toString());
        frame.setProperty (A::ImageUUID, id.toString(), nullptr);
        frame.setProperty (A::imageFileName, name, nullptr);

        if (juce::String (name) != "none.png")
        {
            juce::MemoryBlock bytes;
            WriteTestPng (folder, name, 8, 4).loadFileAsData (bytes);
            // The encoded file is stored as binary data in the property, so the picture does not
            // depend on the original file.
            frame.setProperty (A::imageBuffer, juce::var (bytes), nullptr);
        }

        frames.appendChild (frame, nullptr);
    }

    auto* animation = dynamic_cast<A*> (module->AddControl (kControlTypeAnimation, {}, true, &saved, true, true, true));
    ASSERT_NE (animation, nullptr);
    auto read = animation->GetFrames();
    ASSERT_EQ (read.getNumChildren(), 2);
    EXPECT_EQ (read.getChild (1)[A::imageFileName].toString(), "two.png");
    EXPECT_EQ (juce::File (read.getChild (0)[A::imageFullPath].toString()).getFileName(), "image image.png");
    // The paths are built from one shared base name and not from the stored file names, so the
    // second frame gets a number to keep the two apart.
    EXPECT_EQ (juce::File (read.getChild (1)[A::imageFullPath].toString()).getFileName(), "image image(2).png");
    EXPECT_EQ (animation->frames.size(), 2);
    // A saved tree without the auto play property reads as off, although a new animation starts
    // with it on. The interval and loop mode get the same defaults as in a new one.
    EXPECT_FALSE ((bool) animation->controlTree[A::autoPlay]);
    EXPECT_EQ ((int) animation->controlTree[A::frameRate], 15);
    EXPECT_TRUE ((bool) animation->controlTree[A::loopMode]);
}
