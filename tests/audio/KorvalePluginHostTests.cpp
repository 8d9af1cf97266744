/*
 * Exercises the plug-in host component through its Java methods, using real VST3 and LV2 plug-ins
 * installed on the machine. A compiled Java module owns two hosts; the fixture wraps their JNI
 * calls, and Native gives the C++ object where a test has to look behind them. Audio takes the
 * full path from a Java array through ProcessSamples into the plug-in and back into the same
 * array. MIDI is set before a block and read after it. The two hosts share the cabinet manager,
 * which holds the transport and the one editor window that may be showing.
 */
#include "audio/KorvalePluginHost.h"
#include "audio/KorvaleTransport.h"
#include "support/LoadedModuleTest.h"
#include "support/MessagePump.h"
#include "support/ScriptedResponder.h"

namespace
{
// RunSine starts its phase at 0 in every call. At 48 kHz one period of 1 kHz is 48 samples, so
// sample 12 is the first positive peak. The host works in place, so the returned array holds the
// output.
const char* const hosterSource = R"JAVA(package test.plugin;

import korvale.core.*;

public class Hoster extends KorvaleModule
{
    public KorvalePluginHost host, other;

    public Hoster(long moduleID, KorvaleObjects objects) { super(moduleID, objects); }

    @Override public void Initialize()
    {
        host = new KorvalePluginHost("host", this);
        other = new KorvalePluginHost("other", this);
    }

    /** One block of a 1 kHz sine at the given level through the host; the left output. */
    public float[] RunSine(float level)
    {
        int n = host.GetBufferSize();
        float[] left = new float[n], right = new float[n];
        for (int i = 0; i < n; ++i)
            left[i] = right[i] = level * (float) Math.sin(2.0 * Math.PI * 1000.0 * i / 48000.0);
        host.ProcessSamples(left, right, new float[0], new float[0]);
        return left;
    }
}
)JAVA";

// A VST3 plug-in is named by its path and an LV2 plug-in by its URI. These plug-ins have to be
// installed, otherwise the tests that load them fail at their first assertion.
const char* const zamCompVst3 = "/usr/lib/vst3/ZamComp.vst3";
const char* const zamCompLv2 = "urn:zamaudio:ZamComp";
const char* const midiPassThrough = "http://gareus.org/oss/lv2/midifilter#passthru";
} // namespace

/** A javac-built module with two plug-in hosts, loaded into a cabinet manager. */
class PluginHostNatives : public LoadedModuleTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (LoadModule ("test/plugin/Hoster", hosterSource));
        host = Field ("host");
        other = Field ("other");
        ASSERT_NE (host, nullptr);
        hostClass = env->GetObjectClass (host);
    }

    jobject Field (const char* name) { return ModuleField (name, "Lkorvale/core/KorvalePluginHost;"); }

    jmethodID Method (const char* name, const char* signature) { return env->GetMethodID (hostClass, name, signature); }

    // Gives null when the component is not a plug-in host. The raw pointer must not be used after
    // the module is reset, because the hosts go with it.
    KorvalePluginHost* Native (jobject object)
    {
        return dynamic_cast<KorvalePluginHost*> (KorvaleComponent::GetComponent (env, object).get());
    }

    // The default index of -1 names no particular plug-in. For a file with several of them it
    // brings up the selection dialog, as the last test shows.
    bool Load (jobject target, const juce::String& path, int index = -1)
    {
        auto text = env->NewStringUTF (path.toRawUTF8());
        auto loaded = env->CallBooleanMethod (target, Method ("Load", "(Ljava/lang/String;I)Z"), text, index);
        env->DeleteLocalRef (text);
        return loaded != JNI_FALSE;
    }

    juce::String CallString (jobject target, const char* name)
    {
        auto text = (jstring) env->CallObjectMethod (target, Method (name, "()Ljava/lang/String;"));

        // A null string from Java gets its own text, so a test expecting an empty string does not
        // pass by mistake.
        if (text == nullptr)
            return "<null>";

        auto chars = env->GetStringUTFChars (text, nullptr);
        juce::String result = juce::String::fromUTF8 (chars);
        env->ReleaseStringUTFChars (text, chars);
        env->DeleteLocalRef (text);
        return result;
    }

    int CallInt (jobject target, const char* name) { return env->CallIntMethod (target, Method (name, "()I")); }

    // Each event takes four ints: status, first data byte, second data byte and sample position in
    // the block.
    std::vector<int> GetMidi()
    {
        auto array = (jintArray) env->CallObjectMethod (host, Method ("GetMidiData", "()[I"));
        std::vector<int> values ((size_t) env->GetArrayLength (array));
        env->GetIntArrayRegion (array, 0, (jsize) values.size(), values.data());
        env->DeleteLocalRef (array);
        return values;
    }

    void SetMidi (std::vector<int> values)
    {
        auto array = env->NewIntArray ((jsize) values.size());
        env->SetIntArrayRegion (array, 0, (jsize) values.size(), values.data());
        env->CallVoidMethod (host, Method ("SetMidiData", "([I)V"), array);
        env->DeleteLocalRef (array);
    }

    // Calls the Java method and not the native host, so the array handling of ProcessSamples is
    // covered. The result is as long as the host's current buffer size.
    std::vector<float> RunSine (float level)
    {
        auto moduleClass = env->GetObjectClass (module->javaObject);
        auto array = (jfloatArray) env->CallObjectMethod (
            module->javaObject, env->GetMethodID (moduleClass, "RunSine", "(F)[F"), (jfloat) level);
        env->DeleteLocalRef (moduleClass);
        std::vector<float> values ((size_t) env->GetArrayLength (array));
        env->GetFloatArrayRegion (array, 0, (jsize) values.size(), values.data());
        env->DeleteLocalRef (array);
        return values;
    }

    float GetParameter (int index) { return env->CallFloatMethod (host, Method ("GetParameterValue", "(I)F"), index); }

    void SetParameter (int index, float value)
    {
        env->CallVoidMethod (host, Method ("SetParameterValue", "(IF)V"), index, value);
    }

    jobject host = nullptr, other = nullptr;
    jclass hostClass = nullptr;
};

