// The built-in input/output module in a cabinet manager made with its built-in cabinets, with the
// real JVM: the shipped panel class, a javac-built user module patched between its jacks, the
// pause around a reset, and the three panel buttons answered by a scripted user.
#include "support/JavaTestTools.h"
#include "components/ResourceManager.h"
#include "core/KorvaleObjects.h"
#include "host_ui/ExitThread.h"
#include "java/JavaEngine.h"
#include "java/KorvaleCommon.h"
#include "modules/IOModule.h"
#include "patch/Cabinet.h"
#include "patch/CabinetMgr.h"
#include "patch/KorvaleJack.h"
#include "patch/KorvaleMultiJack.h"
#include "prefs/KorvalePrefs.h"
#include "support/DoublerModule.h"
#include "support/MessagePump.h"
#include "support/ScriptedResponder.h"

namespace
{
// Builds a cabinet manager with its built-in cabinets on top of the running JVM and offers its
// input/output module as io, which the rack owns. Modules added by a test belong to userModules
// and are also registered with the Java rack, so both sides have to be emptied at the end.
class IOModuleTest : public JavaTest
{
protected:
    void SetUp() override
    {
        JavaModule::bAllowPopups = false;
        // The services are put into objects before the rack is made, because the rack's
        // constructor already builds the panel together with its Java object, as the assertions
        // below check.
        objects.commonInterface = &common;
        objects.exitThread = &exitThread;
        env = Engine().GetJNIEnv();
        rack = std::make_unique<CabinetMgr> (&objects, true);
        io = rack->ioModule.get();
        ASSERT_NE (io, nullptr);
        ASSERT_NE (io->javaObject, nullptr) << log.GetLines().joinIntoString ("\n");
    }

    // Works from the cables outwards: they go while the jacks they join still exist, then the Java
    // rack drops its modules, then the C++ modules and the rack are destroyed. The singletons
    // follow, and the base class cleans up last.
    void TearDown() override
    {
        rack->GetCableMgr()->DeleteAll();
        auto rackClass = JavaEngine::FindClass (env, "korvale/core/KorvaleRack");
        env->CallStaticVoidMethod (rackClass, env->GetStaticMethodID (rackClass, "RemoveAllModules", "()V"));
        env->DeleteLocalRef (rackClass);
        userModules.clear();
        rack.reset();
        ResourceManager::DeleteInstance();
        KorvalePrefs::DeleteInstance();
        JavaTest::TearDown();
    }

    // Writes the doubler's source as a package in the test's home folder, loads it and hands its
    // Java object to the Java rack; it is not put into a cabinet here. The returned reference
    // stays valid when further modules are added, since the vector holds pointers.
    JavaModule& AddDoubler()
    {
        auto package = WriteModulePackage (home.GetFolder(), "test/rack/Doubler", doublerModuleSource);
        userModules.push_back (std::make_unique<JavaModule> (&objects));
        auto& module = *userModules.back();
        EXPECT_TRUE (module.Load (package.getFullPathName())) << log.GetLines().joinIntoString ("\n");
        auto rackClass = JavaEngine::FindClass (env, "korvale/core/KorvaleRack");
        env->CallStaticVoidMethod (rackClass,
                                   env->GetStaticMethodID (rackClass, "AddModule", "(Lkorvale/core/KorvaleModule;)V"),
                                   module.javaObject);
        env->DeleteLocalRef (rackClass);
        return module;
    }

    // Finds a jack by component name and returns the serial id that AddAndConnectCable takes. A
    // missing component, or one that is not a jack, records a failure and gives 0 instead of
    // dereferencing null.
    static unsigned int JackOf (JavaModule& module, const char* name)
    {
        auto found = module.GetKorvaleComponentByName (name);
        auto* jack = found != nullptr ? dynamic_cast<KorvaleJack*> (found->component) : nullptr;
        EXPECT_NE (jack, nullptr) << name;
        return jack != nullptr ? jack->serialID : 0;
    }

