/*
 * Compiles small Java modules at run time, packs them as module files and checks the way from file
 * to running Java object and back. Loading reads the package into a tree and creates the Java
 * object from the classes in its jar. The object's callbacks come back as log lines, so many
 * checks search the log, often from the index of an earlier line to prove order. The cabinet
 * belongs to the fixture and outlives the modules, which leave its list when destroyed.
 */
#include "JavaTestTools.h"
#include "core/KorvaleObjects.h"
#include "components/ResourceManager.h"
#include "java/JavaModule.h"
#include "java/KorvaleCommon.h"
#include "patch/CabinetMgr.h"

namespace
{
// Echo logs callbacks so that a test can follow them from outside. Its whole state is one counter
// byte, raised by OnRandomized and zeroed by OnReset. Helper becomes a class file of its own, so
// Initialize works only if the loader resolves a second class from the jar. Key code 0 is answered
// with false, other codes with true.
const char* const echoSource = R"JAVA(package test.echo;

import korvale.core.KorvaleComponent;
import korvale.core.KorvaleModule;
import korvale.core.KorvaleObjects;

public class Echo extends KorvaleModule
{
    private int counter;

    public Echo(long moduleID, KorvaleObjects objects)
    {
        super(moduleID, objects);
        width = 2.5;
    }

    @Override public void Initialize() { Log("Echo.Initialize " + new Helper().Describe()); }
    @Override public void AddToSystem() { Log("Echo.AddToSystem"); }
    @Override public void Destroy() { LogError("Echo.Destroy"); }
    @Override public byte[] GetStateInformation() { return new byte[] { (byte) counter }; }
    @Override public void SetStateInformation(byte[] state) { counter = state[0]; Log("Echo.SetState " + counter); }
    @Override public void SetPresetLoadingStatus(boolean loading) { Log("Echo.PresetLoading " + loading); }
    @Override public void OnRandomized() { ++counter; }
    @Override public void OnReset() { counter = 0; Log("Echo.OnReset"); }

    @Override public boolean _NotifyKeyPress(int keyCode, int textCharacter, int apiKeyCode, int modifiers)
    {
        Log("Echo.Key " + keyCode + " " + textCharacter + " " + apiKeyCode + " " + modifiers);
        return keyCode != 0;
    }
}

class Helper
{
    String Describe() { return "with helper"; }
}
)JAVA";

// Initialize throws while AddToSystem only logs, so the log shows whether the start-up goes on
// after an exception.
const char* const brokenSource = R"JAVA(package test.broken;

import korvale.core.KorvaleModule;
import korvale.core.KorvaleObjects;

public class Broken extends KorvaleModule
{
    public Broken(long moduleID, KorvaleObjects objects) { super(moduleID, objects); }

    @Override public void Initialize() { throw new IllegalStateException("cannot start"); }
    @Override public void AddToSystem() { Log("Broken.AddToSystem"); }
}
)JAVA";

/** A module that packs its jar like the designer's module document does. */
class ModuleWithJar : public JavaModule
{
public:
    ModuleWithJar (KorvaleObjects* objects, const juce::MemoryBlock& jarToPack) : JavaModule (objects), jar (jarToPack)
    {
    }

    int NumJarFiles() const override { return 1; }

    // Puts the jar under the property name the caller chooses. The index is ignored because
    // NumJarFiles reports a single jar.
    bool GetJarData (int, juce::ValueTree& into, const juce::String& propertyName) override
    {
        into.setProperty (propertyName, jar, nullptr);
        return true;
    }

    juce::MemoryBlock jar;
};

juce::MemoryBlock ReadFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

class JavaModuleTest : public JavaTest
{
protected:
    void SetUp() override
    {
        // The common interface is set before the cabinet is built from objects. Echo is compiled
        // afresh for each test; 300 is the panel height its package states.
        objects.commonInterface = &common;
        cabinet = std::make_unique<CabinetMgr> (&objects, false);
        echoJar = CompileJar (home.GetFolder().getChildFile ("echo"), { { "test/echo/Echo.java", echoSource } });
        echoPackage = home.GetFolder().getChildFile ("Echo.module");
        WriteTree (MakePackage ("test/echo/Echo", echoJar, 300), echoPackage);
    }

