/*
 * Checks how KorvalePrefs turns its settings file into fields and back. Building the store reads
 * the file and destroying it saves, so a typical test seeds the XML with WriteSettings, lets a
 * store live in an inner block and looks at the outcome with ReadSettings. Both helpers work on
 * the XML directly, which lets the tests see the stored form of a value apart from its form in
 * memory. Further tests cover the move of old module properties to GlobalProperties, the data
 * folders and the choice of the machine-level area. The logger and the singletons outlive a single
 * test, so they have to be cleared again.
 */
#include "host_ui/GlobalProperties.h"
#include "prefs/KorvalePrefs.h"
#include "prefs/PlatformPaths.h"
#include "store/KorvaleWeb.h"
#include "support/TestHome.h"

namespace
{
juce::File SettingsFile()
{
    return PlatformPaths::GetSharedDataFolder().getChildFile ("Korvale/Settings/Korvale Modular.settings");
}

/** Writes a settings file holding exactly the given keys. */
void WriteSettings (const juce::StringPairArray& values)
{
    auto file = SettingsFile();
    // The XML is written to a file in this folder, which a fresh home does not have yet.
    file.getParentDirectory().createDirectory();

    juce::XmlElement root ("PROPERTIES");

    for (auto& key : values.getAllKeys())
    {
        // This is the layout juce::PropertiesFile reads: one VALUE element for each key, with the
        // text in its val attribute.
        auto* e = root.createNewChildElement ("VALUE");
        e->setAttribute ("name", key);
        e->setAttribute ("val", values[key]);
    }

    // A fatal assertion in a helper leaves the helper alone; the calling test goes on and is still
    // reported as failed.
    ASSERT_TRUE (root.writeTo (file));
}

/** The settings file's keys and values, in file order. */
juce::StringPairArray ReadSettings()
{
    // The false makes keys case-sensitive, so two that differ only in case stay apart. New keys
    // are added at the end, which keeps the file order that NewFileHoldsTheKeysInWritingOrder
    // compares.
    juce::StringPairArray result (false);

    // A file that is missing or does not parse gives an empty array. juce::PropertiesFile saves a
    // value that is itself XML as a child element without a val attribute, so such a key is listed
    // here with an empty value.
    if (auto xml = juce::parseXML (SettingsFile()))
        for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
            result.set (e->getStringAttribute ("name"), e->getStringAttribute ("val"));

    return result;
}

class KorvalePrefsTest : public KorvaleTest
{
protected:
    // Keeps the host log out of the tests that are not about it.
    struct SilentLogger : juce::Logger
    {
        void logMessage (const juce::String&) override {}
    } silent;

    // Must happen before a test builds its store, since the constructor starts a log file when no
    // logger is installed.
    void SetUp() override { juce::Logger::setCurrentLogger (&silent); }

    // The web instance goes while the silent logger is still installed. The pointer must then be
    // cleared, because the logger is a member and dies with the fixture.
    void TearDown() override
    {
        KorvaleWeb::DeleteInstance();
        juce::Logger::setCurrentLogger (nullptr);
    }
};
} // namespace

