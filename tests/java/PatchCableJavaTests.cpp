// Two javac-built modules, a counter and a listener, patched with host cables: the Java jacks,
// the strips the jack natives make, and samples flowing through the Java rack loop.
#include "JavaTestTools.h"
#include "core/KorvaleObjects.h"
#include "components/ResourceManager.h"
#include "host_ui/ExitThread.h"
#include "java/JavaModule.h"
#include "java/KorvaleCommon.h"
#include "patch/CabinetMgr.h"
#include "patch/Cable.h"
#include "patch/CableMgr.h"
#include "patch/KorvaleJack.h"
#include "support/CableTopology.h"
#include "patch/KorvaleMultiJack.h"
#include "support/MessagePump.h"

namespace
{
// The sending module. The tests call Restart, StrayJack, MidiJack and JavaJacks by name and
// signature through JNI, so a change here must be repeated there. StrayJack swaps the module's id
// only while the Jack is constructed and then puts it back, so the module stays usable.
const char* const counterSource = R"JAVA(package test.patch;

import korvale.core.*;

public class Counter extends KorvaleModule
{
    public MultiJack out;
    private double next = 1.0;

    public Counter(long moduleID, KorvaleObjects objects) { super(moduleID, objects); }

    @Override public void Initialize()
    {
        out = new MultiJack("out", this, Jack.JackType.JackType_AudioOutput, 6);
        out.SetPosition(10, 10);
        out.SetSize(30, 30);
        AddComponent(out);
    }

    /** Writes 1, 2, 3... one a sample. */
    @Override public void ProcessSample() { out.SetValue(next); next += 1.0; }

    public void Restart() { next = 1.0; out.SetValue(0.0); }

    /** A jack asked for a module id that no live module has: its id. */
    public long StrayJack()
    {
        long own = moduleID;
        moduleID = 987654321L;
        Jack stray = new Jack("stray", this, Jack.JackType.JackType_MidiInput);
        moduleID = own;
        return stray.componentID;
    }

    /** A MIDI jack of this module: its id. */
    public long MidiJack() { return new Jack("midi", this, Jack.JackType.JackType_MidiOutput).componentID; }
    public int JavaJacks() { return out.GetNumJacks(); }
}
)JAVA";

// The receiving module. It keeps at most 64 samples and drops the rest until Heard resets the
// count, so a single run must stay within that. Heard casts to int, which suits the whole numbers
// that Counter sends.
const char* const listenerSource = R"JAVA(package test.patch;

import korvale.core.*;

public class Listener extends KorvaleModule
{
    public MultiJack in;
    private final double[] heard = new double[64];
    private int count;

    public Listener(long moduleID, KorvaleObjects objects) { super(moduleID, objects); }

    @Override public void Initialize()
    {
        in = new MultiJack("in", this, Jack.JackType.JackType_AudioInput, 6);
        in.SetPosition(10, 10);
        in.SetSize(30, 30);
        AddComponent(in);
    }

    @Override public void ProcessSample() { if (count < heard.length) heard[count++] = in.GetValue(); }

    /** What the input strip read, sample by sample since the last call. */
    public String Heard()
    {
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < count; ++i)
            text.append(i == 0 ? "" : " ").append((int) heard[i]);
        count = 0;
        return text.toString();
    }

    public int JavaJacks() { return in.GetNumJacks(); }
}
)JAVA";

// Sets up a host rack with both Java modules loaded and their strips found, but no cables. The
// fixture owns the rack and the modules; cables, out and in are plain pointers obtained from them
// and are stale once TearDown has reset their owners.
class PatchCableJavaTest : public JavaTest
{
protected:
    void SetUp() override
    {
        JavaModule::bAllowPopups = false;
        // The modules are constructed with the address of objects, so the interfaces and the rack
        // are filled in before the first Load.
        objects.commonInterface = &common;
        objects.exitThread = &exitThread;
        rack = std::make_unique<CabinetMgr> (&objects, false);
        objects.cabinetMgr = rack.get();
        cables = rack->GetCableMgr();
        auto jar =
            CompileJar (home.GetFolder().getChildFile ("patch"), { { "test/patch/Counter.java", counterSource },
                                                                   { "test/patch/Listener.java", listenerSource } });
        counter = Load (jar, "Counter");
        listener = Load (jar, "Listener");
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // the modules and strips without checking them again.
        ASSERT_TRUE (counter != nullptr && listener != nullptr);
        env = Engine().GetJNIEnv();
        out = Strip (*counter, "out");
        in = Strip (*listener, "in");
        ASSERT_TRUE (out != nullptr && in != nullptr);
        ASSERT_EQ (out->GetNumJacks(), 6);
        ASSERT_EQ (in->GetNumJacks(), 6);
    }