TEST_F (PluginHostNatives, BeforeAnyLoadEveryNativeGivesItsEmptyAnswer)
{
    EXPECT_EQ (CallInt (host, "GetBufferSize"), 128);
    EXPECT_EQ (CallInt (host, "GetPluginIndex"), -1);
    EXPECT_FALSE (env->CallBooleanMethod (host, Method ("WasLoadCanceled", "()Z")));
    EXPECT_EQ (CallInt (host, "GetNumInputChannels"), 0);
    EXPECT_EQ (CallInt (host, "GetNumOutputChannels"), 0);
    EXPECT_EQ (CallInt (host, "GetProgram"), -1);
    EXPECT_EQ (CallString (host, "GetName"), "");
    EXPECT_EQ (env->CallObjectMethod (host, Method ("GetState", "()[B")), nullptr);
    EXPECT_EQ (GetMidi().size(), 0u);

    // Without a plug-in the block is left as it was.
    auto block = RunSine (0.5f);
    // Sample 12 of a 48-sample period is a quarter turn, where the sine is 1, so the untouched
    // value is 0.5.
    EXPECT_NEAR (block[12], 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * 12 / 48000.0),
                 1.0e-6f);

    auto path = Method ("GetPluginPath", "(I)Ljava/lang/String;");
    auto folder = [&] (int format)
    {
        auto text = (jstring) env->CallObjectMethod (host, path, format);
        auto chars = env->GetStringUTFChars (text, nullptr);
        juce::String result (chars);
        env->ReleaseStringUTFChars (text, chars);
        return result;
    };
    EXPECT_EQ (folder (0), ""); // no VST2 hosting here
    EXPECT_EQ (folder (1), "/usr/lib/vst3/");
    EXPECT_EQ (folder (2), "/usr/lib/lv2/");
    EXPECT_EQ (folder (3), "");
    EXPECT_EQ (folder (-1), "");
}