TEST_F (KorvalePrefsTest, MissingFileGivesExactlyTheDefaults)
{
    KorvalePrefs prefs;
    const auto& s = prefs.settings;

    EXPECT_TRUE (s.AddUndoForControls);
    EXPECT_TRUE (s.DoubleClickToEdit);
    EXPECT_FALSE (s.HideStoreOnLib);
    EXPECT_EQ (s.DefaultZoom, 100);
    EXPECT_TRUE (s.LibraryOnLeft);
    EXPECT_EQ (s.MinCabinetWidth, 600);
    // The cabinet theme, the test server flag and the plug-in window sizes have defaults here but
    // no key in the list that the next test expects of a new file.
    EXPECT_EQ (s.CabinetTheme, juce::String ("Mahogany Wood"));
    // The value in memory differs from the stored one: the same default stands in the file as 0.
    EXPECT_EQ (s.KnobStyle, 6);
    EXPECT_TRUE (s.LoggingOn);
    EXPECT_EQ (s.tooltipDelayMils, 700);
    EXPECT_FALSE (s.HiDefMode);
    EXPECT_FALSE (s.UseTestServer);
    EXPECT_FALSE (s.bAskToUpdateModules);
    EXPECT_TRUE (s.bShowTooltipsOnMouseDown);
    EXPECT_FALSE (s.bShowTooltipsWhenAdjustingAControl);
    EXPECT_FALSE (s.bMouseWheelingOverControlsAdjustsValue);
    EXPECT_FALSE (s.bUseMultipleThreadsForMixingV2);
    EXPECT_EQ (s.numThreadsForMixingV2, 4);
    EXPECT_TRUE (s.bProgramChangesChangePresets);
    EXPECT_TRUE (s.bDelayPlayUntilMeasure);
    EXPECT_FALSE (s.bAllowDraggingOfModulesFromAnySpot);
    EXPECT_EQ (s.WindowWidth, 1265);
    EXPECT_EQ (s.WindowHeight, 700);
    EXPECT_EQ (s.PluginWindowWidth, 1265);
    EXPECT_EQ (s.PluginWindowHeight, 700);
    EXPECT_EQ (s.TabPanelWidth, 600);
    EXPECT_TRUE (s.ShowingPerform && s.ShowingLibrary && s.ShowingCables);
    EXPECT_FLOAT_EQ (s.LastStandaloneTempo, 120.0f);
    EXPECT_TRUE (s.LastPrefPage.isEmpty());
    EXPECT_EQ (s.ActiveLibTab, 0);
    EXPECT_TRUE (s.LoadLastPresetStandalone);
    EXPECT_TRUE (s.LastPresetLoadedForStandalone.isEmpty());
    EXPECT_TRUE (s.lastPreset.collection.isEmpty() && s.lastPreset.snapshotNames.isEmpty());
    EXPECT_EQ (s.lastPreset.presetType, 0);

    // The index is the number at the end of the LibViewType, LibFilterType and LibSortType keys.
    for (int n = 0; n < 3; ++n)
    {
        EXPECT_EQ (s.LibViewType[n], 0);
        EXPECT_EQ (s.LibFilterType[n], 0);
        EXPECT_EQ (s.LibSortType[n], 0);
    }

    EXPECT_EQ (s.RecordingFolder,
               PlatformPaths::GetUserDocumentsFolder().getChildFile ("Korvale Modular").getFullPathName());
    // The default is more than a path: the folder must exist on disk once the store has been
    // built.
    EXPECT_TRUE (juce::File (s.RecordingFolder).isDirectory());
    EXPECT_FALSE (s.bAutoAlignNewCabinets);
    EXPECT_TRUE (s.bShowVariations && s.bAskToSavePresets && s.bLocalWantsNotifications);
    EXPECT_FALSE (s.bPinPresetDrop || s.bAwaitingMessageFromServer || s.TransButCurModule || s.CablesMoveAway);
    EXPECT_TRUE (s.TransButCurJack);
    EXPECT_DOUBLE_EQ (s.Antensity, 0.5);
    EXPECT_TRUE (s.ThreeDCables && s.CableShadows && s.AnimateCables && s.RandomCableColor);
    EXPECT_DOUBLE_EQ (s.CableThickness, 1.0);
    EXPECT_FLOAT_EQ (s.TransparencyLevel, 0.3f);
    EXPECT_EQ (s.CableColor.getARGB(), 0xFFFFB300u);
    EXPECT_TRUE (s.HideCablesDuringModuleDrag && s.bDoJackPlatterAnimations);

    // Stops the test here on a wrong size, before the loop uses the indexes. The type name of each
    // tree is also the key under which it is saved.
    ASSERT_EQ (s.libraryTablePrefs.size(), 3);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ (s.libraryTablePrefs[n].getType().toString(), "libpref" + juce::String (n));

    EXPECT_FALSE (prefs.bMachineLevelMaintainer);
}