    void TearDown() override
    {
        cabinet.reset();
        JavaTest::TearDown();
    }

    // A failed load is recorded but the module is still returned, so a test that goes on to use
    // the Java object has to check isConnected itself.
    std::unique_ptr<JavaModule> LoadEcho()
    {
        auto module = std::make_unique<JavaModule> (&objects);
        EXPECT_TRUE (module->Load (echoPackage.getFullPathName()));
        return module;
    }

    KorvaleCommon common;
    KorvaleObjects objects;
    std::unique_ptr<CabinetMgr> cabinet;
    juce::MemoryBlock echoJar;
    juce::File echoPackage;
};
} // namespace

TEST_F (JavaModuleTest, LoadConnectsTheModuleAndRunsItsLifecycle)
{
    auto module = LoadEcho();
    ASSERT_TRUE (module->isConnected);

    // Initialize found the helper class through the module class loader and logged through the native table.
    EXPECT_TRUE (log.Contains ("Loading module from file: " + echoPackage.getFullPathName()));
    EXPECT_TRUE (log.Contains ("** Jarmb use count: 1"));
    // The index is the lower bound for the next two searches: the key call and AddToSystem must
    // both follow Initialize, but their order between themselves is left open.
    auto initialized = log.IndexOf ("Echo.Initialize with helper");
    EXPECT_GE (initialized, 0) << log.GetLines().joinIntoString ("\n");
    EXPECT_GT (log.IndexOf ("Echo.Key 0 0 0 0", initialized), initialized);
    EXPECT_GT (log.IndexOf ("Echo.AddToSystem", initialized), initialized);

    EXPECT_EQ (module->getWidth(), 180); // 2.5 x 72
    EXPECT_EQ (module->getHeight(), 300);
    EXPECT_EQ (module->ModuleClassName (false), "test/echo/Echo");
    EXPECT_EQ (module->ModuleClassName (true), "Echo");
    EXPECT_EQ (module->GetPackageName(), "test.echo");
    EXPECT_EQ (module->getName(), "Echo");
    EXPECT_EQ (module->GetCopyrightMessage(), "(c) Test");
    EXPECT_TRUE (module->apiLevelRead);
    EXPECT_EQ (module->apiLevel, 40);
    // Loading sends the module a key press of four zeros. Echo answers that one with false, yet
    // the flag is true, so it does not simply take over the answer.
    EXPECT_TRUE (module->javaHandlesKeys);
    EXPECT_TRUE (module->CanBeBypassed());
    EXPECT_TRUE (cabinet->modules.contains (module.get()));

    ModuleDescription record;
    ASSERT_TRUE (Engine().GetModuleDescription ("test/echo/Echo", record));
    EXPECT_EQ (record.instanceCount, 1);

    // Destroying the module runs Destroy in Java, takes one off the instance count and empties the
    // cabinet's list. The class description itself stays registered, and record is filled again
    // because it holds the earlier count.
    module.reset();
    EXPECT_TRUE (log.Contains ("Echo.Destroy"));
    ASSERT_TRUE (Engine().GetModuleDescription ("test/echo/Echo", record));
    EXPECT_EQ (record.instanceCount, 0);
    EXPECT_TRUE (cabinet->modules.isEmpty());
}