    void TearDown() override
    {
        // The order matters: the undo history goes before the cables it can bring back, the cables
        // before the modules whose jacks they join, and the rack after the modules. The base class
        // comes last, since the modules hold Java objects from its engine.
        rack->undoManager.clearUndoHistory();
        cables->DeleteAll();
        counter.reset();
        listener.reset();
        rack.reset();
        ResourceManager::DeleteInstance();
        JavaTest::TearDown();
    }

    std::unique_ptr<JavaModule> Load (const juce::MemoryBlock& jar, const juce::String& name)
    {
        auto package = home.GetFolder().getChildFile (name + ".module");
        WriteTree (MakePackage ("test/patch/" + name, jar, 380), package);
        auto module = std::make_unique<JavaModule> (&objects);
        // When loading fails, the module is destroyed on return and the caller gets null, which
        // SetUp checks.
        return module->Load (package.getFullPathName()) ? std::move (module) : nullptr;
    }

    // Gives null both when no component has that name and when it is not a multi-jack. The name is
    // the first argument of the MultiJack constructor in the Java sources above.
    static KorvaleMultiJack* Strip (JavaModule& module, const juce::String& name)
    {
        auto found = module.GetKorvaleComponentByName (name);
        return found != nullptr ? dynamic_cast<KorvaleMultiJack*> (found->component) : nullptr;
    }

    // Calls a Java method without arguments, choosing the JNI call by the end of the signature: V,
    // I, or otherwise an object. An int comes back packed in the pointer and must never be used as
    // a reference. A long has no branch here, so the tests call such methods directly.
    jobject Call (JavaModule& module, const char* name, const char* signature)
    {
        auto moduleClass = env->GetObjectClass (module.javaObject);
        auto method = env->GetMethodID (moduleClass, name, signature);
        env->DeleteLocalRef (moduleClass);
        EXPECT_NE (method, nullptr) << name;

        if (method == nullptr)
            return nullptr;

        jobject result = nullptr;

        if (juce::String (signature).endsWith ("V"))
            env->CallVoidMethod (module.javaObject, method);
        else if (juce::String (signature).endsWith ("I"))
            result = (jobject) (std::intptr_t) env->CallIntMethod (module.javaObject, method);
        else
            result = env->CallObjectMethod (module.javaObject, method);

        EXPECT_FALSE (env->ExceptionCheck()) << name;
        // Cleared after it has been reported, because most JNI calls are not allowed while an
        // exception is pending.
        env->ExceptionClear();
        return result;
    }

    int JavaJacks (JavaModule& module) { return (int) (std::intptr_t) Call (module, "JavaJacks", "()I"); }

    // Reading also resets the listener's count, so each Run, which ends here, leaves an empty
    // buffer for the next.
    juce::String Heard()
    {
        auto text = (jstring) Call (*listener, "Heard", "()Ljava/lang/String;");
        auto heard = JavaEngine::GetJavaString (env, text);
        env->DeleteLocalRef (text);
        return heard;
    }

    /** Runs a block of the Java rack loop over the two modules in the given order. */
    juce::String Run (int samples, bool listenerFirst)
    {
        auto rackClass = JavaEngine::FindClass (env, "korvale/core/KorvaleCables");
        EXPECT_NE (rackClass, nullptr);
        auto moduleClass = JavaEngine::FindClass (env, "korvale/core/KorvaleModule");
        auto modules = env->NewObjectArray (2, moduleClass, nullptr);
        // The array order is the order in which the modules are handed to the rack loop, which
        // lets a test show that the result does not depend on it.
        env->SetObjectArrayElement (modules, 0, listenerFirst ? listener->javaObject : counter->javaObject);
        env->SetObjectArrayElement (modules, 1, listenerFirst ? counter->javaObject : listener->javaObject);
        auto process = env->GetStaticMethodID (rackClass, "ProcessSamples", "([Lkorvale/core/KorvaleModule;I)V");
        // Starts the count at 1 again and puts 0.0 on the output strip, so the last value of an
        // earlier run is not carried into this one.
        Call (*counter, "Restart", "()V");
        env->CallStaticVoidMethod (rackClass, process, modules, (jint) samples);
        EXPECT_FALSE (env->ExceptionCheck());
        env->ExceptionClear();
        env->DeleteLocalRef (modules);
        env->DeleteLocalRef (moduleClass);
        env->DeleteLocalRef (rackClass);
        return Heard();
    }

