/*
 * Runs the designer against skin folders and overlay images that the tests put in the user folders
 * first, and checks the pictures it makes from them. Each test writes its files, then constructs a
 * CMainInterface and looks skins up by the ids written into those files. Pictures have plain
 * colours and small fixed sizes, so a pixel or a width tells whether one was drawn, and from what.
 * Interfaces made one after another in a test share the folders on disk, which is how stored
 * pictures are told from freshly drawn ones.
 */
#include "MainInterfaceTestTools.h"
#include "assets/ButtonOverlay.h"
#include "components/SkinObj.h"
#include "designer_controls/EditableButton.h"
#include "designer_ui/ChoicePropertyComponent.h"
#include "designer_ui/mdUtilities.h"
#include "document/EditableModule.h"
#include "support/MessagePump.h"

using C = CEditableControl;

namespace
{
/** The designer with user skins and overlays written before it starts. */
class OverlayThumbnailTest : public MainInterfaceTest
{
protected:
    // The old file has to go first because a juce::FileOutputStream appends to an existing file.
    // Without the delete, a rewritten picture would still begin with its old PNG data, and a
    // reader would see the old image.
    static void WritePng (const juce::File& file, int width, int height, juce::Colour colour)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics (image).fillAll (colour);
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    /** A user skin of the type in a folder of its own; a button's pushed look is another colour. */
    static void WriteSkin (const juce::String& folderName, const juce::String& name, const juce::String& type,
                           juce::Uuid id = {})
    {
        // The folder name may be nested, as in "Button/Mine". The first WritePng call creates the
        // whole path, which the skin file written at the end relies on.
        auto folder = CMainInterface::GetUserSkinsFolder().getChildFile (folderName);
        WritePng (folder.getChildFile ("off.png"), 20, 10, juce::Colours::blue);
        WritePng (folder.getChildFile ("on.png"), 20, 10, juce::Colours::green);

        // Builds one state element with a fresh id. The image is named without a path, since it
        // lies beside the skin file: item ("normal", "off.png") gives a normal element whose Data
        // is "off.png".
        auto item = [] (const char* state, const char* file)
        {
            return "<" + juce::String (state) + " ID=\"" + juce::Uuid().toString() + "\" Type=\"image\" Data=\"" +
                   file + "\" Mode=\"Stretched\"/>";
        };

        // Built once, on the first call, so two skins of one type share the ids of their state
        // elements and differ in the skin's own id. A type missing here makes sections.at throw.
        static const std::map<juce::String, juce::String> sections = {
            { "button", "<button>" + item ("normal", "off.png") + item ("pushed", "on.png") + "</button>" },
            { "knob", "<knobBack>" + item ("normal", "off.png") + "</knobBack>" },
            { "led", "<led>" + item ("normal", "off.png") + "</led>" },
            { "switch",
              "<state0>" + item ("normal", "off.png") + "</state0><state1>" + item ("normal", "on.png") + "</state1>" },
        };

        // The texts go into the XML unescaped, so names must not hold quotes, angle brackets or
        // ampersands. Leaving out the id gives the skin a random one, because a default juce::Uuid
        // is random, not null.
        folder.getChildFile ("skin.skin")
            .replaceWithText ("<skin ID=\"" + id.toString() + "\" Name=\"" + name + "\" type=\"" + type +
                              "\" defaultSize=\"20,10\"><Sections>" + sections.at (type) + "</Sections></skin>");
    }

    // Counts pixels close to pure red. The blue and green the skins are filled with have no red at
    // all, so a count above zero has to come from an overlay.
    static int RedPixels (const juce::Image& image)
    {
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (auto c = image.getPixelAt (x, y); c.getRed() > 200 && c.getGreen() < 60 && c.getBlue() < 60)
                    ++count;

        return count;
    }

    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // contents.
    static juce::StringArray Names (const juce::OwnedArray<TButtonOverlay>& list)
    {
        juce::StringArray names;

        for (auto* overlay : list)
            names.add (overlay->name);

        return names;
    }