TEST_F (JavaModuleTest, JavaStateTravelsThroughThePresetTreeAndASecondModuleSharesTheClass)
{
    auto first = LoadEcho();
    // Each call reaches OnRandomized once, so the counter goes 0, 1, 2 and the saved state is the
    // single byte 0x02.
    first->RandomizeModule();
    first->RandomizeModule();

    juce::ValueTree preset ("modState");
    first->SaveToPresetTree (preset);
    auto* state = preset["ModuleStateData"].getBinaryData();
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (*state, juce::MemoryBlock ("\x02", 1));
    EXPECT_EQ ((bool) preset["bypassed"], false);
    EXPECT_EQ ((bool) preset["bVariationsAffectThisModule"], true);

    log.Clear();
    auto second = LoadEcho();
    EXPECT_FALSE (log.GetLines().joinIntoString ("\n").contains ("Jarmb")); // connected without reading the jar
    // No class bytes are waiting in the engine either: the second module uses the class that the
    // first one already brought into the virtual machine.
    EXPECT_EQ (Engine().GetNumClassData(), 0);

    second->LoadFromPresetTree (preset);
    // The state has to arrive while loading is announced. Both later searches start at the first
    // PresetLoading line, and SetState logs the 2 it read from the tree.
    auto loading = log.IndexOf ("Echo.PresetLoading true");
    EXPECT_GE (loading, 0);
    EXPECT_GT (log.IndexOf ("Echo.SetState 2", loading), loading);
    EXPECT_GT (log.IndexOf ("Echo.PresetLoading false", loading), loading);

    // The second module now holds the same state; reset clears it again.
    juce::ValueTree copy ("modState");
    second->SaveToPresetTree (copy);
    EXPECT_EQ (*copy["ModuleStateData"].getBinaryData(), *state);

    second->ResetModule();
    EXPECT_TRUE (log.Contains ("Echo.OnReset"));
    juce::ValueTree afterReset ("modState");
    second->SaveToPresetTree (afterReset);
    EXPECT_EQ (*afterReset["ModuleStateData"].getBinaryData(), juce::MemoryBlock ("\x00", 1));
}

TEST_F (JavaModuleTest, AffectedOnlyModulesTakeAVariation)
{
    auto module = LoadEcho();
    juce::ValueTree state ("modState");
    state.setProperty ("ModuleStateData", juce::MemoryBlock ("\x05", 1), nullptr);
    state.setProperty ("bypassed", true, nullptr);

    // While a snapshot loads, a module marked as unaffected skips the whole load, the Java state
    // as well as the bypass flag; the empty log and the unchanged flag show this. Changing only
    // the mark then lets the same tree through.
    module->bVariationsAffectThisModule = false;
    cabinet->snapshotManager.isLoadingSnapshot = true;
    log.Clear();
    module->LoadFromPresetTree (state);
    EXPECT_TRUE (log.GetLines().isEmpty());
    EXPECT_FALSE (module->bypassed);

    module->bVariationsAffectThisModule = true;
    module->LoadFromPresetTree (state);
    EXPECT_TRUE (log.Contains ("Echo.SetState 5"));
    EXPECT_TRUE (module->bypassed);
    // The tree has no property for this flag, and loading it leaves the flag true.
    EXPECT_FALSE (module->bVariationsAffectThisModule == false);
}

TEST_F (JavaModuleTest, BypassSetsTheJavaFieldAndIsOneUndoStep)
{
    auto module = LoadEcho();
    auto* env = Engine().GetJNIEnv();
    // The field ID stays valid after the class reference is deleted, because the module's Java
    // object keeps its class alive.
    auto moduleClass = env->GetObjectClass (module->javaObject);
    auto isBypassed = env->GetFieldID (moduleClass, "isBypassed", "Z");
    env->DeleteLocalRef (moduleClass);

    module->Bypass (true, true);
    EXPECT_TRUE (module->bypassed);
    EXPECT_TRUE (env->GetBooleanField (module->javaObject, isBypassed));
    EXPECT_EQ (cabinet->undoManager.getNumActionsInCurrentTransaction(), 1);
    EXPECT_EQ (cabinet->undoManager.getUndoDescription(), "ByPass Module");

    // Bypassing a bypassed module records nothing.
    cabinet->undoManager.beginNewTransaction();
    module->Bypass (true, true);
    EXPECT_EQ (cabinet->undoManager.getNumActionsInCurrentTransaction(), 0);

    // beginNewTransaction only marks a new step, and nothing was recorded since, so undo takes
    // back the first bypass and resets the C++ flag and the Java field together.
    EXPECT_TRUE (cabinet->undoManager.undo());
    EXPECT_FALSE (module->bypassed);
    EXPECT_FALSE (env->GetBooleanField (module->javaObject, isBypassed));
}

