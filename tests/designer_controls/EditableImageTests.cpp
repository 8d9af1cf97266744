/*
 * Checks the image control from choosing a file to restoring the picture from a stored tree.
 * Choosing a file loads its frames, fits the control into the module and records file name, size
 * and aspect ratio as one undo step. Undo and redo load the picture again from the recorded state.
 * A stored tree also carries the picture's bytes, so a control can be rebuilt after the original
 * file is gone. The test pictures are written below the home folder of the fixture.
 */
#include "ControlSourceTest.h"
#include "designer_controls/EditableImage.h"
#include "support/TestImages.h"

using C = CEditableControl;
using I = CEditableImage;

namespace
{
/** Counts the "image changed" notices of a control. */
struct ImageChangeCounter : CEditableControl::Listener
{
    void OnPropertyChanged (CEditableControl*, const juce::String& what) override
    {
        // Other notices are ignored, so the count shows how often the picture itself was announced
        // as changed.
        if (what == "image changed")
            ++count;
    }

    int count = 0;
};
} // namespace

TEST_F (ControlSourceTest, ImageTakesAChosenFilesSizeFittedIntoTheModuleAsOneStep)
{
    // This size is the limit that chosen pictures are fitted into.
    module->setSize (300, 400);
    auto* image = dynamic_cast<I*> (Add (kControlTypeImage));
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->getBounds(), juce::Rectangle<int> (10, 10, 50, 50));
    EXPECT_EQ (image->controlTree[I::imageFileName].toString(), "");
    EXPECT_EQ ((double) image->controlTree[I::aspectRatioKey], 1.0);
    EXPECT_EQ ((int) image->controlTree[I::undoSetImageBegin], 1);
    // Without a picture neither bytes nor a path are stored; the properties are absent, not empty.
    EXPECT_FALSE (image->controlTree.hasProperty (I::imageBuffer));
    EXPECT_FALSE (image->controlTree.hasProperty (I::imageFullPath));

    image->controlTree.setProperty (C::idVariableName, "img", nullptr);
    // The line is written even without a picture, with an empty file name.
    EXPECT_EQ (CustomLines (*image), juce::StringArray ("img.SetCurrentImage( \"\" );"));
    EXPECT_EQ (image->GenerateNewStatement().fromFirstOccurrenceOf ("this", true, false), "this, false );");

    auto folder = home.GetFolder().getChildFile ("pictures");
    auto wide = WriteTestPng (folder, "wide.png", 200, 100);
    auto huge = WriteTestPng (folder, "huge.png", 600, 300);
    // Drops whatever the set-up recorded, so the names read below belong to the chosen file alone.
    hub.undoManager.clearUndoHistory();

    image->OnNewImageFileChosen (wide.getFullPathName(), {});
    // 200 by 100 fits into 300 by 400 and is taken unscaled; the ratio is 200 / 100 = 2.0.
    EXPECT_EQ (image->getWidth(), 200);
    EXPECT_EQ (image->getHeight(), 100);
    EXPECT_EQ ((double) image->controlTree[I::aspectRatioKey], 2.0);
    // The begin marker moves from 1 to 2, and the end marker carries the same number once the
    // change is complete.
    EXPECT_EQ ((int) image->controlTree[I::undoSetImageBegin], 2);
    EXPECT_EQ ((int) image->controlTree[I::undoSetImageEnd], 2);
    EXPECT_EQ (image->controlTree[I::imageFileName].toString(), "wide.png");
    EXPECT_GT (image->frames.size(), 0);
    EXPECT_EQ (hub.GetUndoNames(), juce::StringArray ("image.setImage.1"));
    EXPECT_EQ (CustomLines (*image), juce::StringArray ("img.SetCurrentImage( \"wide.png\" );"));

    // Too big for the module: scaled down with its aspect ratio kept.
    hub.CloseTransaction();
    image->OnNewImageFileChosen (huge.getFullPathName(), {});
    // 600 by 300 is halved, because the width needs 300 / 600 and the height would fit anyway. The
    // limit is the module's full width, although the control was created 10 pixels from the left.
    EXPECT_EQ (image->getWidth(), 300);
    EXPECT_EQ (image->getHeight(), 150);
    EXPECT_EQ (image->controlTree[C::idWidth].toString(), "300");
}