    // Reads a boolean field straight from the panel's Java object, so a test sees what Java holds
    // at that moment and not what C++ has requested.
    bool JavaBool (const char* field)
    {
        auto panelClass = env->GetObjectClass (io->javaObject);
        auto value = env->GetBooleanField (io->javaObject, env->GetFieldID (panelClass, field, "Z"));
        env->DeleteLocalRef (panelClass);
        return value != JNI_FALSE;
    }

    /** One block of two device channels through the module; the channels come back processed. */
    std::vector<std::vector<float>> Mix (std::vector<std::vector<float>> channels)
    {
        // The channels were passed by value, so the module writes in place into this copy and the
        // caller's input stays intact for comparison.
        std::vector<float*> pointers;
        for (auto& channel : channels)
            pointers.push_back (channel.data());
        // The block length comes from the first channel: there must be at least one, and the
        // others must be as long.
        io->MixSamples ((int) channels[0].size(), pointers.data(), (int) pointers.size());
        return channels;
    }

    // These three are declared before the rack and so outlive it: objects points at common and
    // exitThread, and the rack is made with objects.
    KorvaleCommon common;
    ExitThread exitThread{ "Exit Thread" };
    KorvaleObjects objects;
    std::unique_ptr<CabinetMgr> rack;
    IOModule* io = nullptr;
    std::vector<std::unique_ptr<JavaModule>> userModules;
    JNIEnv* env = nullptr;
};
} // namespace

TEST_F (IOModuleTest, TheBuiltInCabinetHoldsTheFixedPanelThatResetKeeps)
{
    ASSERT_EQ (rack->GetNumCabinets(), 2);
    auto* ioCabinet = rack->GetCabinetAt (0);
    EXPECT_FALSE (ioCabinet->bRemovable);
    EXPECT_FALSE (ioCabinet->bModulesMovable);
    EXPECT_EQ (ioCabinet->GetModuleAt (0), io);
    EXPECT_EQ (io->moduleID, juce::Uuid (IOModule::moduleIdText));
    EXPECT_EQ (io->getHeight(), 149);
    EXPECT_EQ (io->getMinWidth(), 921);
    EXPECT_FALSE (io->CanBeDeletedByUser());
    EXPECT_FALSE (io->CanBeMoved());
    EXPECT_TRUE (io->IsBuiltInModule());
    EXPECT_FALSE (io->ShouldDoUndoRedoForControls());
    EXPECT_FALSE (io->bVariationsAffectThisModule);

    // A user cabinet takes new modules; a reset removes it and keeps the panel, mixing again.
    EXPECT_NE (rack->GetAvailableCabinet(), ioCabinet);
    // Asking for an available cabinet has added one, taking the count from two to three.
    ASSERT_EQ (rack->GetNumCabinets(), 3);
    // The note gives the reset something to remove from a panel that itself survives.
    io->AddModuleNote ("note", { 5, 5 }, false, false);
    // Emptied first, so the canUndo check at the end would reveal a step recorded by the reset
    // itself.
    rack->undoManager.clearUndoHistory();
    rack->Reset();
    EXPECT_EQ (rack->GetNumCabinets(), 2);
    EXPECT_EQ (rack->ioModule.get(), io);
    EXPECT_FALSE (io->IsMixingPaused());
    EXPECT_FALSE (JavaBool ("paused"));
    EXPECT_TRUE (io->labels.isEmpty());
    EXPECT_FALSE (rack->undoManager.canUndo());
}

