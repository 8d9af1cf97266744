/*
 * Stores test mode records into a project's value tree, reads them back and checks both the fields
 * and the log lines this leaves. Records are filled through the fixture, or their stored child is
 * written by hand, then passed through SaveToValueTree and LoadFromValueTree. The numbers are
 * picked so that the source of a polyphony shows: 16 was loaded, 5 came from the hub when the
 * record was cleared, 8 replaced a stored value that was out of range. Log checks need the capture
 * to exist before the call that writes the lines.
 */
#include "build_run/TTestModeState.h"
#include "support/DesignerHub.h"
#include "support/LogCapture.h"
#include "support/TestHome.h"

namespace
{
/** A hub that answers the polyphony a cleared record takes. */
class PolyphonyHub : public TestDesignerHub
{
public:
    int GetPolyphony() const override { return voices; }
    int voices = 5;
};

// The hub is a fixture member because the records are handed its address; they are locals of the
// test bodies and so are gone before it.
class TTestModeStateTest : public KorvaleTest
{
protected:
    /** A record holding something in every part. */
    void Fill (TTestModeState& record)
    {
        record.cablesTree.appendChild (juce::ValueTree ("cable_0"), nullptr);
        record.testSignalsState.setProperty ("state", "s", nullptr);
        record.testSignalsExtraInfo.setProperty ("audio file", "a.wav", nullptr);
        record.testModuleState.setProperty ("state", "m", nullptr);
        juce::ValueTree cabinet ("cabinet.1");
        cabinet.setProperty ("n", 1, nullptr);
        record.cabinetTrees.add (cabinet);
        record.testModuleXPosition = 40;
        record.testSignalsModuleXPosition = 200;
        // 16 voices and a tempo of 240 are the highest values that load unchanged, so the round
        // trip also covers the upper limits.
        record.polyphony = 16;
        record.tempo = 240.0;
        record.tempoDlgPosition = "10 10 200 100";
        record.tempoDlgVisible = true;
    }

    PolyphonyHub hub;
};
} // namespace

TEST_F (TTestModeStateTest, AStoredRecordLoadsIntoAnotherAsItWas)
{
    TTestModeState saved (&hub), loaded (&hub);
    Fill (saved);

    juce::ValueTree project ("module");
    // The project already has a child of its own, which a save must leave alone: after two saves
    // the count is 2, "controls" at index 0 and the settings at index 1.
    project.appendChild (juce::ValueTree ("controls"), nullptr);
    saved.SaveToValueTree (project);
    saved.SaveToValueTree (project);

    // Stored twice: one child, the last one.
    ASSERT_EQ (project.getNumChildren(), 2);
    EXPECT_TRUE (project.getChild (1).hasType ("test mode parent"));

    loaded.LoadFromValueTree (project);
    // isEquivalentTo compares type, properties and children. The == of ValueTree asks whether both
    // handles share the same data, which is not the question here.
    EXPECT_TRUE (loaded.cablesTree.isEquivalentTo (saved.cablesTree));
    EXPECT_TRUE (loaded.testSignalsState.isEquivalentTo (saved.testSignalsState));
    EXPECT_TRUE (loaded.testSignalsExtraInfo.isEquivalentTo (saved.testSignalsExtraInfo));
    EXPECT_TRUE (loaded.testModuleState.isEquivalentTo (saved.testModuleState));
    ASSERT_EQ (loaded.cabinetTrees.size(), 1);
    EXPECT_TRUE (loaded.cabinetTrees[0].isEquivalentTo (saved.cabinetTrees[0]));
    EXPECT_EQ (loaded.testModuleXPosition, 40);
    EXPECT_EQ (loaded.testSignalsModuleXPosition, 200);
    EXPECT_EQ (loaded.polyphony, 16);
    EXPECT_DOUBLE_EQ (loaded.tempo, 240.0);
    EXPECT_EQ (loaded.tempoDlgPosition, "10 10 200 100");
    EXPECT_TRUE (loaded.tempoDlgVisible);
    EXPECT_TRUE (loaded.HasTestModeSettings());
}

TEST_F (TTestModeStateTest, OutOfRangeValuesLoadAsTheirDefaults)
{
    struct Case
    {
        juce::var polyphony, tempo;
        int expectedPolyphony;
        double expectedTempo;
    };

    // Both ranges include their ends: 1 to 16 voices and 40 to 240 for the tempo. Each value falls
    // back on its own, so the last row keeps its 16 voices while the tempo becomes 120. NaN needs
    // its own row because it compares false with either limit.
    const Case cases[] = {
        { 0, 39.5, 8, 120.0 },
        { 17, 240.5, 8, 120.0 },
        { 1, 40.0, 1, 40.0 },
        { 16, std::numeric_limits<double>::quiet_NaN(), 16, 120.0 },
    };

    for (auto& c : cases)
    {
        juce::ValueTree project ("module"), stored ("test mode parent");
        // The fallback for a stored polyphony is 8 and not the hub's 5, which belongs to clearing.
        stored.setProperty ("polyphony", c.polyphony, nullptr);
        stored.setProperty ("test.tempo", c.tempo, nullptr);
        project.appendChild (stored, nullptr);

        TTestModeState record (&hub);
        record.LoadFromValueTree (project);
        EXPECT_EQ (record.polyphony, c.expectedPolyphony) << c.polyphony.toString();
        EXPECT_DOUBLE_EQ (record.tempo, c.expectedTempo) << c.tempo.toString();
    }
}

