/*
 * Writes a knob skin and its two pictures to a test folder, loads them through SkinObj by file, by
 * stored id and by tree, and checks what is read and registered. A load takes uses in the shared
 * manager behind Resources(), and unloading or destroying the skin must give them back. The files
 * and the folder entry come before a load, since the skin names its pictures without a path. The
 * last two tests write no files and check parsing rules and the empty skin.
 */
#include "ComponentTestTools.h"
#include "components/SkinObj.h"

#include <gtest/gtest.h>

namespace
{
// A knob skin as the skin editor writes it: bare file names in "Data", "\r\n" line ends.
juce::String KnobSkinXml (const juce::Uuid& skinID, const juce::Uuid& pngID, const juce::Uuid& svgID,
                          const juce::String& pngFile = "knob.png")
{
    // The sample mixes forms the loader must accept: pngID is plain hex digits and svgID is
    // dashed, item types appear as "image" and "Image", and shade has no id. The root has both
    // type and Type; the tests expect skinType to come from the lower-case one, "knob".
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
           "<skin ID=\"" +
           skinID.toString() +
           "\" Name=\"Brushed\" type=\"knob\" defaultSize=\"40,20\" Type=\"ignored\">\r\n"
           "  <Sections>\r\n"
           "    <knobTop>\r\n"
           "      <normal ID=\"" +
           pngID.toString() + "\" Type=\"image\" Data=\"" + pngFile +
           "\" Mode=\"Stretched\"/>\r\n"
           "      <hover ID=\"" +
           svgID.toDashedString() +
           "\" Type=\"Image\" Data=\"knob-hover.svg\"/>\r\n"
           "      <shade ID=\"\" Type=\"color\" Data=\"\"/>\r\n"
           "    </knobTop>\r\n"
           "  </Sections>\r\n"
           "</skin>\r\n";
}

class SkinObjTest : public ResourceTest
{
protected:
    void SetUp() override
    {
        Write ("skins/knob.png", PngOf (juce::Colours::green, 8, 8));
        Write ("skins/knob-hover.svg", SvgOf ("#00ff00", 8, 8));
        skinFile = Write ("skins/Brushed.skin", KnobSkinXml (skinID, pngID, svgID));
        Resources().AddResourceFolder (skinFile.getParentDirectory().getFullPathName(), false);
    }

    juce::Uuid skinID, pngID, svgID;
    juce::File skinFile;
};
} // namespace

TEST_F (SkinObjTest, ASkinFileLoadsRegistersItsItemsAndGivesEveryUseBack)
{
    {
        // The inner scope ends the skin's life before the manager is counted below. UnloadSkin is
        // not called, so the destructor has to give back the uses.
        SkinObj skin;
        ASSERT_TRUE (skin.LoadSkin ("Brushed.skin", juce::Uuid::null()));
        EXPECT_EQ (skin.skinID, skinID);
        EXPECT_EQ (skin.skinName, "Brushed");
        EXPECT_EQ (skin.skinType, "knob");
        EXPECT_EQ (skin.defaultWidth, 40);
        EXPECT_EQ (skin.defaultHeight, 20);
        auto seconds = skinFile.getLastModificationTime().toMilliseconds();
        // Both values are milliseconds. The stored time may exceed the one JUCE reports by up to
        // 999, so a range is tested rather than equality.
        EXPECT_GE (skin.fileTime, seconds);
        EXPECT_LT (skin.fileTime, seconds + 1000);

        EXPECT_EQ (Resources().FindResource (skinID, false)->type, KRezSkin);
        EXPECT_EQ (Resources().FindResource (pngID, false)->type, KRezImage);
        EXPECT_EQ (Resources().FindResource (svgID, false)->filePath,
                   skinFile.getSiblingFile ("knob-hover.svg").getFullPathName());
        EXPECT_EQ (UseCount (pngID), 1);

        EXPECT_EQ (skin.GetSectionIndex ("knobTop"), 0);
        EXPECT_EQ (skin.GetSectionIndex ("knobtop"), -1);
        EXPECT_EQ (skin.GetItemRezID ("knobTop", "hover"), svgID); // read from the dashed form
        EXPECT_EQ (skin.GetItemRezID (0, 0), pngID);
        EXPECT_TRUE (skin.GetItemRezID (0, 7).isNull());
        EXPECT_EQ (skin.GetItemType ("knobTop", "hover"), 1);
        EXPECT_EQ (skin.GetItemType ("knobTop", "shade"), 2);
        EXPECT_EQ (skin.GetItemType ("knobTop", "missing"), 0);
        EXPECT_EQ (skin.GetItemData ("knobTop", "normal").toString(), "knob.png");
        EXPECT_TRUE (skin.GetItemData ("nothing", "normal").isVoid());
        EXPECT_EQ (skin.GetItemProp ("knobTop", "normal", "Mode").toString(), "Stretched");
        EXPECT_TRUE (skin.GetItemProp ("knobTop", "normal", "Opacity").isVoid());

        juce::Array<KorvResource*> used;
        skin.GetResourcesUsed (used);
        // The second call gets an array that already holds the resources. The size stays 3 instead
        // of growing to 6, so no resource is listed twice.
        skin.GetResourcesUsed (used);
        EXPECT_EQ (used.size(), 3);
    }

    EXPECT_EQ (Resources().GetNumResources(), 0);
}