TEST_F (PluginHostNatives, AVst3PluginProcessesAudioAndKeepsParametersStateAndProgram)
{
    ASSERT_TRUE (Load (host, zamCompVst3));
    // The file offers a single plug-in, so -1 was settled to index 0 without a dialog.
    EXPECT_EQ (CallInt (host, "GetPluginIndex"), 0);
    EXPECT_TRUE (CallString (host, "GetName").containsIgnoreCase ("ZamComp")) << CallString (host, "GetName");
    EXPECT_TRUE (CallString (host, "GetManufacturer").containsIgnoreCase ("Dam"))
        << CallString (host, "GetManufacturer");
    EXPECT_GE (CallInt (host, "GetNumOutputChannels"), 1);

    auto* native = Native (host);
    ASSERT_NE (native, nullptr);
    // The host prepares the plug-in while loading it, with its default block of 128 samples.
    EXPECT_EQ (native->GetInstance()->getSampleRate(), 48000.0);
    EXPECT_EQ (native->GetInstance()->getBlockSize(), 128);
    EXPECT_GE (native->processChannels, 4);

    // A loud sine comes back compressed but present, every sample finite.
    float peak = 0.0f;

    // 40 blocks of 128 samples are 5120 samples, a little over 0.1 seconds. The level of a
    // compressor depends on its settings, so only a low bound is checked below.
    for (int block = 0; block < 40; ++block)
        for (auto sample : RunSine (0.9f))
        {
            ASSERT_TRUE (std::isfinite (sample));
            peak = juce::jmax (peak, std::abs (sample));
        }

    EXPECT_GT (peak, 0.01f);

    auto names = (jobjectArray) env->CallObjectMethod (host, Method ("GetParameters", "()[Ljava/lang/String;"));
    juce::StringArray parameterNames;

    for (int i = 0; i < env->GetArrayLength (names); ++i)
        parameterNames.add (JavaEngine::GetJavaString (env, (jstring) env->GetObjectArrayElement (names, i)));

    const int attack = parameterNames.indexOf ("Attack");
    const int threshold = parameterNames.indexOf ("Threshold");
    // indexOf gives -1 for a missing name, which would make the parameter calls below pass an
    // invalid index; the message lists the names that were found.
    ASSERT_GE (attack, 0) << parameterNames.joinIntoString (", ").toStdString();
    ASSERT_GE (threshold, 0);

    // The first value always reaches the plug-in; state taken now brings it back later. A VST3
    // plug-in's processor hears parameter changes with the next block.
    SetParameter (attack, 0.25f);
    EXPECT_NEAR (GetParameter (attack), 0.25f, 0.01f);
    RunSine (0.1f);
    auto state = (jbyteArray) env->CallObjectMethod (host, Method ("GetState", "()[B"));
    ASSERT_NE (state, nullptr);
    SetParameter (attack, 0.75f);
    EXPECT_NEAR (GetParameter (attack), 0.75f, 0.01f);
    // Processing a block lets the 0.75 reach the processor before the older state is restored over
    // it.
    RunSine (0.1f);
    env->CallVoidMethod (host, Method ("SetState", "([B)V"), state);
    EXPECT_NEAR (GetParameter (attack), 0.25f, 0.01f);

    // The cache: sending 0.75 again after the state restore does nothing, a new value does.
    SetParameter (attack, 0.75f);
    // SetState put 0.25 back into the plug-in but left the last sent value at 0.75. The equal
    // value is therefore dropped and the plug-in keeps 0.25.
    EXPECT_NEAR (GetParameter (attack), 0.25f, 0.01f);
    auto indices = env->NewIntArray (2);
    auto values = env->NewFloatArray (2);
    const jint indexValues[] = { attack, threshold };
    const jfloat valueValues[] = { 0.1f, 0.9f };
    env->SetIntArrayRegion (indices, 0, 2, indexValues);
    env->SetFloatArrayRegion (values, 0, 2, valueValues);
    // The arrays are read in pairs, so attack gets 0.1 and threshold 0.9. Neither equals the value
    // last sent for that parameter, so both go through.
    env->CallVoidMethod (host, Method ("SetParameters", "([I[F)V"), indices, values);
    EXPECT_NEAR (GetParameter (attack), 0.1f, 0.01f);
    EXPECT_NEAR (GetParameter (threshold), 0.9f, 0.01f);
    // Indices just below and just above the valid range read as 0 and do not reach the plug-in's
    // parameter list.
    EXPECT_EQ (GetParameter (-1), 0.0f);
    EXPECT_EQ (GetParameter (parameterNames.size()), 0.0f);

    // Programs: a new one is taken, the current one, a negative one and the count are ignored.
    const int programs = CallInt (host, "GetNumPrograms");
    auto programNames = (jobjectArray) env->CallObjectMethod (host, Method ("GetPrograms", "()[Ljava/lang/String;"));
    EXPECT_EQ (env->GetArrayLength (programNames), programs);

    if (programs > 1)
    {
        // The target has to differ from the current program, or the change could not be seen:
        // program 1 switches to 0, any other switches to 1.
        const int target = CallInt (host, "GetProgram") == 1 ? 0 : 1;
        env->CallVoidMethod (host, Method ("SetProgram", "(I)V"), target);
        EXPECT_EQ (CallInt (host, "GetProgram"), target);
        env->CallVoidMethod (host, Method ("SetProgram", "(I)V"), -1);
        env->CallVoidMethod (host, Method ("SetProgram", "(I)V"), programs);
        EXPECT_EQ (CallInt (host, "GetProgram"), target);
    }

    // A new block size prepares the plug-in again and the next blocks have that length.
    env->CallVoidMethod (host, Method ("SetBufferSize", "(I)V"), 256);
    // The instance is the same one as before, so changing the size does not reload the plug-in.
    EXPECT_EQ (native->GetInstance()->getBlockSize(), 256);
    EXPECT_EQ (RunSine (0.5f).size(), 256u);
}