TEST_F (JavaModuleTest, KeyPressesReachJavaWithTheirApiCodes)
{
    auto module = LoadEcho();
    log.Clear();

    // The four logged numbers are key code, text character, API code and modifiers. F1 has API
    // code 16, so F5 gets 16 + 4 = 20; this key press carries no text and no modifiers.
    const juce::KeyPress f5 (juce::KeyPress::F5Key);
    EXPECT_TRUE (module->keyPressed (f5));
    EXPECT_TRUE (log.Contains ("Echo.Key " + juce::String (juce::KeyPress::F5Key) + " 0 20 0"));

    // Outside the table a key without text passes its key code as the text character too.
    EXPECT_TRUE (module->keyPressed (juce::KeyPress ('q', juce::ModifierKeys::shiftModifier, 0)));
    // The code of q is 113 and it has no API code, so 113 appears twice, followed by 0 and the
    // shift modifier's 1.
    EXPECT_TRUE (log.Contains ("Echo.Key 113 113 0 1"));
}

TEST (JavaModuleKeys, ApiKeyCodesFollowTheModuleApiTable)
{
    using K = juce::KeyPress;
    // Several pairs sit at the ends of runs: F1 and F35 at 16 and 50 span 35 codes, one for each
    // key, and the number pad digits fill 51 to 60. A key outside the table, such as a, gives 0.
    const std::pair<int, int> cases[] = { { K::spaceKey, 1 },         { K::escapeKey, 2 },   { K::insertKey, 7 },
                                          { K::rightKey, 11 },        { K::endKey, 15 },     { K::F1Key, 16 },
                                          { K::F35Key, 50 },          { K::numberPad0, 51 }, { K::numberPad9, 60 },
                                          { K::numberPadDelete, 68 }, { K::rewindKey, 72 },  { 'a', 0 } };

    for (auto& [keyCode, apiCode] : cases)
        EXPECT_EQ (JavaModule::GetApiKeyCode (K (keyCode)), apiCode) << keyCode;
}

TEST_F (JavaModuleTest, ExceptionInInitializeIsLoggedAndTheModuleStaysConnected)
{
    auto jar = CompileJar (home.GetFolder().getChildFile ("broken"), { { "test/broken/Broken.java", brokenSource } });
    auto file = home.GetFolder().getChildFile ("Broken.module");
    WriteTree (MakePackage ("test/broken/Broken", jar), file);

    JavaModule module (&objects);
    EXPECT_TRUE (module.Load (file.getFullPathName()));
    EXPECT_TRUE (module.isConnected);

    auto leadIn = log.IndexOf ("Exception occurred calling void method.");
    ASSERT_GE (leadIn, 0);
    // Exception text and stack come as one log entry, with the frame indented on its own line; the
    // comparison stops before the line number in Broken.java.
    EXPECT_TRUE (log.GetLines()[leadIn + 1].startsWith (
        "java.lang.IllegalStateException: cannot start\n    test.broken.Broken.Initialize(Broken.java:"));
    // AddToSystem can only run if the pending Java exception was cleared first.
    EXPECT_GT (log.IndexOf ("Broken.AddToSystem", leadIn), leadIn);
}