TEST_F (SkinObjTest, TheStoredFormRoundTripsAndCopiesCountTheirOwnUses)
{
    // Stays loaded through the test: its load registers the skin under skinID, where byId has to
    // find it, and it accounts for one use in the counts below.
    SkinObj fromFile;
    ASSERT_TRUE (fromFile.LoadSkin (skinFile.getFullPathName(), juce::Uuid::null()));

    // The stored skin is the binary value-tree form of the file's tree.
    auto* stored = Resources().FindResource (skinID, false);
    ASSERT_NE (stored, nullptr);
    auto storedTree = juce::ValueTree::readFromData (stored->data.getData(), stored->data.getSize());
    EXPECT_TRUE (storedTree.isEquivalentTo (fromFile.skinTree));

    {
        SkinObj byId;
        auto id = skinID;
        ASSERT_TRUE (byId.LoadSkin (id));
        EXPECT_EQ (byId.skinName, "Brushed");
        EXPECT_TRUE (byId.skinType.isEmpty()); // a tree load leaves the kind as it was
        EXPECT_EQ (byId.defaultWidth, 40);
        EXPECT_EQ (byId.GetItemRezID ("knobTop", "normal"), pngID);
        EXPECT_EQ (UseCount (skinID), 2);
        EXPECT_EQ (UseCount (pngID), 2);

        // The copy takes a use of its own, 2 to 3, so unloading byId brings the count back to 2
        // and the picture stays registered for the copy.
        SkinObj copy (byId);
        EXPECT_EQ (UseCount (pngID), 3);
        byId.UnloadSkin();
        EXPECT_EQ (UseCount (pngID), 2);

        // The copy keeps its id and item lookups although the shared root is empty now.
        EXPECT_EQ (copy.skinID, skinID);
        // Copied ValueTree objects refer to one shared node, so the children removed by byId's
        // unload are gone here too.
        EXPECT_EQ (copy.skinTree.getNumChildren(), 0);
        EXPECT_EQ (copy.GetItemRezID ("knobTop", "hover"), svgID);
    }

    EXPECT_EQ (UseCount (skinID), 1);
    EXPECT_EQ (UseCount (svgID), 1);
    fromFile.UnloadSkin();
    EXPECT_EQ (Resources().GetNumResources(), 0);
}

TEST_F (SkinObjTest, AGivenIdReplacesTheFilesIdForTheLoadOnly)
{
    juce::Uuid other;
    SkinObj skin;
    ASSERT_TRUE (skin.LoadSkin (skinFile.getFullPathName(), other));
    EXPECT_EQ (skin.skinID, other);
    // The skin object and the registration take the given id while the tree keeps the file's, so
    // the two may differ after such a load.
    EXPECT_EQ (skin.skinTree["ID"].toString(), skinID.toString());
    EXPECT_NE (Resources().FindResource (other, false), nullptr);
    EXPECT_EQ (Resources().FindResource (skinID, false), nullptr);
}

TEST_F (SkinObjTest, AnUnknownStoredIdIsAFailedLoad)
{
    SkinObj fresh;
    juce::Uuid unknown;
    EXPECT_FALSE (fresh.LoadSkin (unknown));
    EXPECT_TRUE (fresh.skinID.isNull());

    // A resource of another type is no stored skin either; a loaded skin is unloaded by the attempt.
    SkinObj loaded;
    ASSERT_TRUE (loaded.LoadSkin (skinFile.getFullPathName(), juce::Uuid::null()));
    // pngID is registered at this moment because loaded holds it. The failed attempt leaves no
    // resources behind, so the old skin is not kept as a fallback.
    EXPECT_FALSE (loaded.LoadSkin (pngID));
    EXPECT_TRUE (loaded.skinID.isNull());
    EXPECT_EQ (Resources().GetNumResources(), 0);
}

TEST_F (SkinObjTest, AMissingItemFileIsReportedAndTheSkinStillLoads)
{
    // svgID still names a file that exists and comes after the missing one, so the test also shows
    // that one failed item does not stop the next.
    auto broken = Write ("skins/Broken.skin", KnobSkinXml (juce::Uuid(), juce::Uuid(), svgID, "gone.png"));

    StandardErrorCapture errors;
    SkinObj skin;
    ASSERT_TRUE (skin.LoadSkin (broken.getFullPathName(), juce::Uuid::null()));
    EXPECT_EQ (errors.Take(), "Error: Resource NOT found (so not adding it): gone.png\n");
    EXPECT_EQ (Resources().FindResource (skin.GetItemRezID ("knobTop", "normal"), false), nullptr);
    EXPECT_NE (Resources().FindResource (svgID, false), nullptr);
}

