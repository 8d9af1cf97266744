/*
 * Exercises the designer's library of skins, thumbnails and button overlays, and the file names
 * made from what users type. Files are placed in the user folders first, then a CMainInterface is
 * constructed and reads them; a later instance on the same home plays the part of the next run.
 * Construction queues skin thumbnails, which DrawQueuedSkinThumbnails works off and which a direct
 * request takes out of turn. Skins are identified by id throughout, since names can repeat or
 * coincide with translation keys.
 */
#include "MainInterfaceTestTools.h"
#include "components/ResourceManager.h"
#include "components/SkinObj.h"
#include "designer_controls/ControlSet.h"
#include "designer_controls/ControlTypes.h"
#include "designer_controls/EditableSlider.h"
#include "document/EditableModule.h"
#include "prefs/PlatformPaths.h"
#include "support/MessagePump.h"

namespace
{
/** The designer's skin library on a fresh home, with user skins and overlays placed before it starts. */
class SkinLibraryTest : public MainInterfaceTest
{
protected:
    // Scans the library for the id and returns the skin's index, or -1 when it is absent. The
    // tests look the index up again after each change or restart instead of keeping it.
    static int FindUserSkin (CMainInterface& mi, juce::Uuid id)
    {
        for (int i = 0; i < mi.NumUserSkins(); ++i)
            if (mi.GetUserSkin (i)->skinID == id)
                return i;

        return -1;
    }
};
} // namespace

TEST_F (SkinLibraryTest, UserSkinsKeepTheirNamesAndThumbnailsAreDrawnOnce)
{
    // A name that is also a key of the strings file stays as the user wrote it.
    const juce::Uuid plain, hostile;
    // A default-constructed juce::Uuid is a new random id, not a null one, so the two skins
    // differ.
    WriteUserKnobSkin ("Knob/Mine", "knob", plain);
    WriteUserKnobSkin ("Knob/Bad", "../../escape", hostile);

    juce::Time drawnAt;
    {
        // The block ends this instance before the next one starts on the same folders, as separate
        // runs would.
        CMainInterface mi ("");
        ASSERT_TRUE (DrawQueuedSkinThumbnails (mi));
        ASSERT_GT (mi.NumBuiltInSkins(), 0);
        // juce::translate returns a text without an entry unchanged, so a name that is already
        // translated passes through it as it is. The user's "knob" must not be translated at all.
        EXPECT_EQ (mi.GetBuiltInSkin (0)->skinName, juce::translate (mi.GetBuiltInSkin (0)->skinName));

        auto mine = FindUserSkin (mi, plain);
        ASSERT_GE (mine, 0);
        EXPECT_EQ (mi.GetUserSkin (mine)->skinName, "knob");
        EXPECT_EQ (mi.GetSkinName (plain), "knob");
        ASSERT_NE (mi.GetUserSkinThumbnail (mine), nullptr);

        // Written under the skin's type, name and id, inside the thumbnail folder whatever the name.
        auto file = CMainInterface::GetSkinThumbnailsFolder().getChildFile ("knob-knob-" + plain.toString() + ".png");
        ASSERT_TRUE (file.existsAsFile());
        // The slashes and dots in "../../escape" must not become path steps: the thumbnail still
        // has to be a direct child of the folder.
        auto bad = CMainInterface::GetFileNameForSkinThumbnail (*mi.GetUserSkin (FindUserSkin (mi, hostile)));
        EXPECT_EQ (bad.getParentDirectory(), CMainInterface::GetSkinThumbnailsFolder());
        EXPECT_TRUE (bad.existsAsFile());

        // Marked in the file: a second start that takes the file shows the mark.
        juce::Image marked (juce::Image::ARGB, 3, 3, true);
        marked.setPixelAt (1, 1, juce::Colours::red);
        juce::FileOutputStream out (file);
        // A juce::FileOutputStream on an existing file starts at its end. Without the rewind and
        // truncation the marked picture would follow the old one, and a reader would still find
        // the old one first.
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (marked, out);
        // Flushed before the time is read, so that drawnAt is not earlier than the last bytes
        // written.
        out.flush();
        drawnAt = file.getLastModificationTime();
    }

    {
        CMainInterface mi ("");
        ASSERT_TRUE (DrawQueuedSkinThumbnails (mi));
        auto* thumbnail = mi.GetUserSkinThumbnail (FindUserSkin (mi, plain));
        ASSERT_NE (thumbnail, nullptr);
        // Only the marked file is 3 pixels wide, so this width shows that the thumbnail was loaded
        // and not drawn again.
        EXPECT_EQ (thumbnail->getWidth(), 3);
    }

    // A skin file newer than its thumbnail is drawn again.
    CMainInterface::GetUserSkinsFolder()
        .getChildFile ("Knob/Mine/skin.skin")
        .setLastModificationTime (drawnAt + juce::RelativeTime::seconds (10));
    {
        CMainInterface mi ("");
        ASSERT_TRUE (DrawQueuedSkinThumbnails (mi));
        auto* thumbnail = mi.GetUserSkinThumbnail (FindUserSkin (mi, plain));
        ASSERT_NE (thumbnail, nullptr);
        // The skin file is now ten seconds newer than the thumbnail, so the 3-pixel mark must have
        // been replaced by a fresh drawing.
        EXPECT_NE (thumbnail->getWidth(), 3);
    }
}