// Pins the order as well as the set of keys, so a setting that is added, dropped or moved in the
// save needs the same change in this list.
TEST_F (KorvalePrefsTest, NewFileHoldsTheKeysInWritingOrder)
{
    {
        // Nothing is changed here; the save at the end of the block has to write the complete set
        // of defaults by itself.
        KorvalePrefs prefs;
    }

    auto keys = ReadSettings().getAllKeys();
    juce::StringArray expected{ "WindowWidth",
                                "WindowHeight",
                                "Showing Perform",
                                "Showing Library",
                                "Showing Cables",
                                "TabPanel Width",
                                "LastStandaloneTempo",
                                "AddUndoForControls",
                                "DoubleClickToEdit",
                                "DefaultZoom",
                                "LibraryOnLeft",
                                "HiDefMode",
                                "MinCabinetWidth",
                                "HideStoreOnLib",
                                "LoggingOn",
                                "tooltipDelayMils",
                                "bAskToUpdateModules",
                                "bMouseWheelingOverControlsAdjustsValue",
                                "LastPrefPage",
                                "bUseMultipleThreadsForMixingV2",
                                "numThreadsForMixingV2",
                                "bProgramChangesChangePresets",
                                "bDelayPlayUntilMeasure",
                                "bAutoAlignNewCabinets",
                                "bShowTooltipsWhenAdjustingAControl",
                                "bAllowDraggingOfModulesFromAnySpot",
                                "bShowTooltipsOnMouseDown",
                                "bPinPresetDrop",
                                "bAskToSavePresets",
                                "bLocalWantsNotifications",
                                "bAwaitingMessageFromServer",
                                "KnobStyle" };

    // The three kinds are grouped by index: view, filter and sort for 0, then the same for 1 and
    // 2.
    for (int n = 0; n < 3; ++n)
        expected.addArray (
            { "LibViewType" + juce::String (n), "LibFilterType" + juce::String (n), "LibSortType" + juce::String (n) });

    expected.addArray ({ "ActiveLibTab", "LoadLastPresetStandalone", "LastPresetLoadedForStandalone" });

    for (auto* field : { "collection", "category", "name", "displayName", "location", "keywords", "presetID",
                         "bIsEditedFactoryPreset", "bIsDeletedFactoryPreset", "presetType", "snapshotNames",
                         "mainPresetDisplayName", "mainPresetID" })
        expected.add ("last-preset-" + juce::String (field));

    expected.addArray ({ "TransparencyLevel", "Antensity", "3DCables", "CableShadows", "TransButCurModule",
                         "TransButCurJack", "CablesMoveAway", "CableColor", "AnimateCables", "RandomCableColor",
                         "CableThickness", "HideCablesDuringModuleDrag", "bDoJackPlatterAnimations", "RecordingFolder",
                         "bShowVariations", "propertiesForModulesCount", "libpref0", "libpref1", "libpref2" });

    // Joining the lists makes one comparison cover order, count and spelling, and a failure prints
    // both in full.
    EXPECT_EQ (keys.joinIntoString ("|"), expected.joinIntoString ("|"));

    auto values = ReadSettings();
    EXPECT_EQ (values["CableColor"], "ffffb300");
    // Stored form of the 6 that the default has in memory.
    EXPECT_EQ (values["KnobStyle"], "0");
    // The key is present but empty, which the next start takes as nothing to migrate;
    // SavedFileRunsNoMigration relies on it.
    EXPECT_EQ (values["propertiesForModulesCount"], "");
    EXPECT_EQ (values["Showing Perform"], "1");
}