TEST_F (SkinObjTest, UnreadableFilesFailAndRelativePathsUseTheFirstFolderOnly)
{
    SkinObj skin;
    Write ("skins/bad.skin", juce::String ("<skin><Sections>"));
    EXPECT_FALSE (skin.LoadSkin (skinFile.getSiblingFile ("bad.skin").getFullPathName(), juce::Uuid::null()));
    EXPECT_FALSE (skin.LoadSkin (skinFile.getSiblingFile ("none.skin").getFullPathName(), juce::Uuid::null()));
    EXPECT_EQ (skin.fileTime, 0);

    // Dropping the manager drops its folder list too. Once the home folder is added, it is the
    // base for relative names: "skins/Brushed.skin" exists below it, "Brushed.skin" does not.
    ResourceManager::DeleteInstance();
    EXPECT_FALSE (skin.LoadSkin ("Brushed.skin", juce::Uuid::null())); // tried as "/Brushed.skin"

    Resources().AddResourceFolder (home.GetFolder().getFullPathName(), false);
    EXPECT_FALSE (skin.LoadSkin ("Brushed.skin", juce::Uuid::null())); // only the first folder is tried
    EXPECT_TRUE (skin.LoadSkin ("skins/Brushed.skin", juce::Uuid::null()));
}

TEST (SkinObjRules, DefaultSizesAndItemTypes)
{
    struct SizeCase
    {
        std::map<juce::String, juce::String> properties;
        int width, height;
    };

    // The paired form is lenient with digits, as "25px,x" gives 25 and 0, but needs exactly two
    // parts, so "40" and "40,20,10" give 0 for both. The separate properties are strict: "40px"
    // zeroes the height of 20 as well. When both forms are present the pair wins, as 12,7 does
    // over 40 and 20.
    const SizeCase sizes[] = {
        { { { "defaultSize", "40,20" } }, 40, 20 },
        { { { "defaultSize", "40" } }, 0, 0 },
        { { { "defaultSize", "40,20,10" } }, 0, 0 },
        { { { "defaultWidth", "40px" }, { "defaultHeight", "20" } }, 0, 0 },
        { { { "defaultWidth", "40" }, { "defaultHeight", "20" } }, 40, 20 },
        { { { "DefaultSize", "30,30" } }, 30, 30 },
        { { { "defaultsize", "12,7" }, { "defaultWidth", "40" }, { "defaultHeight", "20" } }, 12, 7 },
        { { { "defaultSize", "25px,x" } }, 25, 0 },
    };

    for (auto& c : sizes)
    {
        juce::ValueTree tree ("skin");

        for (auto& [name, value] : c.properties)
            tree.setProperty (name, value, nullptr);

        SkinObj skin;
        skin.LoadDefaultSizeFromValueTree (tree);
        EXPECT_EQ (skin.defaultWidth, c.width) << tree.toXmlString();
        EXPECT_EQ (skin.defaultHeight, c.height) << tree.toXmlString();
    }

    // Names match in any case, and a number in text is taken as the type itself, as "3" is.
    // Unknown words and the out-of-range numbers here give 0.
    const std::pair<const char*, int> types[] = { { "image", 1 },  { "Image", 1 }, { "IMAGE", 1 }, { "1", 1 },
                                                  { "color", 2 },  { "data", 3 },  { "audio", 4 }, { "3", 3 },
                                                  { "", 0 },       { "5", 0 },     { "-2", 0 },    { "7", 0 },
                                                  { "picture", 0 } };

    for (auto& [name, type] : types)
        EXPECT_EQ (SkinObj::StringToItemType (name), type) << name;
}

TEST (SkinObjRules, TheEmptySkinAndTreeLoads)
{
    {
        SkinObj empty;
        EXPECT_EQ (empty.skinTree.getType().toString(), "skin");
        EXPECT_EQ (empty.skinTree["ID"].toString(), juce::String::repeatedString ("0", 32));
        EXPECT_TRUE (empty.sections.hasType ("Sections"));
        EXPECT_TRUE (empty.skinID.isNull());

        juce::ValueTree noId ("skin");
        EXPECT_FALSE (empty.LoadSkin (noId));

        juce::ValueTree tree ("skin");
        juce::Uuid id;
        tree.setProperty ("ID", id.toDashedString(), nullptr);
        EXPECT_TRUE (empty.LoadSkin (tree));
        EXPECT_EQ (empty.skinID, id);
    }

    // No fixture cleans up here, so the test deletes the manager itself, after the inner scope has
    // destroyed the skin that uses it.
    ResourceManager::DeleteInstance();
}