TEST_F (PluginHostNatives, AnLv2PluginLoadsByItsUriAndAFailingLoadLeavesTheOldOneRunning)
{
    ASSERT_TRUE (Load (host, zamCompLv2));
    const auto name = CallString (host, "GetName");
    EXPECT_TRUE (name.containsIgnoreCase ("ZamComp")) << name;
    EXPECT_EQ (Native (host)->GetDescription().pluginFormatName, "LV2");

    for (auto sample : RunSine (0.5f))
        ASSERT_TRUE (std::isfinite (sample));

    // The three loads that follow fail in different ways: a path with no file, a URI no plug-in
    // has, and an empty string.
    log.Clear();
    EXPECT_FALSE (Load (host, home.GetFolder().getChildFile ("nothing.vst3").getFullPathName()));
    EXPECT_FALSE (Load (host, "urn:nobody:nothing"));
    EXPECT_FALSE (Load (host, ""));
    EXPECT_EQ (CallString (host, "GetName"), name);
    // A failed load is not a canceled one; that flag is for the user leaving the dialog.
    EXPECT_FALSE (env->CallBooleanMethod (host, Method ("WasLoadCanceled", "()Z")));

    // The rest of the module keeps running: the other host loads and processes.
    EXPECT_TRUE (Load (other, zamCompVst3));
    EXPECT_EQ (CallString (host, "GetName"), name);
}

TEST_F (PluginHostNatives, AFolderIsSearchedForTheFirstPluginFileInIt)
{
    auto folder = home.GetFolder().getChildFile ("plugins/inner");
    ASSERT_TRUE (folder.createDirectory());
    // A VST3 plug-in is a folder on this platform, hence the directory copy. It ends up in
    // plugins/inner, with the text file in plugins beside inner.
    ASSERT_TRUE (juce::File (zamCompVst3).copyDirectoryTo (folder.getChildFile ("ZamComp.vst3")));
    folder.getSiblingFile ("readme.txt").replaceWithText ("no plug-in");

    // The search starts at plugins, one level above the plug-in, so it has to pass over the text
    // file and go down into inner.
    EXPECT_TRUE (Load (host, folder.getParentDirectory().getFullPathName()));
    EXPECT_TRUE (CallString (host, "GetName").containsIgnoreCase ("ZamComp"));
}

TEST_F (PluginHostNatives, MidiEventsArePackedFourIntsEachAndPassThroughTheMidiPlugin)
{
    // Positions past the block end are clamped to its last sample; a data byte as status adds nothing.
    SetMidi ({ 0x90, 60, 100, 500, 0xC0, 5, 0, 0, 0x40, 1, 2, 3 });
    // The first event asks for position 500 and lands on 127, the last sample of a 128-sample
    // block. The second stays at 0 and so comes out first, because events are ordered by position.
    // 0x40 is below 0x80 and is no status byte, so the third is dropped.
    EXPECT_EQ (GetMidi(), (std::vector<int>{ 0xC0, 5, 0, 0, 0x90, 60, 100, 127 }));
    EXPECT_EQ (GetMidi(), (std::vector<int>{ 0xC0, 5, 0, 0, 0x90, 60, 100, 127 })); // reading keeps them

    ASSERT_TRUE (Load (host, midiPassThrough));
    SetMidi ({ 0x90, 60, 100, 10, 0xB0, 7, 99, 20 });
    RunSine (0.0f);
    // The list now holds what the plug-in put out: both events with their positions 10 and 20
    // unchanged.
    EXPECT_EQ (GetMidi(), (std::vector<int>{ 0x90, 60, 100, 10, 0xB0, 7, 99, 20 }));

    // No new events: the next block starts from an empty list.
    SetMidi ({});
    RunSine (0.0f);
    EXPECT_EQ (GetMidi().size(), 0u);
}