TEST_F (IOModuleTest, TheDefaultSetupTakesThePanelsStripsOffTheirBusesAndLeavesTheOthers)
{
    auto& buses = rack->GetBusManager();
    BusManager::_TBusInfo info;
    info.name = "Sends";
    info.colour = juce::Colours::red;
    ASSERT_TRUE (buses.EditBus (0, 2, info, false));

    // Strips made the way a placeholder makes them, without Java, on bus 2, off (0) and -1.
    std::vector<std::unique_ptr<KorvaleMultiJack>> strips;

    // One strip to be taken off its bus, one that is off already and one to be left alone: the
    // set-up turns 2 into 0 and keeps 0 and -1.
    for (int assignment : { 2, 0, -1 })
    {
        strips.push_back (std::make_unique<KorvaleMultiJack> (&objects, 0));
        auto& strip = *strips.back();
        io->addAndMakeVisible (strip);
        io->AddKorvaleComponent (&strip);
        strip.SetBusAssignment (assignment, false);
    }

    ASSERT_EQ (buses.GetJacksOfType (0, 2).size(), 1);

    io->SetDefaultSetup();
    EXPECT_EQ (strips[0]->busAssignment, 0);
    EXPECT_EQ (strips[1]->busAssignment, 0);
    EXPECT_EQ (strips[2]->busAssignment, -1);
    EXPECT_TRUE (buses.GetAllBusJacks().isEmpty());

    // The reset before a patch loads runs the same set-up.
    strips[0]->SetBusAssignment (2, false);
    // The first strip is back on bus 2 before this call, so finding it on 0 afterwards is the work
    // of the reset.
    rack->Reset();
    EXPECT_EQ (strips[0]->busAssignment, 0);

    // The panel outlives these strips, so they leave its component list before the vector destroys
    // them; otherwise it would keep dangling pointers.
    for (auto& strip : strips)
        io->RemoveKorvaleComponent (strip.get());
}

TEST_F (IOModuleTest, ControllerMappingsOfSnapshotComponentsStayWithThePatch)
{
    // A null component is accepted and answered with true.
    EXPECT_TRUE (io->ControllerMappingsSavedWithAppPreferences (nullptr));

    // The same component is renamed for each row, so only the name can change the answer. "Snap-"
    // makes it false both at the start of a name and further in, as in "My Snap-2".
    for (auto [name, kept] :
         { std::pair<const char*, bool>{ "Save Variation", true }, { "Snap-1", false }, { "My Snap-2", false } })
    {
        auto found = io->GetKorvaleComponentByName ("Save Variation");
        ASSERT_NE (found.get(), nullptr);
        const auto old = found->name;
        found->name = name;
        EXPECT_EQ (io->ControllerMappingsSavedWithAppPreferences (found.get()), kept) << name;
        // Put back because the next row looks the component up by its real name again.
        found->name = old;
    }
}

TEST_F (IOModuleTest, AUserModulePatchedBetweenThePanelsJacksReachesTheDevice)
{
    auto& doubler = AddDoubler();
    auto* cables = rack->GetCableMgr();
    // The path runs from Input 1 through the doubler to Output 1; no cable touches the second
    // channel.
    ASSERT_NE (cables->AddAndConnectCable (JackOf (*io, "Input 1"), JackOf (doubler, "in"), false, nullptr), nullptr);
    ASSERT_NE (cables->AddAndConnectCable (JackOf (doubler, "out"), JackOf (*io, "Output 1"), false, nullptr), nullptr);
    // Prepares for the block length used below; the end of the test exceeds it by one sample.
    io->PrepareToPlay (64);

    // The ramp climbs from -0.2 to 0.43, so neighbouring samples differ and a shift by one shows.
    // Output sample 1, for example, must be 2 * -0.2 = -0.4.
    std::vector<float> input (64);
    for (int i = 0; i < 64; ++i)
        input[(size_t) i] = 0.01f * (float) (i - 20);

    // Doubled, one sample late (the cable into the panel's output carries the previous sample);
    // the unpatched second channel is silent whatever came in.
    auto out = Mix ({ input, input });

    for (int i = 0; i < 64; ++i)
    {
        ASSERT_NEAR (out[0][(size_t) i], i == 0 ? 0.0f : 2.0f * input[(size_t) i - 1], 1.0e-6f) << i;
        ASSERT_EQ (out[1][(size_t) i], 0.0f) << i;
    }

    // Paused, the rack stands still and the device hears silence; resumed, it goes on.
    io->PauseMixing (true, false);
    out = Mix ({ input, input });
    // A range with both ends at zero means that every sample is zero.
    EXPECT_EQ (juce::FloatVectorOperations::findMinAndMax (out[0].data(), 64), juce::Range<float> (0.0f, 0.0f));

    // Two posted requests before the update: Java sees only the last.
    io->PauseMixing (true, true);
    io->PauseMixing (false, true);
    // Java still holds the pause from the direct call above; the posted requests take effect only
    // once the message loop is pumped.
    EXPECT_TRUE (JavaBool ("paused"));
    PumpFor (100);
    EXPECT_FALSE (JavaBool ("paused"));
    out = Mix ({ input, input });
    // A sample inside the block is compared, since sample 0 depends on what the cable held before.
    // Here input[4] is -0.16, so -0.32 is expected.
    EXPECT_NEAR (out[0][5], 2.0f * input[4], 1.0e-6f);

    // A block longer than the prepared buffers is silent rather than written past their end.
    std::vector<float> tooLong (65, 0.5f);
    // The block has 65 samples against 64 prepared. As the buffer goes in filled with 0.5, zeros
    // coming back prove that silence was written and not just left there.
    out = Mix ({ tooLong });
    EXPECT_EQ (juce::FloatVectorOperations::findMinAndMax (out[0].data(), 65), juce::Range<float> (0.0f, 0.0f));
}