    // Random for each test but fixed within it, so a second interface in the same test can find
    // the skin again.
    const juce::Uuid buttonSkinId;
    const juce::File overlays{ CMainInterface::GetUserOverlaysFolder() };
};
} // namespace

// Three interfaces run in turn on the same folders: the first draws and stores the pictures, the
// second must load a stored one, and the third must draw it again because its source has become
// newer.
TEST_F (OverlayThumbnailTest, OverlayPicturesAreDrawnOncePerSkinAndOnlyUserOverlaysKeepFiles)
{
    WriteSkin ("Button/Mine", "My Button", "button", buttonSkinId);
    WritePng (overlays.getChildFile ("b-user.png"), 6, 6, juce::Colours::red);
    WritePng (overlays.getChildFile ("A-user.png"), 6, 6, juce::Colours::red);

    juce::Uuid userId;
    juce::File userPicture;
    {
        CMainInterface mi ("");
        auto* skin = mi.GetSkinByID (buttonSkinId, "button");
        ASSERT_NE (skin, nullptr);

        // The expected list mixes the two user overlays with two built-in labels in one name
        // order. That puts a red user overlay first and a label last, which the checks on getFirst
        // and getLast below depend on.
        auto* list = mi.GetButtonOverlayThumbnails (*skin, false);
        ASSERT_NE (list, nullptr);
        EXPECT_EQ (Names (*list), juce::StringArray ({ "A-user.png", "arrow-up.svg", "b-user.png", "power.svg" }));

        for (auto* overlay : *list)
        {
            ASSERT_NE (overlay->image, nullptr) << overlay->name;

            // Off and on side by side, 16 pixels apart.
            EXPECT_EQ (overlay->image->getWidth(), 2 * 20 + 16) << overlay->name;
            EXPECT_EQ (overlay->image->getHeight(), 10) << overlay->name;
        }

        // The red overlay is drawn on the button in both states.
        EXPECT_GT (RedPixels (*list->getFirst()->image), 0);
        // The last entry is power.svg, so this also shows that the button's own colours are not
        // counted as red.
        EXPECT_EQ (RedPixels (*list->getLast()->image), 0);

        // Kept per skin, whichever kind asks.
        EXPECT_EQ (mi.GetButtonOverlayThumbnails (*skin, true), list);
        EXPECT_TRUE (
            Messages (DesignerLog()).joinIntoString ("\n").contains ("creating button overlay thumbnails took "));

        // Kept beyond this interface: the next run must give the same overlay file the same id, or
        // its stored picture could not be matched to it.
        userId = list->getFirst()->id;
        EXPECT_EQ (mi.GetButtonOverlayInfo (userId)->name, "A-user.png");
        EXPECT_EQ (mi.GetButtonOverlayInfo (juce::Uuid::null()), nullptr);

        userPicture = CMainInterface::GetFileNameForButtonOverlayThumbnail (*skin, userId, false);
        EXPECT_TRUE (userPicture.existsAsFile());
        EXPECT_TRUE (
            userPicture.isAChildOf (CMainInterface::GetSkinThumbnailsFolder().getChildFile ("button overlays")));
        // The list has four entries, but just the two user overlays may leave a picture on disk.
        EXPECT_EQ (userPicture.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 2)
            << "labels leave no files";
    }

    // Marked in its file: the next run takes the file while it is current.
    WritePng (userPicture, 3, 3, juce::Colours::white);
    {
        CMainInterface mi ("");
        auto* skin = mi.GetSkinByID (buttonSkinId, "button");
        auto* list = mi.GetButtonOverlayThumbnails (*skin, false);
        ASSERT_EQ (list->getFirst()->id, userId);
        // The stored file was replaced by one 3 pixels wide. A width of 56 here would mean the
        // overlay had been drawn again and the file ignored.
        EXPECT_EQ (list->getFirst()->image->getWidth(), 3);

        // An overlay whose own image file is gone keeps its stored picture.
        TButtonOverlay gone;
        // No test file of this name is ever written, so there is no source to draw from or to
        // compare times with. The id of A-user.png leads to the stored picture instead.
        gone.fileName = overlays.getChildFile ("deleted.png").getFullPathName();
        gone.id = userId;
        gone.isUserOverlay = true;
        CEditableButton drawer (&mi);
        // The button has to take on the skin before it is passed on for drawing.
        mi.InitializeTempButtonForThumbnailGeneration (*skin, &drawer);
        EXPECT_EQ (mi.CreateButtonOverlayThumbnail (*skin, &gone, false, &drawer).image->getWidth(), 3);
    }

    // An overlay image newer than its picture is drawn again.
    overlays.getChildFile ("A-user.png")
        .setLastModificationTime (userPicture.getLastModificationTime() + juce::RelativeTime::seconds (10));
    CMainInterface mi ("");
    auto* list = mi.GetButtonOverlayThumbnails (*mi.GetSkinByID (buttonSkinId, "button"), false);
    // 56 is 20 + 16 + 20, the drawn size, so the 3 pixel file was given up. The ten seconds added
    // above are far more than the rounding of file times on disk.
    EXPECT_EQ (list->getFirst()->image->getWidth(), 56);
}