TEST_F (PluginHostNatives, ThePlayHeadGivesTheTransportOfTheInputOutputModule)
{
    ASSERT_TRUE (Load (host, zamCompVst3));
    auto* native = Native (host);

    // With no transport in the cabinet, the host still gives a position: playing, at sample 0 and
    // with no tempo.
    auto bare = native->getPosition();
    ASSERT_TRUE (bare.hasValue());
    EXPECT_TRUE (bare->getIsPlaying());
    EXPECT_FALSE (bare->getBpm().hasValue());
    EXPECT_EQ (*bare->getTimeInSamples(), 0);

    KorvaleTransport transport;
    transport.tempo = 90.0;
    // 96000 samples at 48 kHz are 2 seconds, and at 90 beats per minute that is 2 * 90 / 60 = 3
    // quarter notes.
    transport.Advance (96000);
    cabinet->transport = &transport;

    auto position = native->getPosition();
    ASSERT_TRUE (position.hasValue());
    EXPECT_EQ (*position->getBpm(), 90.0);
    EXPECT_EQ (*position->getTimeInSamples(), 96000);
    EXPECT_EQ (*position->getTimeInSeconds(), 2.0);
    EXPECT_EQ (*position->getPpqPosition(), 3.0);
    EXPECT_EQ (position->getTimeSignature()->numerator, 4);
    EXPECT_EQ (position->getFrameRate()->getBaseRate(), 24);
    EXPECT_TRUE (position->getIsPlaying());
    EXPECT_FALSE (position->getIsRecording());
    // The cast is needed to compare like with like: the play head is one of several bases of the
    // host, and its address may differ from that of the whole object.
    EXPECT_EQ (native->GetInstance()->getPlayHead(), static_cast<juce::AudioPlayHead*> (native));
    // The cabinet only points at the local transport, so the pointer is cleared before the
    // transport goes out of scope.
    cabinet->transport = nullptr;
}

TEST_F (PluginHostNatives, TheEditorWindowOpensClosesFollowsDialogsAndGoesWithItsHost)
{
    const int windowsBefore = juce::Desktop::getInstance().getNumComponents(); // the two hosts among them
    ASSERT_TRUE (Load (host, zamCompVst3));
    ASSERT_TRUE (Load (other, zamCompLv2));
    auto* first = Native (host);
    auto* second = Native (other);

    // Copies the Java rectangle field by field into a JUCE one, so positions and sizes can be
    // compared directly.
    auto rect = [&] (jobject target)
    {
        auto r = env->CallObjectMethod (target, Method ("GetEditorRect", "()Ljava/awt/Rectangle;"));
        auto rectClass = env->GetObjectClass (r);
        auto field = [&] (const char* name) { return env->GetIntField (r, env->GetFieldID (rectClass, name, "I")); };
        juce::Rectangle<int> result (field ("x"), field ("y"), field ("width"), field ("height"));
        env->DeleteLocalRef (rectClass);
        return result;
    };
    auto showing = [&] (jobject target)
    { return env->CallBooleanMethod (target, Method ("ShowingEditor", "()Z")) != JNI_FALSE; };
    auto show = [&] (jobject target, bool on)
    { env->CallVoidMethod (target, Method ("ShowEditor", "(Z)V"), on ? JNI_TRUE : JNI_FALSE); };

    // No editor has been shown and no rectangle set, so the answer is an empty rectangle, not
    // null.
    EXPECT_EQ (rect (host), juce::Rectangle<int>());

    // A rectangle set before the first editor places it; the size is the editor's own.
    auto awtRect = env->FindClass ("java/awt/Rectangle");
    auto placed = env->NewObject (awtRect, env->GetMethodID (awtRect, "<init>", "(IIII)V"), 100, 200, 10, 10);
    env->CallVoidMethod (host, Method ("SetEditorRect", "(Ljava/awt/Rectangle;)V"), placed);
    show (host, true);
    PumpFor (100);
    ASSERT_TRUE (showing (host));
    EXPECT_EQ (first->getName(), "[KMH] " + first->GetDescription().name);
    EXPECT_EQ (first->getBounds().getPosition(), juce::Point<int> (100, 200));
    const auto opened = rect (host);
    // The 10 by 10 size passed in was ignored; only the position 100, 200 was taken.
    EXPECT_GT (opened.getWidth(), 10);
    EXPECT_EQ (cabinet->currentPluginEditorWindow.getComponent(), first);

    // In-window dialogs hide it without closing it; it comes back when the last one closes.
    cabinet->sendActionMessage ("safedialog_showing");
    // Action messages arrive through the message loop, so the window hides only while messages are
    // being pumped.
    PumpUntil ([&] { return ! first->isVisible(); }, 2000);
    EXPECT_FALSE (showing (host));
    // The running timer tells a hidden editor from a closed one: it goes on behind a dialog and
    // stops when the window closes.
    EXPECT_TRUE (first->isTimerRunning());
    cabinet->sendActionMessage ("safedialog_closing");
    EXPECT_TRUE (PumpUntil ([&] { return showing (host); }, 2000));

    // Another host's editor replaces it: the first saves its bounds and closes.
    auto* editor = first->GetInstance()->getActiveEditor();
    show (other, true);
    PumpFor (100);
    EXPECT_TRUE (showing (other));
    EXPECT_FALSE (showing (host));
    EXPECT_FALSE (first->isTimerRunning());
    // The window is closed now, so this position comes from the bounds saved on closing.
    EXPECT_EQ (rect (host).getPosition(), opened.getPosition());
    EXPECT_EQ (cabinet->currentPluginEditorWindow.getComponent(), second);

    // Shown again, the same editor opens where it was; the close button closes the window only.
    show (host, true);
    EXPECT_EQ (first->GetInstance()->getActiveEditor(), editor);
    EXPECT_FALSE (showing (other));
    EXPECT_EQ (first->getBounds().getPosition(), opened.getPosition());
    // Called directly, as a click on the title bar's button would do.
    first->closeButtonPressed();
    EXPECT_FALSE (showing (host));
    EXPECT_EQ (first->GetInstance()->getActiveEditor(), editor);

    // Audio goes on after the editor is closed, since the window and the processing are
    // independent.
    for (auto sample : RunSine (0.5f))
        ASSERT_TRUE (std::isfinite (sample));

    // The hosts go with the module: no window of theirs stays on the desktop.
    module.reset();
    PumpFor (50);
    // The first count was taken after the fixture had made both hosts, each of which is a desktop
    // window, so two fewer must remain.
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore - 2);
    // The cabinet outlives the hosts, so its reference to the showing editor has to become null by
    // itself.
    EXPECT_EQ (cabinet->currentPluginEditorWindow.getComponent(), nullptr);
}