TEST_F (SkinLibraryTest, OverlaysKeepTheirIdsAcrossRunsAndLabelsComeFirst)
{
    auto userFolder = CMainInterface::GetUserOverlaysFolder();
    // The stream below creates a file but not a missing parent folder.
    userFolder.createDirectory();
    juce::Image picture (juce::Image::ARGB, 8, 8, true);

    // All three hold PNG data, so "skipped.jpeg" is left out because of its name and not its
    // content.
    for (auto name : { "mine.png", "POWER.SVG.png", "skipped.jpeg" })
    {
        juce::FileOutputStream out (userFolder.getChildFile (name));
        juce::PNGImageFormat().writeImageToStream (picture, out);
    }

    // A user overlay of a label's name (ignoring case) is left out.
    userFolder.getChildFile ("Power.svg").replaceWithText ("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");

    juce::StringArray names;
    juce::Uuid mineId;
    {
        CMainInterface mi ("");

        for (auto* overlay : mi.GetButtonOverlays())
        {
            names.add (overlay->name);

            if (overlay->name == "mine.png")
                mineId = overlay->id;
        }

        // These lookups respect case: "power.svg" is the shipped label, and "Power.svg" would be
        // the user's file.
        EXPECT_EQ (names.indexOf ("power.svg"), 1);
        EXPECT_FALSE (names.contains ("Power.svg"));
        EXPECT_FALSE (names.contains ("skipped.jpeg"));
        EXPECT_TRUE (names.contains ("mine.png"));
        EXPECT_FALSE (mi.GetButtonOverlays()[0]->isUserOverlay);
        EXPECT_NE (ResourceManager::GetInstance()->FindResource (mineId, false), nullptr);
    }

    EXPECT_TRUE (CMainInterface::GetOverlayIDsFile().existsAsFile());
    // A second instance has to give the overlay the id noted from the first one, with the ids file
    // carrying it between them.
    CMainInterface mi ("");

    for (auto* overlay : mi.GetButtonOverlays())
        if (overlay->name == "mine.png")
            EXPECT_EQ (overlay->id, mineId);
}

