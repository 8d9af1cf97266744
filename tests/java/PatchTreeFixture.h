// A rack with two javac-built modules known to the catalog: "Source" (an output strip "out" and
// a state byte) and "Sink" (an input strip "in" and a MIDI strip "midi").
#pragma once

#include "JavaTestTools.h"
#include "support/CableTopology.h"
#include "core/KorvaleObjects.h"
#include "components/ResourceManager.h"
#include "host_ui/ExitThread.h"
#include "java/JavaModule.h"
#include "java/KorvaleCommon.h"
#include "modules/MissingModule.h"
#include "patch/Cabinet.h"
#include "patch/CabinetMgr.h"
#include "patch/Cable.h"
#include "patch/CableMgr.h"
#include "patch/KorvaleJack.h"
#include "patch/KorvaleMultiJack.h"
#include "store/KorvaleWeb.h"
#include "support/MessagePump.h"

namespace
{
// The module's whole state is one byte, so tests keep level within -128 to 127: 42 returns as 42,
// while 200 would be cast to -56. An empty state array leaves level as it was.
const char* const treeSourceSource = R"JAVA(package test.tree;

import korvale.core.*;

public class Source extends KorvaleModule
{
    public MultiJack out;
    public int level = 0;

    public Source(long moduleID, KorvaleObjects objects) { super(moduleID, objects); }

    @Override public void Initialize()
    {
        out = new MultiJack("out", this, Jack.JackType.JackType_AudioOutput, 6);
        out.SetPosition(10, 10);
        out.SetSize(30, 30);
        AddComponent(out);
    }

    @Override public byte[] GetStateInformation() { return new byte[] { (byte) level }; }
    @Override public void SetStateInformation(byte[] state) { if (state.length > 0) level = state[0]; }
    public void SetLevel(int value) { level = value; }
    public int GetLevel() { return level; }
}
)JAVA";

// The two strips differ in type as well as name, which lets a test aim an audio output at a MIDI
// input and expect a refusal.
const char* const treeSinkSource = R"JAVA(package test.tree;

import korvale.core.*;

public class Sink extends KorvaleModule
{
    public MultiJack in;
    public MultiJack midi;

    public Sink(long moduleID, KorvaleObjects objects) { super(moduleID, objects); }

    @Override public void Initialize()
    {
        in = new MultiJack("in", this, Jack.JackType.JackType_AudioInput, 6);
        in.SetPosition(10, 10);
        in.SetSize(30, 30);
        AddComponent(in);
        midi = new MultiJack("midi", this, Jack.JackType.JackType_MidiInput, 6);
        midi.SetPosition(10, 60);
        midi.SetSize(30, 30);
        AddComponent(midi);
    }
}
)JAVA";

// Each test starts with an empty cabinet and two loadable packages. Place and Connect fill the
// rack; Topology and Layout turn it into strings that can be compared across a save, load, undo or
// redo, when the module and cable pointers themselves can't be.
class PatchTreeJavaTest : public JavaTest
{
protected:
    // The shared objects get their interfaces first and the packages enter the catalog next, so
    // NewRack comes last and finds everything its modules and cabinets rely on.
    void SetUp() override
    {
        JavaModule::bAllowPopups = false;
        objects.commonInterface = &common;
        objects.exitThread = &exitThread;
        auto jar = CompileJar (home.GetFolder().getChildFile ("tree"), { { "test/tree/Source.java", treeSourceSource },
                                                                         { "test/tree/Sink.java", treeSinkSource } });
        // Both packages carry the same jar; the class path given to each decides which module it
        // yields. The id "102" is checked again when the Sink package is damaged.
        sourcePackage = Publish (jar, "Source", "101");
        sinkPackage = Publish (jar, "Sink", "102");
        Engine();
        NewRack();
    }

    void TearDown() override
    {
        // The rack goes first, so its modules are destroyed while the catalog and resource
        // singletons still exist. Deleting KorvaleWeb drops the items Publish added, so the next
        // test begins with its own.
        DropRack();
        KorvaleWeb::DeleteInstance();
        ResourceManager::DeleteInstance();
        JavaTest::TearDown();
    }

    /** Writes the module's package and enters it in the catalog under its class name. */
    juce::File Publish (const juce::MemoryBlock& jar, const juce::String& name, const juce::String& productId)
    {
        auto package = home.GetFolder().getChildFile (name + ".module");
        WriteTree (MakePackage ("test/tree/" + name, jar, 360), package);
        TCatItem item;
        item.productID = productId;
        item.name = name;
        item.productType = "modules";
        // This is the same string a saved entry holds as module-type, which is how a patch entry
        // finds its product again.
        item.fullyQualifiedPackage = "test/tree/" + name;
        item.filePath = package.getFullPathName();
        item.revisionNumber = 3;
        KorvaleWeb::GetInstance()->GetCatalog().AddItem (item);
        return package;
    }

    // Leaves a rack with one empty cabinet. To replace a rack, call DropRack first: assigning over
    // a live one would build the new manager before the old one is destroyed.
    void NewRack()
    {
        rack = std::make_unique<CabinetMgr> (&objects, false);
        // Set before the first cabinet is added, so code that reaches the manager through objects
        // already finds the new one.
        objects.cabinetMgr = rack.get();
        rack->defaultWidth = 1400;
        cabinet = rack->Add (-1, false);
        cables = rack->GetCableMgr();
        cables->settings.bAnimateCables = false;
    }

    // Undo history goes first, since its steps may refer to modules and cables about to disappear,
    // then the cables, then the cabinets holding their jacks. Pointers from Place and Connect are
    // dead afterwards. A second call does nothing, so TearDown may follow a test that dropped its
    // rack.
    void DropRack()
    {
        if (rack == nullptr)
            return;

        rack->undoManager.clearUndoHistory();
        cables->DeleteAll();
        rack.reset();
        cabinet = nullptr;
        cables = nullptr;
    }