TEST_F (OverlayThumbnailTest, AButtonSkinsThumbnailShowsItOffAndOnAndTheQueueDrawsSwitchesLast)
{
    // Loaded in folder order: K1, S1, B1, S2, L1.
    WriteSkin ("1", "K1", "knob");
    // The two switches are spread among the other kinds, so loading order alone cannot put them
    // last.
    WriteSkin ("2", "S1", "switch");
    WriteSkin ("3", "B1", "button", buttonSkinId);
    WriteSkin ("4", "S2", "switch");
    WriteSkin ("5", "L1", "led");

    CMainInterface mi ("");
    juce::StringArray queued;
    {
        // The queue is shared state guarded by this lock. The names are copied out while it is
        // held, and the checks run after its release.
        const juce::ScopedLock lock (mi.skinThumbnailsLock);

        for (auto* skin : mi.thumbnailQueue)
            if (skin->skinName.length() == 2 && skin->skinName.containsAnyOf ("0123456789"))
                queued.add (skin->skinName);
    }

    // K1, B1 and L1 keep their loading order. The switches follow in reverse, S2 before S1,
    // although S1 was loaded first.
    EXPECT_EQ (queued, juce::StringArray ({ "K1", "B1", "L1", "S2", "S1" }));
    ASSERT_NE (mi.skinThumbnailsTimer, nullptr);

    // Nothing is drawn before the queue runs; then every queued skin gets its picture.
    int button = -1;

    // Finds the skin by id, because its index among the user skins depends on what else was
    // loaded.
    for (int i = 0; i < mi.NumUserSkins(); ++i)
        if (mi.GetUserSkin (i)->skinID == buttonSkinId)
            button = i;

    // Still queued; asking through the library's accessor would take it at once.
    ASSERT_GE (button, 0);
    {
        const juce::ScopedLock lock (mi.skinThumbnailsLock);
        EXPECT_TRUE (mi.thumbnailQueue.contains (mi.GetUserSkin (button)));
    }
    ASSERT_TRUE (DrawQueuedSkinThumbnails (mi));

    auto* picture = mi.GetUserSkinThumbnail (button);
    ASSERT_NE (picture, nullptr);
    // Stops the test on a wrong width, since the pixel checks below rely on it: x = 5 lies in the
    // left picture (0 to 19) and x = 41 in the right one (36 to 55).
    ASSERT_EQ (picture->getWidth(), 2 * 20 + 16);
    EXPECT_EQ (picture->getHeight(), 10);
    EXPECT_EQ (picture->getPixelAt (5, 5).getBlue(), 255) << "off on the left";
    // Compared with the colour's own channel because juce::Colours::green is the darker green with
    // 128, not 255.
    EXPECT_EQ (picture->getPixelAt (20 + 16 + 5, 5).getGreen(), juce::Colours::green.getGreen()) << "on on the right";
    EXPECT_TRUE (CMainInterface::GetFileNameForSkinThumbnail (*mi.GetUserSkin (button)).existsAsFile());
}