//==============================================================================
TEST_F (JavaModuleTest, SavedPackageKeepsItsLayoutAndLoadsAgain)
{
    auto resourceId = juce::Uuid();
    juce::MemoryBlock imageBytes ("picture bytes", 13);
    ResourceManager::GetInstance()->AddResource (resourceId, KRezImage, &imageBytes);

    ModuleWithJar source (&objects, echoJar);
    source.className = "test/echo/Echo";
    source.copyrightMessage = "(c) Round trip";
    // Listing the id here marks the resource as in use. The name "unused" points to a fresh id
    // that is listed nowhere, so the saved lookup must leave it out.
    source.extraResourceIds.add (resourceId.toString());
    source.SetRezName (resourceId.toString(), "knob", "image");
    source.SetRezName (juce::Uuid().toString(), "unused", "image");
    source.setSize (144, 280);

    auto file = home.GetFolder().getChildFile ("Saved.module");
    ASSERT_TRUE (source.Save (file.getFullPathName(), true));

    juce::FileInputStream in (file);
    auto saved = juce::ValueTree::readFromStream (in);
    ASSERT_EQ (saved.getNumChildren(), 4);
    EXPECT_EQ (saved.getChild (0).getType().toString(), "code");
    EXPECT_EQ (saved.getChild (1).getType().toString(), "resources");
    EXPECT_EQ (saved.getChild (2).getType().toString(), "resourceLookup");
    EXPECT_EQ (saved.getChild (3).getType().toString(), "info");

    auto jarChild = saved.getChild (0).getChild (0);
    EXPECT_EQ (jarChild.getType().toString(), "java 0");
    EXPECT_EQ (jarChild["id"].toString(), source.moduleID.toString());
    EXPECT_EQ (jarChild["class"].toString(), "test/echo/Echo");
    EXPECT_EQ (*jarChild["jarData"].getBinaryData(), echoJar);

    auto resource = saved.getChild (1).getChild (0);
    EXPECT_EQ (resource.getType().toString(), "r0");
    EXPECT_EQ (resource["id"].toString(), resourceId.toString());
    EXPECT_EQ ((int) resource["type"], (int) KRezImage);
    EXPECT_EQ (*resource["data"].getBinaryData(), imageBytes);

    // Only resources in use are listed by name.
    auto lookup = saved.getChild (2);
    ASSERT_EQ (lookup.getNumChildren(), 1);
    EXPECT_EQ (lookup.getChild (0).getType().toString(), "image");
    EXPECT_EQ (lookup.getChild (0).getNumProperties(), 1);
    EXPECT_EQ (lookup.getChild (0)["knob"].toString(), resourceId.toString());

    auto info = saved.getChild (3);
    const juce::StringArray infoOrder{ "class", "height", "width", "copyright", "apiLevel" };
    ASSERT_EQ (info.getNumProperties(), infoOrder.size());
    for (int i = 0; i < infoOrder.size(); ++i)
        EXPECT_EQ (info.getPropertyName (i).toString(), infoOrder[i]);
    EXPECT_EQ ((int) info["height"], 280);
    EXPECT_EQ ((int) info["width"], 144);
    EXPECT_EQ ((int) info["apiLevel"], 40);
    EXPECT_EQ ((int) info.getChildWithName ("jacks")["NumJacks"], 0);

    // Read back into a fresh module with a fresh resource store: the same module, the same resource.
    ResourceManager::DeleteInstance();
    JavaModule loaded (&objects);
    ASSERT_TRUE (loaded.Load (file.getFullPathName()));
    EXPECT_TRUE (loaded.isConnected);
    EXPECT_EQ (loaded.GetCopyrightMessage(), "(c) Round trip");
    EXPECT_EQ (loaded.getHeight(), 280);
    // The name was set as knob and is asked for as KNOB, so the lookup ignores case.
    EXPECT_EQ (loaded.GetRezID ("KNOB", "image"), resourceId);
    EXPECT_EQ (loaded.loadedResourceIds, juce::Array<juce::Uuid> ({ resourceId }));
    ASSERT_NE (ResourceManager::GetInstance()->FindResource (resourceId, false), nullptr);
    EXPECT_EQ (ResourceManager::GetInstance()->FindResource (resourceId, false)->data, imageBytes);

    // Saved without height: "info" has none and a reader keeps its own panel height.
    ASSERT_TRUE (source.Save (file.getFullPathName(), false));
    juce::FileInputStream again (file);
    EXPECT_FALSE (juce::ValueTree::readFromStream (again).getChildWithName ("info").hasProperty ("height"));
}

