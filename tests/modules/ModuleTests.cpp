/*
 * Tests what a module does without Java: registering with the cabinet manager, looking up
 * resources by name, saving its state and taking dropped files. The modules share one
 * KorvaleObjects, through which a module finds the cabinet manager if the test has made one.
 * Saving and loading depend on flags in that manager's snapshotManager, which the test sets by
 * hand around the calls. Resource names are kept per module, while the resources themselves sit in
 * the ResourceManager instance.
 */
#include "core/KorvaleObjects.h"
#include "support/PlainModule.h"
#include "components/ResourceManager.h"
#include "modules/Module.h"
#include "patch/CabinetMgr.h"
#include "support/TestHome.h"

namespace
{
class ModuleTest : public KorvaleTest
{
protected:
    // The instance is shared by the whole process, so resources added by one test would still be
    // there in the next.
    void TearDown() override { ResourceManager::DeleteInstance(); }

    KorvaleObjects objects;
};
} // namespace

TEST_F (ModuleTest, RegistersWithTheCabinetManagerForItsLifetime)
{
    // Must exist before the modules and outlive them, as they enter and leave its list in their
    // constructors and destructors.
    CabinetMgr cabinet (&objects, false);
    EXPECT_EQ (objects.cabinetMgr, &cabinet);

    juce::Uuid firstId;
    {
        PlainModule module (&objects, 120, 80);
        EXPECT_EQ (cabinet.modules, juce::Array<Module*> ({ &module }));
        EXPECT_EQ (module.getWidth(), 120);
        EXPECT_EQ (module.getHeight(), 80);
        EXPECT_TRUE (module.isOpaque());
        EXPECT_EQ (module.getComponentID(), juce::String (module.serialID));
        firstId = module.moduleID;

        // The copy takes over the size but gets its own moduleID. Its serialID is one higher
        // because no other module was made in between.
        PlainModule copy (&module);
        EXPECT_NE (copy.moduleID, firstId);
        EXPECT_EQ (copy.getWidth(), 120);
        EXPECT_EQ (copy.serialID, module.serialID + 1);
    }

    EXPECT_TRUE (cabinet.modules.isEmpty());
}

TEST_F (ModuleTest, ResourceLookupFindsNamesByTypeAndSavesOnlyWhatIsUsed)
{
    PlainModule module (&objects, 200, 360);
    juce::Uuid knob, sound, unused;
    juce::MemoryBlock bytes ("b", 1);

    for (auto& id : { knob, sound, unused })
        ResourceManager::GetInstance()->AddResource (id, KRezData, &bytes);

    // A name is unique only within its type: "Knob" stands for one resource as an image and for
    // another as audio.
    module.SetRezName (knob.toString(), "Knob", "image");
    module.SetRezName (sound.toString(), "Knob", "audio");
    module.SetRezName (unused.toString(), "Spare", "image");
    // Only these two count as used, so saving leaves out "Spare".
    module.used = { knob, sound };

    EXPECT_EQ (module.GetRezID ("knob", "image"), knob); // names ignore case
    EXPECT_EQ (module.GetRezID ("Knob", "audio"), sound);
    EXPECT_TRUE (module.GetRezID ("Knob", "binary").isNull());
    // An empty type searches all the types.
    EXPECT_FALSE (module.GetRezID ("Spare", {}).isNull());
    EXPECT_TRUE (module.GetRezID ("Nothing", {}).isNull());

    juce::ValueTree lookup ("resourceLookup");
    module.SaveResourceLookup (lookup);
    // The tree has one child per type, with names as properties and resource IDs as values: image
    // and audio make two.
    EXPECT_EQ (lookup.getNumChildren(), 2);
    EXPECT_EQ (lookup.getChildWithName ("image").getNumProperties(), 1);
    EXPECT_EQ (lookup.getChildWithName ("image")["Knob"].toString(), knob.toString());

    PlainModule reader (&objects, 200, 360);
    EXPECT_TRUE (reader.LoadResourceLookup (lookup));
    EXPECT_EQ (reader.GetRezID ("Knob", "audio"), sound);
    EXPECT_TRUE (reader.GetRezID ("Spare", "image").isNull());

    juce::ValueTree empty ("resourceLookup");
    // Loading an empty lookup reports false but still drops the names loaded before, as the next
    // check shows.
    EXPECT_FALSE (reader.LoadResourceLookup (empty));
    EXPECT_TRUE (reader.GetRezID ("Knob", {}).isNull());
}

TEST_F (ModuleTest, StateFlagsFollowTheVariationsManager)
{
    CabinetMgr cabinet (&objects, false);
    PlainModule module (&objects, 200, 360);
    module.bVariationsAffectThisModule = false;

    juce::ValueTree preset ("modState");
    module.SaveToPresetTree (preset);
    EXPECT_EQ ((bool) preset["bVariationsAffectThisModule"], false);
    EXPECT_TRUE (preset.hasProperty ("bypassed"));

    // While this flag is set, a save is treated as a variation and leaves out
    // bVariationsAffectThisModule.
    cabinet.snapshotManager.isSavingSnapshot = true;
    juce::ValueTree variation ("snapshot");
    module.SaveToPresetTree (variation);
    EXPECT_FALSE (variation.hasProperty ("bVariationsAffectThisModule"));
    EXPECT_TRUE (variation.hasProperty ("bypassed"));
    cabinet.snapshotManager.isSavingSnapshot = false;

    // Applying a variation leaves the flag; a preset sets it (true when absent).
    cabinet.snapshotManager.isLoadingSnapshot = true;
    module.LoadFromPresetTree (juce::ValueTree ("snapshot"));
    EXPECT_FALSE (module.bVariationsAffectThisModule);
    cabinet.snapshotManager.isLoadingSnapshot = false;
    module.LoadFromPresetTree (juce::ValueTree ("modState"));
    EXPECT_TRUE (module.bVariationsAffectThisModule);
}

TEST_F (ModuleTest, AcceptsDraggedFilesOnlyWithARegisteredExtension)
{
    PlainModule module (&objects, 200, 360);
    // One fitting file is enough to accept the whole drag, and WAV matches the registered wav.
    const juce::StringArray files{ "/tmp/a.txt", "/tmp/b.WAV" };
    EXPECT_FALSE (module.isInterestedInFileDrag (files));

    module.RegisterFileTypes ("wav;aiff");
    EXPECT_TRUE (module.isInterestedInFileDrag (files));
    // The extension of relative.wav is registered, but a name without a full path is not accepted.
    EXPECT_FALSE (module.isInterestedInFileDrag ({ "/tmp/a.txt", "relative.wav" }));

    module.fileDragEnter (files, 0, 0);
    EXPECT_TRUE (module.fileDragOver);
    module.filesDropped (files, 0, 0);
    EXPECT_FALSE (module.fileDragOver);
}
