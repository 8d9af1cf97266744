/*
 * Checks the store that keeps resource bytes under an id and counts their uses. Files are written
 * into a temporary home, registered as folders or named by full path, and then loaded, looked up
 * and given back. Adding an id that is already loaded, looking it up with the flag set and loading
 * its record each count one more use, and UnloadResource takes one off. Deleting the manager drops
 * the resources whatever their counts, and the tests also use that to start again with an empty
 * store.
 */
#include "ComponentTestTools.h"

#include <gtest/gtest.h>

using ResourceManagerTest = ResourceTest;

TEST_F (ResourceManagerTest, RelativeImageNamesResolveInTheFoldersInOrder)
{
    auto png = PngOf (juce::Colours::red, 3, 3);
    auto inB = Write ("b/knob.png", png);
    // Folder "a" is searched first but holds no knob.png, so the search has to go on to "b".
    Write ("a/other.png", png);
    Write ("b/KNOB.PNG", png);
    Resources().AddResourceFolder (home.GetFolder().getChildFile ("a").getFullPathName(), false);
    Resources().AddResourceFolder (home.GetFolder().getChildFile ("b").getFullPathName(), false);

    juce::Uuid id;
    auto* resource = Resources().AddResource ("knob.png", id);
    ASSERT_NE (resource, nullptr);
    EXPECT_EQ (resource->id, id);
    EXPECT_EQ (resource->type, KRezImage);
    EXPECT_EQ (resource->filePath, inB.getFullPathName());
    EXPECT_EQ (resource->data, png);

    // The extension test ignores case; a file that is no image by its name is refused silently.
    EXPECT_NE (Resources().AddResource ("KNOB.PNG", juce::Uuid()), nullptr);
    // The file exists and holds a readable picture, so its name is the sole reason for the
    // refusal. Unlike a missing file, it leaves no error line.
    Write ("b/knob.tiff", png);
    StandardErrorCapture errors;
    EXPECT_EQ (Resources().AddResource ("knob.tiff", juce::Uuid()), nullptr);
    EXPECT_EQ (errors.Take(), "");
}

TEST_F (ResourceManagerTest, UsesAreCountedAndTheLastOneRemovesTheResource)
{
    auto file = Write ("data.bin", juce::String ("bytes"));
    juce::Uuid id;

    auto* first = Resources().AddResource (id, KRezData, file.getFullPathName());
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (UseCount (id), 1);

    // Adding a loaded id counts a use and never replaces its bytes, type or path.
    auto other = Write ("other.bin", juce::String ("different"));
    // The call returns the first object although type and file both differ, so a caller cannot use
    // it to update a resource.
    EXPECT_EQ (Resources().AddResource (id, KRezAudio, other.getFullPathName()), first);
    juce::MemoryBlock block ("new", 3);
    Resources().AddResource (id, KRezImage, &block);
    EXPECT_EQ (UseCount (id), 3);
    EXPECT_EQ (first->type, KRezData);
    EXPECT_EQ (first->filePath, file.getFullPathName());
    EXPECT_EQ (first->data.toString(), "bytes");

    // With false the lookup leaves the count alone; with true the caller takes a use that it has
    // to give back.
    EXPECT_EQ (Resources().FindResource (id, false), first);
    EXPECT_EQ (UseCount (id), 3);
    EXPECT_EQ (Resources().FindResource (id, true), first);
    EXPECT_EQ (UseCount (id), 4);

    // Three calls bring the count from 4 to 1, and the resource must still be there before the
    // last one.
    for (int uses = 4; uses > 1; --uses)
        Resources().UnloadResource (id);

    EXPECT_EQ (UseCount (id), 1);
    Resources().UnloadResource (id);
    EXPECT_EQ (Resources().FindResource (id, false), nullptr);

    Resources().UnloadResource (id); // not loaded: nothing happens
    Resources().UnloadResource (juce::Uuid());
    EXPECT_EQ (Resources().GetNumResources(), 0);
}

TEST_F (ResourceManagerTest, MissingOrEmptyFilesAreRefusedWithTheErrorLine)
{
    Write ("empty.bin", juce::MemoryBlock());
    StandardErrorCapture errors;

    // With no folder registered a relative name is tried as it stands.
    EXPECT_EQ (Resources().AddResource (juce::Uuid(), KRezData, juce::String ("nowhere.bin")), nullptr);
    // This overload takes the name first and picks the image type itself, yet reports a missing
    // file with the same line.
    EXPECT_EQ (Resources().AddResource ("nowhere.png", juce::Uuid()), nullptr);
    Resources().AddResourceFolder (home.GetFolder().getFullPathName(), false);

    // The file is now found through the folder, but it has no bytes and is reported like a missing
    // one.
    EXPECT_EQ (Resources().AddResource (juce::Uuid(), KRezData, juce::String ("empty.bin")), nullptr);
    EXPECT_EQ (Resources().AddResource (juce::Uuid(), KRezAudio, juce::String ("/no/such/file.wav")), nullptr);
    EXPECT_EQ (Resources().AddResource (juce::Uuid(), KRezNone, juce::String ("0x000000")), nullptr);
    EXPECT_EQ (errors.Take(), "Error: Resource NOT found (so not adding it): nowhere.bin\n"
                              "Error: Resource NOT found (so not adding it): nowhere.png\n"
                              "Error: Resource NOT found (so not adding it): empty.bin\n"
                              "Error: Resource NOT found (so not adding it): /no/such/file.wav\n"
                              "Error: Resource NOT found (so not adding it): 0x000000\n");
    EXPECT_EQ (Resources().GetNumResources(), 0);
}