TEST_F (ControlSourceTest, ImageUndoAndRedoReloadThePictureOnce)
{
    module->setSize (300, 400);
    auto* image = dynamic_cast<I*> (Add (kControlTypeImage));
    auto folder = home.GetFolder().getChildFile ("pictures");
    auto first = WriteTestPng (folder, "first.png", 40, 20);
    auto second = WriteTestPng (folder, "second.png", 20, 40);
    image->OnNewImageFileChosen (first.getFullPathName(), {});
    // Without this break both choices could share a step, and undo would not stop at the first
    // picture.
    hub.CloseTransaction();
    image->OnNewImageFileChosen (second.getFullPathName(), {});

    // Attached after both choices, so it counts undo and redo alone.
    ImageChangeCounter counter;
    image->CEditableControl::AddListener (&counter);
    ASSERT_TRUE (hub.Undo());
    // Undo restores several properties of the image, but the change must be announced a single
    // time.
    EXPECT_EQ (counter.count, 1);
    EXPECT_EQ (image->controlTree[I::imageFullPath].toString(), first.getFullPathName());
    EXPECT_EQ (image->getBounds().getWidth(), 40);
    EXPECT_GT (image->frames.size(), 0);

    ASSERT_TRUE (hub.Redo());
    EXPECT_EQ (counter.count, 2);
    EXPECT_EQ (image->controlTree[I::imageFileName].toString(), "second.png");
    EXPECT_EQ (image->getBounds().getWidth(), 20);
    // The counter is a local object and must leave the control's listener list before it is
    // destroyed.
    image->CEditableControl::RemoveListener (&counter);
}

TEST_F (ControlSourceTest, StoredImageComesBackFromItsBytesAlone)
{
    module->setSize (300, 400);
    auto* image = dynamic_cast<I*> (Add (kControlTypeImage));
    auto picture = WriteTestPng (home.GetFolder().getChildFile ("pictures"), "logo.png", 30, 10);
    image->OnNewImageFileChosen (picture.getFullPathName(), {});
    // A deep copy, independent of later changes to the control. With the file deleted next, the
    // bytes in this copy are the one source of the picture.
    auto stored = image->controlTree.createCopy();
    picture.deleteFile();

    auto* copy = dynamic_cast<I*> (module->AddControl (kControlTypeImage, {}, true, &stored, true, true, true));
    ASSERT_NE (copy, nullptr);
    auto path = copy->controlTree[I::imageFullPath].toString();
    // The bytes were written out to a new file, which the hub lists among its temporary files.
    EXPECT_TRUE (juce::File (path).existsAsFile());
    EXPECT_TRUE (juce::File (path).getFileName().startsWith ("image image"));
    EXPECT_TRUE (path.endsWith (".png"));
    EXPECT_TRUE (hub.tempFiles.contains (path));
    EXPECT_GT (copy->frames.size(), 0);
    EXPECT_EQ (copy->getWidth(), 30);
    // The rebuilt control gets a picture id of its own instead of sharing the stored one.
    EXPECT_NE (copy->controlTree[I::ImageUUID].toString(), stored[I::ImageUUID].toString());

    // Bytes that are no image leave the control without one.
    stored.setProperty (I::imageBuffer, juce::var (juce::MemoryBlock ("junk", 4)), nullptr);
    auto* broken = dynamic_cast<I*> (module->AddControl (kControlTypeImage, {}, true, &stored, true, true, true));
    // The control is still created, but with an empty picture id and no frames.
    EXPECT_EQ (broken->controlTree[I::ImageUUID].toString(), "");
    EXPECT_EQ (broken->frames.size(), 0);
}