TEST_F (JavaModuleTest, DamagedTruncatedOrPaddedPackagesAreRefused)
{
    auto whole = ReadFile (echoPackage);
    auto damaged = home.GetFolder().getChildFile ("Damaged.module");

    juce::MemoryBlock garbage;
    for (int i = 0; i < 4096; ++i)
        garbage.append ("\x91\x07", 2);

    // Each case breaks the file in one way: 17 bytes missing at the end, only the first 9 bytes
    // kept, one byte too many, 8192 bytes of noise, or nothing at all. The extra byte shows that
    // trailing data counts as damage too.
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "truncated", juce::MemoryBlock (whole.getData(), whole.getSize() - 17) },
        { "cut in the header", juce::MemoryBlock (whole.getData(), 9) },
        { "padded",
          [&]
          {
              auto b = whole;
              b.append ("x", 1);
              return b;
          }() },
        { "garbage", garbage },
        { "empty", juce::MemoryBlock() },
    };

    for (auto& [name, bytes] : cases)
    {
        SCOPED_TRACE (name);
        // appendData adds to what is there, so the previous case has to go first; create makes
        // sure that the empty case is a real file and not a missing one.
        damaged.deleteFile();
        damaged.create();
        damaged.appendData (bytes.getData(), bytes.getSize());
        log.Clear();

        JavaModule module (&objects);
        EXPECT_FALSE (module.Load (damaged.getFullPathName()));
        EXPECT_FALSE (module.isConnected);
        EXPECT_TRUE (log.Contains ("ERROR: Module package is damaged or truncated: " + damaged.getFullPathName()));
        EXPECT_EQ (ReadFile (damaged), bytes); // nothing on disk changed
    }

    JavaModule missing (&objects);
    EXPECT_FALSE (missing.Load (home.GetFolder().getChildFile ("none.module").getFullPathName()));
}

TEST_F (JavaModuleTest, SaveReplacesTheFileThroughATemporaryFileInTheSameFolder)
{
    ModuleWithJar module (&objects, echoJar);
    module.className = "test/echo/Echo";

    auto folder = home.GetFolder().getChildFile ("packages");
    folder.createDirectory();
    auto file = folder.getChildFile ("Echo.module");
    file.replaceWithText ("old package");

    // A second name for the old file: an in-place write would change what it shows.
    auto otherName = folder.getChildFile ("old.link");
    // Both names now refer to the same file on disk. Moving a new file over Echo.module changes
    // only that name, so old.link keeps the old text; writing into the existing file would show
    // under both.
    ASSERT_EQ (link (file.getFullPathName().toRawUTF8(), otherName.getFullPathName().toRawUTF8()), 0);

    ASSERT_TRUE (module.Save (file.getFullPathName(), true));
    EXPECT_EQ (otherName.loadFileAsString(), "old package");
    EXPECT_NE (file.loadFileAsString(), "old package");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 2); // no temporary file left behind

    // A save that cannot be written is reported and leaves nothing.
    auto unwritable = home.GetFolder().getChildFile ("no such folder").getChildFile ("Echo.module");
    log.Clear();
    // The parent folder does not exist, so no file can be made there, and the log must name the
    // target of the failed save.
    EXPECT_FALSE (module.Save (unwritable.getFullPathName(), true));
    EXPECT_TRUE (log.GetLines().joinIntoString ("\n").contains (unwritable.getFullPathName()));
}