    /** "out:i>in:j" per cable, sorted, one line. */
    juce::String Sorted() const
    {
        // For checks that care which jacks are joined and not where each cable stands in the list.
        auto lines = Topology();
        lines.sort (false);
        return lines.joinIntoString (" ");
    }

    /** "out:i>in:j" per cable, in list order. */
    juce::StringArray Topology() const { return CableTopology::Lines (*cables); }

    // Both indices must name existing jacks, as they are used unchecked. An undoable connection
    // joins the undo manager's current transaction, so tests begin one first.
    Cable* Connect (int outIndex, int inIndex, bool undoable)
    {
        return cables->AddAndConnectCable (out->GetJack (outIndex)->serialID, in->GetJack (inIndex)->serialID, undoable,
                                           nullptr);
    }

    // objects keeps raw pointers to common and exitThread. Members are destroyed in reverse order,
    // so declaring these two first keeps them alive longer than objects, the rack and the modules.
    KorvaleCommon common;
    ExitThread exitThread{ "Exit Thread" };
    KorvaleObjects objects;
    std::unique_ptr<CabinetMgr> rack;
    CableMgr* cables = nullptr;
    std::unique_ptr<JavaModule> counter, listener;
    KorvaleMultiJack *out = nullptr, *in = nullptr;
    JNIEnv* env = nullptr;
};
} // namespace

TEST_F (PatchCableJavaTest, TheJackNativesBuildStripsOfRegisteredJacksOfTheJavaKind)
{
    // Host jack kinds equal the ordinals of the Java enum: audio input is 0, audio output 1 and
    // MIDI output 3.
    EXPECT_EQ (out->jackType, 1);
    EXPECT_EQ (in->jackType, 0);
    EXPECT_NE (out->addJackMethod, nullptr);
    EXPECT_NE (out->removeJackMethod, nullptr);

    for (int i = 0; i < 6; ++i)
    {
        auto* jack = out->GetJack (i);
        ASSERT_NE (jack, nullptr);
        EXPECT_EQ (jack->jackType, 1);
        EXPECT_EQ (jack->name, "out");
        EXPECT_NE (jack->connectMethod, nullptr);
        // The jack must be reachable by its serial id through the cable manager, as that is how
        // Connect names the two ends.
        EXPECT_EQ (cables->FindJack (jack->serialID), jack);
        int listed = 0;

        for (auto* registered : counter->jacks)
            listed += registered == jack ? 1 : 0;

        EXPECT_EQ (listed, 1); // registered twice by the native, listed once
    }

    EXPECT_EQ (JavaJacks (*counter), 6);

    // A module id that no live module has: no jack, and the module is left as it was.
    const int before = counter->jacks.size();
    auto counterClass = env->GetObjectClass (counter->javaObject);
    // StrayJack returns a long, which Call does not handle. An id of 0 is what Java keeps when the
    // host made no jack.
    EXPECT_EQ (env->CallLongMethod (counter->javaObject, env->GetMethodID (counterClass, "StrayJack", "()J")), 0);
    EXPECT_EQ (counter->jacks.size(), before);

    // The host kind is the ordinal, and the id Java keeps is the host jack's.
    const auto midiId =
        (unsigned int) env->CallLongMethod (counter->javaObject, env->GetMethodID (counterClass, "MidiJack", "()J"));
    env->DeleteLocalRef (counterClass);
    auto* midi = cables->FindJack (midiId);
    ASSERT_NE (midi, nullptr);
    EXPECT_EQ (midi->jackType, 3);
    EXPECT_EQ (midi->WantsSkinType(), "midijack");
}