TEST_F (SkinLibraryTest, UserTypedNamesNeverLeaveTheirFolder)
{
    CMainInterface mi ("");
    // Covers parent steps, absolute and home paths, empty and blank names, a control character and
    // backslashes.
    const char* names[] = { "..",  ".", "../../escape", "/etc/passwd", "a/../../b",  "~",
                            "~/x", "",  "   ",          "nul\x01char", "..\\..\\win" };

    for (auto* name : names)
    {
        CControlSet set;
        set.setName = name;
        const juce::File setFile (mi.GenerateFileNameForControlSet (&set));
        // An empty name must still give a file: if it led to the folder itself, the parent would
        // be one level higher and this would fail.
        EXPECT_EQ (setFile.getParentDirectory(), CMainInterface::GetUserControlSetsFolder()) << name;

        SkinObj skin;
        skin.skinName = name;
        // The type is part of the thumbnail's file name as well, so it gets the same hostile text.
        skin.skinType = name;
        skin.skinID = juce::Uuid();
        const auto thumbnail = CMainInterface::GetFileNameForSkinThumbnail (skin);
        EXPECT_EQ (thumbnail.getParentDirectory(), CMainInterface::GetSkinThumbnailsFolder()) << name;
    }
}

TEST_F (SkinLibraryTest, AnEditedUserSkinMovesTheControlsToItsNewVersionWithoutAnUndoStep)
{
    const juce::Uuid id;
    auto file = WriteUserKnobSkin ("Knob/Edited", "Edited Knob", id);
    CMainInterface mi ("");
    auto* module = mi.GetModule();
    ASSERT_NE (module, nullptr);

    // The library is known to the module by name.
    EXPECT_EQ (module->GetRezID ("Edited Knob", "knob"), id);

    auto* knob = module->AddControl (kControlTypeKnob, { 10, 10 }, false, nullptr, false, false, false);
    ASSERT_NE (knob, nullptr);
    // The control refers to its skin by the id's text in its tree. This is the value the edit
    // below must rewrite.
    knob->controlTree.setProperty (CEditableControl::skin, id.toString(), nullptr);
    // Leaves the undo manager empty, so any action found after the edit would come from the edit
    // itself.
    mi.GetUndoManager (false)->clearUndoHistory();

    // The control moves to a version with a new id, while the library goes on listing the skin
    // under the old one, as the lookups by id below show.
    mi.HandleSkinEdit (id, file.getFullPathName());
    const juce::Uuid now (knob->controlTree[CEditableControl::skin].toString());
    EXPECT_NE (now, id);
    EXPECT_FALSE (now.isNull());
    EXPECT_EQ (mi.GetUndoManager (false)->getNumActionsInCurrentTransaction(), 0);
    EXPECT_NE (mi.GetUserSkinThumbnail (FindUserSkin (mi, id)), nullptr);

    // A skin saved into the folder meanwhile is in the library after a replacement.
    const juce::Uuid added;
    WriteUserKnobSkin ("Knob/Added", "Added Knob", added);
    // Picks up the skin written while the designer was running and keeps the edited one.
    mi.OnSkinReplacementComplete();
    EXPECT_GE (FindUserSkin (mi, added), 0);
    EXPECT_GE (FindUserSkin (mi, id), 0);
}