TEST_F (PluginHostNatives, AFileWithSeveralPluginsIsChosenFromByIndexOrByNameInTheDialog)
{
    auto* native = Native (host);
    juce::OwnedArray<juce::PluginDescription> found;

    // The scan order here differs from the sorted order, and Beta appears twice, at 0 and 3, to
    // tell the two kinds of index apart.
    for (auto* name : { "Beta", "alpha", "Gamma", "Beta" })
        found.add (new juce::PluginDescription())->name = name;

    juce::PluginDescription chosen;
    EXPECT_TRUE (native->ChooseDescription (found, 2, chosen));
    EXPECT_EQ (chosen.name, "Gamma");
    EXPECT_EQ (native->pluginIndex, 2);
    // Valid indices are 0 to 3, so 4 is one past the end. Of the negative values only -1 has a
    // meaning, so -2 is refused too.
    EXPECT_FALSE (native->ChooseDescription (found, 4, chosen));
    EXPECT_FALSE (native->ChooseDescription (found, -2, chosen));
    // A refused index is not kept; it falls back to 0.
    EXPECT_EQ (native->pluginIndex, 0);

    // The names are listed sorted ignoring case; equal names load the first in scan order.
    ScriptedResponder responder (true);
    // The answer is queued first, because ChooseDescription does not return until its dialog has
    // been answered.
    responder.PushText ("Beta", TRANS ("OK"));
    EXPECT_TRUE (native->ChooseDescription (found, -1, chosen));
    ASSERT_EQ (responder.GetNumRequests(), 1);
    EXPECT_EQ (responder.GetLastRequest().listItems, juce::StringArray ({ "alpha", "Beta", "Beta", "Gamma" }));
    EXPECT_EQ (responder.GetLastRequest().title, "Select Plugin");
    EXPECT_EQ (chosen.name, "Beta");
    // The index counts in scan order, where the first Beta is 0, and not in the sorted list, where
    // it is in row 1.
    EXPECT_EQ (native->pluginIndex, 0);
    EXPECT_FALSE (native->loadCanceled);

    responder.PushButton (TRANS ("Cancel"));
    EXPECT_FALSE (native->ChooseDescription (found, -1, chosen));
    EXPECT_TRUE (native->loadCanceled);
    // Canceling leaves -1, so no plug-in counts as chosen, whereas an index out of range gave 0.
    EXPECT_EQ (native->pluginIndex, -1);
}