    // The module belongs to the unique_ptr until its package has loaded, so a failed load frees it
    // and returns null. After release the cabinet holds it and the caller only borrows the
    // pointer.
    JavaModule* Place (const juce::File& package, int x)
    {
        auto module = std::make_unique<JavaModule> (&objects);

        if (! module->Load (package.getFullPathName()))
            return nullptr;

        auto* placed = module.release();
        cabinet->Add (placed, { x, 0 }, true);
        return placed;
    }

    static KorvaleMultiJack* StripOf (Module* module, const juce::String& name)
    {
        return module == nullptr ? nullptr
                                 : dynamic_cast<KorvaleMultiJack*> (module->GetKorvaleComponentByName (name).get());
    }

    // The end of the signature picks the call: "(I)V" passes the argument and returns 0, while
    // "()I" ignores the argument and returns the Java result. A method that can't be found fails
    // the test and gives -1.
    int CallInt (JavaModule* module, const char* name, const char* signature, int argument = 0)
    {
        auto* env = Engine().GetJNIEnv();
        auto moduleClass = env->GetObjectClass (module->javaObject);
        auto method = env->GetMethodID (moduleClass, name, signature);
        env->DeleteLocalRef (moduleClass);
        EXPECT_NE (method, nullptr) << name;

        if (method == nullptr)
            return -1;

        int result = 0;

        if (juce::String (signature).endsWith ("V"))
            env->CallVoidMethod (module->javaObject, method, (jint) argument);
        else
            result = env->CallIntMethod (module->javaObject, method);

        // A Java exception stays pending in the JNI environment, so it is reported here and then
        // cleared before other JNI calls are made.
        EXPECT_FALSE (env->ExceptionCheck());
        env->ExceptionClear();
        return result;
    }

    // Runs from an "out" strip to an "in" strip, so the first module must be a Source and the
    // second a Sink, both with the given jacks. Connect (source, 2, sink, 1, ...) joins out:2 to
    // in:1.
    Cable* Connect (Module* from, int outIndex, Module* to, int inIndex, bool undoable, juce::Colour colour)
    {
        return cables->AddAndConnectCable (StripOf (from, "out")->GetJack (outIndex)->serialID,
                                           StripOf (to, "in")->GetJack (inIndex)->serialID, undoable, &colour);
    }

    /** "moduleId/strip:index>moduleId/strip:index #colour" per cable, sorted. */
    juce::String Topology() const
    {
        auto lines = CableTopology::Lines (
            *cables,
            [] (KorvaleJack* jack)
            {
                return jack == nullptr
                           ? juce::String ("?")
                           : jack->module->moduleID.toString().substring (0, 6) + "/" + CableTopology::JackLabel (jack);
            },
            [] (Cable& cable) { return " #" + cable.colour.toDisplayString (true); });
        // Sorting makes the result independent of the order in which cables were made or restored.
        // Module ids are part of each line, so equal strings also mean the ids survived.
        lines.sort (false);
        return lines.joinIntoString (" ");
    }

    /** "class@x" of the cabinet's modules, in list order. */
    juce::String Layout (Cabinet* c) const
    {
        // List order is kept, unlike in Topology, so a changed order shows up too. A module that
        // is not a JavaModule reads "?".
        juce::StringArray parts;

        for (int i = 0; i < c->GetNumModules(); ++i)
        {
            auto* module = c->GetModuleAt (i);
            auto* javaModule = dynamic_cast<JavaModule*> (module);
            parts.add ((javaModule != nullptr ? javaModule->ModuleClassName (true) : juce::String ("?")) + "@" +
                       juce::String (Cabinet::EffectiveBounds (module).getX()));
        }

        return parts.joinIntoString (" ");
    }

    /** A module entry by hand: class, id, x and saved width. */
    static juce::ValueTree Entry (const juce::String& type, const juce::String& id, int x, int width)
    {
        juce::ValueTree entry ("module_0");
        entry.setProperty ("module-type", type, nullptr);
        entry.setProperty ("module-id", id, nullptr);
        entry.setProperty ("module-locationX", x, nullptr);

        // A width of 0 leaves the property out, giving an entry that has no saved width to compare
        // with.
        if (width > 0)
            entry.setProperty ("module-width", width, nullptr);

        return entry;
    }

    /** A cable entry by hand. */
    static juce::ValueTree CableEntry (const juce::String& id1, const juce::String& strip1, int index1,
                                       const juce::String& id2, const juce::String& strip2, int index2,
                                       const juce::String& colour)
    {
        // Values are stored unchecked, so tests can write indexes such as -1 or ids that no module
        // has. An empty colour leaves the property out.
        juce::ValueTree child ("cable_0");
        child.setProperty ("j1mod", id1, nullptr);
        child.setProperty ("mj1name", strip1, nullptr);
        child.setProperty ("j1mjindex", index1, nullptr);
        child.setProperty ("j2mod", id2, nullptr);
        child.setProperty ("mj2name", strip2, nullptr);
        child.setProperty ("j2mjindex", index2, nullptr);

        if (colour.isNotEmpty())
            child.setProperty ("color", colour, nullptr);

        return child;
    }

    // Members are destroyed in reverse order, so the rack, declared after these three, goes before
    // the objects it was given.
    KorvaleCommon common;
    ExitThread exitThread{ "Exit Thread" };
    KorvaleObjects objects;
    std::unique_ptr<CabinetMgr> rack;
    Cabinet* cabinet = nullptr;
    CableMgr* cables = nullptr;
    juce::File sourcePackage, sinkPackage;
};
} // namespace