// Two rules for numbers out of range are pinned. A tempo outside 1 to 450 falls back to the
// default, so 0.5 and 451 both give 120, while 1 and 450 are kept; "fast" reads as 0 and falls
// back too. Transparency is moved to the nearer end instead: -0.2 gives 0 and 3 gives 1.
TEST_F (KorvalePrefsTest, LoadingAppliesTheRangeRulesAndWritesBackTheirForms)
{
    struct Case
    {
        const char* key;
        const char* stored;
        // The type-erased function lets each row carry its own generic lambda, which looks at the
        // one field the row is about.
        std::function<void (const PrefSettings&)> check;
        const char* writtenBack; // null: not checked
    };

    // Knob styles are stored in reverse: 1 loads as 5 and 2 as 4, while 7 and -1 load as 6 and go
    // back as 0. Colours are read as hexadecimal with other characters skipped: "none" holds one
    // such digit, e, and gives 0xE, and "xyz" holds none and gives 0. They are written without
    // leading zeros, so "#0000000F" comes back as "f". A flag stored as 2 counts as true and is
    // written back as 1.
    const Case cases[] = {
        { "LastStandaloneTempo", "0.5", [] (auto& s) { EXPECT_FLOAT_EQ (s.LastStandaloneTempo, 120.0f); }, nullptr },
        { "LastStandaloneTempo", "451", [] (auto& s) { EXPECT_FLOAT_EQ (s.LastStandaloneTempo, 120.0f); }, nullptr },
        { "LastStandaloneTempo", "450", [] (auto& s) { EXPECT_FLOAT_EQ (s.LastStandaloneTempo, 450.0f); }, nullptr },
        { "LastStandaloneTempo", "1", [] (auto& s) { EXPECT_FLOAT_EQ (s.LastStandaloneTempo, 1.0f); }, nullptr },
        { "LastStandaloneTempo", "fast", [] (auto& s) { EXPECT_FLOAT_EQ (s.LastStandaloneTempo, 120.0f); }, nullptr },
        { "TransparencyLevel", "-0.2", [] (auto& s) { EXPECT_FLOAT_EQ (s.TransparencyLevel, 0.0f); }, nullptr },
        { "TransparencyLevel", "3", [] (auto& s) { EXPECT_FLOAT_EQ (s.TransparencyLevel, 1.0f); }, nullptr },
        { "KnobStyle", "1", [] (auto& s) { EXPECT_EQ (s.KnobStyle, 5); }, "1" },
        { "KnobStyle", "2", [] (auto& s) { EXPECT_EQ (s.KnobStyle, 4); }, "2" },
        { "KnobStyle", "7", [] (auto& s) { EXPECT_EQ (s.KnobStyle, 6); }, "0" },
        { "KnobStyle", "-1", [] (auto& s) { EXPECT_EQ (s.KnobStyle, 6); }, "0" },
        { "HideStoreOnLib", "2", [] (auto& s) { EXPECT_TRUE (s.HideStoreOnLib); }, "1" },
        { "CableColor", "ff00ff00", [] (auto& s) { EXPECT_EQ (s.CableColor.getARGB(), 0xFF00FF00u); }, "ff00ff00" },
        { "CableColor", "#0000000F", [] (auto& s) { EXPECT_EQ (s.CableColor.getARGB(), 0x0000000Fu); }, "f" },
        { "CableColor", "none", [] (auto& s) { EXPECT_EQ (s.CableColor.getARGB(), 0xEu); }, "e" },
        { "CableColor", "xyz", [] (auto& s) { EXPECT_EQ (s.CableColor.getARGB(), 0u); }, "0" },
        { "last-preset-snapshotNames", "A,B",
          [] (auto& s) {
              // A list is stored as one string with commas. The row after this one pins that an
              // empty string gives no names, not a single empty name.
              EXPECT_EQ (s.lastPreset.snapshotNames, juce::StringArray ({ "A", "B" }));
          },
          "A,B" },
        { "last-preset-snapshotNames", "", [] (auto& s) { EXPECT_TRUE (s.lastPreset.snapshotNames.isEmpty()); }, "" },
        { "bPinPresetDrop", "1", [] (auto& s) { EXPECT_TRUE (s.bPinPresetDrop); }, "1" },
        { "LoadLastPresetStandalone", "0", [] (auto& s) { EXPECT_FALSE (s.LoadLastPresetStandalone); }, "0" },
        { "LibFilterType2", "3", [] (auto& s) { EXPECT_EQ (s.LibFilterType[2], 3); }, "3" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.key) + " = " + c.stored);
        // Each row starts from a file with its one key, so nothing saved by the row before can
        // affect the result.
        SettingsFile().deleteFile();

        juce::StringPairArray stored;
        stored.set (c.key, c.stored);
        WriteSettings (stored);

        {
            KorvalePrefs prefs;
            // Looks at the fields while the store lives; the written form can be read only after
            // the block, when the destructor has saved.
            c.check (prefs.settings);
        }

        if (c.writtenBack != nullptr)
            EXPECT_EQ (ReadSettings()[c.key], juce::String (c.writtenBack));
    }
}