TEST_F (SkinLibraryTest, EveryKindWithShippedArtworkStartsInABuiltInSkinOfItsType)
{
    CMainInterface mi ("");
    auto* module = mi.GetModule();
    ASSERT_NE (module, nullptr);

    // The control in its starting skin draws something: the skin's parts are the ones it reads.
    auto drawsArtwork = [] (CEditableControl& control)
    {
        auto& c = *control.component;
        auto picture = c.createComponentSnapshot (c.getLocalBounds());

        // Stops at the first pixel that is at least half opaque (0x80 of 0xFF), so a faint shadow
        // or smoothed edge alone does not count as artwork.
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                if (picture.getPixelAt (x, y).getAlpha() >= 0x80)
                    return true;

        return false;
    };

    auto builtInSkin = [&mi] (const juce::String& id) -> SkinObj*
    {
        // Compares parsed ids instead of their text, so the way an id is written does not matter.
        // An id that no built-in skin has gives null.
        for (int i = 0; i < mi.NumBuiltInSkins(); ++i)
            if (mi.GetBuiltInSkin (i)->skinID == juce::Uuid (id))
                return mi.GetBuiltInSkin (i);

        return nullptr;
    };

    for (auto kind :
         { kControlTypeKnob, kControlTypeSlider, kControlTypeSwitch, kControlTypeLED, kControlTypeButton,
           kControlTypeInputAudioJack, kControlTypeMIDIInputJack, kControlTypeInputPolyJack, kControlTypeToggleButton,
           kControlTypeVUMeter, kControlTypeAnalogVUMeter, kControlTypeDigitalCounter })
    {
        // The controls pile up at one position, which does no harm because each snapshot is taken
        // of a single component.
        auto* control = module->AddControl (kind, { 10, 10 }, false, nullptr, false, false, false);
        ASSERT_NE (control, nullptr) << kind;
        auto* found = builtInSkin (control->GetDefaultSkinID());
        ASSERT_NE (found, nullptr) << "kind " << kind << " starts in " << control->GetDefaultSkinID();
        EXPECT_TRUE (control->WantSkinsOfType (found->skinType)) << "kind " << kind << ": " << found->skinType;
        EXPECT_TRUE (drawsArtwork (*control)) << "kind " << kind;

        // A switch draws one picture per position, from sections "state0", "state1" and on.
        if (kind == kControlTypeSwitch)
        {
            ASSERT_GE (found->sections.getNumChildren(), 2);

            // The order matters too: the child at index 2, if there is one, must be "state2".
            for (int i = 0; i < found->sections.getNumChildren(); ++i)
                EXPECT_EQ (found->sections.getChild (i).getType().toString(), "state" + juce::String (i));
        }

        // A slider turned horizontal takes the shipped horizontal skin.
        if (kind == kControlTypeSlider)
        {
            // Turning the slider writes another skin id into its control tree, which is read back
            // at once without pumping messages.
            control->propertyPanelTree.setProperty (CEditableSlider::idIsVertical, false, nullptr);
            auto* horizontal = builtInSkin (control->controlTree[CEditableControl::skin].toString());
            ASSERT_NE (horizontal, nullptr);
            EXPECT_TRUE (control->WantSkinsOfType (horizontal->skinType)) << horizontal->skinType;
            EXPECT_TRUE (drawsArtwork (*control));
        }
    }
}

TEST_F (SkinLibraryTest, HeldThumbnailsWaitButOneAskedForIsTakenAtOnce)
{
    CMainInterface mi ("");
    // Held before any messages are pumped, so the queue is still full when it is counted.
    mi.HoldSkinThumbnails (true);
    auto queued = [&mi]
    {
        // The queue is shared, so its size is read under the lock that guards it.
        const juce::ScopedLock lock (mi.skinThumbnailsLock);
        return mi.thumbnailQueue.size();
    };

    // Every skin, built-in or user, has one entry; more than one is needed so that some remain
    // after a single request.
    const auto all = queued();
    ASSERT_EQ (all, mi.NumBuiltInSkins() + mi.NumUserSkins());
    ASSERT_GT (all, 1);

    // The condition never holds, so this simply lets messages run for a while, giving the queue
    // the chance to shrink if the hold did not work.
    PumpUntil ([] { return false; }, 300);
    EXPECT_EQ (queued(), all);

    // A request for one picture is served in spite of the hold and removes just that entry,
    // leaving the others waiting.
    EXPECT_NE (mi.GetBuiltInSkinThumbnail (0), nullptr);
    EXPECT_EQ (queued(), all - 1);

    // The hold has to be lifted first, so that the rest of the queue can be drawn.
    mi.HoldSkinThumbnails (false);
    ASSERT_TRUE (DrawQueuedSkinThumbnails (mi));

    // A dial ring has no picture of its own: it is pictured on the knobs that wear it.
    for (int i = 0; i < mi.NumBuiltInSkins(); ++i)
        EXPECT_EQ (mi.GetBuiltInSkinThumbnail (i) == nullptr, mi.GetBuiltInSkin (i)->skinType == "dial-ring")
            << mi.GetBuiltInSkin (i)->skinName;
}