TEST_F (IOModuleTest, TheVariationsMenuListsThemTicksTheCurrentAndAppliesTheChoice)
{
    // Takes the user's place: it records the requests and answers them from what was pushed, so an
    // answer has to be pushed before the click that needs it.
    ScriptedResponder user (true);
    auto selector = io->GetKorvaleComponentByName ("Variation Name Selector");
    ASSERT_NE (selector.get(), nullptr);
    auto* button = dynamic_cast<juce::Button*> (selector->component);
    ASSERT_NE (button, nullptr);

    // No variations: nothing shows.
    io->buttonClicked (button);
    EXPECT_EQ (user.GetNumRequests(), 0);

    auto& snapshots = rack->snapshotManager;
    for (juce::String name : { "Bass", "Lead", "Pad" })
        ASSERT_TRUE (snapshots.SaveCurrentSetUpAsSnapShot (name));
    // The index counts from 0 while item ids and the numbers shown count from 1, so 1 puts the
    // tick on "2: Lead".
    snapshots.currentSnapshot = 1;

    user.PushMenuItem ("3: Pad");
    io->buttonClicked (button);
    ASSERT_EQ (user.GetNumRequests(), 1);
    juce::StringArray items;
    // Flattening the menu to one string checks order, ids, separators and the tick in a single
    // comparison.
    for (juce::PopupMenu::MenuItemIterator it (user.GetLastRequest().menu); it.next();)
    {
        auto& item = it.getItem();
        items.add (item.isSeparator ? juce::String ("--")
                                    : juce::String (item.itemID) + " " + item.text + (item.isTicked ? " ticked" : ""));
    }
    EXPECT_EQ (items.joinIntoString ("|"), "1 1: Bass|2 2: Lead ticked|3 3: Pad|--|4 Manage...");
    // The chosen item has id 3, which becomes index 3 - 1 = 2.
    EXPECT_EQ (snapshots.currentSnapshot, 2);
}