TEST_F (OverlayThumbnailTest, TheOldUserSkinsFolderGivesUpTheKindsItHolds)
{
    const auto old = CMainInterface::GetOldBrokenMacUserSkinsFolder();
    EXPECT_EQ (old.getParentDirectory(), CMainInterface::GetDefaultProjectsFolder());
    // The backslash is part of one folder name here, not a separator, which is why the parent
    // checked above is the projects folder itself.
    EXPECT_EQ (old.getFileName(), "resources\\skins");

    const juce::Uuid moved;
    {
        // Written where the user skins go, then moved aside into the old folder.
        WriteSkin ("Knob/Mine", "Moved Knob", "knob", moved);
        old.createDirectory();
        // The whole kind folder moves, so the user skins folder has no Knob folder when the
        // interface starts. The old folder must exist before anything can be moved into it.
        ASSERT_TRUE (CMainInterface::GetUserSkinsFolder().getChildFile ("Knob").moveFileTo (old.getChildFile ("Knob")));
        old.getChildFile ("Other").createDirectory();
        old.getChildFile ("Other/keep.txt").replaceWithText ("kept");
    }

    CMainInterface mi ("");
    // The skin is known in the same run that moves it, so the move has to come before the user
    // skins are loaded.
    EXPECT_NE (mi.GetSkinByID (moved, "knob"), nullptr);
    EXPECT_TRUE (CMainInterface::GetUserSkinsFolder().getChildFile ("Knob/Mine/skin.skin").existsAsFile());
    EXPECT_FALSE (old.getChildFile ("Knob").exists());
    // Folders that are not a skin kind stay behind with their contents.
    EXPECT_TRUE (old.getChildFile ("Other/keep.txt").existsAsFile());
}

