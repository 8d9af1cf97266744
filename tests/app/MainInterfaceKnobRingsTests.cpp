/*
 * Checks the pictures of knobs wearing dial rings, and the knobs that wear them in a module. For a
 * knob skin the main interface keeps one list with a picture per ring; new pictures are queued for
 * a writer thread, and a later run loads them from their files. The fixture puts its user skins on
 * disk before a test body builds the interface, which has to find them there. The tests hold
 * skinLock while they use the lists, and skinThumbnailsLock while they look at the write queue.
 */
#include "app/KnobRingThumbnailWriterThread.h"
#include "MainInterfaceTestTools.h"
#include "components/SkinObj.h"
#include "designer_controls/EditableKnob.h"
#include "designer_ui/mdUtilities.h"
#include "designer_ui/ChoicePropertyComponent.h"
#include "designer_ui/PropertyPanel.h"
#include "document/EditableModule.h"
#include "support/MessagePump.h"
#include "support/ShippedSkins.h"

namespace
{
/** User skins written before the designer starts: one knob and two dial rings. */
class KnobRingThumbnailTest : public MainInterfaceTest
{
protected:
    KnobRingThumbnailTest()
    {
        // The order here differs from the expected list, where "Ring b" comes before "ring C", so
        // the list has to be sorted by name to pass.
        WriteSkin ("knob", "Brushed", knobId, "knobBack", 40, "defaultSize=\"40,40\"");
        WriteSkin ("ringC", "ring C", ringC, "dialOff", 81, "dialSize=\"10\"");
        WriteSkin ("ringB", "Ring b", ringB, "dialOn", 81, "dialSize=\"10\"");
    }

    // The folder name also names the picture and the skin file, and the skin text refers to the
    // picture by that name alone, so the two files must stay side by side.
    static void WriteSkin (const juce::String& folderName, const juce::String& name, juce::Uuid id,
                           const juce::String& section, int pictureWidth, const juce::String& attributes)
    {
        auto folder = CMainInterface::GetUserSkinsFolder().getChildFile (folderName);
        folder.createDirectory();
        {
            juce::Image image (juce::Image::ARGB, pictureWidth, pictureWidth, true);
            juce::Graphics (image).fillAll (juce::Colours::orange);
            // The stream closes at the end of this block, so the picture is complete on disk
            // before the skin file that refers to it is written.
            juce::FileOutputStream out (folder.getChildFile (folderName + ".png"));
            juce::PNGImageFormat().writeImageToStream (image, out);
        }

        // Only "knobBack" makes a knob skin; both "dialOff" and "dialOn" make a dial ring, so a
        // ring with just one of the two sections is covered each way.
        auto type = section == "knobBack" ? "knob" : "dial-ring";
        folder.getChildFile (folderName + ".skin")
            .replaceWithText ("<skin ID=\"" + id.toString() + "\" Name=\"" + name + "\" type=\"" + type + "\" " +
                              attributes + "><Sections><" + section + "><normal ID=\"" + juce::Uuid().toString() +
                              "\" Type=\"image\" Data=\"" + folderName + ".png\" Mode=\"Stretched\"/></" + section +
                              "></Sections></skin>");
    }

    // A default-constructed Uuid is random, so the IDs are new for each test and cannot clash with
    // those of shipped skins. They are set before the constructor body writes them into the skin
    // files.
    const juce::Uuid knobId, ringC, ringB;
};
} // namespace

