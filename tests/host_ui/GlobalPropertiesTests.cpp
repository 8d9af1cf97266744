/*
 * Checks a reference-counted store of properties that keeps module and manufacturer tables in
 * memory and saves them as XML files. The static functions work on one shared instance, which has
 * to be added before anything can be set, found or written. Tests reach into that instance to see
 * the tables directly, and read the saved files back to check both the exact layout and the round
 * trip. As the instance outlives a single test, the fixture releases it afterwards.
 */
#include "host_ui/GlobalProperties.h"
#include "store/KorvaleWeb.h"
#include "support/TestHome.h"

namespace
{
class GlobalPropertiesTest : public KorvaleTest
{
protected:
    void TearDown() override
    {
        // One call drops one reference, so a test that ends with two still held takes two passes.
        // The loop stops when the instance itself is gone.
        while (GlobalProperties::mGlobInstance != nullptr)
            GlobalProperties::DestroyInstance();

        KorvaleWeb::DeleteInstance();
    }

    static juce::File ModuleFile()
    {
        return GlobalProperties::GetPropertiesFolder().getChildFile (GlobalProperties::moduleFileName);
    }
};
} // namespace

TEST_F (GlobalPropertiesTest, WithoutAStoreNothingIsFoundOrKept)
{
    GlobalProperties::SetModuleGlobalProperty ("Osc", "tune", "1");
    // A missing store gives an empty string, the same result as a missing key.
    EXPECT_EQ (GlobalProperties::GetModuleGlobalProperty ("Osc", "tune"), juce::String());
    GlobalProperties::WriteProperties();
    EXPECT_FALSE (ModuleFile().exists());
}

TEST_F (GlobalPropertiesTest, EachUserNeedsItsOwnRelease)
{
    GlobalProperties::AddInstance();
    GlobalProperties::AddInstance();
    EXPECT_EQ (GlobalProperties::mGlobInstance->referenceCount, 2);

    GlobalProperties::DestroyInstance();
    // The first release only lowers the count from 2 to 1; the store must survive for its other
    // user.
    ASSERT_NE (GlobalProperties::mGlobInstance, nullptr);
    GlobalProperties::DestroyInstance();
    EXPECT_EQ (GlobalProperties::mGlobInstance, nullptr);
    GlobalProperties::DestroyInstance(); // no store: nothing happens
}

TEST_F (GlobalPropertiesTest, KeysIgnoreCaseAndKeepTheirPlace)
{
    GlobalProperties::AddInstance();
    GlobalProperties::SetModuleGlobalProperty ("Osc", "Tune", "a");
    GlobalProperties::SetModuleGlobalProperty ("Osc", "range-max", "b");
    // Differs only in case from the first key, so it replaces "a" with "c" and adds no entry.
    GlobalProperties::SetModuleGlobalProperty ("osc", "TUNE", "c");

    EXPECT_EQ (GlobalProperties::GetModuleGlobalProperty ("OSC", "tune"), juce::String ("c"));
    EXPECT_EQ (GlobalProperties::GetModuleGlobalProperty ("Osc", "range-max"), juce::String ("b"));
    EXPECT_EQ (GlobalProperties::GetModuleGlobalProperty ("Osc", "missing"), juce::String());

    auto& table = GlobalProperties::mGlobInstance->moduleProperties;
    // The key is module, hyphen, property. The overwritten entry keeps its first spelling and its
    // place at the front.
    EXPECT_EQ (table.getAllKeys(), juce::StringArray ({ "Osc-Tune", "Osc-range-max" }));
}