TEST_F (OverlayThumbnailTest, OverlayChoosersOfferPicturesOrNamesAndBrowseOnlyInShortLists)
{
    WriteSkin ("Button/Mine", "My Button", "button", buttonSkinId);

    // With the two labels, 14 overlays.
    for (int i = 0; i < 12; ++i)
        WritePng (overlays.getChildFile ("o" + juce::String (i).paddedLeft ('0', 2) + ".png"), 4, 4,
                  juce::Colours::red);

    CMainInterface mi ("");
    auto* module = mi.GetModule();
    auto* button = dynamic_cast<CEditableButton*> (
        module->AddControl (kControlTypeButton, { 10, 10 }, true, nullptr, true, true, true));
    ASSERT_NE (button, nullptr);
    // Bound to the property itself, so a choice made in a row can be read back through this value.
    auto value = button->propertyPanelTree.getPropertyAsValue (C::overlayUUID, nullptr);

    // Makes one row and takes ownership of it. The result is null if the row is of another type.
    auto rowFor = [&] (SkinObj* skin)
    {
        juce::Array<CPropertyComponentBase*> rows;
        module->AddButtonOverlaysToPropertyPanel (rows, value, "label", "tip", skin, C::overlayUUID, {}, button);
        EXPECT_EQ (rows.size(), 1);
        return std::unique_ptr<CChoicePropertyComponent> (dynamic_cast<CChoicePropertyComponent*> (rows.getFirst()));
    };

    auto* skin = mi.GetSkinByID (buttonSkinId, "button");
    const auto noOverlay = juce::translate ("props.dropdown.noOverlay");
    const auto browse = juce::translate ("props.dropdown.browse");

    {
        auto row = rowFor (skin);
        auto* combo = row->GetFancyComboBox();
        ASSERT_NE (combo, nullptr);
        // 14 overlays plus the "no overlay" and browse entries.
        EXPECT_EQ (combo->getNumItems(), 16);
        EXPECT_EQ (combo->getItemText (0), noOverlay);
        EXPECT_EQ (combo->getItemText (1), browse);
        EXPECT_EQ (combo->getItemText (2), "arrow-up.svg");
        ASSERT_EQ (combo->extraButtons.size(), 1);
        EXPECT_EQ (combo->extraButtons[0].identifier, C::overlayUUID);
    }

    // One more overlay, and a skin whose list is made now: 15 overlays, browse on the search bar only.
    auto extra = std::make_unique<TButtonOverlay>();
    extra->fileName = overlays.getChildFile ("o00.png").getFullPathName();
    extra->name = "zz.png";
    extra->id = juce::Uuid();
    // The interface owns the overlay from here on. The list made for My Button above was built
    // while there were still 14.
    mi.AddButtonOverlay (std::move (extra));
    {
        auto row = rowFor (mi.GetSkinByID (juce::Uuid (CEditableButton::defaultSkinID), "button"));
        auto* combo = row->GetFancyComboBox();
        // 16 again, but now from 15 overlays and "no overlay". Item 1 is therefore an overlay,
        // where the shorter list had browse.
        EXPECT_EQ (combo->getNumItems(), 16);
        EXPECT_EQ (combo->getItemText (0), noOverlay);
        EXPECT_EQ (combo->getItemText (1), "arrow-up.svg");
        EXPECT_EQ (combo->extraButtons.size(), 1);
    }

    // No skin: the plain row, the module's names ignoring case; choosing one stores its id.
    const juce::Uuid bId, aId;
    // Registered with b.png first, so the expected order cannot come from the order of
    // registration.
    module->RegisterResourceNameIDPair (bId.toString(), "b.png", "overlay", nullptr);
    module->RegisterResourceNameIDPair (aId.toString(), "A.png", "overlay", nullptr);
    {
        auto row = rowFor (nullptr);
        auto* combo = row->GetComboBox();
        ASSERT_EQ (row->GetFancyComboBox(), nullptr);
        juce::StringArray texts;

        for (int i = 0; i < combo->getNumItems(); ++i)
            texts.add (combo->getItemText (i));

        // The library's overlays are registered with the module too.
        EXPECT_EQ (texts[0], noOverlay);
        EXPECT_EQ (texts[1], browse);
        auto names = texts;
        // The two fixed entries stand outside the name order and would upset the comparison with
        // the sorted copy.
        names.removeRange (0, 2);
        auto sorted = names;
        sorted.sort (true);
        EXPECT_EQ (names, sorted);
        EXPECT_EQ (names.indexOf ("A.png") + 1, names.indexOf ("arrow-up.svg"));
        EXPECT_EQ (names.indexOf ("arrow-up.svg") + 1, names.indexOf ("b.png"));
        EXPECT_EQ (row->getIndex(), 0);
        combo->setSelectedItemIndex (texts.indexOf ("b.png"));
        EXPECT_EQ (value.toString(), bId.toString());

        // The plain row's browse item asks for a file instead of storing its id.
        responder.PushFiles ({});
        // Index 1 is the browse entry. The empty answer for the file request was queued before
        // this, so the request finds it waiting.
        combo->setSelectedItemIndex (1);
        ASSERT_TRUE (PumpUntil ([this] { return responder.GetNumRequests() > 0; }, 3000));
        EXPECT_EQ (responder.GetLastRequest().title, juce::translate ("image.load"));
        // No file was given, so the id of b.png chosen before must still be there.
        EXPECT_EQ (button->controlTree[C::overlayUUID].toString(), bId.toString());
    }
}