// The two blocks are two runs of the designer: the first interface is gone before the second is
// built, so the second can only get finished pictures from the files.
TEST_F (KnobRingThumbnailTest, RingPicturesAreDrawnOnceWrittenByTheirThreadAndReadFromTheirFilesNextRun)
{
    juce::File ringFile;
    {
        CMainInterface mi ("");
        auto* knobSkin = mi.GetSkinByID (knobId, "knob");
        ASSERT_NE (knobSkin, nullptr);
        // The ID alone is not enough for a match: asked for as another kind, an existing skin is
        // not found.
        EXPECT_EQ (mi.GetSkinByID (knobId, "dial-ring"), nullptr);

        // Held to the end of the block because rings points to a list the interface keeps. Being
        // declared after mi, the lock is released before mi is destroyed.
        const juce::ScopedLock lock (mi.skinLock);
        auto* rings = mi.GetKnobRingSkinThumbnails (*knobSkin);
        ASSERT_NE (rings, nullptr);

        // The shipped rings and the user's, by name.
        juce::StringArray names;

        for (auto& ring : *rings)
            names.add (ring.skin->skinName);

        EXPECT_EQ (names, juce::StringArray ({ "Blue Centre Ring", "Blue Ring", "Ring b", "ring C" }));

        for (auto& ring : *rings)
        {
            ASSERT_NE (ring.thumbnail, nullptr);

            // The knob grew around its picture to wear the ring.
            EXPECT_GT (ring.thumbnail->getWidth(), 40);
            EXPECT_TRUE (ring.thumbnail->isValid());
        }

        // Asked again, the list is the same one.
        EXPECT_EQ (mi.GetKnobRingSkinThumbnails (*knobSkin), rings);

        ASSERT_NE (mi.knobRingWriterThread, nullptr);
        // The test still holds skinLock here, so the thread must be able to finish without it; a
        // writer that needed that lock would run into the 10 second limit.
        EXPECT_TRUE (mi.knobRingWriterThread->waitForThreadToExit (10000));
        // Taken only after the wait, since holding it earlier could block a writer that needs it
        // to empty the queue.
        const juce::ScopedLock written (mi.skinThumbnailsLock);
        EXPECT_TRUE (mi.knobRingWriteQueue.isEmpty());

        for (auto& ring : *rings)
        {
            EXPECT_FALSE (ring.needsWriting);
            EXPECT_TRUE (CMainInterface::GetFileNameForKnobRingSkinThumbnail (*knobSkin, *ring.skin).existsAsFile());
        }

        ringFile = CMainInterface::GetFileNameForKnobRingSkinThumbnail (*knobSkin, *rings->getReference (0).skin);
        EXPECT_TRUE (ringFile.isAChildOf (CMainInterface::GetSkinThumbnailsFolder().getChildFile ("knob rings")));

        // A skin no knob wears gets no list.
        EXPECT_EQ (mi.GetKnobRingSkinThumbnails (*mi.GetSkinByID (ringB, "dial-ring")), nullptr);
    }

    {
        CMainInterface mi ("");
        const juce::ScopedLock lock (mi.skinLock);
        auto* rings = mi.GetKnobRingSkinThumbnails (*mi.GetSkinByID (knobId, "knob"));
        ASSERT_NE (rings, nullptr);
        // Two shipped rings and the two from the fixture.
        ASSERT_EQ (rings->size(), 4);

        for (auto& ring : *rings)
        {
            EXPECT_FALSE (ring.needsWriting);
            ASSERT_NE (ring.thumbnail, nullptr);
        }

        // With every picture loaded from its file there is nothing to write, so no thread is
        // started.
        EXPECT_EQ (mi.knobRingWriterThread, nullptr);
    }
}

TEST_F (KnobRingThumbnailTest, AKnobWearsARingChosenFromItsRowAndUndoTakesItOff)
{
    CMainInterface mi ("");
    auto* knob = dynamic_cast<CEditableKnob*> (
        mi.GetModule()->AddControl (kControlTypeKnob, { 40, 100 }, true, nullptr, true, true, true));
    ASSERT_NE (knob, nullptr);
    // The skin's defaultSize of "40,40" gives the knob its width of 40, the starting point for the
    // growth checked below.
    knob->propertyPanelTree.setProperty (CEditableControl::skin, knobId.toString(), nullptr);
    ASSERT_EQ (knob->getWidth(), 40);
    knob->propertyPanelTree.setProperty (CEditableKnob::hasKnobRing, true, nullptr);
    knob->propertyPanelTree.setProperty (CEditableKnob::knobRingSkinUUID, ringB.toString(), nullptr);
    EXPECT_TRUE (knob->HasKnobRing());
    EXPECT_GT (knob->getWidth(), 40);
    // The knob grows around its centre, so its left edge moves left of 40 as it gets wider.
    EXPECT_LT (knob->getX(), 40);

    juce::String uuid, name, type;
    ASSERT_TRUE (knob->GetSubSkinInfo (0, uuid, name, type));
    EXPECT_EQ (name, "Ring b");

    // Two undos, one for the ring's ID and one for hasKnobRing. The skin set before them stays,
    // which is why the knob returns to 40 by 40 at its old place.
    for (int step = 0; step < 2; ++step)
        ASSERT_TRUE (mi.invoke (juce::ApplicationCommandTarget::InvocationInfo (CommandIDs::undo), false));

    EXPECT_EQ (knob->getBounds(), juce::Rectangle<int> (40, 100, 40, 40));
    EXPECT_FALSE (knob->appliedRingFlag);
    EXPECT_EQ (knob->GetNumSubSkins(), 0);
}