TEST_F (TTestModeStateTest, AnEmptyRecordStoresNothingAndAMissingOneClears)
{
    TTestModeState record (&hub);
    Fill (record);
    juce::ValueTree project ("module");
    record.SaveToValueTree (project);
    ASSERT_EQ (project.getNumChildren(), 1);

    // Nothing to store: the earlier child goes, even with cabinet trees left.
    TTestModeState empty (&hub);
    // Cabinet trees alone do not count as something to store, so this record still takes the path
    // that removes the old child.
    empty.cabinetTrees.add (juce::ValueTree ("cabinet.0"));
    LogCapture log;
    empty.SaveToValueTree (project);
    EXPECT_EQ (project.getNumChildren(), 0);
    EXPECT_TRUE (log.Contains ("TTestModeState::SaveToValueTree: no settings to save, returning"));

    // A position of 0 is stored but is no setting worth keeping.
    TTestModeState atZero (&hub);
    // An unset position is -1, so 0 is enough to make the save write a child. HasTestModeSettings
    // draws the line elsewhere and still answers false.
    atZero.testModuleXPosition = 0;
    atZero.SaveToValueTree (project);
    EXPECT_EQ (project.getNumChildren(), 1);
    EXPECT_FALSE (atZero.HasTestModeSettings());

    // Loading from a tree without settings empties the record but keeps the tempo and its window.
    auto cables = record.cablesTree;
    record.LoadFromValueTree (juce::ValueTree ("module"));
    EXPECT_FALSE (record.HasTestModeSettings());
    // The handle was taken before the load and shares its data with the record's tree. Finding no
    // children through it shows that the tree was emptied in place; a record that merely took a
    // new tree would leave the one cable here.
    EXPECT_EQ (cables.getNumChildren(), 0);
    EXPECT_EQ (record.testModuleXPosition, -1);
    // The filled record had 16 voices; clearing asks the hub, which answers 5. The tempo of 240
    // below is still the one from Fill.
    EXPECT_EQ (record.polyphony, 5);
    EXPECT_DOUBLE_EQ (record.tempo, 240.0);
    EXPECT_TRUE (record.tempoDlgVisible);
    EXPECT_TRUE (log.Contains ("LoadTestModeSettings: no settings available"));
}

TEST_F (TTestModeStateTest, TheLogBlockDescribesTheStoredTree)
{
    LogCapture log;
    TTestModeState::LogSettingsValueTree ({});
    EXPECT_EQ (log.GetLines(), (juce::StringArray{ "****************** Log Test Mode Settings ****************",
                                                   "No settings tree found!" }));

    // An empty record stores nothing, so its block stops at once.
    TTestModeState record (nullptr);
    // Clear has to cope with a record that was given no hub.
    record.Clear();
    log.Clear();
    record.LogState();
    // The first line comes from SaveToValueTree, which shows that LogState stores the record into
    // a tree and then logs that tree.
    EXPECT_EQ (log.GetLines(), (juce::StringArray{ "TTestModeState::SaveToValueTree: no settings to save, returning",
                                                   "****************** Log Test Mode Settings ****************",
                                                   "No settings tree found!" }));

    // Direct children and properties only, cabinets in their order.
    record.testModuleXPosition = 172;
    record.testSignalsModuleXPosition = 0;
    record.polyphony = 4;
    for (int i = 0; i < 3; ++i)
    {
        juce::ValueTree cable ("cable_" + juce::String (i));
        // These two properties sit on the cable and not on cablesTree, so the block reports 3
        // children and 0 properties for it.
        cable.setProperty ("from", i, nullptr).setProperty ("to", i + 1, nullptr);
        record.cablesTree.appendChild (cable, nullptr);
    }
    record.testModuleState.setProperty ("state", "x", nullptr);
    juce::ValueTree first ("cabinet.0"), second ("cabinet.1");
    first.appendChild (juce::ValueTree ("module_0"), nullptr);
    second.setProperty ("p", 1, nullptr);
    record.cabinetTrees.add (first);
    record.cabinetTrees.add (second);

    log.Clear();
    juce::ValueTree holder ("holder");
    record.SaveToValueTree (holder);
    // Cleared again after the save, so the lines compared below come from LogSettingsValueTree
    // alone.
    log.Clear();
    // The function takes the tree that holds the settings child, not the child itself.
    TTestModeState::LogSettingsValueTree (holder);
    EXPECT_EQ (log.GetLines(), (juce::StringArray{ "****************** Log Test Mode Settings ****************",
                                                   "testModuleXPosition = 172", "testSignalsModuleXPosition = 0",
                                                   "test mode polyphony = 4", "cablesTree has 3 children, 0 properties",
                                                   "testSignalsState has 0 children, 0 properties",
                                                   "testSignalsExtraInfo has 0 children, 0 properties",
                                                   "testModuleState has 0 children, 1 properties", "2 cabinet trees",
                                                   "cabinetsChild 0 has 1 children, 0 properties",
                                                   "cabinetsChild 1 has 0 children, 1 properties" }));
}