TEST_F (IOModuleTest, TheRecordingFolderChangesOnlyForAnExistingFolder)
{
    ScriptedResponder user (true);
    auto* prefs = KorvalePrefs::GetInstance();
    const auto before = prefs->settings.RecordingFolder;
    auto chooser = io->GetKorvaleComponentByName ("Select Record Folder");
    ASSERT_NE (chooser.get(), nullptr);
    auto* button = dynamic_cast<juce::Button*> (chooser->component);

    // Asks Java for its own recording path, to check that it follows the preference kept in C++.
    auto recordingPath = [this]
    {
        auto systemClass = JavaEngine::FindClass (env, "korvale/core/KorvaleSystem");
        auto text = (jstring) env->CallStaticObjectMethod (
            systemClass, env->GetStaticMethodID (systemClass, "GetRecordingPath", "()Ljava/lang/String;"));
        auto path = JavaEngine::GetJavaString (env, text);
        env->DeleteLocalRef (text);
        env->DeleteLocalRef (systemClass);
        return path;
    };

    auto file = home.GetFolder().getChildFile ("take.wav");
    ASSERT_TRUE (file.replaceWithText ("x"));
    auto folder = home.GetFolder().getChildFile ("Takes");
    ASSERT_TRUE (folder.createDirectory());

    // Two answers that must be refused: a file that exists but is no folder, and no file at all.
    // Neither may change the preference or leave the rack's dialog flag set.
    for (auto* answer : { &file, static_cast<juce::File*> (nullptr) })
    {
        if (answer != nullptr)
            user.PushFiles ({ *answer });
        else
            user.PushFiles ({});

        io->buttonClicked (button);
        EXPECT_FALSE (rack->bFileDialogOpen);
        EXPECT_EQ (prefs->settings.RecordingFolder, before);
        EXPECT_NE (recordingPath(), file.getFullPathName());
    }

    // Looks at the last request of the loop above: the dialog asked for folders, yet the button
    // handler must still cope with a file.
    EXPECT_TRUE (user.GetLastRequest().chooseFolders);
    user.PushFiles ({ folder });
    io->buttonClicked (button);
    EXPECT_FALSE (rack->bFileDialogOpen);
    EXPECT_EQ (prefs->settings.RecordingFolder, folder.getFullPathName());
    EXPECT_EQ (recordingPath(), folder.getFullPathName());
}

TEST_F (IOModuleTest, ASavedEntryOfThePanelReBindsToItInsteadOfMakingASecondOne)
{
    auto* ioCabinet = rack->GetCabinetAt (0);
    io->AddModuleNote ("note", { 5, 5 }, false, false);
    juce::ValueTree tree ("cabinet_0");
    // Saved while the panel has its built-in id and one note, the two things that loading has to
    // bring back.
    ioCabinet->SaveToPresetTree (tree);
    ASSERT_EQ (tree.getNumChildren(), 1);

    // A reset takes the note away; the panel here wears another id.
    rack->undoManager.clearUndoHistory();
    rack->Reset();
    // A fresh random id, so in the first pass the id check can succeed only if loading restores
    // the saved one.
    io->moduleID = juce::Uuid();
    ASSERT_TRUE (io->labels.isEmpty());
    // Counted before loading, so a second panel would show up as one module more.
    const int modules = rack->NumModules (true);

    // Whichever cabinet reads the entry, the one panel takes its id and state, and stays where it is.
    for (const bool own : { true, false })
    {
        auto* target = own ? ioCabinet : rack->GetAvailableCabinet(); // a reset takes a user cabinet away
        // Emptied so that the search below covers only what this load logs.
        log.Clear();
        target->LoadFromPresetTree (tree);
        EXPECT_EQ (rack->ioModule.get(), io);
        EXPECT_EQ (io->moduleID, juce::Uuid (IOModule::moduleIdText));
        EXPECT_EQ (io->labels.size(), 1);
        EXPECT_EQ (io->GetCabinet(), ioCabinet);
        EXPECT_EQ (rack->NumModules (true), modules);
        // A negative index means the message is absent: the load did not report the panel as a
        // module missing from the catalog.
        EXPECT_LT (log.IndexOf ("Cabinet::LoadModuleFromPresetTree: Could not find module in catalog -> " +
                                io->ModuleClassName (false)),
                   0);
        // Removes the note again, so the next pass starts without labels and must end with exactly
        // one.
        rack->Reset();
    }
}