namespace
{
/** The library skin of that name and kind; null when there is none. */
SkinObj* BuiltInSkin (CMainInterface& mi, const juce::String& name, const juce::String& kind)
{
    // Name and kind must both match, since skins of different kinds may share a name; the first
    // match is returned.
    for (int i = 0; i < mi.NumBuiltInSkins(); ++i)
        if (auto* skin = mi.GetBuiltInSkin (i); skin != nullptr && skin->skinName == name && skin->skinType == kind)
            return skin;

    return nullptr;
}
} // namespace

TEST_F (MainInterfaceTest, AShippedRingChosenInANewKnobsRingRowIsDrawnAroundItAndFollowsItsValue)
{
    CMainInterface mi ("");
    auto* ring = BuiltInSkin (mi, "Blue Ring", "dial-ring");
    ASSERT_NE (ring, nullptr);
    auto* knob = dynamic_cast<CEditableKnob*> (
        mi.GetModule()->AddControl (kControlTypeKnob, { 40, 100 }, true, nullptr, true, true, true));
    ASSERT_NE (knob, nullptr);
    knob->propertyPanelTree.setProperty (CEditableKnob::hasKnobRing, true, nullptr);

    // The ring row offers every shipped ring, each pictured on this knob.
    CPropertyPanel panel;
    knob->FillPropertyPanel (&panel);
    CChoicePropertyComponent* row = nullptr;

    // Rows of other types fail the cast and are passed over. The title is compared in translated
    // form, so the search does not depend on the language in use.
    for (int s = 0; s < panel.getNumSections(); ++s)
        for (int i = 0; i < panel.getSection (s)->GetNumRows(); ++i)
            if (auto* found = dynamic_cast<CChoicePropertyComponent*> (panel.getSection (s)->GetRow (i));
                found != nullptr && found->getName() == juce::translate ("props.knobRingSkin"))
                row = found;

    ASSERT_NE (row, nullptr);
    auto* combo = row->GetFancyComboBox();
    ASSERT_NE (combo, nullptr);
    juce::StringArray names;

    for (int i = 0; i < combo->getNumItems(); ++i)
        names.add (combo->getItemText (i));

    // This test uses the plain fixture, which writes no user skins, so only the shipped rings are
    // offered.
    EXPECT_EQ (names, juce::StringArray ({ "Blue Centre Ring", "Blue Ring" }));
    const juce::ScopedLock lock (mi.skinLock);
    // The qualified name picks the component's own skin member, as CEditableControl::skin is the
    // property identifier used with the tree.
    auto* pictures = mi.GetKnobRingSkinThumbnails (*mi.GetSkinByID (knob->KorvaleComponent::skin.skinID, "knob"));
    ASSERT_NE (pictures, nullptr);

    for (auto& picture : *pictures)
        EXPECT_GT (CountRingBluePixels (*picture.thumbnail), 0) << picture.skin->skinName;

    // Chosen, the ring is drawn around the knob picture, lit up to the knob's value.
    row->setIndex (names.indexOf ("Blue Ring"));
    // The row stores the ring's ID, not its displayed name or its index.
    EXPECT_EQ (knob->propertyPanelTree[CEditableKnob::knobRingSkinUUID].toString(), ring->skinID.toString());
    // The centre is (60, 120), the same as for a 40 by 40 knob at (40, 100): 30 + 60 / 2 across
    // and 90 + 60 / 2 down.
    EXPECT_EQ (knob->getBounds(), juce::Rectangle<int> (30, 90, 60, 60));
    auto half = CountRingBluePixels (SnapshotOf (*knob));
    EXPECT_GT (half, 0);

    knob->propertyPanelTree.setProperty (CEditableKnob::defaultValueString, "1.0", nullptr);
    // At full value the lit part must be over one and a half times as large: 200 blue pixels
    // before call for more than 300 now.
    EXPECT_GT (CountRingBluePixels (SnapshotOf (*knob)), half * 3 / 2);
}