// The values differ from the defaults, so a field that was not saved or not loaded shows up as its
// default.
TEST_F (KorvalePrefsTest, ValuesSurviveASaveAndLoad)
{
    {
        KorvalePrefs prefs;
        auto& s = prefs.settings;
        s.TabPanelWidth = 321;
        s.LastPrefPage = "Audio";
        s.Antensity = 0.25;
        s.lastPreset.collection = "Factory";
        s.lastPreset.presetType = 3;
        s.lastPreset.snapshotNames = { "one", "two" };
        s.lastPreset.bIsDeletedFactoryPreset = true;
        // Changes a tree inside the array, the last of the three, so saving has to cover the
        // contents of the trees and not just the plain fields.
        s.libraryTablePrefs.getReference (2).setProperty ("width", 42, nullptr);
    }

    // Built after the first store has gone, because that store's destructor writes the file this
    // one loads.
    KorvalePrefs prefs;
    const auto& s = prefs.settings;
    EXPECT_EQ (s.TabPanelWidth, 321);
    EXPECT_EQ (s.LastPrefPage, juce::String ("Audio"));
    EXPECT_DOUBLE_EQ (s.Antensity, 0.25);
    EXPECT_EQ (s.lastPreset.collection, juce::String ("Factory"));
    EXPECT_EQ (s.lastPreset.presetType, 3);
    EXPECT_EQ (s.lastPreset.snapshotNames, juce::StringArray ({ "one", "two" }));
    EXPECT_TRUE (s.lastPreset.bIsDeletedFactoryPreset);
    // A property that comes back from XML is text; the cast turns "42" into the number.
    EXPECT_EQ ((int) s.libraryTablePrefs[2].getProperty ("width"), 42);
}

TEST_F (KorvalePrefsTest, StoredLibraryTreeReplacesOnlyItsOwnIndex)
{
    juce::ValueTree stored ("libpref1");
    stored.setProperty ("cols", "a,b", nullptr);
    juce::StringPairArray values;
    // The whole tree is stored as XML text under the key that equals its type name.
    values.set ("libpref1", stored.toXmlString());
    WriteSettings (values);

    KorvalePrefs prefs;
    const auto& trees = prefs.settings.libraryTablePrefs;
    // Still three: a stored tree takes the place of the default at its index, where appending it
    // would give four.
    ASSERT_EQ (trees.size(), 3);
    EXPECT_EQ (trees[0].getNumProperties(), 0);
    EXPECT_EQ (trees[1]["cols"].toString(), juce::String ("a,b"));
}

// Three old entries show the three outcomes. Entry 0 is split at the dash into module
// "com.acme.Osc" and property "tuning" and is moved. Entry 1 has no module name before the dash,
// so it is dropped and its keys are removed. Entry 2 has a value but no key and stays in the file
// untouched.
TEST_F (KorvalePrefsTest, OldModulePropertiesMoveToTheGlobalStore)
{
    juce::StringPairArray values;
    values.set ("propertiesForModulesCount", "3");
    values.set ("PropModulesKeys0", "com.acme.Osc-tuning");
    values.set ("PropModulesValues0", "just");
    values.set ("PropModulesKeys1", "-orphan");
    values.set ("PropModulesValues1", "lost");
    values.set ("PropModulesValues2", "only a value");
    WriteSettings (values);

    {
        KorvalePrefs prefs;
        // The move must not leave a global instance behind when there was none before.
        EXPECT_EQ (GlobalProperties::mGlobInstance, nullptr);

        // The moved keys leave the file at once, not only when the store goes.
        auto during = ReadSettings();
        EXPECT_FALSE (during.containsKey ("PropModulesKeys0"));
        EXPECT_FALSE (during.containsKey ("PropModulesValues1"));
        EXPECT_FALSE (during.containsKey ("propertiesForModulesCount"));
        // The count of 3 covers index 2 as well, yet a value without its key is neither moved nor
        // deleted.
        EXPECT_EQ (during["PropModulesValues2"], juce::String ("only a value"));
    }

    // The store has saved once more by now, so this also shows that the save does not bring the
    // moved keys back.
    auto after = ReadSettings();
    EXPECT_FALSE (after.containsKey ("PropModulesKeys0"));
    EXPECT_FALSE (after.containsKey ("PropModulesValues0"));
    EXPECT_FALSE (after.containsKey ("PropModulesKeys1"));
    EXPECT_FALSE (after.containsKey ("PropModulesValues1"));
    EXPECT_EQ (after["PropModulesValues2"], juce::String ("only a value"));
    EXPECT_EQ (after["propertiesForModulesCount"], juce::String()); // written back empty by the save

    // No instance is left from the move, so what the lookup finds must have been read from disk by
    // ReadProperties.
    GlobalProperties::AddInstance();
    GlobalProperties::ReadProperties();
    EXPECT_EQ (GlobalProperties::GetModuleGlobalProperty ("com.acme.Osc", "tuning"), juce::String ("just"));
    // Just one entry: neither the orphan nor the lone value got into the global store.
    EXPECT_EQ (GlobalProperties::mGlobInstance->moduleProperties.size(), 1);
    // The fixture does not release this singleton. If it stayed, the check for a null instance
    // above would fail when the test is repeated in the same process.
    GlobalProperties::DestroyInstance();
}