TEST_F (ResourceManagerTest, TheManagerTakesEveryResourceWithItEvenWithUsesLeft)
{
    juce::MemoryBlock bytes ("abc", 3);
    juce::Uuid unused, used;
    // The first id stays at one use. The second gets one from adding, one from the lookup and one
    // from adding again, which makes 3.
    Resources().AddResource (unused, KRezData, &bytes);
    Resources().AddResource (used, KRezData, &bytes);
    Resources().FindResource (used, true);
    Resources().AddResource (used, KRezData, &bytes);

    // A weak reference turns null when its object is deleted, so the test can see the deletion
    // without reading freed memory. The lookups pass false to keep the counts as they are.
    juce::WeakReference<KorvResource> unusedResource = Resources().FindResource (unused, false);
    juce::WeakReference<KorvResource> usedResource = Resources().FindResource (used, false);
    ASSERT_EQ (UseCount (used), 3);

    ResourceManager::DeleteInstance();
    EXPECT_EQ (unusedResource.get(), nullptr);
    EXPECT_EQ (usedResource.get(), nullptr);

    // Giving back a use after the manager went finds nothing to give back.
    Resources().UnloadResource (used);
    EXPECT_EQ (Resources().GetNumResources(), 0);
}

TEST_F (ResourceManagerTest, AFolderIsRegisteredWithEveryFolderBelowItOnce)
{
    auto res = home.GetFolder().getChildFile ("res");
    // This creates "knobs" on the way to "big", so the tree has three folders.
    res.getChildFile ("knobs/big").createDirectory();
    // A link back up must not be followed round and round.
    ASSERT_TRUE (res.createSymbolicLink (res.getChildFile ("knobs/big/up"), true));

    Resources().AddResourceFolder (res.getFullPathName(), false);
    Resources().AddResourceFolder (res.getFullPathName(), false);

    // The order matters because names are looked up folder by folder: a parent comes before the
    // folders below it. The second registration adds nothing, and the link "up" does not appear.
    juce::StringArray expected;
    expected.add (res.getFullPathName());
    expected.add (res.getChildFile ("knobs").getFullPathName());
    expected.add (res.getChildFile ("knobs/big").getFullPathName());
    EXPECT_EQ (Resources().GetResourceFolders(), expected);
}

TEST_F (ResourceManagerTest, RecordsRoundTripAndLoadedIdsOnlyCountAUse)
{
    juce::Uuid id;
    juce::MemoryBlock bytes ("\x01\x02\x03", 3);
    Resources().AddResource (id, KRezAudio, &bytes);

    juce::ValueTree records ("resources");
    juce::ValueTree record ("r0");
    // Save writes id, type and data in that order but no file path, which is why the path is empty
    // after reading back.
    Resources().FindResource (id, false)->Save (record);
    records.appendChild (record, nullptr);
    EXPECT_EQ (record.getPropertyName (0).toString(), "id");
    EXPECT_EQ (record["id"].toString(), id.toString());
    EXPECT_EQ (record.getPropertyName (1).toString(), "type");
    EXPECT_EQ (record.getPropertyName (2).toString(), "data");

    // Already loaded: one more use, the record's bytes ignored.
    juce::ValueTree changed = records.createCopy();
    // The change goes into a copy, so the records keep the real bytes for the second half of the
    // test.
    changed.getChild (0).setProperty ("data", juce::MemoryBlock ("x", 1), nullptr);
    Resources().LoadResources (changed);
    EXPECT_EQ (UseCount (id), 2);
    EXPECT_EQ (Resources().FindResource (id, false)->data, bytes);

    Resources().UnloadResource (id);
    // The resource has to be gone before the next load. Otherwise the record would just count
    // another use and its bytes would not be read.
    ResourceManager::DeleteInstance();

    // Read back, with the id written in the dashed form.
    juce::ValueTree dashed = records.createCopy();
    // The dashes are skipped when the id is parsed, so the dashed form names the same resource.
    dashed.getChild (0).setProperty ("id", id.toDashedString(), nullptr);
    Resources().LoadResources (dashed);
    auto* loaded = Resources().FindResource (id, false);
    ASSERT_NE (loaded, nullptr);
    EXPECT_EQ (loaded->type, KRezAudio);
    EXPECT_EQ (loaded->data, bytes);
    EXPECT_TRUE (loaded->filePath.isEmpty());

    // Records without hex digits share the null id: added once with no bytes, then counted.
    juce::ValueTree broken ("resources");
    // "zz" has no hex digit and the second record has no id at all, so both end up at the null id.
    // The first adds the entry and the second raises its count to 2.
    broken.appendChild (juce::ValueTree ("r0").setProperty ("id", "zz", nullptr).setProperty ("type", 1, nullptr),
                        nullptr);
    broken.appendChild (juce::ValueTree ("r1"), nullptr);
    Resources().LoadResources (broken);
    auto* nullRecord = Resources().FindResource (juce::Uuid::null(), false);
    ASSERT_NE (nullRecord, nullptr);
    EXPECT_EQ (nullRecord->type, KRezNone);
    EXPECT_EQ (nullRecord->data.getSize(), 0u);
    EXPECT_EQ (UseCount (juce::Uuid::null()), 2);
}

TEST_F (ResourceManagerTest, LookupsStaySortedByIdBytes)
{
    juce::Array<juce::Uuid> ids;
    juce::MemoryBlock bytes ("b", 1);

    for (int i = 0; i < 50; ++i)
    {
        ids.add (juce::Uuid());
        Resources().AddResource (ids.getLast(), KRezData, &bytes);
    }

    // The ids are random, so they are added in no particular order. Looking each one up shows that
    // the insertions kept the order the search relies on.
    for (auto& id : ids)
        ASSERT_NE (Resources().FindResource (id, false), nullptr);

    EXPECT_EQ (Resources().GetNumResources(), 50);
}