TEST_F (GlobalPropertiesTest, FilesHaveTheirFormatAndReadBack)
{
    GlobalProperties::AddInstance();
    GlobalProperties::SetModuleGlobalProperty ("Osc", "tune", "just");
    GlobalProperties::SetModuleGlobalProperty ("Filter", "mode-2", juce::CharPointer_UTF8 ("l\xc3\xb6w"));
    // Set directly in the table, since the function used above fills only the module one.
    GlobalProperties::mGlobInstance->manufacturerProperties.set ("Acme-key", "value");
    GlobalProperties::WriteProperties();

    juce::MemoryBlock bytes;
    ASSERT_TRUE (ModuleFile().loadFileAsData (bytes));
    // Stops the test on an empty file, where the size minus 1 would wrap round to a huge index.
    ASSERT_GT (bytes.getSize(), 0u);
    // The file ends in exactly one zero byte: the last is zero, the one before it is not.
    EXPECT_EQ (bytes[bytes.getSize() - 1], 0);
    EXPECT_NE (bytes[bytes.getSize() - 2], 0);

    // The closing zero byte is left out of the text.
    auto text = juce::String::fromUTF8 ((const char*) bytes.getData(), (int) bytes.getSize() - 1);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("propertiesForModulesCount=\"2\""));
    EXPECT_TRUE (text.contains ("PropModulesKeys0=\"Osc-tune\""));
    // Only the attribute's name is checked; the non-ASCII value is compared after reading back,
    // whichever way the XML spells it.
    EXPECT_TRUE (text.contains ("PropModulesValues1="));
    // Order in the file is part of the format: the count comes first, then key and value of pair
    // 0, then pair 1.
    EXPECT_LT (text.indexOf ("propertiesForModulesCount"), text.indexOf ("PropModulesKeys0"));
    EXPECT_LT (text.indexOf ("PropModulesValues0"), text.indexOf ("PropModulesKeys1"));

    auto manufacturer = GlobalProperties::GetPropertiesFolder().getChildFile (GlobalProperties::manufacturerFileName);
    EXPECT_TRUE (manufacturer.loadFileAsString().contains ("PropManufacturerKeys0=\"Acme-key\""));

    // This drops the only reference and with it both tables, so the values found below must come
    // from the files.
    GlobalProperties::DestroyInstance();
    GlobalProperties::AddInstance();
    GlobalProperties::ReadProperties();
    EXPECT_EQ (GlobalProperties::GetModuleGlobalProperty ("Filter", "mode-2"),
               juce::String (juce::CharPointer_UTF8 ("l\xc3\xb6w")));
    EXPECT_EQ (GlobalProperties::mGlobInstance->manufacturerProperties["acme-KEY"], juce::String ("value"));
}

TEST_F (GlobalPropertiesTest, EmptyStoreWritesOnlyTheCountAndEmptyPairsAreSkippedOnReading)
{
    GlobalProperties::AddInstance();
    GlobalProperties::WriteProperties();
    auto xml = juce::parseXML (ModuleFile().loadFileAsString());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumAttributes(), 1);
    // The default of -1 tells a missing count from a stored 0.
    EXPECT_EQ (xml->getIntAttribute ("propertiesForModulesCount", -1), 0);

    ModuleFile().replaceWithText (
        "<tree propertiesForModulesCount=\"3\" PropModulesKeys0=\"A-x\" PropModulesValues0=\"\""
        " PropModulesKeys1=\"\" PropModulesValues1=\"v\" PropModulesKeys2=\"B-y\""
        " PropModulesValues2=\"w\"/>");
    GlobalProperties::ReadProperties();
    // Of three pairs, the first has no value and the second no key, so only "B-y" is kept,
    // although the count says 3.
    EXPECT_EQ (GlobalProperties::mGlobInstance->moduleProperties.size(), 1);
    EXPECT_EQ (GlobalProperties::GetModuleGlobalProperty ("B", "y"), juce::String ("w"));
}

TEST_F (GlobalPropertiesTest, RewriteReplacesTheOldFileWhole)
{
    GlobalProperties::AddInstance();
    GlobalProperties::SetModuleGlobalProperty ("Osc", "a", "1");
    GlobalProperties::SetModuleGlobalProperty ("Osc", "b", "2");
    GlobalProperties::WriteProperties();

    // The second text is shorter than the first, so a write over the old content without replacing
    // it would leave remains of "Osc-b".
    GlobalProperties::mGlobInstance->moduleProperties.remove ("Osc-b");
    GlobalProperties::WriteProperties();

    EXPECT_FALSE (ModuleFile().loadFileAsString().contains ("Osc-b"));
    // Just the module and manufacturer files: the rewrite leaves no temporary file in the folder,
    // and the manufacturer file is written even with an empty table.
    EXPECT_EQ (GlobalProperties::GetPropertiesFolder().findChildFiles (juce::File::findFiles, false).size(), 2);
}
