#include "core/KorvaleObjects.h"
#include "java/JavaModule.h"
#include "patch/CabinetMgr.h"
#include "presets/PresetDB.h"
#include "support/TestHome.h"

namespace
{
class PackagedModule : public JavaModule
{
public:
    using JavaModule::JavaModule;
    juce::String ModuleClassName (bool) override { return className; }
};

class PresetDBTest : public KorvaleTest
{
protected:
    // PresetDB is one instance for the whole process, so it is deleted after each test and the
    // next GetInstance starts afresh.
    void TearDown() override { PresetDB::DeleteInstance(); }

    // Declared before the cabinet, which takes its address, and so destroyed after it.
    KorvaleObjects objects;
    CabinetMgr cabinet{ &objects, false };
};
} // namespace

TEST_F (PresetDBTest, ModulePresetsLiveInAFolderPerPackage)
{
    auto* presets = PresetDB::GetInstance();
    auto folder = presets->GetModulePresetFolder();
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (folder.getFileName(), "__Module_Presets__");
    EXPECT_TRUE (folder.isAChildOf (home.GetFolder()));
    EXPECT_TRUE (PresetDB::GetDefaultPresetFolder().endsWith ("/Korvale/Presets/"));

    PackagedModule module (&objects);
    module.className = "com/acme/Filter";
    EXPECT_TRUE (presets->GetModulePresets ("com.acme").isEmpty());
    EXPECT_FALSE (presets->LoadModulePreset (&module, "Missing"));

    module.AddModuleNote ("first", {}, false, false);
    ASSERT_TRUE (presets->SaveModulePreset (&module, "Warm"));
    // The second save under the same name carries another text, so the checks below can tell an
    // overwritten file from a kept one.
    module.labels[0]->label.setText ("second", juce::dontSendNotification);
    ASSERT_TRUE (presets->SaveModulePreset (&module, "Warm"));
    EXPECT_EQ (presets->GetModulePresets ("com.acme"), juce::StringArray ("Warm"));
    EXPECT_EQ (presets->GetModulePresetFiles ("com.acme")[0], folder.getChildFile ("com.acme/Warm.modpreset"));

    // The file is one value tree "module preset" holding what the module writes.
    juce::FileInputStream in (folder.getChildFile ("com.acme/Warm.modpreset"));
    auto tree = juce::ValueTree::readFromStream (in);
    EXPECT_EQ (tree.getType().toString(), "module preset");
    EXPECT_EQ (tree.getChildWithName ("Module_Notes").getChild (0)["text"].toString(), "second");
    EXPECT_TRUE (tree.hasProperty ("bypassed"));

    // This module has no note of its own, so labels[0] can come just from the loaded preset.
    PackagedModule other (&objects);
    other.className = "com/acme/Delay";
    ASSERT_TRUE (presets->LoadModulePreset (&other, "Warm"));
    EXPECT_EQ (other.labels[0]->label.getText(), "second");
    EXPECT_FALSE (presets->LoadModulePreset (&other, "warm"));

    PackagedModule stranger (&objects);
    stranger.className = "org/other/Delay";
    EXPECT_FALSE (presets->LoadModulePreset (&stranger, "Warm"));
}

TEST_F (PresetDBTest, NamesThatAreNoFileNamesAreRefused)
{
    auto* presets = PresetDB::GetInstance();
    PackagedModule module (&objects);
    module.className = "com/acme/Filter";

    for (auto* name : { "", "../../escape", "a/b", "/etc/passwd" })
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (presets->SaveModulePreset (&module, name));
    }

    // The search is recursive and counts folders too, so a refused save may not leave even an
    // empty package folder.
    EXPECT_EQ (presets->GetModulePresetFolder().findChildFiles (juce::File::findFilesAndDirectories, true).size(), 0);
    EXPECT_TRUE (presets->GetModulePresets ("..").isEmpty());

    // Any other text the user typed is the preset's name as it stands.
    ASSERT_TRUE (presets->SaveModulePreset (&module, ".. Lead: 2 *"));
    EXPECT_EQ (presets->GetModulePresets ("com.acme"), juce::StringArray (".. Lead: 2 *"));
}