TEST_F (JavaModuleTest, PackageReaderGatesAndJarRules)
{
    auto file = home.GetFolder().getChildFile ("Edge.module");
    // Writes the tree, loads it into a new module and returns the result with the module, which
    // stays alive for the checks. Clearing the log after writing leaves each case with the lines
    // of its own load.
    auto load = [&] (const juce::ValueTree& tree)
    {
        WriteTree (tree, file);
        log.Clear();
        auto module = std::make_unique<JavaModule> (&objects);
        auto loaded = module->Load (file.getFullPathName());
        return std::make_pair (loaded, std::move (module));
    };

    // Neither resources nor names: refused before anything else is read.
    {
        auto tree = MakePackage ("test/echo/Echo", echoJar);
        tree.removeChild (tree.getChildWithName ("resources"), nullptr);
        EXPECT_FALSE (load (tree).first);
    }

    // Resources and information but no code: loaded, without a Java object.
    {
        auto tree = MakePackage ("test/echo/Echo", echoJar);
        tree.removeChild (tree.getChildWithName ("code"), nullptr);
        auto [loaded, module] = load (tree);
        EXPECT_TRUE (loaded);
        EXPECT_FALSE (module->isConnected);
    }

    // A jar without class files.
    {
        juce::MemoryBlock emptyJar;
        {
            juce::ZipFile::Builder builder;
            builder.addEntry (new juce::MemoryInputStream ("text", 4, true), 0, "readme.txt",
                              juce::Time::getCurrentTime());
            // The inner scope matters: the stream may hold the block larger than its content and
            // trims it to size when it is destroyed.
            juce::MemoryOutputStream out (emptyJar, false);
            builder.writeToStream (out, nullptr);
        }
        auto [loaded, module] = load (MakePackage ("test/none/None", emptyJar));
        EXPECT_FALSE (loaded);
        EXPECT_TRUE (log.Contains ("ERROR: Failed to load module JAR file."));
    }

    // No class name anywhere: classes are registered but nothing connects.
    {
        auto tree = MakePackage ("test/echo/Echo", echoJar);
        // The class name stands both at the jar and in the information, so both are removed.
        tree.getChildWithName ("code").getChild (0).removeProperty ("class", nullptr);
        tree.getChildWithName ("info").removeProperty ("class", nullptr);
        auto [loaded, module] = load (tree);
        EXPECT_TRUE (loaded);
        EXPECT_FALSE (module->isConnected);
        EXPECT_TRUE (log.Contains ("ERROR: Module class name not found."));
    }
}

TEST_F (JavaModuleTest, ClassesOfALargeJarStayPackedUntilAskedFor)
{
    // The compiled classes plus enough other entries to pass 100.
    juce::MemoryBlock largeJar;
    {
        juce::MemoryInputStream compiledStream (echoJar, false);
        juce::ZipFile compiled (compiledStream);
        juce::ZipFile::Builder builder;

        for (int i = 0; i < compiled.getNumEntries(); ++i)
        {
            std::unique_ptr<juce::InputStream> entry (compiled.createStreamForEntry (i));
            juce::MemoryBlock bytes;
            entry->readIntoMemoryBlock (bytes);
            // Copied, because bytes ends with this pass of the loop while the builder reads its
            // entries only in writeToStream.
            builder.addEntry (new juce::MemoryInputStream (bytes, true), 9, compiled.getEntry (i)->filename,
                              juce::Time::getCurrentTime());
        }

        // Counts on from the entries already there up to and including 100, which makes 101 in
        // all: two compiled entries, for example, would get 99 fillers, numbered 2 to 100.
        for (int i = compiled.getNumEntries(); i <= 100; ++i)
            builder.addEntry (new juce::MemoryInputStream ("x", 1, true), 0, "filler/" + juce::String (i) + ".txt",
                              juce::Time::getCurrentTime());

        juce::MemoryOutputStream out (largeJar, false);
        builder.writeToStream (out, nullptr);
    }

    auto file = home.GetFolder().getChildFile ("Large.module");
    WriteTree (MakePackage ("test/echo/Echo", largeJar), file);

    JavaModule module (&objects);
    ASSERT_TRUE (module.Load (file.getFullPathName()));
    EXPECT_TRUE (module.isConnected);
    // Echo and Helper are the two classes, so 1 + 2 = 3, where the small jar logs a count of 1.
    EXPECT_TRUE (log.Contains ("** Jarmb use count: 3")); // the reader's share and one per class
    EXPECT_TRUE (log.Contains ("Echo.Initialize with helper"));
    // Connecting asked for both classes, so none is left waiting in packed form.
    EXPECT_EQ (Engine().GetNumClassData(), 0);
}