// The first store makes the file, and the second loads one that holds the count key with an empty
// value.
TEST_F (KorvalePrefsTest, SavedFileRunsNoMigration)
{
    {
        KorvalePrefs prefs;
    }

    EXPECT_EQ (ReadSettings()["propertiesForModulesCount"], juce::String());

    KorvalePrefs prefs;
    // A module property file would be the trace of a migration, so its absence shows that the
    // empty count started none.
    EXPECT_FALSE (GlobalProperties::GetPropertiesFolder().getChildFile (GlobalProperties::moduleFileName).exists());
}

TEST_F (KorvalePrefsTest, DataFolders)
{
    // getFullPathName gives a folder without a closing slash, so the expected text adds it: both
    // forms of this call must end in one, ready for a file name to be appended.
    // GetSharedApplicationFolder below returns its path without it.
    EXPECT_EQ (KorvalePrefs::GetKorvaleAppFolder (false),
               home.GetFolder().getChildFile (".config/Korvale").getFullPathName() + "/");
    EXPECT_EQ (KorvalePrefs::GetKorvaleAppFolder (true),
               home.GetFolder().getChildFile (".local/share/ZorrelAudio/Korvale").getFullPathName() + "/");
    EXPECT_EQ (KorvalePrefs::GetSharedApplicationFolder(),
               home.GetFolder().getChildFile (".config/ZorrelAudio").getFullPathName());
}

// Either of two conditions is enough: a regular file at the shared login path, or the maintainer
// flag of the current instance. The steps switch them one at a time, and the changing answers show
// that the result is worked out anew on each call.
TEST_F (KorvalePrefsTest, MachineLevelAreaFollowsTheSharedLoginFile)
{
    auto sharedLogin = home.GetFolder().getChildFile (".local/share/ZorrelAudio/Shared/init.data");

    // The static function looks at this instance, so the test installs one by hand and has to
    // release it at the end.
    KorvalePrefs::mInstance = new KorvalePrefs();
    EXPECT_FALSE (KorvalePrefs::ShouldUseCommonMachineLevelArea());

    // A folder of that name must not count as the login file.
    sharedLogin.createDirectory();
    EXPECT_FALSE (KorvalePrefs::ShouldUseCommonMachineLevelArea());

    sharedLogin.deleteRecursively();
    // An empty file is enough: its presence decides, not its contents. The folder had to go first
    // because both use the same path.
    sharedLogin.create();
    EXPECT_TRUE (KorvalePrefs::ShouldUseCommonMachineLevelArea());

    // With the file gone, the flag set next is the sole reason left for a true result.
    sharedLogin.deleteFile();
    KorvalePrefs::mInstance->bMachineLevelMaintainer = true;
    EXPECT_TRUE (KorvalePrefs::ShouldUseCommonMachineLevelArea());

    // The checks above do not end the test when they fail, so this is reached either way and the
    // instance goes while the silent logger is still installed.
    KorvalePrefs::DeleteInstance();
}