TEST_F (PatchCableJavaTest, SamplesFlowThroughACableOneSampleLateWhateverTheModuleOrder)
{
    // Unpatched, the listener hears nothing.
    EXPECT_EQ (Run (4, false), "0 0 0 0");

    auto& undo = rack->undoManager;
    // A transaction of its own makes the connection one undo step, apart from whatever came
    // before.
    undo.beginNewTransaction ("Connect Cable");
    ASSERT_NE (Connect (0, 0, true), nullptr);

    // On the first sample the listener reads 0 while the counter writes 1; on the second it reads
    // that 1 while the counter writes 2. The fifth value is written but not heard. Without the
    // delay, this order would give "1 2 3 4 5".
    EXPECT_EQ (Run (5, false), "0 1 2 3 4");
    EXPECT_EQ (Run (5, true), "0 1 2 3 4");

    // Undone, the Java jacks are disconnected and the input falls silent; redone, it flows again.
    ASSERT_TRUE (undo.undo());
    EXPECT_TRUE (Topology().isEmpty());
    EXPECT_EQ (Run (3, false), "0 0 0");
    ASSERT_TRUE (undo.redo());
    EXPECT_EQ (Topology(), juce::StringArray ({ "out:0>in:0" }));
    EXPECT_EQ (Run (3, true), "0 1 2");

    // Deleted as one step and brought back by undo.
    undo.beginNewTransaction ("Disconnect Cable");
    ASSERT_TRUE (cables->DeleteCable (cables->GetCable (0)->serialID, true));
    EXPECT_EQ (Run (2, false), "0 0");
    ASSERT_TRUE (undo.undo());
    // The samples show that undo restored the connection between the Java jacks too, not just the
    // host's cable.
    EXPECT_EQ (Run (2, false), "0 1");
}

TEST_F (PatchCableJavaTest, StripsGrowWhenFullAndShrinkWithTwoFreeButNeverDuringADrag)
{
    // During a drag, plugging every jack adds none.
    cables->bNoDrag = false;

    // Not undoable, so these cables leave no steps in the history that the undo calls below walk
    // through.
    for (int i = 0; i < 6; ++i)
        Connect (i, i, false);

    EXPECT_EQ (in->GetNumJacks(), 6);
    cables->bNoDrag = true;
    cables->DeleteAll();

    auto& undo = rack->undoManager;
    undo.beginNewTransaction ("Connect Cable");

    // All six connections fall into the one transaction begun above, so a single undo later
    // removes them together.
    for (int i = 0; i < 6; ++i)
        Connect (i, i, true);

    // The last free jack plugged: one more jack on both strips, made by the Java strips.
    EXPECT_EQ (in->GetNumJacks(), 7);
    EXPECT_EQ (out->GetNumJacks(), 7);
    EXPECT_EQ (JavaJacks (*listener), 7);
    ASSERT_NE (in->GetJack (6), nullptr);
    EXPECT_EQ (in->GetJack (6)->GetCable(), nullptr);

    // Pulling one out leaves two free in a 7-jack strip: the pulled jack goes, here and in Java.
    undo.beginNewTransaction ("Disconnect Cable");
    // Kept so that its address can be looked up after the deletion. The strip has dropped the jack
    // by then, so the pointer is only compared and not followed.
    auto* pulled = in->GetJack (2);
    ASSERT_TRUE (cables->DeleteCable (pulled->GetCable()->serialID, true));
    // Seven jacks with five plugged leave two free, so one goes and one free jack remains.
    EXPECT_EQ (in->GetNumJacks(), 6);
    EXPECT_EQ (in->IndexOfJack (pulled), -1);
    EXPECT_EQ (JavaJacks (*listener), 6);
    EXPECT_EQ (cables->GetNumCables(), 5);

    // Undo brings the jack and its cable back at the same place.
    const juce::String full = "out:0>in:0 out:1>in:1 out:2>in:2 out:3>in:3 out:4>in:4 out:5>in:5";
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (in->GetNumJacks(), 7);
    // The cable is listed as in:2 again, so the restored jack took its old index and did not go to
    // the end of the strip.
    EXPECT_EQ (Sorted(), full);

    // Undoing the connections empties both strips back to six.
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (Sorted(), "");
    // All six jacks are free now and none is removed: the rule about two free jacks does not take
    // a strip below the six it started with.
    EXPECT_EQ (in->GetNumJacks(), 6);
    EXPECT_EQ (out->GetNumJacks(), 6);

    ASSERT_TRUE (undo.redo());
    EXPECT_EQ (Sorted(), full);
    // Every output jack carries the same count and the input strip adds up its jacks, so after the
    // one-sample delay the values are 6 x 1 = 6 and 6 x 2 = 12.
    EXPECT_EQ (Run (3, false), "0 6 12"); // six cables from one counter strip into one input strip
    // Lets messages queued by the strip changes run while the rack and modules still exist, before
    // TearDown destroys them.
    PumpFor (300);
}
